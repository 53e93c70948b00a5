/*
 * Shows a message box for whichever thread asks and returns the answer. The window thread asks
 * directly, a thread with a current RunGate goes through that gate, and other threads post the box
 * and block until it is answered.
 */
#include "acquisition/anythreadprompt.h"

#include "acquisition/testrungate.h"
#include "platform/prompt.h"
#include "platform/windowthread.h"

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

int PromptFromAnyThread(const QString& text, unsigned type, const QString& caption)
{
    const QString title = caption.isEmpty() ? appTitle() : caption;
    QCoreApplication* app = QCoreApplication::instance();
    // The window thread must not take the posting route: it would wait for a box that only it can
    // show.
    if (!app || QThread::currentThread() == app->thread())
        return prompt().MessageBox(text, title, type);
    // A run thread's prompt gives way to a stop: the window thread may be waiting for the run.
    if (RunGate* gate = RunGate::Current())
        return gate->CallOnWindowThread([text, title, type] { return prompt().MessageBox(text, title, type); },
                                        IDCANCEL);
    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        bool answered = false;
        int answer = IDCANCEL;
    };
    // Shared by the waiting thread and the posted call, so neither depends on the other's
    // lifetime.
    auto pending = std::make_shared<Pending>();
    PostToWindowThread(app, [pending, text, title, type] {
        const int answer = prompt().MessageBox(text, title, type);
        std::lock_guard<std::mutex> lock(pending->mutex);
        pending->answer = answer;
        pending->answered = true;
        pending->done.notify_all();
    });
    std::unique_lock<std::mutex> lock(pending->mutex);
    // The flag covers an answer given before the wait begins.
    pending->done.wait(lock, [&] { return pending->answered; });
    return pending->answer;
}
