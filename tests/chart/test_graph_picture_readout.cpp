#include "test_graph_picture_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kRed = 0x0000FF;

// A chart whose screen layout the read-out uses: plot (40, 50, 440, 450), data area 360 x 300,
// loads to 2000, displacements 0..30.
CGraph& screenChart(ChartHost& host, int id)
{
    CGraph& g = host.chart(id);
    g.m_pRecord = &host.record();
    g.m_rcPlot = CRect(40, 50, 440, 450);
    g.m_nAxisLenX = 360;
    g.m_nAxisLenY = 300;
    g.m_fLoadAxisMax = 2000;
    g.m_fSettleAxisMax = 30;
    g.m_fSettleAxisMin = 0;
    g.m_nSelIndex = 0;
    g.m_bPointSelected = 1;
    return g;
}

Dot_Struct dot(float x, float y)
{
    Dot_Struct d;
    d.x = x;
    d.y = y;
    return d;
}

struct Readout {
    bool drawn = false;
    CPoint at;
    QString line1, line2;
};

Readout readout(CGraph& g)
{
    CRecordingDC dc;
    const CBrush before = dc.GetCurrentBrush();
    g.DrawSelectedPoint(&dc);
    EXPECT_EQ(dc.GetCurrentBrush(), before);  // the previous brush is back on every way out
    Readout r;
    const std::vector<GdiRecord> discs = dc.ofKind(GdiRecord::Ellipse);
    const std::vector<GdiRecord> texts = dc.ofKind(GdiRecord::Text);
    if (discs.empty()) {
        EXPECT_TRUE(texts.empty());
        return r;
    }
    EXPECT_EQ(discs.size(), 1u);
    EXPECT_EQ(discs[0].brush, CBrush(kRed));
    r.drawn = true;
    r.at = centre(discs[0]);
    EXPECT_EQ(discs[0].box, CRect(r.at.x - 5, r.at.y - 5, r.at.x + 5, r.at.y + 5));
    EXPECT_EQ(texts.size(), 2u);
    if (texts.size() == 2) {
        r.line1 = texts[0].text;
        r.line2 = texts[1].text;
        // Top-left alignment: the lines' tops 37 and 21 px above the disc, left at its centre.
        EXPECT_EQ(texts[0].from, CPoint(r.at.x, r.at.y - 37));
        EXPECT_EQ(texts[1].from, CPoint(r.at.x, r.at.y - 21));
    }
    return r;
}

} // namespace

TEST(PictureReadout, LoadDisplacementPointInKnAndKpa)
{
    ChartHost host;
    CGraph& g = screenChart(host, CGraph::kQs);
    g.m_vecQs = {dot(1200, 12.346f)};
    Readout r = readout(g);
    ASSERT_TRUE(r.drawn);
    EXPECT_EQ(r.at, CPoint(40 + 216, 50 + 123));
    EXPECT_EQ(r.line1, QStringLiteral("Q:1200(kN)"));
    EXPECT_EQ(r.line2, QStringLiteral("s:12.35(mm)"));

    host.doc().m_dlgInitSet.m_nLoadUnit = 1;
    host.doc().m_dlgInitSet.m_fPlateArea = 0.5f;
    r = readout(g);
    EXPECT_EQ(r.line1, QStringLiteral("p:2400(kPa)"));
    EXPECT_EQ(r.at.x, 40 + 432);

    // Three decimals only for a rock-foundation test with the three-decimals choice.
    host.doc().m_dlgSensorSet.m_nDecimals = 1;
    EXPECT_EQ(readout(g).line2, QStringLiteral("s:12.35(mm)"));
    host.doc().m_dlgInitSet.m_nTestType = 9;
    EXPECT_EQ(readout(g).line2, QStringLiteral("s:12.346(mm)"));
}

