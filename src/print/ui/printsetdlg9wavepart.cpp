/*
 * Chooses the curves to print, their aspect, their layout on pages and the summary table. Click
 * handlers commit the page; where one choice constrains another, they then correct the style and
 * show it again. OnInitDialog applies the layout's constraints before the first show.
 * SetCurveNames relabels the curve checks for a test kind and load unit.
 */
#include "print/ui/printsetdlg9wavepart.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const std::vector<int> kAspectIds{1007, 1008};
// The position is the stored layout, and ApplyCurveLayout switches on it: 0 is a page per curve, 1
// Q-s with s-lgt, 2 s-lgt with s-lgQ, 3 all three.
const std::vector<int> kLayoutIds{1240, 1172, 1312, 1313};
}

CPrintSetDlg9WavePart::CPrintSetDlg9WavePart(CPrintSetDialog* parent) : CPrintSetPage(parent, 254)
{
    auto* page = new QVBoxLayout(this);
    addCheck(page, 1100, QStringLiteral("打印简单的汇总表"));
    addCheck(page, 1311, QStringLiteral("汇总表中包含每级沉降增量"));
    auto* curves = new QGridLayout;
    // No layout is passed to addCheck, because the grid needs a row and column that its plain
    // addWidget call does not give.
    curves->addWidget(addCheck(nullptr, 1541, QStringLiteral("Q-s曲线")), 0, 0);
    curves->addWidget(addCheck(nullptr, 1098, QStringLiteral("s-lgQ曲线")), 0, 1);
    curves->addWidget(addCheck(nullptr, 1099, QStringLiteral("s-lgt曲线")), 1, 0);
    curves->addWidget(addCheck(nullptr, 1101, QStringLiteral("s-t/Q-t/lgQ-lgs曲线")), 1, 1);
    addGroup(page, QStringLiteral("打印曲线"), curves);
    auto* aspect = new QHBoxLayout;
    addRadio(aspect, 1007, QStringLiteral("3:2"));
    addRadio(aspect, 1008, QStringLiteral("1:1"));
    // addGroup moves the radios into a box of their own, so choosing an aspect does not clear the
    // chosen layout.
    addGroup(page, QStringLiteral("曲线长宽比"), aspect);
    auto* layout = new QVBoxLayout;
    addRadio(layout, 1240, QStringLiteral("每条曲线单独打印一页"));
    addRadio(layout, 1172, QStringLiteral("Q-s和s-lgt曲线在同一页"));
    addRadio(layout, 1312, QStringLiteral("s-lgt和s-lgQ曲线在同一页"));
    addRadio(layout, 1313, QStringLiteral("三条曲线打印在同一页"));
    addGroup(page, QStringLiteral("曲线布局"), layout);
    page->addStretch();

    connect(qobject_cast<QCheckBox*>(GetDlgItem(1100)), &QCheckBox::clicked, this, [this] { OnSimpleSummary(); });
    for (int id : kLayoutIds)
        connect(qobject_cast<QRadioButton*>(GetDlgItem(id)), &QRadioButton::clicked, this, [this] { OnCurveLayout(); });
    for (int id : {1007, 1008})
        connect(qobject_cast<QRadioButton*>(GetDlgItem(id)), &QRadioButton::clicked, this, [this] { UpdatePreview(true); });
    for (int id : {1311, 1541, 1098, 1099, 1101})
        connect(qobject_cast<QCheckBox*>(GetDlgItem(id)), &QCheckBox::clicked, this, [this] { UpdatePreview(true); });
}

void CPrintSetDlg9WavePart::OnInitDialog()
{
    GetDlgItem(1311)->setEnabled(m_pStyle->m_bSimpleSummary != 0);
    // Changes flags in the style, so it has to run before UpdatePreview(false) puts them in the
    // checks.
    ApplyCurveLayout();
    UpdatePreview(false);
}

void CPrintSetDlg9WavePart::DoDataExchange(bool save)
{
    ddxCheck(save, 1100, m_pStyle->m_bSimpleSummary);
    ddxCheck(save, 1311, m_pStyle->m_bLevelIncrement);
    ddxCheck(save, 1541, m_pStyle->m_bPrintQs);
    ddxCheck(save, 1098, m_pStyle->m_bPrintSlgQ);
    ddxCheck(save, 1099, m_pStyle->m_bPrintSlgt);
    ddxCheck(save, 1101, m_pStyle->m_bPrintOtherCurves);
    ddxRadio(save, kAspectIds, m_pStyle->m_nAspect);
    ddxRadio(save, kLayoutIds, m_pStyle->m_nCurveLayout);
}

