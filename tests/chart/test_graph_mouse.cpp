// Mouse read-out, hover, point selection, drag editing and the double-click of the charts.

#include "interactionhost.h"

#include "platform/prompt.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sets a plot and axes by hand, as the renderer leaves them after a paint.
void setAxes(CGraph& g, CRect plot, int lenX, int lenY, float xMax, float yMax, float yMin = 0.0f)
{
    g.m_rcPlot = plot;
    g.m_nAxisLenX = lenX;
    g.m_nAxisLenY = lenY;
    g.m_fLoadAxisMax = xMax;
    g.m_fSettleAxisMax = yMax;
    g.m_fSettleAxisMin = yMin;
}

void move(CGraph& g, CPoint p, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(p.x, p.y), g.mapToGlobal(QPointF(p.x, p.y)), Qt::NoButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(&g, &e);
}

} // namespace

TEST(ChartReadout, ValuesUnderTheMouseByChart)
{
    InteractionHost host;
    struct Case {
        int id;
        int family;
        CPoint mouse;
        float x, y;
    };
    // Plot (50, 20)-(600, 520), axes 500 x 400; loads to 1000, displacements 0..40 mm.
    const Case cases[] = {
        {CGraph::kQs, 0, {300, 220}, 500.0f, 20.0f},
        {CGraph::kQs, 0, {50, 20}, 0.0f, 0.0f},
        {CGraph::kQs, 1, {300, 420}, 500.0f, 10.0f},  // uplift: up from the bottom
        {CGraph::kQs, 2, {300, 250}, 500.0f, 4.0f},   // 20 px above the middle line 270
        {CGraph::kQs, 2, {300, 290}, 500.0f, 4.0f},   // and 20 px below it
        {CGraph::kSlgQ, 0, {50, 20}, 1.0f, 0.0f},     // the left edge of a log axis reads 1
        {CGraph::kSlgQ, 0, {550, 20}, 1000.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CGraph& g = host.chart(c.id);
        g.m_nCurveFamily = c.family;
        setAxes(g, CRect(50, 20, 600, 520), 500, 400, 1000.0f, 40.0f);
        g.CursorValues(c.mouse);
        EXPECT_NEAR(g.m_fCursorX, c.x, 1e-3) << c.id << " at " << c.mouse.x << "," << c.mouse.y;
        EXPECT_NEAR(g.m_fCursorY, c.y, 1e-4) << c.id << " at " << c.mouse.x << "," << c.mouse.y;
    }
    // The s-lgt chart starts its time axis at the lower decade.
    CGraph& t = host.chart(CGraph::kSlgt);
    setAxes(t, CRect(50, 20, 600, 520), 500, 400, 1000.0f, 40.0f);
    t.m_fLogTimeMin = 0.5f;
    t.CursorValues({50, 20});
    EXPECT_NEAR(t.m_fCursorX, std::pow(10.0f, 0.5f), 1e-4);
}

// On the self-balanced layout of four tabs the s-t chart draws the equivalent Q-s curve,
// loads along the top and displacements downwards: the mouse reads the values it draws there,
// reversed readings or not. With seven tabs it is the s-t chart again.
TEST(ChartReadout, TheSTChartDrawingTheEquivalentCurveReadsAsItDraws)
{
    InteractionHost host;
    host.makeSelfBalanced();
    CGraph& g = host.chart(CGraph::kSt);
    g.m_nCurveFamily = 2;
    struct Case {
        int tabs;
        bool reversed;
        float y;
    };
    // Plot (50, 20)-(600, 520), axes 500 x 400, displacements 0..40 mm; the mouse 100 px
    // below the top, 150 px above the middle line.
    const Case cases[] = {{4, false, 10.0f}, {4, true, 10.0f}, {7, false, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tabs << " tabs" << (c.reversed ? ", reversed" : ""));
        host.tabs = c.tabs;
        host.reverse = c.reversed;
        setAxes(g, CRect(50, 20, 600, 520), 500, 400, 1000.0f, 40.0f);
        g.CursorValues({300, 120});
        EXPECT_NEAR(g.m_fCursorX, 500.0f, 1e-3);
        EXPECT_NEAR(g.m_fCursorY, c.y, 1e-4);
    }
}

TEST(ChartReadout, ReversedReadingsReadFromTheFarEnd)
{
    InteractionHost host;
    host.m_bCurveReversed = 1;
    CGraph& g = host.chart(CGraph::kQs);
    setAxes(g, CRect(50, 20, 600, 520), 500, 400, 1000.0f, 40.0f);
    g.CursorValues({300, 220});
    EXPECT_NEAR(g.m_fCursorY, -20.0f, 1e-4);  // Y0 + S (my - T - H) / H
}

TEST(ChartReadout, EveryMovePostsTheReadoutAndTheEquivalentChartKeepsItsValues)
{
    InteractionHost host;
    host.compressionTest();
    CGraph& eq = host.chart(CGraph::kEquivQs);
    eq.resize(400, 300);   // the move lands on the chart
    QSignalSpy spy(&eq, &CGraph::graphReadout);
    move(eq, {40, 40});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toFloat(), 0.0f);
    EXPECT_EQ(spy.at(0).at(1).toFloat(), 0.0f);

    CGraph& qs = host.chart(CGraph::kQs);
    host.layout(CGraph::kQs);
    QSignalSpy qsSpy(&qs, &CGraph::graphReadout);
    move(qs, {qs.m_rcPlot.left + qs.m_nAxisLenX / 2, qs.m_rcPlot.top});
    ASSERT_EQ(qsSpy.count(), 1);
    EXPECT_NEAR(qsSpy.at(0).at(0).toFloat(), qs.m_fLoadAxisMax / 2, 1.0);
}

