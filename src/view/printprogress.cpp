/*
 * Drives a modal progress dialog for a print job and keeps the parent's layout switched off for as
 * long as the object lives. The job calls NextPage before each page and stops when it returns
 * false.
 */
#include "view/printprogress.h"

#include "platform/cnum.h"

#include <QCoreApplication>

CPrintProgress::CPrintProgress(QWidget* parent) : m_dialog(QString(), QStringLiteral("取消"), 0, 1, parent)
{
    m_dialog.setWindowTitle(QStringLiteral("打印"));
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setMinimumDuration(0);
    // Otherwise reaching the maximum would reset the dialog.
    m_dialog.setAutoReset(false);
    m_dialog.setAutoClose(false);
    m_dialog.setLabelText(QStringLiteral("正在准备打印..."));
    // Only a layout that was enabled is remembered, so the destructor does not enable one that was
    // already off.
    if (parent && parent->layout() && parent->layout()->isEnabled()) {
        m_frozenLayout = parent->layout();
        m_frozenLayout->setEnabled(false);
    }
    m_dialog.show();
}

CPrintProgress::~CPrintProgress()
{
    if (m_frozenLayout) m_frozenLayout->setEnabled(true);
}

bool CPrintProgress::NextPage(int n, int count)
{
    m_dialog.setMaximum(count);
    m_dialog.setLabelText(cnum::qformat("正在打印第 %d 页，共 %d 页", n, count));
    // Counts finished pages: at page 3 of 3 the bar stands at 2.
    m_dialog.setValue(n - 1);
    // The windows paint, and 取消 is heard.
    QCoreApplication::processEvents();
    return !m_dialog.wasCanceled();
}
