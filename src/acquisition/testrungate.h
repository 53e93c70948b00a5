#pragma once
// The gate of a test's run thread. Pause and resume work on the gate instead of suspending
// the thread where it stands: the run passes the gate before every exchange and every stored
// reading, and waits there while it is paused. A stop request opens the gate for good, ends
// the run's sleeps early and cancels a prompt the run is waiting for, so that the window
// thread, when it waits for the run to end, never waits on a prompt of the run.

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>

// Thrown inside the run thread to leave it with an exit code (ExitThread); caught by the
// thread procedure.
struct RunExit {
    int code;
};

class RunGate {
public:
    static constexpr int kStopExitCode = 11;

    // SuspendThread / ResumeThread: the previous pause count.
    int Suspend();
    int Resume();
    // Resumes until the run goes on.
    void ResumeFully();
    bool IsSuspended() const;
    // Whether the run waits at the gate right now (paused there).
    bool IsHolding() const;

    void RequestStop();
    // A new run thread starts with the gate open and no stop.
    void Reset();
    bool StopRequested() const;

    // Run thread: waits while the gate is paused; throws RunExit(11) on a stop.
    void Pass();
    // Run thread holding the network lock: as Pass, with the lock released while waiting.
    void Pass(std::unique_lock<std::mutex>& networkLock);
    // Run thread: passes the gate and runs work while no pause can begin, so that a pause or
    // stop, once Suspend has returned, sees no store of the run after it.
    void PassAndRun(const std::function<void()>& work);
    // Waits up to ms of real time; true when a stop was requested (at once or meanwhile).
    bool WaitForStop(double ms);

    // Runs show on the window thread and waits for its answer; a stop requested meanwhile
    // ends the wait with cancelledAnswer (show then does not run, or its answer is dropped).
    // show may outlive the call: it captures by value, and its answer is all that returns.
    int CallOnWindowThread(std::function<int()> show, int cancelledAnswer);

    // The gate of the calling thread's run (null outside a run thread).
    static RunGate* Current();
    // The gate whose stop ends the calling thread's exchange waits (acqtiming::Sleep): the
    // run thread's and its helpers' gate, null elsewhere.
    static RunGate* StopWatch();
    // Marks the calling thread as the run thread of a gate for its lifetime.
    class Scope {
    public:
        explicit Scope(RunGate* gate);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RunGate* m_previous;
        RunGate* m_previousWatch;
    };
    // Runs a helper of the run (pause, next level) on the calling thread: its exchange waits
    // end at the stop, which ends the helper quietly.
    void RunHelper(const std::function<void()>& work);

private:
    // Waits under m_mutex while paused; throws on a stop.
    void WaitOpen(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nSuspendCount = 0;
    int m_nHeld = 0;  // threads waiting in WaitOpen
    bool m_bStop = false;
};
