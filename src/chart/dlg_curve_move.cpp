/*
 * Asks for a displacement offset in mm, negative allowed, and closes on OK only when CheckValue
 * accepts it within the thousand range.
 */
#include "chart/dlg_curve_move.h"

#include "settings/ui/dialogexchange.h"

#include <QLineEdit>

CDlg_curve_move::CDlg_curve_move(QWidget* parent) : CValueEntryDlg(IDD, parent)
{
    BuildSingleValue(QStringLiteral("加上一个固定值"), QStringLiteral("请输入要加上的位移变化值"),
                     m_fOffset, QStringLiteral("mm"), QStringLiteral("（如果为负值表示减去一个固定值）"));
}

void CDlg_curve_move::showEvent(QShowEvent* event)
{
    CValueEntryDlg::showEvent(event);
    // Every showing starts from 0, so an offset entered earlier is not offered again.
    m_fOffset = 0.0f;
    ddx::putText(m_edit, ddx::floatText(m_fOffset));
    FocusValue(m_edit, 2);
}

void CDlg_curve_move::OnOK()
{
    Rules rules;
    rules.rangeThousand = true;
    rules.tooLongMessage = QStringLiteral("输入字符过长，请重新输入(-1000~1000)！");
    if (CheckValue(rules, m_fOffset)) CValueEntryDlg::OnOK();
}
