#pragma once
// The window a print job shows while it runs: the page being printed of the job's pages and
// "取消". The other windows keep painting meanwhile; they take no input until the job ends.

#include <QProgressDialog>

class CPrintProgress {
public:
    explicit CPrintProgress(QWidget* parent);
    // Page `n` of `count` (1-based among the pages being printed) is next; false once the
    // user cancelled.
    bool NextPage(int n, int count);
    bool Cancelled() const { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
};
