/*
 * Checks how CGraph turns a record's readings into curve points, fits its axes, lays out its paint
 * areas and writes pictures. The usual path starts in ChartHost, which holds the document, the
 * record and the charts: a test sets readings, then calls SetData, or sets m_pRecord and calls
 * BuildPoints, and compares the chart's public fields. SetData also fills the record's balance
 * points and refits the axes, so tests that call BuildPoints alone look at points and times.
 * Document fields such as the coordinate mode are shared by the charts of one host and keep their
 * value until a test changes them, so the order of steps within a test matters.
 */
#include "chartfixture.h"

#include "platform/cnum.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Gives each load its own settlement, 1, 2, 3 and so on, with a third value of 0. loads({100,
// 200}) yields {100, 1, 0} and {200, 2, 0}, so a point can be traced back to its reading by its
// settlement.
std::vector<Reading> loads(std::initializer_list<float> controls)
{
    std::vector<Reading> rs;
    float s = 0.0f;
    for (float c : controls) {
        s += 1.0f;
        rs.push_back({c, s, 0.0f});
    }
    return rs;
}

// Reduces points to their x values, so a test can compare the loads of a curve without fixing its
// settlements.
std::vector<float> xs(const std::vector<Dot_Struct>& v)
{
    std::vector<float> out;
    for (const Dot_Struct& d : v) out.push_back(d.x);
    return out;
}

} // namespace

TEST(ChartStyle, DefaultsAndCopies)
{
    ChartHost host;
    const PrintStyle& s = host.chart(CGraph::kQs).m_style;  // no main window: the defaults
    EXPECT_EQ(s.m_crUnloadLine, 0x0000FFu);
    EXPECT_EQ(s.m_crLoadLine, 0xFF0000u);
    EXPECT_EQ(s.m_crPointFill, 0xFF0000u);
    EXPECT_EQ(s.m_crAxis, 0u);
    EXPECT_EQ(s.m_crTitle, 0u);
    EXPECT_EQ(s.m_crBackground, 0xFFFFFFu);
    EXPECT_EQ(s.m_bShowGrid, 0);
    EXPECT_EQ(s.m_nCurveLayout, 3);
    ASSERT_EQ(s.m_vecTableTitles.size(), 11u);
    EXPECT_EQ(s.m_vecTableTitles.back(), QStringLiteral("添加自定义"));

    // The second SetDefaults must replace the titles rather than append to them: 11 stay 11, not
    // 22. Assigning a list cut to 3 over one of 11 must likewise leave 3, with no old titles at
    // the end.
    PrintStyle small;
    small.SetDefaults();
    small.SetDefaults();
    EXPECT_EQ(small.m_vecTableTitles.size(), 11u);
    small.m_vecTableTitles.resize(3);
    PrintStyle target;
    target.SetDefaults();
    target = small;
    EXPECT_EQ(target.m_vecTableTitles.size(), 3u);
}

TEST(ChartRecord, SetDataBuildsOneBalancePointPerLevel)
{
    // Without a document the record is only stored.
    QWidget plainParent;
    CGraph orphan(CGraph::kQs, &plainParent);
    ChartHost host;
    // Five readings at three distinct loads, so three balance points are expected later. The
    // orphan check has to come first, because the host's own chart fills this same record.
    host.setReadings(loads({100, 100, 200, 200, 300}));
    orphan.SetData(&host.record());
    EXPECT_EQ(orphan.m_pRecord, &host.record());
    EXPECT_TRUE(host.record().m_balancePoints.empty());

    host.chart(CGraph::kQs).SetData(&host.record());
    ASSERT_EQ(host.record().m_balancePoints.size(), 3u);
    for (const Dot_Struct& p : host.record().m_balancePoints) EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(host.record().m_balancePoints[2].x, 300.0f);

    ChartHost sb;
    // The third value of each reading is what a self-balanced record hands on as the y of its
    // balance point, here 0.7 for the second level.
    std::vector<Reading> rs = {{100, 1, 0.5f}, {200, 2, 0.7f}};
    sb.setReadings(rs);
    sb.makeSelfBalanced();
    sb.chart(CGraph::kQs).SetData(&sb.record());
    ASSERT_EQ(sb.record().m_balancePoints.size(), 2u);
    EXPECT_FLOAT_EQ(sb.record().m_balancePoints[1].y, 0.7f);
}

