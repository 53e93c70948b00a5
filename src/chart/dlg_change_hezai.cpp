/*
 * Asks for a new load, starting from the one passed in; OK closes the dialog only when CheckValue
 * accepts the entry, with negative loads refused and the length limited to 8.
 */
#include "chart/dlg_change_hezai.h"

#include <QLineEdit>

CDlg_Change_Hezai::CDlg_Change_Hezai(float load, QWidget* parent, const QString& unit)
    : CValueEntryDlg(IDD, parent), m_fLoad(load)
{
    BuildSingleValue(QStringLiteral("更改荷载值"), QStringLiteral("请输入本级新的荷载值"), m_fLoad, unit,
                     QString());
    m_edit->setMinimumWidth(240);
    m_nKeypadLimit = 8;
}

void CDlg_Change_Hezai::showEvent(QShowEvent* event)
{
    CValueEntryDlg::showEvent(event);
    FocusValue(m_edit, 8);
}

void CDlg_Change_Hezai::OnOK()
{
    Rules rules;
    rules.maxLength = 8;
    rules.selectionEnd = 8;
    rules.refuseNegative = true;
    if (CheckValue(rules, m_fLoad)) CValueEntryDlg::OnOK();
}
