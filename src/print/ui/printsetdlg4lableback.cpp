/*
 * Builds the page for mark text, mark line, mark symbol and chart background. Colours reach the
 * shared style straight from their pickers, while the lists, the font size and the line width go
 * through DoDataExchange. OnInitDialog loads the colours and fills the lists before
 * UpdateData(false), since that call can only select entries that already exist.
 */
#include "print/ui/printsetdlg4lableback.h"

#include "print/ui/printsetdialog.h"
#include "print/ui/printsetdlg2wavetype.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

CPrintSetDlg4LableBack::CPrintSetDlg4LableBack(CPrintSetDialog* parent) : CPrintSetPage(parent, 257)
{
    auto* page = new QVBoxLayout(this);
    auto* marks = new QHBoxLayout;
    auto* text = new QFormLayout;
    addColor(text, 1282, &PrintStyle::m_crMarkText, QStringLiteral("颜色"));
    addList(text, 1218, QStringLiteral("字体"));
    // A stored size of 40 shows as 30 but stays 40 until the box changes, see ddxSpin.
    addSpinEdit(text, 1289, QStringLiteral("字体大小"), 1, 30);
    addGroup(marks, QStringLiteral("标记字符"), text);
    auto* line = new QFormLayout;
    addColor(line, 1005, &PrintStyle::m_crMarkLine, QStringLiteral("颜色"));
    addList(line, 1219, QStringLiteral("线型"));
    bindWidth(line, 1291, 1292, &PrintStyle::m_fMarkLineWidth, QStringLiteral("粗细"));
    addGroup(marks, QStringLiteral("标记线"), line);
    page->addLayout(marks);
    auto* lower = new QHBoxLayout;
    auto* symbol = new QFormLayout;
    addList(symbol, 1298, QStringLiteral("标记符号"));
    lower->addLayout(symbol);
    lower->setAlignment(symbol, Qt::AlignTop);
    auto* back = new QFormLayout;
    addColor(back, 1283, &PrintStyle::m_crBackground, QStringLiteral("颜色"));
    addGroup(lower, QStringLiteral("背景颜色"), back);
    page->addLayout(lower);
    page->addStretch();
}

void CPrintSetDlg4LableBack::OnInitDialog()
{
    initColor(1282, &PrintStyle::m_crMarkText);
    initColor(1005, &PrintStyle::m_crMarkLine);
    initColor(1283, &PrintStyle::m_crBackground);
    fillList(1218, m_pParent->FontNames(), m_pStyle->m_strMarkFont);
    fillList(1219, CPrintSetDlg2WaveType::LineStyles(), m_pStyle->m_nMarkLineKind);
    // The position is what gets stored, so 无 is 4, and inserting or reordering entries would
    // change what stored values mean.
    fillList(1298, {QStringLiteral("D₂W²"), QString(), QString(), QString(), QStringLiteral("无")},
             m_pStyle->m_nMarkSymbol);
    UpdateData(false);
}

void CPrintSetDlg4LableBack::DoDataExchange(bool save)
{
    // The font is kept by name and matched without regard to case; line kind and symbol are kept
    // by index.
    ddxComboText(save, 1218, m_pStyle->m_strMarkFont);
    ddxSpin(save, 1289, m_pStyle->m_nMarkFontSize);
    ddxIndex(save, 1219, m_pStyle->m_nMarkLineKind);
    ddxFloat(save, 1291, m_pStyle->m_fMarkLineWidth);
    ddxIndex(save, 1298, m_pStyle->m_nMarkSymbol);
}