// Times restart with each level. Three readings at 100 and two at 200 give 0, 5, 15 and then 0, 5.
// Under the DBJ15 choice, seven readings give just five times.
TEST(ChartPoints, ReadingTimesFollowTheScheduleOfEachLevel)
{
    struct Case { std::vector<float> controls; bool dbj; std::vector<float> times; };
    const Case cases[] = {
        {{100, 100, 100, 200, 200}, false, {0, 5, 15, 0, 5}},
        // The test's readings; the standard shows them without each level's opening.
        {{100, 100, 100, 100, 200, 200, 200}, true, {5, 15, 30, 5, 15}},
        {{0, 0, 100}, true, {0, 5, 5}},                 // a level at load 0 starts at 0
        {{100, 100.05f, 100}, false, {0, 0, 0}},        // exact comparison for the times
    };
    for (const Case& c : cases) {
        ChartHost host;
        host.selectDbj15(c.dbj);
        // Stops the test if the standard was not switched, since the expected times of the case
        // would then belong to the other schedule.
        ASSERT_EQ(host.doc().IsDBJ15Standard(), c.dbj);
        std::vector<Reading> rs;
        for (float ctl : c.controls) rs.push_back({ctl, 1.0f});
        host.setReadings(rs);
        CGraph& g = host.chart(CGraph::kSt);
        // BuildPoints is called directly here, without the SetData call that would store the
        // record in the chart, so the pointer is set by hand.
        g.m_pRecord = &host.record();
        g.BuildPoints(&host.record());
        EXPECT_EQ(g.m_vecReadingTime, c.times);
    }
}

TEST(ChartPoints, OneGaugeQsAndTheLoadingPart)
{
    ChartHost host;
    host.setReadings({{100, 1}, {100, 2}, {100, 3}, {200, 4}, {200, 5}});
    CGraph& g = host.chart(CGraph::kQs);
    g.m_pRecord = &host.record();
    // Channel 0 shows one gauge, -1 the mean. The point of a level takes its last reading: 1, 2, 3
    // at load 100 gives 3, and 4, 5 at load 200 gives 5.
    g.m_nChannel = 0;
    g.BuildPoints(&host.record());
    ASSERT_EQ(g.m_vecQs.size(), 2u);
    EXPECT_EQ(g.m_vecQs[0].x, 100.0f);
    EXPECT_EQ(g.m_vecQs[0].y, 3.0f);
    EXPECT_EQ(g.m_vecQs[1].y, 5.0f);
    EXPECT_EQ(g.m_vecQt.size(), 2u);

    // 100 and 100.05 are one level for the Q-s curve.
    host.setReadings({{100, 1}, {100.05f, 2}, {100, 3}});
    g.BuildPoints(&host.record());
    EXPECT_EQ(g.m_vecQs.size(), 1u);

    host.setReadings(loads({100, 200, 300, 200, 100}));
    g.m_nChannel = -1;
    g.BuildPoints(&host.record());
    // The loading part ends at the highest load: of 100, 200, 300, 200, 100 the first three
    // remain, and the two unloading levels are left out.
    EXPECT_EQ(xs(g.m_vecQsLoading), (std::vector<float>{100, 200, 300}));
    EXPECT_EQ(g.m_nLoadingCount, 3);
    // The s-t series stops at the first drop of the load.
    EXPECT_EQ(g.m_vecTimeSettle.size(), 3u);
}

