/*
 * Asks for a single displacement in mm; OK reaches the base class only when CheckValue accepts the
 * entry under a maximum length of 6, otherwise the dialog stays open.
 */
#include "chart/dlg_move_to.h"

#include <QLineEdit>

CDlg_Move_To::CDlg_Move_To(float settle, QWidget* parent) : CValueEntryDlg(IDD, parent), m_fSettle(settle)
{
    BuildSingleValue(QStringLiteral("移动锁定点到新的位置"), QStringLiteral("请输入新的位移值"), m_fSettle,
                     QStringLiteral("mm"), QString());
}

void CDlg_Move_To::showEvent(QShowEvent* event)
{
    CValueEntryDlg::showEvent(event);
    FocusValue(m_edit, 8);
}

void CDlg_Move_To::OnOK()
{
    Rules rules;
    rules.maxLength = 6;
    if (CheckValue(rules, m_fSettle)) CValueEntryDlg::OnOK();
}
