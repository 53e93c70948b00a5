#include "print/ui/printsetdlg6margin.h"

#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

// Spin boxes: the spin ranges bound typed margins and row heights too, so that the
// miniature and the printed page never get a margin or row they cannot draw.
CPrintSetDlg6Margin::CPrintSetDlg6Margin(CPrintSetDialog* parent) : CPrintSetPage(parent, 251)
{
    auto* page = new QVBoxLayout(this);
    auto* margins = new QFormLayout;
    addSpinEdit(margins, 1115, QStringLiteral("顶部"), 8, 50);
    addSpinEdit(margins, 1116, QStringLiteral("底部"), 8, 50);
    addSpinEdit(margins, 1118, QStringLiteral("左边"), 8, 50);
    addSpinEdit(margins, 1120, QStringLiteral("右边"), 8, 50);
    addGroup(page, QStringLiteral("页边距(mm)"), margins);
    auto* row = new QFormLayout;
    addSpinEdit(row, 1122, QStringLiteral("行高"), 4, 20);
    page->addLayout(row);
    page->addStretch();
    for (int id : {1115, 1116, 1118, 1120, 1122})
        connect(qobject_cast<QSpinBox*>(GetDlgItem(id)), &QSpinBox::valueChanged, this, [this] { UpdatePreview(true); });
}

void CPrintSetDlg6Margin::OnInitDialog()
{
    UpdatePreview(false);
}

void CPrintSetDlg6Margin::DoDataExchange(bool save)
{
    ddxSpin(save, 1115, m_pStyle->m_nMarginTop);
    ddxSpin(save, 1116, m_pStyle->m_nMarginBottom);
    ddxSpin(save, 1118, m_pStyle->m_nMarginLeft);
    ddxSpin(save, 1120, m_pStyle->m_nMarginRight);
    ddxSpin(save, 1122, m_pStyle->m_nRowHeight);
}