TEST(ChartPoints, ReadingsBeyondTheSlotsAreMarkedAndKeptOffTheTimeAxis)
{
    ChartHost host;
    // 505 readings of a single level run past the last time slot, index 500. Index 501 is the
    // first to carry the marker -999999.
    std::vector<Reading> rs(505, Reading{100, 1.0f});
    host.setReadings(rs);
    CGraph& g = host.chart(CGraph::kSt);
    g.SetData(&host.record());
    EXPECT_EQ(g.m_vecReadingTime[500], 14910.0f);  // the last slot: 210 + 490 * 30
    EXPECT_EQ(g.m_vecReadingTime[501], -999999.0f);
    EXPECT_EQ(host.doc().m_bOver500Readings, 1);
    EXPECT_LT(g.m_fLoadAxisMax, 20000.0f);  // the sentinel does not stretch the axis
}

namespace {

// A pile of 800 mm, its upper part 10 m long, E 30 kN/mm², 2500 kg/m³, γ 0.8, no added weight.
void setEquivalentPile(CInitSetDlg& init)
{
    init.m_fPileDiameter = 800;
    InitSetAdd& add = init.m_initSetAdd;
    add.m_fUpperPileLength = 10;
    add.m_fPileModulus = 30;
    add.m_fConcreteDensity = 2500;
    add.m_fResistanceRatio = 0.8f;
    add.m_fAddedWeight = 0;
}

} // namespace

// Checks the curve against values worked out by hand. The upper pile part weighs 125.6 kN, and the
// upper load is taken equal to the level's own load. At 1000 the equivalent load is (1000 - 125.6)
// / 0.8 + 1000 = 2093, and the settlement is 10 + 0.36259 + 0.66348 = 11.02607.
TEST(ChartPoints, EquivalentCurveWithTheEquivalentLoadMethod)
{
    ChartHost host;
    host.makeSelfBalanced();
    host.setReadings({{50, 1.0f}, {100, 2.0f}, {1000, 10.0f}});
    CInitSetDlg& init = host.doc().m_dlgInitSet;
    setEquivalentPile(init);
    host.equivalent = true;
    CGraph& g = host.chart(CGraph::kEquivQs);
    g.m_pRecord = &host.record();
    g.BuildPoints(&host.record());
    ASSERT_EQ(g.m_vecEquivQs.size(), 3u);
    // 50 is below the weight of 125.6, so the load stays as it is and just the pile's compression
    // is added: 50 * 10 * 1000 / (30 * 502400) = 0.03317 on top of 1.0.
    EXPECT_NEAR(g.m_vecEquivQs[0].x, 50.0, 1e-4);
    EXPECT_NEAR(g.m_vecEquivQs[0].y, 1.03317, 1e-4);
    EXPECT_NEAR(g.m_vecEquivQs[1].y, 2.06635, 1e-4);
    EXPECT_NEAR(g.m_vecEquivQs[2].x, 2093.0, 1e-2);
    EXPECT_NEAR(g.m_vecEquivQs[2].y, 11.02607, 1e-4);

    // One gauge chosen in the gauge list: the chart keeps the curve of the mean.
    const std::vector<Dot_Struct> mean = g.m_vecEquivQs;
    // The copy is taken before the channel changes, as the next BuildPoints rebuilds the vector it
    // is compared with.
    g.m_nChannel = 0;
    g.BuildPoints(&host.record());
    ASSERT_EQ(g.m_vecEquivQs.size(), mean.size());
    for (size_t i = 0; i < mean.size(); ++i) EXPECT_EQ(g.m_vecEquivQs[i].y, mean[i].y) << i;
    g.m_nChannel = -1;

    // A modulus of zero leaves no curve rather than infinite points.
    init.m_initSetAdd.m_fPileModulus = 0;
    g.BuildPoints(&host.record());
    EXPECT_TRUE(g.m_vecEquivQs.empty());
}

