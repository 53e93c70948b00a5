#include "platform/gdi/screencaps.h"

#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cmath>

namespace screencaps {

namespace {
std::atomic<int> g_fixedDpi{0};
}

int dpi()
{
    if (const int fixed = g_fixedDpi.load(); fixed > 0) return fixed;
    if (QGuiApplication::instance() != nullptr) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const int d = int(std::lround(screen->logicalDotsPerInchX()));
            if (d > 0) return d;
        }
    }
    return 96;
}

double pixelsPerMm()
{
    // A screen 20 inches wide: HORZSIZE is rounded to whole millimetres as Windows gives it.
    const int d = dpi();
    // Asked for every pen and marker of a chart: the last answer is kept for its resolution.
    static thread_local int lastDpi = 0;
    static thread_local double lastValue = 0.0;
    if (d == lastDpi) return lastValue;
    const int horzRes = d * 20;
    const int horzSize = int(std::lround(horzRes * 25.4 / d));
    lastDpi = d;
    lastValue = double(horzRes) / double(horzSize);
    return lastValue;
}

void setFixedDpi(int value) { g_fixedDpi.store(value > 0 ? value : 0); }

} // namespace screencaps
