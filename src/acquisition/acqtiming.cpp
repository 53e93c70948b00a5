#include "acquisition/acqtiming.h"

#include "acquisition/testrungate.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace acqtiming {

namespace {
std::atomic<double> g_scale{1.0};
WaitHook g_waitHook;
}

void Sleep(int ms)
{
    if (ms <= 0) return;
    const double scaled = ms * g_scale.load();
    if (g_waitHook) {
        g_waitHook(scaled);
        RunGate* gate = RunGate::StopWatch();
        if (gate && gate->StopRequested()) throw RunExit{RunGate::kStopExitCode};
        return;
    }
    // On the run thread and its helpers a stop ends the wait and the exchange with it, so that
    // closing the document never waits for a box that does not answer.
    if (RunGate* gate = RunGate::StopWatch()) {
        if (gate->WaitForStop(scaled)) throw RunExit{RunGate::kStopExitCode};
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(scaled * 1000.0)));
}

void SetWaitHook(WaitHook hook) { g_waitHook = std::move(hook); }

void SetTimeScale(double scale) { g_scale = scale > 0.0 ? scale : 1.0; }

double TimeScale() { return g_scale.load(); }

} // namespace acqtiming