TEST(PictureReadout, WhenNothingIsShown)
{
    ChartHost host;
    struct Case {
        int id;
        std::vector<Dot_Struct> points;
        int index;
    };
    const Case cases[] = {
        {CGraph::kQs, {dot(100, 1)}, 1},            // index outside the series
        {CGraph::kQs, {dot(100, 1)}, -1},
        {CGraph::kSlgt, {dot(0, 1)}, 0},            // the first reading of a level
        {CGraph::kSt, {dot(0, 1)}, 0},
        {CGraph::kLgQLgs, {dot(100, 0.8f)}, 0},     // below 1 mm
        {CGraph::kEquivQs, {dot(100, 1)}, 0},       // never a read-out
    };
    for (const Case& c : cases) {
        CGraph& g = screenChart(host, c.id);
        g.m_vecQs = g.m_vecQsLoading = g.m_vecTimeSettle = g.m_vecEquivQs = c.points;
        g.m_nSelIndex = c.index;
        EXPECT_FALSE(readout(g).drawn) << c.id << " " << c.index;
    }
}

TEST(PictureReadout, TimeChartsAndUplift)
{
    ChartHost host;
    CGraph& slgt = screenChart(host, CGraph::kSlgt);
    slgt.m_fLoadAxisMax = 1000;
    slgt.m_vecTimeSettle = {dot(0, 1), dot(10, 2)};
    slgt.m_nSelIndex = 1;
    Readout r = readout(slgt);
    ASSERT_TRUE(r.drawn);
    EXPECT_EQ(r.at.x, 40 + 120);  // one third of the data width
    EXPECT_EQ(r.line1, QStringLiteral("lgt:10(min)"));
    EXPECT_EQ(r.line2, QStringLiteral("s:2.00(mm)"));

    CGraph& qs = screenChart(host, CGraph::kQs);
    qs.m_nCurveFamily = 1;
    qs.m_vecQs = {dot(1200, -3)};
    host.reverse = true;
    r = readout(qs);
    EXPECT_EQ(r.at.y, (450 - 300) + 30);  // measured from the top of the data area
    EXPECT_EQ(r.line1, QStringLiteral("U:1200(kN)"));
    EXPECT_EQ(r.line2, QStringLiteral("δ:-3.00(mm)"));

    CGraph& qt = screenChart(host, CGraph::kQt);
    qt.m_nCurveFamily = 0;
    host.reverse = false;
    qt.m_vecQt = {dot(1000, 90)};
    r = readout(qt);
    EXPECT_EQ(r.line1, QStringLiteral("Q:1000(kN)"));
    EXPECT_EQ(r.line2, QStringLiteral("t:90(min)"));
}

TEST(PictureReadout, SelfBalancedSecondCurve)
{
    ChartHost host;
    host.setReadings({{1200, 10, 4}});
    host.makeSelfBalanced();
    CGraph& g = screenChart(host, CGraph::kQs);
    g.m_vecQs = {dot(1200, 10)};
    host.record().m_balancePoints = {dot(1200, 4)};
    // Own curve: below the middle, line 1 in the "Q:" form.
    Readout r = readout(g);
    EXPECT_EQ(r.at.y, 250 + 50);
    EXPECT_EQ(r.line2, QStringLiteral("s:10.00(mm)"));
    // Second curve: the balance point above the middle.
    g.m_bSelOnSecondCurve = 1;
    r = readout(g);
    EXPECT_EQ(r.at, CPoint(40 + 216, 250 - 20));
    EXPECT_EQ(r.line1, QStringLiteral("Q:1200(kN)"));
    EXPECT_EQ(r.line2, QStringLiteral("s:4.00(mm)"));
    // A balance series that ends before the index shows nothing.
    host.record().m_balancePoints.clear();
    EXPECT_FALSE(readout(g).drawn);

    // Q-t: the upper curve mirrors the level times, so the read-out keeps the time.
    CGraph& qt = screenChart(host, CGraph::kQt);
    qt.m_bSelOnSecondCurve = 1;
    qt.m_vecQt = {dot(1200, 90)};
    host.record().m_balancePoints = {dot(1200, 4)};
    r = readout(qt);
    EXPECT_EQ(r.line2, QStringLiteral("t:90(min)"));
    EXPECT_LT(r.at.y, 250);
}
