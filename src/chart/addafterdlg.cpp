/*
 * Asks for one number to add or to multiply with, the mode fixed at construction, and closes on OK
 * only when CheckValue accepts it.
 */
#include "chart/addafterdlg.h"

#include <QLabel>
#include <QLineEdit>

CAddAfterDlg::CAddAfterDlg(QWidget* parent, bool add) : CValueEntryDlg(IDD, parent), m_bAdd(add)
{
    BuildSingleValue(QString(), QStringLiteral("请输入要加的数："), m_fValue, QString(), QString());
    m_prompt->setObjectName(QString::number(IDC_PROMPT));
    m_edit->setAlignment(Qt::AlignCenter);
}

void CAddAfterDlg::showEvent(QShowEvent* event)
{
    CValueEntryDlg::showEvent(event);
    if (m_bAdd) {
        // The prompt is filled in here because the caller can set m_strPrompt only after
        // construction.
        m_prompt->setText(m_strPrompt);
        setWindowTitle(QStringLiteral("以后全加"));
    } else {
        m_prompt->setText(QStringLiteral("请输入要乘的数:"));
        setWindowTitle(QStringLiteral("以后全乘"));
    }
    FocusValue(m_edit, 2);
}

void CAddAfterDlg::OnOK()
{
    Rules rules;
    rules.emptyReset = QStringLiteral("1");
    rules.maxLength = 6;
    rules.badCharMessage = QStringLiteral("输入格式不正确！");
    // Zero is refused only as a factor.
    rules.refuseZero = !m_bAdd;
    if (CheckValue(rules, m_fValue)) CValueEntryDlg::OnOK();
}