TEST(ChartHover, ResizeCursorWithinFivePixelsOfTheSelectedPoint)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kQs);
    CGraph& g = host.chart(CGraph::kQs);
    ASSERT_GE(g.m_vecQs.size(), 4u);
    const CPoint p = host.pixelOf(CGraph::kQs, g.m_vecQs[2]);
    g.m_bPointSelected = 1;
    g.m_nSelIndex = 2;

    move(g, {p.x + 5, p.y - 5});
    EXPECT_EQ(g.m_hCursor, Qt::SizeVerCursor);
    EXPECT_EQ(g.m_bOverSelection, 1);
    move(g, {p.x + 6, p.y});
    EXPECT_EQ(g.m_hCursor, Qt::ArrowCursor);
    EXPECT_EQ(g.m_bOverSelection, 0);

    g.m_bPointSelected = 0;
    g.m_bOverSelection = 1;
    move(g, {p.x, p.y});
    EXPECT_EQ(g.m_hCursor, Qt::ArrowCursor);
    EXPECT_EQ(g.m_bOverSelection, 0);
}

TEST(ChartHover, QtAndLgQLgsNeverShowTheResizeCursor)
{
    InteractionHost host;
    host.compressionTest();
    for (int id : {int(CGraph::kQt), int(CGraph::kLgQLgs)}) {
        host.layout(id);
        CGraph& g = host.chart(id);
        g.m_bPointSelected = 1;
        g.m_nSelIndex = 0;
        g.m_bLButtonDown = 1;
        move(g, {100, 100}, Qt::LeftButton);
        EXPECT_EQ(g.m_hCursor, Qt::ArrowCursor) << id;
        EXPECT_EQ(g.m_bOverSelection, 0) << id;
    }
}

TEST(ChartSelection, ClickWithinToleranceSelectsTheLevelAndTellsTheView)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kQs);
    CGraph& g = host.chart(CGraph::kQs);
    const CPoint p = host.pixelOf(CGraph::kQs, g.m_vecQs[3]);
    QSignalSpy spy(&g, &CGraph::graphPointClick);
    const size_t undoBefore = host.doc().m_undo.m_vecData.size();

    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(p.x + 5, p.y - 5));
    EXPECT_EQ(g.m_bPointSelected, 1);
    EXPECT_EQ(g.m_nSelIndex, 3);
    EXPECT_EQ(g.m_nPrevSelIndex, -1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);  // the summary table
    EXPECT_EQ(spy.at(0).at(1).toInt(), 3);
    EXPECT_EQ(host.doc().m_undo.m_vecData.size(), undoBefore + 1);

    // The same point again: the data did not change, so no second snapshot.
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(p.x, p.y));
    EXPECT_EQ(host.doc().m_undo.m_vecData.size(), undoBefore + 1);

    // Six pixels away nothing is hit, and the selection is gone.
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(p.x + 6, p.y));
    EXPECT_EQ(g.m_bPointSelected, 0);
    EXPECT_EQ(spy.count(), 2);
}

