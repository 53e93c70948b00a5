#pragma once
// Keeps a waiting window alive while a long exchange runs. Qt keeps every window on the
// main thread, so the exchange runs on a worker thread and the window stays here; the
// window goes when the work it belongs to ends.

#include "app/progressdlg.h"

#include <functional>
#include <memory>

class MyThread {
public:
    MyThread() = default;
    ~MyThread();

    // Shows the window centred on the screen.
    void InitInstance();
    // Takes the window away.
    void ExitInstance();
    CprogressDlg* Dialog() const { return m_pDlg.get(); }

    // Runs work on a worker thread and keeps the window shown and animated until it ends.
    static void Run(const std::function<void()>& work, MyThread* observer = nullptr);

private:
    std::unique_ptr<CprogressDlg> m_pDlg;
};
