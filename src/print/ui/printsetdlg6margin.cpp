/*
 * Edits the four margins and the row height as whole numbers, each through an edit and spin pair
 * that starts the commit itself, so the page needs no handlers of its own.
 */
#include "print/ui/printsetdlg6margin.h"

#include <QFormLayout>
#include <QVBoxLayout>

// The spin ranges bound the spins only: typed margins and row heights are kept as typed.
CPrintSetDlg6Margin::CPrintSetDlg6Margin(CPrintSetDialog* parent) : CPrintSetPage(parent, 251)
{
    auto* page = new QVBoxLayout(this);
    auto* margins = new QFormLayout;
    // With 60 typed, a step of 1 gives 50, since OnBuddyStep clamps the result to 8 to 50.
    addBuddyEdit(margins, 1115, 1301, QStringLiteral("顶部"), 8, 50);
    addBuddyEdit(margins, 1116, 1303, QStringLiteral("底部"), 8, 50);
    addBuddyEdit(margins, 1118, 1300, QStringLiteral("左边"), 8, 50);
    addBuddyEdit(margins, 1120, 1302, QStringLiteral("右边"), 8, 50);
    addGroup(page, QStringLiteral("页边距(mm)"), margins);
    auto* row = new QFormLayout;
    addBuddyEdit(row, 1122, 1304, QStringLiteral("行高"), 4, 20);
    page->addLayout(row);
    page->addStretch();
}

void CPrintSetDlg6Margin::OnInitDialog()
{
    UpdatePreview(false);
}

void CPrintSetDlg6Margin::DoDataExchange(bool save)
{
    // The first unreadable number stops the ones after it from being read, and they keep their
    // stored values.
    ddxInt(save, 1115, m_pStyle->m_nMarginTop);
    ddxInt(save, 1116, m_pStyle->m_nMarginBottom);
    ddxInt(save, 1118, m_pStyle->m_nMarginLeft);
    ddxInt(save, 1120, m_pStyle->m_nMarginRight);
    ddxInt(save, 1122, m_pStyle->m_nRowHeight);
}