namespace {

// The balance-point method, written out loop by loop as the rule reads: the levels up to the
// first drop of the load, the highest included; for each, the first balance segment holding its settlement gives
// the upper load, and every balance point passed without one hands over the load of the Q-s
// point of its index.
std::vector<Dot_Struct> balanceMethodByTheRule(const std::vector<Dot_Struct>& qs, const std::vector<Dot_Struct>& bal,
                                               const std::vector<Ztable_Struct>& rows, double W0, double gamma,
                                               double L, double E, double A)
{
    std::vector<Dot_Struct> out;
    // The balance points must not be empty: size() - 1 is unsigned and would wrap to a huge index.
    // rows needs an entry for each level visited.
    const size_t lastQs = qs.size() - 1, lastBal = bal.size() - 1;
    // Declared outside the loop on purpose: a level whose scan ends before setting a load keeps
    // the one from the level before.
    double Qu = 0.0;
    for (size_t k = 0; k < qs.size(); ++k) {
        const float s = qs[k].y;
        for (size_t j = 0; j <= lastBal; ++j) {
            // Stops the scan where the balance loads start to drop, so segments of the unloading
            // branch are not searched. Differences up to 0.01 count as the same load.
            if (j < lastBal && bal[j].x - bal[j + 1].x > 0.01) break;
            // The lower end is excluded and the upper end included, so a settlement on a shared
            // point belongs to the earlier segment. The test also ensures bal[j + 1].y > bal[j].y,
            // so the division below has a nonzero divisor.
            if (j < lastBal && bal[j].y < s && s <= bal[j + 1].y) {
                Qu = bal[j].x + (s - bal[j].y) * (bal[j + 1].x - bal[j].x) / (bal[j + 1].y - bal[j].y);
                break;
            }
            // With balance points for loads 100, 200, 300, 400, 500, 300, 100, a settlement
            // matching no segment is handed 100, 200, 300 and 400 in turn. The drop after 500 ends
            // the scan, so 400 is the load that remains.
            if (j < lastQs) Qu = qs[j].x;
        }
        const double Qd = rows[k].load, sd = rows[k].totalSettle;
        const bool below = Qu < W0;
        // L is in metres and E in kN/mm², hence the factor 1000. The 2 halves the compression of
        // the upper part compared with the Qd term in the next line, which uses the full load.
        const double up = below ? 0.0 : (Qu - W0) * L * 1000.0 / (E * 2.0 * A * gamma);
        out.push_back({float(below ? Qd : (Qu - W0) / gamma + Qd), float(sd + up + Qd * L * 1000.0 / (E * A))});
        // Tested after the point is stored, so the highest level is part of the curve and the
        // first unloading level is not.
        if (k < lastQs && qs[k].x - qs[k + 1].x > 0.01) break;
    }
    return out;
}

} // namespace

TEST(ChartPoints, EquivalentCurveByTheBalancePointsFollowsTheRuleAlsoWhereItTurnsBack)
{
    ChartHost host;
    host.makeSelfBalanced();
    // The first level settles less than the first upward movement: no balance segment holds
    // it, and it takes the load of a late level, far right of the next one.
    host.setReadings({{100, 0.5f, 0.8f}, {200, 1.0f, 1.2f}, {300, 2.0f, 1.8f}, {400, 3.0f, 2.5f},
                      {500, 4.0f, 3.5f}, {300, 3.8f, 3.2f}, {100, 3.5f, 3.0f}});
    setEquivalentPile(host.doc().m_dlgInitSet);
    CGraph& g = host.chart(CGraph::kEquivQs);
    // SetData rather than BuildPoints, because the expected curve needs the balance points that
    // SetData stores in the record.
    g.SetData(&host.record());
    ASSERT_FALSE(host.record().m_balancePoints.empty());

    // Uses 3.14, not a finer pi, so that the numbers match the chart's within the tolerance. A is
    // in mm² with a radius of 400; W0 takes the radius as 0.4 m and comes to 125.6.
    const double A = 3.14 * 400.0 * 400.0;
    const double W0 = 2500.0 * 10 * 3.14 * 10 * 0.4 * 0.4 / 1000.0;
    // double(0.8f) keeps the rounding of the float stored in the settings; a plain 0.8 would be a
    // slightly different number.
    const std::vector<Dot_Struct> want = balanceMethodByTheRule(g.m_vecQs, host.record().m_balancePoints,
                                                                host.record().m_ztable, W0, double(0.8f), 10, 30, A);
    ASSERT_EQ(g.m_vecEquivQs.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(g.m_vecEquivQs[i].x, want[i].x, 1e-3) << i;
        EXPECT_NEAR(g.m_vecEquivQs[i].y, want[i].y, 1e-4) << i;
    }
    ASSERT_EQ(want.size(), 5u) << "every loading level, the highest too";
    // The second level settles 1.0, within (0.8, 1.2], so its upper load is 100 + 0.2 * 100 / 0.4
    // = 150 and its equivalent load 24.4 / 0.8 + 200 = 230.5. The first level, with an upper load
    // of 400, lies at 274.4 / 0.8 + 100 = 443.
    EXPECT_LT(g.m_vecEquivQs[1].x, g.m_vecEquivQs[0].x) << "the rule's curve turns back";
}