void CPrintSetDlg9WavePart::ApplyCurveLayout()
{
    // Curves that share a page are greyed and forced on. Layout 1 sets Q-s and s-lgt to 1 and, of
    // the three, leaves s-lgQ to choose; going back to 0 frees all three but keeps their flags as
    // they are.
    bool qs = true, slgq = true, slgt = true;   // enabled
    switch (m_pStyle->m_nCurveLayout) {
    case 1:
        qs = slgt = false;
        m_pStyle->m_bPrintQs = m_pStyle->m_bPrintSlgt = 1;
        break;
    case 2:
        slgq = slgt = false;
        m_pStyle->m_bPrintSlgQ = m_pStyle->m_bPrintSlgt = 1;
        break;
    case 3:
        qs = slgq = slgt = false;
        m_pStyle->m_bPrintQs = m_pStyle->m_bPrintSlgQ = m_pStyle->m_bPrintSlgt = 1;
        break;
    default:
        break;
    }
    GetDlgItem(1541)->setEnabled(qs);
    GetDlgItem(1098)->setEnabled(slgq);
    GetDlgItem(1099)->setEnabled(slgt);
}

void CPrintSetDlg9WavePart::OnSimpleSummary()
{
    UpdatePreview(true);
    GetDlgItem(1311)->setEnabled(m_pStyle->m_bSimpleSummary != 0);
    // The level increments are part of the summary table, so turning the table off clears them,
    // and the show below unticks the check.
    if (!m_pStyle->m_bSimpleSummary) m_pStyle->m_bLevelIncrement = 0;
    UpdatePreview(false);
}

void CPrintSetDlg9WavePart::OnCurveLayout()
{
    UpdatePreview(true);
    ApplyCurveLayout();
    UpdatePreview(false);
}

void CPrintSetDlg9WavePart::SetCurveNames(int testKind, int loadUnit)
{
    const bool kPa = loadUnit == 1;
    QString qs, slgq, slgt = QStringLiteral("s-lgt曲线"), other = QStringLiteral("s-t/Q-t/lgQ-lgs曲线");
    bool slgqOn = true;
    switch (testKind) {
    // Only the load unit matters within this group: unit 1 gives p-s and s-lgp, any other Q-s and
    // s-lgQ.
    case 0: case 3: case 4: case 5: case 6:
        qs = kPa ? QStringLiteral("p-s曲线") : QStringLiteral("Q-s曲线");
        slgq = kPa ? QStringLiteral("s-lgp曲线") : QStringLiteral("s-lgQ曲线");
        break;
    // The load unit plays no part here; kind 2 differs from kind 1 in having the second curve
    // switched off.
    case 1: case 2:
        qs = QStringLiteral("U-δ曲线");
        slgq = QStringLiteral("δ-lgU曲线");
        slgt = QStringLiteral("δ-lgt曲线");
        other = QStringLiteral("δ-t/U-t/lgU-lgδ曲线");
        slgqOn = testKind == 1;
        break;
    case 7: case 8: case 9:
        qs = kPa ? QStringLiteral("p-s") : QStringLiteral("Q-s");
        slgq = kPa ? QStringLiteral("s-lgp") : QStringLiteral("s-lgQ");
        slgt = QStringLiteral("s-lgt");
        slgqOn = false;
        break;
    default:
        // An unknown kind returns before any name, state or flag is touched.
        return;
    }
    qobject_cast<QCheckBox*>(GetDlgItem(1541))->setText(qs);
    qobject_cast<QCheckBox*>(GetDlgItem(1098))->setText(slgq);
    qobject_cast<QCheckBox*>(GetDlgItem(1099))->setText(slgt);
    qobject_cast<QCheckBox*>(GetDlgItem(1101))->setText(other);
    GetDlgItem(1541)->setEnabled(true);
    GetDlgItem(1099)->setEnabled(true);
    GetDlgItem(1098)->setEnabled(slgqOn);
    if (!slgqOn) m_pStyle->m_bPrintSlgQ = 0;
}
