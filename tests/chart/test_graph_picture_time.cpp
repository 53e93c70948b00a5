#include "test_graph_picture_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<QString> levelLabels(const CRecordingDC& dc)
{
    std::vector<QString> out;
    for (const QString& t : dc.texts())
        if (t.endsWith(QStringLiteral("(kN)")) && t.contains(QLatin1Char(' '))) out.push_back(t);
    return out;
}

// Two levels of three readings: 100 kN and 200 kN.
void twoLevels(PictureHost& host)
{
    host.setReadings({{100, 0.2f}, {100, 0.4f}, {100, 0.5f}, {200, 1.0f}, {200, 1.4f}, {200, 1.6f}});
}

} // namespace

TEST(PictureTime, LevelCurvesMarkersAndLabels)
{
    for (const bool logarithmic : {true, false}) {
        PictureHost host;
        twoLevels(host);
        const int id = logarithmic ? CGraph::kSlgt : CGraph::kSt;
        CGraph& g = host.axes(id, 1000, 2.0f);
        g.m_vecTimeSettle = dots({{0, 0.2f}, {5, 0.4f}, {15, 0.5f}, {0, 1.0f}, {5, 1.4f}, {15, 1.6f}});
        const auto dc = host.draw(id);
        // One segment within each level, none across the boundary; first readings unmarked.
        const std::vector<GdiRecord> segs = curveSegments(*dc);
        ASSERT_EQ(segs.size(), 2u) << logarithmic;
        EXPECT_EQ(dc->ofKind(GdiRecord::Ellipse).size(), 4u);
        EXPECT_EQ(levelLabels(*dc), (std::vector<QString>{QStringLiteral("100 (kN)"), QStringLiteral("200 (kN)")}));
        const GdiRecord* label = textRecord(*dc, "100 (kN)");
        EXPECT_EQ(label->from, CPoint(segs[0].to.x + 10, segs[0].to.y - 7));
        EXPECT_EQ(g.m_ptCur, segs[1].to);
        // Family 0 keeps the width of 390 x 0.9 unrounded.
        EXPECT_EQ(g.m_nAxisLenX, 350);
        const int x5 = logarithmic ? int(30.0f + std::log10(5.0f) * 350.0f / std::log10(1000.0f))
                                   : int(30.0f + 5.0f * 350.0f / 1000.0f);
        EXPECT_EQ(segs[0].from.x, x5);
        EXPECT_EQ(segs[0].from.y, int(65.0f + 0.4f * 500.0f / 2.0f));
        EXPECT_NE(textRecord(*dc, logarithmic ? "lgt(min)" : "t(min)"), nullptr);
    }
}

TEST(PictureTime, TenMinutesAtOneThirdOfALogAxis)
{
    PictureHost host;
    twoLevels(host);
    CGraph& g = host.axes(CGraph::kSlgt, 1000, 2.0f);
    g.m_nDivX = 7;  // widths are not rounded in family 0
    g.m_vecTimeSettle = dots({{0, 0}, {10, 1}, {100, 2}});
    const auto dc = host.draw(CGraph::kSlgt);
    const std::vector<GdiRecord> segs = curveSegments(*dc);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(g.m_nAxisLenX, 350);
    EXPECT_EQ(segs[0].from.x, 30 + 350 / 3);
}

TEST(PictureTime, UncoveredReadingsAndDbj15Levels)
{
    PictureHost host;
    twoLevels(host);
    CGraph& g = host.axes(CGraph::kSt, 300, 2.0f);
    // Readings beyond the time table carry -999999: the last covered one ends the level.
    g.m_vecTimeSettle = dots({{0, 0.2f}, {5, 0.4f}, {15, 0.5f}, {-999999, 0.6f}, {-999999, 0.7f}, {0, 1.0f}});
    auto dc = host.draw(CGraph::kSt);
    EXPECT_EQ(curveSegments(*dc).size(), 1u);
    EXPECT_EQ(dc->ofKind(GdiRecord::Ellipse).size(), 2u);
    EXPECT_EQ(levelLabels(*dc), std::vector<QString>{QStringLiteral("100 (kN)")});

    // Under DBJ15 a level's first reading is at 5 min; a level ends where time falls back.
    host.selectDbj15(true);
    g.m_vecTimeSettle = dots({{5, 0.2f}, {15, 0.4f}, {30, 0.5f}, {5, 1.0f}, {15, 1.4f}, {30, 1.6f}});
    dc = host.draw(CGraph::kSt);
    EXPECT_EQ(curveSegments(*dc).size(), 4u);
    EXPECT_EQ(dc->ofKind(GdiRecord::Ellipse).size(), 6u);
    EXPECT_EQ(levelLabels(*dc).size(), 2u);
    // The self-balanced family does not consult the rule: 5 -> 15 -> 30 -> 5 are all joined.
    host.makeSelfBalanced(false);
    g.m_vecTimeSettle = dots({{5, 0.2f}, {15, 0.4f}, {30, 0.5f}, {5, 1.0f}});
    dc = host.draw(CGraph::kSt);
    EXPECT_EQ(curveSegments(*dc).size(), 3u);
}