TEST(ChartScale, RoundingRules)
{
    struct Case { float in, tens, settle; };
    // The tens rule lifts the whole part to a multiple of ten and keeps the fraction: 123.4
    // becomes 130.4. The settlement rule goes to fives for larger values, 12.3 to 15, and to whole
    // numbers for small ones, where 4.04 falls back to 4 but 4.06 rises to 5.
    const Case cases[] = {{123.4f, 130.4f, 125.0f}, {60.0f, 60.0f, 60.0f}, {0.5f, 0.5f, 1.0f},
                          {1999.5f, 2000.5f, 2000.0f}, {4.96f, 10.96f, 5.0f}, {4.04f, 10.04f, 4.0f},
                          {4.06f, 10.06f, 5.0f}, {12.3f, 20.3f, 15.0f}, {37.26f, 40.26f, 40.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CGraph::RoundTens(c.in), c.tens) << c.in;
        EXPECT_FLOAT_EQ(CGraph::RoundSettlement(c.in), c.settle) << c.in;
    }
    // 1 goes up to 10 rather than staying, since log10(1) is 0 and the axis would have no decade
    // to divide.
    EXPECT_EQ(CGraph::RoundDecade(1.0f), 10.0f);
    EXPECT_EQ(CGraph::RoundDecade(10.0f), 10.0f);
    EXPECT_EQ(CGraph::RoundDecade(10.5f), 100.0f);
    EXPECT_EQ(CGraph::RoundDecade(1200.0f), 10000.0f);
    EXPECT_EQ(CGraph::DecadeCount(10000.0f), 4);
    EXPECT_EQ(CGraph::DecadeCount(10.0f), 1);
    // Degenerate values return at once and unchanged.
    const float nan = std::nanf("");
    EXPECT_TRUE(std::isnan(CGraph::RoundTens(nan)));
    EXPECT_TRUE(std::isinf(CGraph::RoundTens(INFINITY)));
    // Above 2^24 = 16777216 neighbouring floats are 2 apart, so counting up in steps of 1 can get
    // stuck without reaching a multiple of ten.
    EXPECT_EQ(CGraph::RoundTens(16777222.0f), 16777222.0f);
    EXPECT_TRUE(std::isinf(CGraph::RoundDecade(INFINITY)));
    EXPECT_TRUE(std::isnan(CGraph::RoundSettlement(nan)));
}