TEST(ChartSelection, TimeChartsPointAtTheDetailTable)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kSt);
    CGraph& g = host.chart(CGraph::kSt);
    ASSERT_GT(g.m_vecTimeSettle.size(), 2u);
    const CPoint p = host.pixelOf(CGraph::kSt, g.m_vecTimeSettle[2]);
    QSignalSpy spy(&g, &CGraph::graphPointClick);
    QTest::mouseClick(&g, Qt::LeftButton, {}, QPoint(p.x, p.y));
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    // Two points within the tolerance: the lower index wins.
    EXPECT_LE(spy.at(0).at(1).toInt(), 2);
}

TEST(ChartSelection, LgQLgsSkipsLevelsBelowOneMillimetre)
{
    InteractionHost host;
    host.setReadings({{100, 0.5f}, {200, 2.0f}, {300, 4.0f}});
    host.chart(CGraph::kLgQLgs).m_pRecord = &host.record();
    host.layout(CGraph::kLgQLgs);
    CGraph& g = host.chart(CGraph::kLgQLgs);
    ASSERT_EQ(g.m_vecQsLoading.size(), 3u);
    // Put the axes so that every point has a place, then aim at the 0.5 mm level.
    setAxes(g, CRect(50, 20, 600, 520), 500, 400, 1000.0f, 10.0f);
    CPoint p = host.pixelOf(CGraph::kLgQLgs, g.m_vecQsLoading[0]);
    g.OnLButtonDown(0, p);
    EXPECT_EQ(g.m_bPointSelected, 0);
    p = host.pixelOf(CGraph::kLgQLgs, g.m_vecQsLoading[1]);
    g.OnLButtonDown(0, p);
    EXPECT_EQ(g.m_bPointSelected, 1);
    EXPECT_EQ(g.m_nSelIndex, 1);
}

TEST(ChartSelection, SelfBalancedGaugeFilterAndEquivalentChart)
{
    InteractionHost host;
    host.setReadings({{100, 1.0f, 0.5f}, {200, 2.0f, 1.0f}, {300, 3.0f, 2.0f}});
    host.makeSelfBalanced();
    host.record().m_inUse[0] = host.record().m_inUse[1] = true;
    host.chart(CGraph::kQs).m_pRecord = &host.record();
    host.chart(CGraph::kQs).SetData(&host.record());  // fills the upward points
    host.layout(CGraph::kQs);
    CGraph& g = host.chart(CGraph::kQs);
    ASSERT_EQ(host.record().m_balancePoints.size(), 3u);
    const CPoint up = host.pixelOf(CGraph::kQs, host.record().m_balancePoints[1], true);

    g.OnLButtonDown(0, up);
    EXPECT_EQ(g.m_bPointSelected, 1);
    EXPECT_EQ(g.m_bSelOnSecondCurve, 1);
    EXPECT_EQ(g.m_nSelIndex, 1);

    // With the downward gauge shown, the upper curve is not scanned.
    g.m_nChannel = 0;
    g.OnLButtonDown(0, up);
    EXPECT_EQ(g.m_bPointSelected, 0);

    CGraph& eq = host.chart(CGraph::kEquivQs);
    eq.OnLButtonDown(0, {10, 10});
    EXPECT_EQ(eq.m_bLButtonDown, 1);
    EXPECT_EQ(eq.m_bPointSelected, 0);
    EXPECT_EQ(eq.m_nSelIndex, -1);
}

