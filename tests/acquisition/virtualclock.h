#pragma once
// The run's clock in tests: virtual milliseconds that pass only when the run sleeps or a
// simulated box spends time on an exchange, so that hours of a test pass in moments and
// nothing depends on how fast the machine is. A test can hold the run at a virtual time:
// the run's next sleep from then on waits (holding no lock) until the test lets it go, so
// that a command given meanwhile lands at a known point of the test.

#include "acquisition/testrunclock.h"
#include "acquisition/testrungate.h"

#include <QTime>

#include <atomic>
#include <condition_variable>
#include <mutex>

class VirtualClock : public RunClock {
public:
    qint64 NowMs() override { return m_now; }
    QTime TimeOfDay() override { return QTime(8, 0, 0).addMSecs(int(m_now % 86400000)); }
    void Sleep(int ms, RunGate& gate) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (holding()) {
            m_held = true;
            m_changed.notify_all();
            while (holding() && !gate.StopRequested()) m_changed.wait_for(lock, std::chrono::milliseconds(5));
            m_held = false;
        }
        Advance(ms);
    }
    void Advance(qint64 ms) { m_now += ms; }
    // Milliseconds since the start of a time of day the clock showed (same day).
    static qint64 MsOf(const QTime& t) { return qint64(QTime(8, 0, 0).msecsTo(t)); }

    // The run's first sleep at or after ms waits until Release (a run held now goes on
    // until then).
    void HoldAt(qint64 ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdAt = ms;
        if (!holding()) m_held = false;
        m_changed.notify_all();
    }
    bool Held()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_held;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdAt = -1;
        m_held = false;
        m_changed.notify_all();
    }

    std::atomic<qint64> m_now{0};

private:
    bool holding() const { return m_holdAt >= 0 && m_now >= m_holdAt; }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_holdAt = -1;
    bool m_held = false;
};