TEST(PictureTime, SinglePointAtTimeZeroDrawsOnlyTheFrame)
{
    PictureHost host;
    twoLevels(host);
    CGraph& g = host.axes(CGraph::kSlgt, 1000, 2.0f);
    g.m_vecTimeSettle = dots({{0, 0.2f}});
    const auto dc = host.draw(CGraph::kSlgt);
    EXPECT_TRUE(dc->ofKind(GdiRecord::Ellipse).empty());
    EXPECT_TRUE(levelLabels(*dc).empty());
    EXPECT_NE(textRecord(*dc, "s(mm)"), nullptr);
    EXPECT_NE(textRecord(*dc, "lgt(min)"), nullptr);
    EXPECT_EQ(ticksAt(*dc, 30).size(), 26u);
}

TEST(PictureTime, FamiliesPlaceAxesAndCurves)
{
    struct Case {
        int family;
        bool reversed;
        bool bothGroups;
        int curves;        // segments drawn
        int firstBaseY;    // y of the value 0 for the first series
        const char* vertical;
        CPoint verticalAt;
    };
    const int mid = 65 + 302;
    const Case cases[] = {
        {1, false, false, 1, 670, "δ(mm)", {10, 47}},
        {1, true, false, 1, 670 - 500, "δ(mm)", {10, 47}},
        {0, true, false, 1, 65 + 500, "s(mm)", {10, 672}},
        {2, false, false, 1, mid, "s(mm)", {10, 672}},
        {2, false, true, 2, mid, "s(mm)", {10, 672}},
        {2, true, true, 2, 65 + 500, "s(mm)", {10, 672}},
    };
    for (const Case& c : cases) {
        PictureHost host;
        twoLevels(host);
        if (c.family == 2) host.makeSelfBalanced(c.bothGroups);
        host.reverse = c.reversed;
        CGraph& g = host.axes(CGraph::kSt, 300, 2.0f);
        g.m_nCurveFamily = c.family;
        g.m_nDivX = 8;
        g.m_vecTimeSettle = dots({{5, 0}, {15, 0}});
        g.m_vecTimeSettle2 = dots({{5, 1}, {15, 1}});
        const auto dc = host.draw(CGraph::kSt);
        const std::vector<GdiRecord> segs = curveSegments(*dc);
        ASSERT_EQ(int(segs.size()), c.curves) << c.family << c.reversed << c.bothGroups;
        EXPECT_EQ(segs[0].from.y, c.firstBaseY) << c.family << c.reversed;
        // Families 1 and 2 round the width to the divisions: 350 -> 352.
        EXPECT_EQ(g.m_nAxisLenX, c.family == 0 ? 350 : 352);
        ASSERT_NE(textRecord(*dc, c.vertical), nullptr);
        EXPECT_EQ(textRecord(*dc, c.vertical)->from, c.verticalAt);
        if (c.curves == 2) {
            EXPECT_LT(segs[1].from.y, segs[0].from.y);  // the upward group above
        }
    }
}

TEST(PictureQt, PolylinePensAndFamilies)
{
    PictureHost host;
    twoLevels(host);
    CGraph& g = host.axes(CGraph::kQt, 300, 200.0f);
    g.m_nDivX = 8;
    g.m_vecQt = dots({{100, 30}});
    auto dc = host.draw(CGraph::kQt);
    std::vector<GdiRecord> segs = curveSegments(*dc);
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_EQ(segs[0].from, CPoint(40, 65));
    EXPECT_EQ(segs[0].pen.style, kLoadingKind);
    EXPECT_EQ(g.m_nAxisLenX, 352);  // Q-t rounds the width in every family
    EXPECT_NE(textRecord(*dc, "t(min)"), nullptr);
    EXPECT_NE(textRecord(*dc, "40"), nullptr);  // "%.0f" labels

    // A repeated or falling load is drawn with the unloading pen.
    g.m_vecQt = dots({{100, 30}, {200, 60}, {200, 90}, {100, 120}});
    dc = host.draw(CGraph::kQt);
    segs = curveSegments(*dc);
    const int kinds[] = {kLoadingKind, kLoadingKind, kUnloadingKind, kUnloadingKind};
    ASSERT_EQ(segs.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(segs[i].pen.style, kinds[i]) << i;

    // The self-balanced family draws the polyline below and mirrored above the middle.
    host.makeSelfBalanced();
    host.doc().m_dlgInitSet.m_nLoadUnit = 1;
    host.doc().m_dlgInitSet.m_fPlateArea = 0.0f;  // a plate area of zero counts as 1
    dc = host.draw(CGraph::kQt);
    segs = curveSegments(*dc);
    ASSERT_EQ(segs.size(), 8u);
    const int mid = 65 + 302;
    EXPECT_EQ(segs[4].from, CPoint(40, mid));
    EXPECT_EQ(segs[1].to.y - mid, 75);
    EXPECT_EQ(mid - segs[5].to.y, 75);
    EXPECT_EQ(segs[0].to.x, 40 + 100 * 352 / 300);
    EXPECT_EQ(textRecord(*dc, "p(kPa)")->from, CPoint(351 + 10, mid + 3));
}

// The report picture of a test drawn under the reversed sign labels elapsed time without a sign.
TEST(PictureQt, ElapsedTimeIsNeverLabelledNegative)
{
    PictureHost host;
    twoLevels(host);
    host.reverse = true;
    CGraph& g = host.axes(CGraph::kQt, 300, 200.0f);
    g.m_vecQt = dots({{100, -30}, {200, -60}});
    auto dc = host.draw(CGraph::kQt);
    EXPECT_NE(textRecord(*dc, "40"), nullptr);
    for (const GdiRecord& r : dc->ofKind(GdiRecord::Text)) EXPECT_FALSE(r.text.startsWith(QLatin1Char('-'))) << r.text.toStdString();
}
