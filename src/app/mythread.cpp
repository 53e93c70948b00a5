/*
 * Runs a blocking job on a std::thread while the calling thread spins a local event loop, which
 * keeps the progress window painting until the job ends.
 */
#include "app/mythread.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include <thread>

MyThread::~MyThread() { ExitInstance(); }

void MyThread::InitInstance()
{
    m_pDlg = std::make_unique<CprogressDlg>();
    m_pDlg->adjustSize();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        m_pDlg->move(a.center() - QPoint(m_pDlg->width() / 2, m_pDlg->height() / 2));
    }
    m_pDlg->show();
}

void MyThread::ExitInstance()
{
    if (m_pDlg) m_pDlg->hide();
    m_pDlg.reset();
}

void MyThread::Run(const std::function<void()>& work, MyThread* observer)
{
    MyThread local;
    MyThread& waiting = observer ? *observer : local;
    waiting.InitInstance();
    QEventLoop loop;
    std::thread worker([&work, &loop] {
        work();
        // The loop ends on the main thread once the work has ended; it outlives the worker.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    // Work that ends before this line still stops the loop, because its queued quit is delivered
    // once exec runs.
    loop.exec();
    // The worker refers to work and loop, so it is joined before either can go out of scope.
    worker.join();
    waiting.ExitInstance();
}
