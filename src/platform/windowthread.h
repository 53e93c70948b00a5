#pragma once
// Work handed from any thread to the window thread. Qt's own event queue is locked by a futex
// that ThreadSanitizer cannot see, so what travels in a queued call looks unordered to it;
// here the work travels through a queue under a std::mutex, which it sees, and Qt's queue
// carries only an empty wake-up event.

#include <QObject>

#include <functional>

// Runs work on the window thread later (with the posted events), unless receiver has been
// destroyed by then. The receiver must exist while this is called.
void PostToWindowThread(QObject* receiver, std::function<void()> work);
// Work posted that has not run yet: a thread that waits for the window thread has asked.
int PendingWindowThreadWork();