TEST(ChartScale, FitsTheAxesPerChart)
{
    ChartHost host;
    host.setReadings({{1000, 10.0f}, {1999.5f, 37.26f}});
    CGraph& qs = host.chart(CGraph::kQs);
    qs.SetData(&host.record());
    EXPECT_FLOAT_EQ(qs.m_fLoadAxisMax, 2000.5f);
    EXPECT_FLOAT_EQ(qs.m_fSettleAxisMax, 40.0f);
    EXPECT_FLOAT_EQ(qs.m_fFitSettleMax, 40.0f);

    // Mode 1 gives the s-lgQ chart whole decades: 1200 goes up to 10000, which is four divisions.
    // The mode stays set for the rest of this test.
    host.doc().m_nCoordMode = 1;
    host.setReadings({{600, 2.0f}, {1200, 12.0f}});
    CGraph& slgq = host.chart(CGraph::kSlgQ);
    slgq.SetData(&host.record());
    EXPECT_EQ(slgq.m_fLoadAxisMax, 10000.0f);
    EXPECT_EQ(slgq.m_nDivX, 4);
    EXPECT_EQ(slgq.m_fSettleAxisMax, 15.0f);

    // Standard view.
    qs.m_bStandardView = 1;
    host.setReadings({{100, 11.9f}});
    qs.SetData(&host.record());
    EXPECT_EQ(qs.m_fSettleAxisMax, 40.0f);
    host.setReadings({{100, 41.2f}});
    qs.SetData(&host.record());
    EXPECT_EQ(qs.m_fSettleAxisMax, 45.0f);

    // The mouse over the chart: the settlement maximum stays whatever the data.
    qs.m_bMouseTick = 0;
    host.setReadings({{100, 80.0f}});
    qs.SetData(&host.record());
    EXPECT_EQ(qs.m_fSettleAxisMax, 45.0f);

    // A flat fit gets a span of 1.
    CGraph& qt = host.chart(CGraph::kQt);
    host.setReadings({{100, 0.0f}});
    host.record().m_ztable[0].totalTime = 0;
    qt.SetData(&host.record());
    EXPECT_EQ(qt.m_fSettleAxisMax, 0.0f);
    // The maximum itself stays 0; the span alone is replaced. With a span of 0 every pixel along
    // the axis would read the same value.
    EXPECT_EQ(qt.SettleSpan(), 1.0f);
}

TEST(ChartScale, SlgtTimeAxisByCoordinateMode)
{
    ChartHost host;
    host.setReadings({{100, 1}, {100, 2}, {100, 3}, {200, 4}, {200, 5}});
    CGraph& g = host.chart(CGraph::kSlgt);
    host.doc().m_nCoordMode = 0;
    g.SetData(&host.record());
    // The level time is indexed by the number of readings in the longest level, not by the index
    // of its last reading.
    EXPECT_EQ(g.m_fLoadAxisMax, g.m_fLevelTime[3]);  // three readings in the longest level
    host.doc().m_nCoordMode = 1;
    g.SetData(&host.record());
    EXPECT_EQ(g.m_fLoadAxisMax, 100.0f);
    EXPECT_EQ(g.m_nDivX, 2);

    // Every time at or below 1.0005 min: the minimum becomes 30.
    host.doc().m_nCoordMode = 2;
    // One reading per level, so each time is the 0 at which a level starts. That leaves no time
    // usable as the start of a logarithmic axis.
    host.setReadings({{100, 1}, {200, 2}, {300, 3}});
    g.SetData(&host.record());
    EXPECT_EQ(g.m_fTimeAxisMin, 30.0f);
    EXPECT_NEAR(g.m_fLogTimeMin, std::log10(30.0), 1e-6);
}

TEST(ChartScale, UpdateScaleRescalesOnlyWhenAPointLeftTheAxes)
{
    ChartHost host;
    host.setReadings({{100, 5.0f}, {200, 8.0f}});
    for (auto& c : host.charts) c->SetData(&host.record());
    CGraph& qs = host.chart(CGraph::kQs);
    // SetData has fitted the axes already. Clearing the flag here means that a 1 seen later must
    // come from UpdateScale.
    qs.m_bRescale = 0;
    const float load = qs.m_fLoadAxisMax, settle = qs.m_fSettleAxisMax;
    qs.UpdateScale();
    EXPECT_EQ(qs.m_bRescale, 0);
    EXPECT_EQ(qs.m_fLoadAxisMax, load);
    EXPECT_EQ(qs.m_fSettleAxisMax, settle);

    // The readings change without a SetData call, so UpdateScale has to notice by itself that 300
    // and 30 lie outside the old axes.
    host.setReadings({{100, 5.0f}, {200, 8.0f}, {300, 30.0f}});
    qs.UpdateScale();
    EXPECT_EQ(qs.m_bRescale, 1);
    EXPECT_EQ(qs.m_fSettleAxisMax, 30.0f);

    CGraph& eq = host.chart(CGraph::kEquivQs);
    eq.m_bRescale = 0;
    // A load maximum of 0 is one that points would easily exceed, yet no rescale is expected of
    // this chart with this record.
    eq.m_fLoadAxisMax = 0.0f;
    eq.UpdateScale();
    EXPECT_EQ(eq.m_bRescale, 0);
}

