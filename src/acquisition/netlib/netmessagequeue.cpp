/*
 * Passes messages between threads through an unbounded deque under one mutex, with Post waking a
 * single waiting Take.
 */
#include "acquisition/netlib/netmessagequeue.h"

void CNetMessageQueue::Post(NetMessage message)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(std::move(message));
    }
    m_ready.notify_one();
}

bool CNetMessageQueue::Take(NetMessage* message, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate lets a message posted before the wait count and ignores spurious wakeups.
    if (!m_ready.wait_for(lock, timeout, [this] { return !m_messages.empty(); })) return false;
    *message = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

void CNetMessageQueue::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
}
