/*
 * Keeps a modal progress window alive by polling: each round shows the current step, handles
 * pending events and sleeps briefly until finished() returns true.
 */
#include "acquisition/ui/waitingwindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>

#include <chrono>
#include <thread>

void ShowWaitingWindow(const waitingjob::Window& job, waitingjob::Progress& progress,
                       const std::function<bool()>& finished)
{
    QProgressDialog window(job.text, job.cancelText, 0, job.steps);
    window.setObjectName(job.name);
    window.setWindowTitle(job.caption);
    window.setWindowModality(Qt::ApplicationModal);
    // Without these two settings the window would reset and hide on reaching the last step, even
    // if finished() is still false.
    window.setAutoClose(false);
    window.setAutoReset(false);
    window.setMinimumDuration(0);
    QObject::connect(&window, &QProgressDialog::canceled, [&progress] { progress.cancel = true; });
    window.show();
    while (!finished()) {
        window.setValue(progress.step);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    window.hide();
}
