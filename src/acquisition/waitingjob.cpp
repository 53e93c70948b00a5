/*
 * Runs a job on a worker thread while an optional runner on the calling thread can watch a
 * completion flag.
 */
#include "acquisition/waitingjob.h"

#include <thread>

namespace waitingjob {

namespace {

Runner& runner()
{
    static Runner installed;
    return installed;
}

} // namespace

void SetRunner(Runner r) { runner() = std::move(r); }

void Run(const Window& window, Progress& progress, const std::function<void()>& job)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        job();
        done = true;
    });
    if (runner()) runner()(window, progress, [&done] { return done.load(); });
    // Waits for the job even without a runner or when the runner returns early, because the worker
    // uses this function's locals by reference.
    worker.join();
}

} // namespace waitingjob
