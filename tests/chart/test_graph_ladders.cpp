// The vertical ladders read the points: a marker drawn at a displacement stands where the
// ladder's labels put that displacement, on the screen and in print, also with an axis
// minimum; elapsed time is labelled without a sign.
#include "chartfixture.h"

#include "platform/cnum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int L = 60, T = 40, R = 360, B = 340;
constexpr int M = T + (B - T) / 2;

// A chart with fixed axes and the points of the record, ready for a direct renderer call.
CGraph& prepare(ChartHost& host, int id, float settleMin, float settleMax)
{
    CGraph& g = host.chart(id);
    g.resize(400, 380);
    g.m_pRecord = &host.record();
    g.BuildPoints(&host.record());
    g.m_rcPlot = CRect(L, T, R, B);
    g.m_fLoadAxisMax = id == CGraph::kSt ? 200.0f : 500.0f;
    g.m_fSettleAxisMin = settleMin;
    g.m_fSettleAxisMax = settleMax;
    g.m_nDivY = 5;
    g.m_bRescale = 0;
    return g;
}

struct Tick {
    int y;
    float value;
};

// The labels left of the vertical axis that hold a number, by the y of their tick.
std::vector<Tick> ladder(const CRecordingDC& dc)
{
    std::vector<Tick> out;
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Text)) {
        bool ok = false;
        const float v = r.text.toFloat(&ok);
        if (ok && r.from.x < L && r.from.y + 8 > T - 5 && r.from.y + 8 < B + 5) out.push_back({r.from.y + 8, v});
    }
    return out;
}

// The displacement the ladder of one half reads at y, between its two nearest labels.
float readAt(const std::vector<Tick>& ticks, int y, bool lower)
{
    std::vector<Tick> half;
    for (const Tick& t : ticks)
        if (lower ? t.y >= M : t.y <= M) half.push_back(t);
    std::sort(half.begin(), half.end(), [](const Tick& a, const Tick& b) { return a.y < b.y; });
    for (size_t i = 0; i + 1 < half.size(); ++i)
        if (half[i].y <= y && y <= half[i + 1].y)
            return half[i].value + (half[i + 1].value - half[i].value) * float(y - half[i].y) / float(half[i + 1].y - half[i].y);
    return NAN;
}

// The marker farthest from the middle line in one half: its centre's y.
int outermostMarker(const CRecordingDC& dc, bool lower)
{
    int best = M;
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Ellipse)) {
        const int y = r.box.CenterPoint().y;
        if (lower ? y > best : y < best) best = y;
    }
    return best;
}

std::unique_ptr<CRecordingDC> draw(CGraph& g, bool forPrint)
{
    auto dc = std::make_unique<CRecordingDC>(96);
    if (forPrint) EXPECT_TRUE(g.DrawForPrint(dc.get(), 0, 0, 0));
    else g.RenderScreen(dc.get());
    return dc;
}

} // namespace

TEST(ChartLadders, TwoSidedLaddersReadThePointsWithAnAxisMinimum)
{
    for (const bool forPrint : {false, true}) {
        for (const float min : {0.0f, -5.0f}) {
            SCOPED_TRACE(QStringLiteral("%1 min %2").arg(forPrint ? "print" : "screen").arg(min).toStdString());
            ChartHost host;
            host.setReadings({{100, 10}, {200, 20}});
            host.makeSelfBalanced();
            CGraph& g = prepare(host, CGraph::kQs, min, 40.0f);
            const auto dc = draw(g, forPrint);
            const std::vector<Tick> ticks = ladder(*dc);
            ASSERT_GE(ticks.size(), 11u);
            EXPECT_NEAR(readAt(ticks, outermostMarker(*dc, true), true), 20.0f, 0.3f);
        }
    }
}

TEST(ChartLadders, ElapsedTimeIsNeverLabelledNegative)
{
    for (const bool forPrint : {false, true}) {
        SCOPED_TRACE(forPrint ? "print" : "screen");
        ChartHost host;
        host.reverse = true;
        host.setReadings({{100, -10}, {200, -20}, {300, -30}});
        CGraph& g = prepare(host, CGraph::kQt, 0.0f, 180.0f);
        g.m_nCurveFamily = 0;
        const auto dc = draw(g, forPrint);
        std::vector<QString> labels;
        for (const GdiRecord& r : dc->ofKind(GdiRecord::Text))
            if (r.from.x < L && !r.text.isEmpty() && r.text[0] != QLatin1Char('t')) labels.push_back(r.text);
        ASSERT_FALSE(labels.empty());
        for (const QString& l : labels) EXPECT_FALSE(l.startsWith(QLatin1Char('-'))) << l.toStdString();
    }
}
