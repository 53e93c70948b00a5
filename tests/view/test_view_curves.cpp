// Curve tabs by test kind, the gauge chooser, the chart commands and their menu texts.

#include "viewfixture.h"

#include <QComboBox>

namespace {

// Checks what the view offers for each kind of test: its curve tabs, gauge entries, menu texts and
// print choices, and how the axis commands change or refuse to change the charts. Each test fills
// a document through the fixture, opens the view on it, calls the view's handlers directly and
// then reads back the charts, the last prompt or the applied print style. Where a second document
// follows in one test, it is put in place and filled before open() runs again.
QStringList tabTitles(CVOK_QKIVView& v)
{
    QStringList t;
    for (int i = 0; i < v.CurveTabs()->count(); ++i) t << v.CurveTabs()->tabText(i);
    return t;
}

}  // namespace

TEST_F(ViewTest, CurveTabsFollowKindAndAuxiliaryCurves)
{
    setKind(0, {{0, 1}, {1, 1}});
    setLevels(3, 2);
    open();
    EXPECT_EQ(tabTitles(*view).join(','), QStringLiteral("Q-s曲线,s-lgQ曲线,s-lgt曲线"));
    view->OnAuxCurves();
    EXPECT_TRUE(view->m_bAuxCurves);
    EXPECT_EQ(tabTitles(*view).join(','), QStringLiteral("Q-s曲线,s-lgQ曲线,s-lgt曲线,s-t曲线,Q-t曲线,lgQ-lgs曲线"));
    // Turning them off while the fifth tab shows goes back to the Q-s curve.
    view->ShowCurveTab(4);
    view->OnAuxCurves();
    EXPECT_EQ(view->CurveTabs()->count(), 3);
    EXPECT_EQ(view->CurveTabs()->currentIndex(), 0);
    // The tab index alone does not prove that the right chart shows, so the visibility of the new
    // and the old chart is checked too.
    EXPECT_TRUE(view->Graph(0).isVisibleTo(view.get()));
    EXPECT_FALSE(view->Graph(4).isVisibleTo(view.get()));

    doc = std::make_unique<CVOK_QKIVDoc>();
    setKind(1, {{0, 1}});
    setLevels(3, 2);
    open();
    EXPECT_EQ(tabTitles(*view).join(','), QStringLiteral("U-δ曲线,δ-lgU曲线,δ-lgt曲线"));

    doc = std::make_unique<CVOK_QKIVDoc>();
    setKind(3, {{0, 0}, {1, 1}});
    setLevels(3, 2);
    open();
    EXPECT_EQ(tabTitles(*view).join(','), QStringLiteral("Q-s曲线,s-lgQ曲线,s-lgt曲线,等效Q-s曲线"));
    view->OnAuxCurves();
    EXPECT_EQ(view->CurveTabs()->count(), 7);
    // Three basic curves, three auxiliary ones and the equivalent curve make seven. The equivalent
    // curve stays last, so its tab moves from index 3 to index 6.
    EXPECT_EQ(view->CurveTabs()->tabText(6), QStringLiteral("等效Q-s曲线"));
    // The chart has to point at the record of the newest document, as the earlier ones have been
    // destroyed.
    EXPECT_EQ(view->Graph(0).m_pRecord, &doc->m_WorkRecord);
}

TEST_F(ViewTest, GaugeChooserSetsTheChartsChannel)
{
    setKind(0, {{0, 1}, {2, 1}, {5, 1}});
    setLevels(3, 2);
    open();
    QComboBox* c = view->GaugeChooser();
    // Three gauges in use and the average entry give four items, with the average last and chosen
    // at first.
    ASSERT_EQ(c->count(), 4);
    EXPECT_EQ(c->itemText(0), QStringLiteral("表1"));
    EXPECT_EQ(c->itemText(1), QStringLiteral("表3"));
    EXPECT_EQ(c->itemText(3), QStringLiteral("平均"));
    EXPECT_EQ(c->currentIndex(), 3);
    c->setCurrentIndex(1);
    view->OnSelchangeGauge();
    // The channel is the zero-based gauge number, not the place in the chooser: entry 1 is 表3,
    // which is channel 2. Charts behind other tabs are set as well.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(view->Graph(i).m_nChannel, 2);
    c->setCurrentIndex(3);
    view->OnSelchangeGauge();
    // Channel -1 stands for the average of the gauges.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(view->Graph(i).m_nChannel, -1);

    // Pile-top gauges of a self-balanced test are not offered.
    doc = std::make_unique<CVOK_QKIVDoc>();
    setKind(3, {{0, 0}, {1, 1}, {2, 2}});
    setLevels(2, 2);
    open();
    // Gauge 0 is left out, so gauges 1 and 2 and the average remain.
    EXPECT_EQ(view->GaugeChooser()->count(), 3);
}

