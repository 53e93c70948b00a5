#pragma once
// A job of some seconds that runs on a worker thread while a modal waiting window shows how
// far it has come and takes the user's cancel. The window side installs the window as the
// runner; without one the job runs to its end unseen.

#include <QString>

#include <atomic>
#include <functional>

namespace waitingjob {

// How far the job has come (out of the window's steps) and whether it is to stop: the worker
// writes the step and reads the cancel, the window the other way round.
struct Progress {
    std::atomic<int> step{0};
    std::atomic<bool> cancel{false};
};

// What the waiting window shows.
struct Window {
    QString name;   // the window's object name
    QString caption;
    QString text;
    QString cancelText;
    int steps = 0;
};

// Shows the window, modal, until finished() is true; its cancel sets progress.cancel.
using Runner = std::function<void(const Window&, Progress&, const std::function<bool()>& finished)>;
void SetRunner(Runner runner);

// Runs job on a worker thread while the window shows; returns once the job has ended.
void Run(const Window& window, Progress& progress, const std::function<void()>& job);

} // namespace waitingjob
