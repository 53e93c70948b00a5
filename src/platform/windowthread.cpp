#include "platform/windowthread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <deque>
#include <mutex>

namespace {

struct Posted {
    QPointer<QObject> receiver;
    std::function<void()> work;
};

std::mutex g_mutex;
std::deque<Posted> g_queue;
QObject* g_waker = nullptr;  // on the window thread, a child of the application; under g_mutex

// Runs what was posted when its wake-up event arrives; the event itself carries nothing.
class Waker : public QObject {
public:
    explicit Waker(QObject* app) : QObject(app) {}
    ~Waker() override
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_waker = nullptr;
    }

protected:
    void customEvent(QEvent*) override
    {
        std::deque<Posted> batch;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            batch.swap(g_queue);
        }
        for (Posted& p : batch)
            if (p.receiver) p.work();
    }
};

void MakeWaker()
{
    auto* waker = new Waker(QCoreApplication::instance());
    std::lock_guard<std::mutex> lock(g_mutex);
    g_waker = waker;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(MakeWaker)

int PendingWindowThreadWork()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return int(g_queue.size());
}

void PostToWindowThread(QObject* receiver, std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_waker) return;  // no application: nothing would run it
    g_queue.push_back(Posted{QPointer<QObject>(receiver), std::move(work)});
    QCoreApplication::postEvent(g_waker, new QEvent(QEvent::User));
}
