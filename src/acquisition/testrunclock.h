#pragma once
// The clock of a test's run: a steady count of milliseconds for the level schedule (so that
// a clock change or a level longer than a day cannot upset it), the time of day written into
// the readings, and the run's sleeps, which a stop ends early. Tests put a virtual clock in
// its place.

#include <QTime>
#include <QtGlobal>

class RunGate;

class RunClock {
public:
    virtual ~RunClock() = default;
    virtual qint64 NowMs() = 0;
    virtual QTime TimeOfDay() = 0;
    // Sleeps ms (scaled by the exchanges' time scale) unless the gate's stop comes first.
    virtual void Sleep(int ms, RunGate& gate) = 0;
};

class SystemRunClock final : public RunClock {
public:
    qint64 NowMs() override;
    QTime TimeOfDay() override;
    void Sleep(int ms, RunGate& gate) override;
};
