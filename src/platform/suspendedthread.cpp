/*
 * Runs a function on a thread that waits until Resume() lets it go, with both flags guarded by one
 * mutex and announced through one condition variable.
 */
#include "suspendedthread.h"

#include <chrono>

SuspendedThread::SuspendedThread(std::function<void()> body)
{
    m_thread = std::thread([this, body = std::move(body)] {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_resumed; });
        }
        // Runs without the lock, so WaitFor() can time out and IsFinished() can answer meanwhile.
        body();
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    });
}

SuspendedThread::~SuspendedThread() { Join(); }

void SuspendedThread::Resume()
{
    std::lock_guard lock(m_mutex);
    m_resumed = true;
    m_changed.notify_all();
}

bool SuspendedThread::WaitFor(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; });
}

void SuspendedThread::Join()
{
    // A thread still waiting would never end, so joining, and thus destruction, lets the body run
    // first.
    Resume();
    if (m_thread.joinable()) m_thread.join();
}

bool SuspendedThread::IsFinished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}
