#include "acquisition/acqtiming.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace acqtiming {

namespace {
std::atomic<double> g_scale{1.0};
}

void Sleep(int ms)
{
    if (ms <= 0) return;
    const double scaled = ms * g_scale.load();
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(scaled * 1000.0)));
}

void SetTimeScale(double scale) { g_scale = scale > 0.0 ? scale : 1.0; }

double TimeScale() { return g_scale.load(); }

} // namespace acqtiming
