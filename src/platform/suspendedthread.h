#pragma once
// A worker thread that is created suspended and runs its body once resumed, like a thread
// created with CREATE_SUSPENDED. The owner stops it through its own flag, resumes it so that
// a thread that never ran sees that flag, and joins it before freeing what it uses.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SuspendedThread {
public:
    explicit SuspendedThread(std::function<void()> body);
    ~SuspendedThread();
    SuspendedThread(const SuspendedThread&) = delete;
    SuspendedThread& operator=(const SuspendedThread&) = delete;

    // Lets the body run; further calls do nothing.
    void Resume();
    // Waits at most timeoutMs for the body to end; true when it has ended.
    bool WaitFor(int timeoutMs);
    // Resumes (so the body can see its stop flag) and waits until the thread has ended.
    void Join();
    bool IsFinished() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_resumed = false;
    bool m_finished = false;
    std::thread m_thread;
};