TEST(ChartDrag, MeanQsMovesTheWholeLevelOnly)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kQs);
    CGraph& g = host.chart(CGraph::kQs);
    const CPoint p = host.pixelOf(CGraph::kQs, g.m_vecQs[2]);
    const ReadingArray before = host.record().m_data;
    const float oldTotal = host.record().m_ztable[2].totalSettle;

    QTest::mousePress(&g, Qt::LeftButton, {}, QPoint(p.x, p.y));
    ASSERT_EQ(g.m_bPointSelected, 1);
    const int my = p.y + 40;
    const float V = g.m_fSettleAxisMin + float(my - g.m_rcPlot.top) * g.SettleSpan() / float(g.m_nAxisLenY);
    move(g, {p.x, my}, Qt::LeftButton);

    const ReadingArray& after = host.record().m_data;
    for (size_t k = 0; k < after.size(); ++k) {
        const float expected = (k == 4 || k == 5) ? before[k].gauge[0] + (V - oldTotal) : before[k].gauge[0];
        EXPECT_NEAR(after[k].gauge[0], expected, 1e-4) << "reading " << k;
    }
    EXPECT_EQ(host.refills, 0);  // the tables follow only when the button comes up
    QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(p.x, my));
    EXPECT_EQ(host.refills, 1);
    EXPECT_EQ(g.m_bLButtonDown, 0);
    EXPECT_EQ(g.m_bPointSelected, 1);  // the selection survives the release
}

TEST(ChartDrag, OnlyAHeldLeftButtonDragsData)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kQs);
    CGraph& g = host.chart(CGraph::kQs);
    const CPoint p = host.pixelOf(CGraph::kQs, g.m_vecQs[2]);

    // A release outside the chart ends the drag; the tables take what the drag moved.
    QTest::mousePress(&g, Qt::LeftButton, {}, QPoint(p.x, p.y));
    ASSERT_EQ(g.m_bPointSelected, 1);
    move(g, {p.x, -30}, Qt::LeftButton);   // out over the tab strip: not the chart's
    QTest::mouseRelease(&g, Qt::LeftButton, {}, QPoint(p.x, -30));
    EXPECT_EQ(g.m_bLButtonDown, 0);
    EXPECT_EQ(host.refills, 1);
    ReadingArray before = host.record().m_data;
    move(g, {p.x, p.y + 40});   // back over the chart with the button up
    for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(host.record().m_data[k].gauge[0], before[k].gauge[0]) << k;

    // A release the chart never saw (over another window): the first move with the button up
    // ends the drag and moves nothing.
    QTest::mousePress(&g, Qt::LeftButton, {}, QPoint(p.x, p.y));
    ASSERT_EQ(g.m_bLButtonDown, 1);
    before = host.record().m_data;
    move(g, {p.x, p.y + 40});
    EXPECT_EQ(g.m_bLButtonDown, 0);
    EXPECT_EQ(host.refills, 2);
    for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(host.record().m_data[k].gauge[0], before[k].gauge[0]) << k;
}

TEST(ChartDrag, OneGaugeEndsTheLevelExactlyAtTheDraggedValue)
{
    InteractionHost host;
    host.compressionTest();
    CGraph& g = host.chart(CGraph::kQs);
    g.m_nChannel = 0;
    host.layout(CGraph::kQs);
    const CPoint p = host.pixelOf(CGraph::kQs, g.m_vecQs[1]);
    g.OnLButtonDown(0, p);
    ASSERT_EQ(g.m_bPointSelected, 1);
    const float first = host.record().m_data[2].gauge[0], last = host.record().m_data[3].gauge[0];
    g.OnMouseMove(0, {p.x, p.y + 30});
    const float V = g.m_fSettleAxisMin + float(p.y + 30 - g.m_rcPlot.top) * g.SettleSpan() / float(g.m_nAxisLenY);
    EXPECT_FLOAT_EQ(host.record().m_data[3].gauge[0], V);
    EXPECT_NEAR(host.record().m_data[2].gauge[0] - first, V - last, 1e-4);
    EXPECT_FLOAT_EQ(host.record().m_data[1].gauge[0], 1.5f);
}

