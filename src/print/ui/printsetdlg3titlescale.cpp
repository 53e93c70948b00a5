/*
 * Lays out the controls for the curve title, the scale values and the axis lines, and exchanges
 * them with the working style m_pStyle. Colours are attached by member pointer in the constructor
 * and set up in OnInitDialog; the other values pass through DoDataExchange. The font lists are
 * filled from the dialog's shared font names before the load selects a name.
 */
#include "print/ui/printsetdlg3titlescale.h"

#include "print/ui/printsetdialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

// The font sizes and the grid density are spin boxes: their ranges bound typed values too.
CPrintSetDlg3TitleScale::CPrintSetDlg3TitleScale(CPrintSetDialog* parent) : CPrintSetPage(parent, 256)
{
    auto* page = new QVBoxLayout(this);
    auto* texts = new QHBoxLayout;
    auto* title = new QFormLayout;
    addColor(title, 1282, &PrintStyle::m_crTitle, QStringLiteral("颜色"));
    addList(title, 1218, QStringLiteral("字体"));
    // The range limits loaded values as well: a spin box cannot hold a stored 60, so it would show
    // 50 and the next save would store 50.
    addSpinEdit(title, 1289, QStringLiteral("字体大小"), 5, 50);
    addGroup(texts, QStringLiteral("曲线标题"), title);
    auto* scale = new QFormLayout;
    addColor(scale, 1005, &PrintStyle::m_crScale, QStringLiteral("颜色"));
    addList(scale, 1219, QStringLiteral("字体"));
    addSpinEdit(scale, 1291, QStringLiteral("字体大小"), 1, 30);
    addGroup(texts, QStringLiteral("坐标刻度值"), scale);
    page->addLayout(texts);
    auto* axis = new QFormLayout;
    addColor(axis, 1283, &PrintStyle::m_crAxis, QStringLiteral("颜色"));
    bindWidth(axis, 1293, 1294, &PrintStyle::m_fAxisWidth, QStringLiteral("粗细"));
    addCheck(axis, 1297, QStringLiteral("显示网格线"));
    addSpinEdit(axis, 1295, QStringLiteral("网格线密度"), 1, 5);
    auto* lower = new QHBoxLayout;
    addGroup(lower, QStringLiteral("坐标线"), axis);
    // Takes up the spare width, so the axis group is not stretched across the whole row.
    lower->addStretch();
    page->addLayout(lower);
    page->addStretch();
}

void CPrintSetDlg3TitleScale::OnInitDialog()
{
    initColor(1282, &PrintStyle::m_crTitle);
    initColor(1005, &PrintStyle::m_crScale);
    initColor(1283, &PrintStyle::m_crAxis);
    // Both lists use the names held by the dialog, which must be complete before this page is
    // initialised.
    fillList(1218, m_pParent->FontNames(), m_pStyle->m_strTitleFont);
    fillList(1219, m_pParent->FontNames(), m_pStyle->m_strScaleFont);
    UpdateData(false);
}

void CPrintSetDlg3TitleScale::DoDataExchange(bool save)
{
    // Fonts are stored by name, not by list position, so a different set of installed fonts does
    // not shift the choice.
    ddxComboText(save, 1218, m_pStyle->m_strTitleFont);
    ddxSpin(save, 1289, m_pStyle->m_nTitleFontSize);
    ddxComboText(save, 1219, m_pStyle->m_strScaleFont);
    ddxSpin(save, 1291, m_pStyle->m_nScaleFontSize);
    ddxFloat(save, 1293, m_pStyle->m_fAxisWidth);
    ddxCheck(save, 1297, m_pStyle->m_bShowGrid);
    ddxSpin(save, 1295, m_pStyle->m_nGridDensity);
}
