/*
 * Binds the shared header and footer dialog to the footer fields of the record and emits message
 * 2051 when the check or the position changes.
 */
#include "print/ui/printfootdlg.h"

#include <QComboBox>

CPrintFootDlg::CPrintFootDlg(CPrintSetDlg* setDlg, QWidget* parent)
    : CPrintHeadFootDlg(setDlg, IDD, IDC_PRINT, IDC_FONT, QStringLiteral("打印页脚"),
                        {&CPrintSetDlg::m_bFooterDlgPrint, &CPrintSetDlg::m_strFooterDlgTitle,
                         &CPrintSetDlg::m_strFooterDlgFont, &CPrintSetDlg::m_nFooterSizeIndex,
                         &CPrintSetDlg::m_nFooterAlign},
                        parent)
{
    // activated fires on the user's choice alone, so filling the box or UpdateData(false) sends
    // nothing.
    connect(m_alignBox, &QComboBox::activated, this, [this] { OnSelchangeFooterAlign(); });
}

void CPrintFootDlg::OnPrintCheck()
{
    // Also reached from OnInitDialog, so opening the dialog announces too.
    CPrintHeadFootDlg::OnPrintCheck();
    NotifyGrandParent();
}

void CPrintFootDlg::OnSelchangeFooterAlign()
{
    NotifyGrandParent();
}

void CPrintFootDlg::NotifyGrandParent()
{
    QObject* parent = this->parent();
    emit messageSent(parent ? parent->parent() : nullptr, WM_PRINTSET_HEADFOOT, 0, 0);
}