TEST(ChartDrag, TimeChartMovesOneReadingAndAxesFollowUnlessUserSet)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kSlgt);
    CGraph& g = host.chart(CGraph::kSlgt);
    ASSERT_GT(g.m_vecTimeSettle.size(), 3u);
    const CPoint p = host.pixelOf(CGraph::kSlgt, g.m_vecTimeSettle[3]);
    g.OnLButtonDown(0, p);
    ASSERT_EQ(g.m_bPointSelected, 1);
    const int sel = g.m_nSelIndex;
    const ReadingArray before = host.record().m_data;
    g.OnMouseMove(0, {p.x, p.y + 25});
    for (size_t k = 0; k < before.size(); ++k) {
        if (int(k) == sel) continue;
        EXPECT_EQ(host.record().m_data[k].gauge[0], before[k].gauge[0]) << k;
    }
    EXPECT_NE(host.record().m_data[size_t(sel)].gauge[0], before[size_t(sel)].gauge[0]);
    EXPECT_GE(host.axisFits, 1);

    const int fits = host.axisFits;
    g.m_bUserAxisLimits = 1;
    g.m_bMouseTick = 1;
    g.OnMouseMove(0, {p.x, p.y + 35});
    EXPECT_EQ(host.axisFits, fits);
}

TEST(ChartDrag, QtChartChangesNothing)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kQt);
    CGraph& g = host.chart(CGraph::kQt);
    const CPoint p = host.pixelOf(CGraph::kQt, g.m_vecQt[1]);
    g.OnLButtonDown(0, p);
    const ReadingArray before = host.record().m_data;
    g.OnMouseMove(0, {p.x, p.y + 40});
    for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(host.record().m_data[k].gauge[0], before[k].gauge[0]);
}

TEST(ChartDoubleClick, PlotRefitsAndSelectionBlocks)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kQs);
    CGraph& g = host.chart(CGraph::kQs);
    const CPoint inside(g.m_rcPlot.left + 40, g.m_rcPlot.top + 60);
    g.m_bRescale = 0;
    g.OnLButtonDblClk(0, inside);
    EXPECT_EQ(g.m_bRescale, 1);
    g.m_bRescale = 0;
    g.m_bPointSelected = 1;
    g.OnLButtonDblClk(0, inside);
    EXPECT_EQ(g.m_bRescale, 0);
}

TEST(ChartDoubleClick, TheLoadAxisBandIsUnderThePlotOfACompressionChart)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kQs);
    CGraph& g = host.chart(CGraph::kQs);
    ASSERT_EQ(g.m_nCurveFamily, 0);
    int runs = 0;
    host.answer = [&](QDialog&) {
        ++runs;
        return IDCANCEL;
    };
    const int x = g.m_rcPlot.left + g.m_rcPlot.Width() / 2;
    g.OnLButtonDblClk(0, {x, g.m_rcPlot.top - 5});      // above the plot: nothing
    EXPECT_EQ(runs, 0);
    g.OnLButtonDblClk(0, {x, g.m_rcPlot.bottom + 5});   // under it: the axis dialog
    EXPECT_EQ(runs, 1);
}

TEST(ChartDoubleClick, AxisBandOpensTheDialogAndFitsDecadesInMode1)
{
    InteractionHost host;
    host.compressionTest();
    host.doc().m_nCoordMode = 1;
    host.layout(CGraph::kSlgQ);
    CGraph& g = host.chart(CGraph::kSlgQ);
    int runs = 0;
    host.answer = [&](QDialog&) {
        ++runs;
        g.m_fLoadAxisMax = 1250.0f;  // what the dialog's OK wrote
        return IDOK;
    };
    g.OnLButtonDblClk(0, {g.m_rcLeftBand.left + 2, g.m_rcLeftBand.top + 40});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(g.m_fLoadAxisMax, 10000.0f);
    EXPECT_EQ(g.m_nDivX, 4);
    EXPECT_EQ(g.m_bRescale, 0);
    // The axes undo keeps the maxima from before the dialog.
    ASSERT_FALSE(host.doc().m_undo.m_vecGraph.empty());
}
