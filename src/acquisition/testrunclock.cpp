/*
 * Real time for a run; NowMs counts from the steady clock's own epoch, so only differences between
 * two readings mean anything.
 */
#include "acquisition/testrunclock.h"

#include "acquisition/acqtiming.h"
#include "acquisition/testrungate.h"

#include <chrono>

qint64 SystemRunClock::NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QTime SystemRunClock::TimeOfDay() { return QTime::currentTime(); }

void SystemRunClock::Sleep(int ms, RunGate& gate) { gate.WaitForStop(ms * acqtiming::TimeScale()); }
