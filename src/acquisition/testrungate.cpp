/*
 * Lets other threads pause, resume and stop a run through one mutex and one condition variable.
 * The run waits in WaitOpen until the pause count is zero or a stop is set, and a stop leaves it
 * as a thrown RunExit. Two thread-local pointers tell called code which gate belongs to its
 * thread.
 */
#include "acquisition/testrungate.h"
#include "platform/windowthread.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <memory>

namespace {

thread_local RunGate* t_current = nullptr;
thread_local RunGate* t_stopWatch = nullptr;

// How often a waiting prompt looks at the stop request.
constexpr auto kPromptPoll = std::chrono::milliseconds(20);

} // namespace

int RunGate::Suspend()
{
    std::lock_guard lock(m_mutex);
    // Gives the count before this pause: two calls return 0 and 1, and two Resume calls are then
    // needed.
    return m_nSuspendCount++;
}

int RunGate::Resume()
{
    std::lock_guard lock(m_mutex);
    const int previous = m_nSuspendCount;
    // Stops at zero, so a surplus Resume is not saved up against a later Suspend.
    if (m_nSuspendCount > 0) --m_nSuspendCount;
    m_changed.notify_all();
    return previous;
}

void RunGate::ResumeFully()
{
    std::lock_guard lock(m_mutex);
    m_nSuspendCount = 0;
    m_changed.notify_all();
}

bool RunGate::IsSuspended() const
{
    std::lock_guard lock(m_mutex);
    return m_nSuspendCount > 0;
}

bool RunGate::IsHolding() const
{
    std::lock_guard lock(m_mutex);
    return m_nHeld > 0;
}

void RunGate::RequestStop()
{
    std::lock_guard lock(m_mutex);
    m_bStop = true;
    m_changed.notify_all();
}

void RunGate::Reset()
{
    std::lock_guard lock(m_mutex);
    m_bStop = false;
    m_nSuspendCount = 0;
}

bool RunGate::StopRequested() const
{
    std::lock_guard lock(m_mutex);
    return m_bStop;
}

void RunGate::WaitOpen(std::unique_lock<std::mutex>& lock)
{
    // Raised even when the gate is open, but m_mutex is held throughout then, so IsHolding sees it
    // only during a real wait.
    ++m_nHeld;
    m_changed.wait(lock, [this] { return m_bStop || m_nSuspendCount == 0; });
    --m_nHeld;
    if (m_bStop) throw RunExit{kStopExitCode};
}

void RunGate::Pass()
{
    std::unique_lock lock(m_mutex);
    WaitOpen(lock);
}

void RunGate::Pass(std::unique_lock<std::mutex>& networkLock)
{
    // Loops because a new Suspend can come between Pass returning and the network lock being
    // retaken; the state must be found open with that lock held.
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_bStop) throw RunExit{kStopExitCode};
            if (m_nSuspendCount == 0) return;
        }
        // Paused while holding the network lock: the other documents' exchanges go on.
        networkLock.unlock();
        Pass();
        networkLock.lock();
    }
}

void RunGate::PassAndRun(const std::function<void()>& work)
{
    std::unique_lock lock(m_mutex);
    WaitOpen(lock);
    // Runs with m_mutex held, so work must not call this gate's methods: the mutex is not
    // recursive.
    work();
}

bool RunGate::WaitForStop(double ms)
{
    std::unique_lock lock(m_mutex);
    if (ms <= 0.0) return m_bStop;
    const auto span = std::chrono::microseconds(static_cast<long long>(ms * 1000.0));
    return m_changed.wait_for(lock, span, [this] { return m_bStop; });
}

int RunGate::CallOnWindowThread(std::function<int()> show, int cancelledAnswer)
{
    QCoreApplication* app = QCoreApplication::instance();
    // On the window thread a posted call could not run while this one waits for it, so show is
    // called directly.
    if (!app || QThread::currentThread() == app->thread()) return StopRequested() ? cancelledAnswer : show();

    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        bool answered = false;
        bool cancelled = false;
        int answer = 0;
    };
    // Shared, because the posted call may run after a stop has already ended this function.
    auto pending = std::make_shared<Pending>();
    PostToWindowThread(app, [pending, show = std::move(show)] {
        {
            std::lock_guard lock(pending->mutex);
            if (pending->cancelled) return;
        }
        // Called without the lock, so the waiting thread can still notice a stop.
        const int answer = show();
        std::lock_guard lock(pending->mutex);
        pending->answer = answer;
        pending->answered = true;
        pending->done.notify_all();
    });

    std::unique_lock lock(pending->mutex);
    while (!pending->answered) {
        // RequestStop signals m_changed and not done, hence the polling.
        if (StopRequested()) {
            pending->cancelled = true;
            return cancelledAnswer;
        }
        pending->done.wait_for(lock, kPromptPoll);
    }
    return pending->answer;
}

RunGate* RunGate::Current() { return t_current; }

RunGate* RunGate::StopWatch() { return t_stopWatch; }

RunGate::Scope::Scope(RunGate* gate) : m_previous(t_current), m_previousWatch(t_stopWatch)
{
    t_current = gate;
    t_stopWatch = gate;
}

RunGate::Scope::~Scope()
{
    t_current = m_previous;
    t_stopWatch = m_previousWatch;
}

void RunGate::RunHelper(const std::function<void()>& work)
{
    // Only the stop watch is set: on a thread without a run of its own Current() stays null, so
    // DocRunBox does not hold the helper at a paused gate.
    RunGate* previous = t_stopWatch;
    t_stopWatch = this;
    try {
        work();
    } catch (const RunExit&) {
        // Stopped: the document is closing or the run ends; the helper has nothing left to do.
    }
    t_stopWatch = previous;
}