TEST(ChartPaint, LayoutOfTheTitleBandBodyAndPlot)
{
    ChartHost host;
    CGraph& g = host.chart(CGraph::kQs);
    g.resize(300, 200);
    struct Case { float stretch, scroll; int bodyTop, bodyBottom, offset; };
    // A stretch of 2 doubles the bottom from 178 to 356, and one of 0.5 leaves the layout as at 1.
    // Scrolling moves the body up by the offset: 356 - 88 = 268. The plot's left and right edges
    // are the same in each case.
    const Case cases[] = {{1.0f, 0.0f, 21, 178, 0}, {0.5f, 0.0f, 21, 178, 0},
                          {2.0f, 0.0f, 21, 356, 0}, {2.0f, 0.5f, -66, 356 - 88, 88}};
    for (const Case& c : cases) {
        g.m_fStretchY = c.stretch;
        g.m_fScrollY = c.scroll;
        g.OnPaint();
        EXPECT_EQ(g.m_nScrollOffset, c.offset) << c.stretch;
        EXPECT_EQ(g.m_rcBody, CRect(0, c.bodyTop, 300, c.bodyBottom)) << c.stretch;
        EXPECT_EQ(g.m_rcPlot.left, 32);
        EXPECT_EQ(g.m_rcPlot.right, 300);
    }
}

TEST(ChartPaint, ReportPicturesAndTheirSizes)
{
    ChartHost host;
    host.setReadings({{100, 1}, {100, 2}, {200, 3}, {200, 4}, {100, 3}});
    CGraph& qt = host.chart(CGraph::kQt);
    qt.m_style.m_nCurveLayout = 0;
    qt.m_style.m_nAspect = 0;
    qt.m_style.m_nPictureFormat = 0;
    qt.m_bReportPicture = 1;
    struct Case { int mode; int excel; CSize size; };
    // The order counts: each case redraws the picture, and the BMP read after the loop is the 466
    // x 700 one of the last case.
    const Case cases[] = {{1, 0, {233, 370}}, {0, 0, {263, 370}}, {1, 1, {466, 700}}};
    for (const Case& c : cases) {
        host.doc().m_nCoordMode = c.mode;
        host.doc().m_nExportRendering = c.excel;
        qt.SetData(&host.record());
        EXPECT_EQ(qt.m_lastPictureSize, c.size) << c.mode << c.excel;
    }
    // The BMP: 54 header bytes, the memory bitmap's 32 bits per pixel.
    QFile bmp(qt.ReportPicturePath("bmp"));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    const QByteArray bytes = bmp.readAll();
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    // Four bytes per pixel leave no row padding to count: 54 + 700 * 466 * 4 = 1304854.
    EXPECT_EQ(bytes.size(), 54 + 700 * 466 * 4);
    // Byte 14 begins the BMP info header with its own size, 40, and byte 28 holds the bits per
    // pixel.
    EXPECT_EQ(quint8(bytes[14]), 40);
    EXPECT_EQ(quint8(bytes[28]), 32);
    EXPECT_TRUE(qt.ReportPicturePath("emf").endsWith(QStringLiteral("bitmap5.emf")));
    EXPECT_TRUE(host.chart(CGraph::kEquivQs).ReportPicturePath("bmp").endsWith(QStringLiteral("bitmap7.bmp")));

    // A saved picture goes to the user's file, 400 x 600.
    CGraph& qs = host.chart(CGraph::kQs);
    // Removes its folder and the saved picture when the test ends, so it must outlive the last
    // check of the file.
    QTemporaryDir dir;
    qs.m_strPictureFile = dir.filePath(QStringLiteral("mine.bmp"));
    qs.m_bSavePicture = 1;
    qs.SetData(&host.record());
    // The export rendering is still 1 from the last case above, yet the size differs from 466 x
    // 700: a saved picture has its own.
    EXPECT_EQ(qs.m_lastPictureSize, CSize(400, 600));
    EXPECT_TRUE(QFile::exists(qs.m_strPictureFile));
}
