/*
 * Switches the header and footer on or off and edits their texts. Typing or clicking a check
 * commits the page and repaints the preview, and a click also enables or greys the matching edit.
 */
#include "print/ui/printsetdlg8headerfooter.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CPrintSetDlg8HeaderFooter::CPrintSetDlg8HeaderFooter(CPrintSetDialog* parent) : CPrintSetPage(parent, 253)
{
    auto* page = new QVBoxLayout(this);
    addCheck(page, 1307, QStringLiteral("打印页眉"));
    page->addWidget(new QLabel(QStringLiteral("页眉：")));
    addEdit(page, 1309);
    addCheck(page, 1308, QStringLiteral("打印页脚"));
    page->addWidget(new QLabel(QStringLiteral("页脚：")));
    addEdit(page, 1310);
    page->addStretch();
    for (int id : {1307, 1308})
        connect(qobject_cast<QCheckBox*>(GetDlgItem(id)), &QCheckBox::clicked, this, [this] { OnPrintHeaderFooter(); });
    for (int id : {1309, 1310})
        connect(qobject_cast<QLineEdit*>(GetDlgItem(id)), &QLineEdit::textEdited, this, [this] { UpdatePreview(true); });
}

void CPrintSetDlg8HeaderFooter::OnInitDialog()
{
    EnableEdits();
    UpdatePreview(false);
}

void CPrintSetDlg8HeaderFooter::OnPrintHeaderFooter()
{
    // The commit must come first, because EnableEdits judges by the flags in the style, not by the
    // checks.
    UpdatePreview(true);
    EnableEdits();
}

void CPrintSetDlg8HeaderFooter::EnableEdits()
{
    GetDlgItem(1309)->setEnabled(m_pStyle->m_bPrintHeader != 0);
    GetDlgItem(1310)->setEnabled(m_pStyle->m_bPrintFooter != 0);
}

void CPrintSetDlg8HeaderFooter::DoDataExchange(bool save)
{
    ddxCheck(save, 1307, m_pStyle->m_bPrintHeader);
    // A greyed edit is still read and shown, so switching the header off keeps its text.
    ddxText(save, 1309, m_pStyle->m_strHeader);
    ddxCheck(save, 1308, m_pStyle->m_bPrintFooter);
    ddxText(save, 1310, m_pStyle->m_strFooter);
}
