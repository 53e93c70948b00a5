#pragma once
// The window a print job shows while it runs: the page being printed of the job's pages and
// "取消". It keeps painting; the other windows take no input until the job ends, and the
// parent window keeps its layout meanwhile: the frame hides its menus and tool bar for the
// job, and a relayout would resize the tables and charts being printed.

#include <QLayout>
#include <QPointer>
#include <QProgressDialog>

class CPrintProgress {
public:
    explicit CPrintProgress(QWidget* parent);
    ~CPrintProgress();
    // Page `n` of `count` (1-based among the pages being printed) is next; false once the
    // user cancelled.
    bool NextPage(int n, int count);
    bool Cancelled() const { return m_dialog.wasCanceled(); }

private:
    QProgressDialog m_dialog;
    QPointer<QLayout> m_frozenLayout;
};
