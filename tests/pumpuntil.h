#pragma once
// Waiting for a state on the window thread: events are processed meanwhile, so that what the
// program's threads hand to the window thread arrives.

#include "hanglimit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

// Processes events until done() holds; false when the hang limit (given for a normal build)
// passed first.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const int limit = hanglimit::Ms(timeoutMs);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}