TEST_F(ViewTest, MenuTextsAndStatesByKind)
{
    struct Case {
        int kind;
        bool kPa;
        int id;
        const char* text;
        bool enabled;
    };
    // Text and state are decided separately: kind 2 has its s-lgQ command disabled, yet the text
    // still follows the load unit and turns into s-lgp.
    const Case cases[] = {
        {2, false, CVOK_QKIVView::ID_CURVE_QS, "U -δ曲线", true},
        {2, false, CVOK_QKIVView::ID_CURVE_SLGQ, "s-lgQ曲线", false},
        {2, true, CVOK_QKIVView::ID_CURVE_SLGQ, "s-lgp曲线", false},
        {1, false, CVOK_QKIVView::ID_CURVE_SLGQ, "δ-lgU曲线", true},
        {5, true, CVOK_QKIVView::ID_PRINT_QS, "p-s曲线", true},
        {0, false, CVOK_QKIVView::ID_CURVE_SLGT, "s-lgt曲线", true},
    };
    setKind(0, {{0, 1}});
    setLevels(2, 2);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The settings change while the view stays open, so UpdateCommand has to read them at each
        // call and may not keep texts from the opening.
        doc->m_dlgInitSet.m_nTestType = c.kind;
        doc->m_dlgInitSet.m_nLoadUnit = c.kPa ? 1 : 0;
        CVOK_QKIVView::CommandState s;
        ASSERT_TRUE(view->UpdateCommand(c.id, s));
        EXPECT_EQ(s.text, QString::fromUtf8(c.text));
        EXPECT_EQ(s.enabled, c.enabled);
    }
    doc->m_bManualTest = true;
    CVOK_QKIVView::CommandState s;
    // The last case left kind 0 in place, so the manual flag is what disables the print command
    // here.
    view->UpdateCommand(CVOK_QKIVView::ID_PRINT_QS, s);
    EXPECT_FALSE(s.enabled);
}

TEST_F(ViewTest, AxisCommandsAndTheirRefusals)
{
    setKind(0, {{0, 1}});
    setLevels(3, 2);
    open();
    CGraph& qs = view->Graph(0);
    view->ShowCurveTab(0);

    // The vertical spin cannot zoom in past the data.
    qs.m_fFitSettleMax = 10.0f;
    qs.m_fSettleAxisMax = 10.0f;
    view->OnDeltaposZoomVert(-1);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("曲线已放大到最佳可视范围,无法继续执行此操作!"));
    EXPECT_FLOAT_EQ(qs.m_fSettleAxisMax, 10.0f);
    view->OnDeltaposZoomVert(1);
    EXPECT_FLOAT_EQ(qs.m_fSettleAxisMax, 10.5f);
    // ... and that step can be undone.
    doc->OnUndo();
    EXPECT_FLOAT_EQ(qs.m_fSettleAxisMax, 10.0f);

    // The horizontal spin refuses in the second coordinate mode.
    doc->m_nCoordMode = 1;
    const float before = qs.m_fLoadAxisMax;
    // The mode counts from zero: value 1 is the one the message calls 坐标方式2.
    view->OnDeltaposZoomHorz(1);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("当前坐标方式为“坐标方式2”,可先切换到“坐标方式1”再执行该操作！"));
    EXPECT_FLOAT_EQ(qs.m_fLoadAxisMax, before);

    // Standard view: the fitted settlement axis never drops below 40 mm.
    view->OnStandardView();
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(view->Graph(i).m_fSettleAxisMax, 40.0f);
    view->AdjustDisplacementScale(&doc->m_WorkRecord);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(view->Graph(i).m_fSettleAxisMax, 40.0f);
    // This logarithmic axis ends on a power of ten: 100 here, and 10 for the small settlement
    // below.
    EXPECT_FLOAT_EQ(view->Graph(5).m_fLoadAxisMax, 100.0f);
    // Best view takes the fitted maximum and leaves the standard view.
    view->OnBestView();
    EXPECT_FLOAT_EQ(qs.m_fSettleAxisMax, qs.m_fFitSettleMax);
    EXPECT_FALSE(qs.m_bStandardView);
    // A settlement of 1 mm or less still finds an axis (the decade search ends).
    setRows({{0, {0.0f}}, {100, {0.2f}}});
    // This relies on OnBestView having left the standard view, whose floor of 40 mm would hide the
    // 5 mm expected here.
    view->AdjustDisplacementScale(&doc->m_WorkRecord);
    EXPECT_FLOAT_EQ(view->Graph(0).m_fSettleAxisMax, 5.0f);
    EXPECT_FLOAT_EQ(view->Graph(5).m_fLoadAxisMax, 10.0f);
}

TEST_F(ViewTest, PrintItemsChooseOnePart)
{
    setKind(0, {{0, 1}});
    setLevels(2, 2);
    open();
    view->OnCommand(CVOK_QKIVView::ID_PRINT_SUMMARY);
    const PrintStyle& s = m_printSet.m_applied;
    EXPECT_TRUE(s.m_bPrintSummaryTable);
    // One combined check fails as soon as another part is still chosen along with the summary.
    EXPECT_FALSE(s.m_bPrintDetailTable || s.m_bPrintQs || s.m_bPrintSlgQ || s.m_bPrintSlgt);
}
