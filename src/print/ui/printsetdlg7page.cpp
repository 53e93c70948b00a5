/*
 * Chooses which pages are numbered, how and where, and the first number. A clicked radio or picked
 * list entry commits the whole page and repaints the preview; the first number does so through its
 * edit and spin pair. OnInitDialog fills the lists and resets the spin's range from the style
 * before it shows the values.
 */
#include "print/ui/printsetdlg7page.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The position is the stored mode: 0 prints no numbers, 1 all, 2 the table part, 3 the curve part.
const std::vector<int> kModeIds{1306, 1008, 1240, 1172};
}

CPrintSetDlg7Page::CPrintSetDlg7Page(CPrintSetDialog* parent) : CPrintSetPage(parent, 252)
{
    auto* page = new QVBoxLayout(this);
    auto* modes = new QVBoxLayout;
    addRadio(modes, 1306, QStringLiteral("全部不打印"));
    addRadio(modes, 1008, QStringLiteral("全部打印"));
    addRadio(modes, 1240, QStringLiteral("仅表格部分打印页码"));
    addRadio(modes, 1172, QStringLiteral("仅曲线部分打印页码"));
    addGroup(page, QStringLiteral("打印页码"), modes);
    auto* form = new QFormLayout;
    addList(form, 1124, QStringLiteral("页码样式"));
    addList(form, 1126, QStringLiteral("页码位置"));
    // The range of 1 to 40 lasts until OnInitDialog replaces it; line-width bounds of 0.5 and 2
    // give 5 to 20.
    addBuddyEdit(form, 1247, 1305, QStringLiteral("起始页码"), 1, 40);
    addEdit(form, 1246, QStringLiteral("总页码数"));
    page->addLayout(form);
    page->addStretch();

    for (int id : kModeIds)
        connect(qobject_cast<QRadioButton*>(GetDlgItem(id)), &QRadioButton::clicked, this, [this] { UpdatePreview(true); });
    for (int id : {1124, 1126})
        connect(qobject_cast<QComboBox*>(GetDlgItem(id)), &QComboBox::activated, this, [this] { UpdatePreview(true); });
}

void CPrintSetDlg7Page::OnInitDialog()
{
    fillList(1124, {QStringLiteral("1"), QStringLiteral(".1."), QStringLiteral("-1-"), QStringLiteral("第1页"),
                    QStringLiteral("第1页 共1页")},
             m_pStyle->m_nPageNumberStyle);
    fillList(1126, {QStringLiteral("页脚左侧"), QStringLiteral("页脚中间"), QStringLiteral("页脚右侧")},
             m_pStyle->m_nPageNumberPos);
    // The spin's range comes from the line-width bounds, ten times, cut to whole numbers; a
    // typed first number is kept as typed.
    SetSpinRange(1305, int(10 * m_pStyle->m_fMinLineWidth), int(10 * m_pStyle->m_fMaxLineWidth));
    GetDlgItem(1246)->setEnabled(false);
    UpdatePreview(false);
}

void CPrintSetDlg7Page::DoDataExchange(bool save)
{
    ddxRadio(save, kModeIds, m_pStyle->m_nPageNumberMode);
    ddxIndex(save, 1124, m_pStyle->m_nPageNumberStyle);
    ddxIndex(save, 1126, m_pStyle->m_nPageNumberPos);
    ddxInt(save, 1247, m_pStyle->m_nFirstPageNumber);
    // A save reads the total back too, though its edit is disabled, so the style gets the number
    // last shown.
    ddxInt(save, 1246, m_pStyle->m_nTotalPages);
}
