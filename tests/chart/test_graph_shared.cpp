// Charts painted together share one build of the curve points; charts not shown keep no bitmap.
#include "chartfixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Three levels of three readings; gauge 1 reads apart from the group mean so that a chart
// drawing one gauge differs from the charts drawing the mean.
void fill(ChartHost& host, float scale = 1.0f)
{
    host.setReadings({{100, 1 * scale}, {100, 2 * scale}, {100, 3 * scale}, {200, 4 * scale},
                      {200, 5 * scale}, {200, 6 * scale}, {300, 7 * scale}, {300, 8 * scale},
                      {300, 9 * scale}});
    host.record().ChangeAllReadings([&](Data_Struct& d) { d.gauge[0] *= 2.0f; });
}

std::map<int, QImage> paintAll(ChartHost& host)
{
    std::map<int, QImage> images;
    for (int id = CGraph::kQs; id <= CGraph::kEquivQs; ++id) {
        host.chart(id).SetData(&host.record());
        images[id] = host.paint(id).copy();
    }
    return images;
}

} // namespace

TEST(ChartPointBatch, ChartsPaintedTogetherDrawAsEachAlone)
{
    struct Case {
        const char* name;
        int channelOfQs;  // the Q-s chart's gauge; the others draw the mean
        bool selfBalanced;
    };
    const Case cases[] = {
        {"all the mean", -1, false},
        {"Q-s of gauge 1 first", 0, false},
        {"self-balanced", -1, true},
    };
    for (const Case& c : cases) {
        ChartHost host;
        host.tabs = 7;
        fill(host);
        if (c.selfBalanced) host.makeSelfBalanced();
        host.chart(CGraph::kQs).m_nChannel = c.channelOfQs;
        const std::map<int, QImage> alone = paintAll(host);
        std::map<int, QImage> together;
        {
            const CGraphHost::PointBatch batch(host);
            together = paintAll(host);
        }
        for (const auto& [id, image] : alone) EXPECT_TRUE(together[id] == image) << c.name << ' ' << id;
    }
}

TEST(ChartPointBatch, AnotherRecordInTheBatchIsBuiltFromItsOwnReadings)
{
    ChartHost host;
    fill(host);
    ChartHost bigger;
    fill(bigger, 3.0f);
    CTestRecord other = bigger.record();
    other.m_pDoc = &host.doc();

    const QImage expected = [&] {
        host.chart(CGraph::kSt).SetData(&other);
        return host.paint(CGraph::kSt).copy();
    }();
    host.chart(CGraph::kSt).SetData(&host.record());
    host.paint(CGraph::kSt);

    const CGraphHost::PointBatch batch(host);
    host.chart(CGraph::kQs).SetData(&host.record());
    host.chart(CGraph::kSt).SetData(&other);
    EXPECT_TRUE(host.paint(CGraph::kSt) == expected);
}

// Charts painted together hold the points of the test once; a chart that changes its points
// (a drag, a changed load) takes its own copy and leaves the others drawing the test.
TEST(ChartPointBatch, ChartsHoldThePointsOnceUntilOneChangesThem)
{
    ChartHost host;
    fill(host);
    {
        const CGraphHost::PointBatch batch(host);
        paintAll(host);
    }
    CGraph& qs = host.chart(CGraph::kQs);
    CGraph& slgq = host.chart(CGraph::kSlgQ);
    ASSERT_EQ(qs.m_vecQsLoading.points().data(), slgq.m_vecQsLoading.points().data());
    ASSERT_EQ(qs.m_vecTimeSettle.points().data(), host.chart(CGraph::kSt).m_vecTimeSettle.points().data());

    slgq.m_vecQsLoading.edit()[1].y += 5.0f;
    EXPECT_NE(qs.m_vecQsLoading.points().data(), slgq.m_vecQsLoading.points().data());
    EXPECT_EQ(qs.m_vecQsLoading[1].y + 5.0f, slgq.m_vecQsLoading[1].y);
}

// The logarithms of the loads are kept from one logarithmic chart to the next: a test whose
// loads differ in one level only, painted in between, must not lend its logarithms.
TEST(ChartPointBatch, LogarithmicChartsDrawTheirOwnLoadsAfterAnotherTest)
{
    ChartHost host;
    fill(host);
    ChartHost other;
    other.setReadings({{100, 1}, {100, 2}, {100, 3}, {250, 4}, {250, 5}, {250, 6}, {300, 7}, {300, 8}, {300, 9}});
    const auto paintLogCharts = [](ChartHost& h) {
        std::map<int, QImage> images;
        for (const int id : {CGraph::kSlgQ, CGraph::kLgQLgs}) {
            h.chart(id).SetData(&h.record());
            images[id] = h.paint(id).copy();
        }
        return images;
    };
    const std::map<int, QImage> first = paintLogCharts(host);
    const std::map<int, QImage> between = paintLogCharts(other);
    const std::map<int, QImage> again = paintLogCharts(host);
    for (const auto& [id, image] : first) {
        EXPECT_FALSE(between.at(id) == image) << id;
        EXPECT_TRUE(again.at(id) == image) << id;
    }
}

TEST(ChartPaint, HiddenChartKeepsNoBitmapButItsScaleAndPaintsWhenShown)
{
    ChartHost host;
    fill(host);
    CGraph& chart = host.chart(CGraph::kQs);
    chart.resize(400, 300);
    chart.SetData(&host.record());
    const QImage shown = chart.memoryBitmap().copy();
    ASSERT_FALSE(shown.isNull());
    const float fitted = chart.m_fSettleAxisMax;

    chart.hide();
    fill(host, 5.0f);
    chart.m_bRescale = 1;
    chart.SetData(&host.record());
    EXPECT_TRUE(chart.memoryBitmap().isNull());
    EXPECT_GT(chart.m_fSettleAxisMax, fitted);  // the scale follows the data while hidden

    fill(host);
    chart.m_bRescale = 1;
    chart.SetData(&host.record());
    chart.show();
    chart.OnPaint();
    EXPECT_TRUE(chart.memoryBitmap() == shown);
}
