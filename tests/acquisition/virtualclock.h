#pragma once
// The run's clock in tests: virtual milliseconds that pass only when the run sleeps or a
// simulated box spends time on an exchange, so that hours of a test pass in moments and
// nothing depends on how fast the machine is.

#include "acquisition/testrunclock.h"

#include <QTime>

#include <atomic>

class VirtualClock : public RunClock {
public:
    qint64 NowMs() override { return m_now; }
    QTime TimeOfDay() override { return QTime(8, 0, 0).addMSecs(int(m_now % 86400000)); }
    void Sleep(int ms, RunGate&) override { Advance(ms); }
    void Advance(qint64 ms) { m_now += ms; }
    // Milliseconds since the start of a time of day the clock showed (same day).
    static qint64 MsOf(const QTime& t) { return qint64(QTime(8, 0, 0).msecsTo(t)); }
    std::atomic<qint64> m_now{0};
};
