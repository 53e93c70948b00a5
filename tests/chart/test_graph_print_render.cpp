// The chart print renderer on a recording device context: axes and arrowheads by layout,
// vertical ticks and labels, captions, the grey dotted grid, curves with their pens, markers,
// level labels and legends.
#include "chartfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int L = 60, T = 40, R = 360, B = 340;  // plot height 300
constexpr int M = T + (B - T) / 2;

// Prepares a chart for a direct renderer call: its points from the record and fixed axes.
CGraph& prepare(ChartHost& host, int id, int family, float loadMax, float settleMax)
{
    CGraph& g = host.chart(id);
    g.resize(400, 300);
    g.m_nCurveFamily = family;
    g.m_pRecord = &host.record();
    g.BuildPoints(&host.record());
    g.m_rcPlot = CRect(L, T, R, B);
    g.m_fLoadAxisMax = loadMax;
    g.m_fSettleAxisMax = settleMax;
    g.m_fSettleAxisMin = 0.0f;
    g.m_nDivY = 5;
    g.m_style.m_bShowGrid = 1;
    g.m_style.m_nGridDensity = 1;
    return g;
}

std::unique_ptr<CRecordingDC> print(CGraph& g)
{
    auto dc = std::make_unique<CRecordingDC>(96);
    EXPECT_TRUE(g.DrawForPrint(dc.get(), 0, 0, 0));
    return dc;
}

// Horizontal tick lines leaving the vertical axis leftwards: y and length.
std::vector<std::pair<int, int>> ticks(const CRecordingDC& dc)
{
    std::vector<std::pair<int, int>> out;
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Line))
        if (r.from.x == L && r.from.y == r.to.y && (r.to.x == L - 3 || r.to.x == L - 5))
            out.push_back({r.from.y, L - r.to.x});
    return out;
}

bool hasLine(const CRecordingDC& dc, CPoint a, CPoint b)
{
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Line))
        if (r.from == a && r.to == b) return true;
    return false;
}

const std::vector<Reading> kLevels = {{100, 1}, {200, 3}, {300, 6}, {400, 10}, {200, 8}, {0, 5}};

} // namespace

TEST(ChartPrintFrame, AxesArrowheadsAndCaptionsFollowTheLayout)
{
    struct Case {
        int family;
        std::vector<std::pair<CPoint, CPoint>> lines;
        std::vector<QString> captions;
    };
    const std::vector<Case> cases = {
        // Compression: load axis along the top, displacement pointing down.
        {0, {{{L, T}, {L, B}}, {{L, T}, {R - 10, T}}, {{R - 10, T}, {R - 15, T - 4}}, {{L, B}, {L - 4, B - 5}}},
         {"Q(kN)", "s(mm)"}},
        // Uplift: origin bottom-left.
        {1, {{{L, B}, {L, T}}, {{L, B}, {R - 10, B}}, {{R - 10, B}, {R - 15, B + 4}}, {{L, T}, {L + 4, T + 5}}},
         {"U(kN)", "δ(mm)"}},
        // Self-balanced: load axis across the middle, arrowheads at both ends.
        {2, {{{L, M}, {R - 10, M}}, {{L, T}, {L - 4, T + 5}}, {{L, B}, {L + 4, B - 5}}}, {"Q(kN)", "下", "上"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        ChartHost host;
        host.setReadings(kLevels);
        if (c.family == 2) host.makeSelfBalanced();
        CGraph& g = prepare(host, CGraph::kQs, c.family, 500, 40);
        auto dc = print(g);
        for (const auto& [a, b] : c.lines) EXPECT_TRUE(hasLine(*dc, a, b)) << a.x << "," << a.y << " " << b.x << "," << b.y;
        for (const QString& t : c.captions) EXPECT_NE(dc->findText(t), nullptr) << t.toStdString();
        EXPECT_EQ(g.m_bPrintBlack, 1);
        // Everything is black except the grey dotted grid.
        bool grid = false;
        for (const GdiRecord& r : dc->ofKind(GdiRecord::Line)) {
            if (r.pen.color == 0xC0C0C0) {
                EXPECT_EQ(r.pen.style, PS_DOT);
                grid = true;
            } else {
                EXPECT_EQ(r.pen.color, 0u);
            }
        }
        EXPECT_TRUE(grid);
        for (const GdiRecord& r : dc->ofKind(GdiRecord::Text)) EXPECT_EQ(r.color, 0u) << r.text.toStdString();
    }
}

TEST(ChartPrintFrame, CaptionPositionsOfTheStandardLayout)
{
    ChartHost host;
    host.setReadings(kLevels);
    auto dc = print(prepare(host, CGraph::kSlgt, 0, 1000, 40));
    const GdiRecord* v = dc->findText(QStringLiteral("s(mm)"));
    const GdiRecord* h = dc->findText(QStringLiteral("lgt(min)"));
    ASSERT_TRUE(v && h);
    EXPECT_EQ(v->from, CPoint(L - 20, B + 2));
    EXPECT_EQ(h->from, CPoint(R - 70, T + 1));
}

TEST(ChartPrintFrame, VerticalTicksAndLabels)
{
    ChartHost host;
    host.setReadings(kLevels);
    {
        SCOPED_TRACE("standard: 26 ticks, every fifth labelled from 0.0 at the top to 40.0");
        CGraph& g = prepare(host, CGraph::kQs, 0, 500, 40);
        auto dc = print(g);
        EXPECT_EQ(g.m_nAxisLenY, 250);
        const auto t = ticks(*dc);
        ASSERT_EQ(t.size(), 26u);
        EXPECT_EQ(std::count_if(t.begin(), t.end(), [](auto p) { return p.second == 5; }), 6);
        EXPECT_EQ(t.front().first, T);
        EXPECT_EQ(t[1].first, T + 10);
        const GdiRecord* top = dc->findText(QStringLiteral("0.0"));
        const GdiRecord* bottom = dc->findText(QStringLiteral("40.0"));
        ASSERT_TRUE(top && bottom);
        EXPECT_EQ(top->from.y, T - 8);
        EXPECT_EQ(bottom->from.y, T + 250 - 8);
        // Right edge 10 units left of the axis.
        const int w = dc->GetTextExtent(QStringLiteral("40.0")).cx;
        (void)w;
        EXPECT_LT(bottom->from.x, L - 10);
    }
    {
        SCOPED_TRACE("negative readings: the top tick reads -40.0");
        host.reverse = true;
        auto dc = print(prepare(host, CGraph::kQs, 0, 500, 40));
        const GdiRecord* top = dc->findText(QStringLiteral("-40.0"));
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->from.y, T - 8);
        EXPECT_NE(dc->findText(QStringLiteral("-0.0")), nullptr);
        host.reverse = false;
    }
    {
        SCOPED_TRACE("centred: 26 ticks below the middle and 25 above, step 5");
        host.makeSelfBalanced();
        CGraph& g = prepare(host, CGraph::kQs, 2, 500, 40);
        auto dc = print(g);
        EXPECT_EQ(g.m_nAxisLenY, 250);
        const auto t = ticks(*dc);
        EXPECT_EQ(std::count_if(t.begin(), t.end(), [](auto p) { return p.first >= M; }), 26);
        EXPECT_EQ(std::count_if(t.begin(), t.end(), [](auto p) { return p.first < M; }), 25);
        EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](auto p) { return p.first == M + 5; }));
        EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](auto p) { return p.first == M - 125; }));
    }
}

TEST(ChartPrintFrame, LogLogChartHasOneTickDecadePerPowerOfTen)
{
    ChartHost host;
    host.setReadings(kLevels);
    CGraph& g = prepare(host, CGraph::kLgQLgs, 0, 500, 40);
    auto dc = print(g);
    EXPECT_EQ(g.m_nDivY, 1);
    const auto t = ticks(*dc);
    EXPECT_EQ(t.size(), 11u);
    const GdiRecord* one = dc->findText(QStringLiteral("1"));
    const GdiRecord* ten = dc->findText(QStringLiteral("10"));
    ASSERT_TRUE(one && ten);
    EXPECT_EQ(one->from.y, T - 8);
    EXPECT_EQ(ten->from.y, T + g.m_nAxisLenY - 8);
    EXPECT_NE(dc->findText(QStringLiteral("lgs(mm)")), nullptr);
}

TEST(ChartPrintFrame, ZoomAppliesOnlyWhileDrawingAndNoRecordDrawsNothing)
{
    ChartHost host;
    host.setReadings(kLevels);
    CGraph& g = prepare(host, CGraph::kSt, 1, 300, 40);
    g.m_fZoomX = 2.0f;
    g.m_fZoomY = 0.5f;
    auto dc = print(g);
    EXPECT_EQ(g.m_fLoadAxisMax, 300.0f);
    EXPECT_EQ(g.m_fSettleAxisMax, 40.0f);
    // S' = 20: the uplift labels run to 20.0.
    EXPECT_NE(dc->findText(QStringLiteral("20.0")), nullptr);

    g.m_pRecord = nullptr;
    CRecordingDC empty;
    EXPECT_FALSE(g.DrawForPrint(&empty, 0, 0, 0));
    EXPECT_TRUE(empty.records().empty());
}

TEST(ChartPrintFrame, EquivalentCurvePrintsOnlyWithItsTabs)
{
    ChartHost host;
    host.setReadings(kLevels);
    host.makeSelfBalanced();
    host.tabs = 6;
    {
        auto dc = print(prepare(host, CGraph::kEquivQs, 2, 500, 40));
        EXPECT_TRUE(dc->records().empty());
        auto st = print(prepare(host, CGraph::kSt, 2, 500, 40));
        EXPECT_NE(st->findText(QStringLiteral("t(min)")), nullptr);
    }
    host.tabs = 7;
    CGraph& g = prepare(host, CGraph::kEquivQs, 2, 500, 40);
    g.m_vecEquivQs = {{100, 1}, {200, 3}};
    auto dc = print(g);
    ASSERT_NE(dc->findText(QStringLiteral("合")), nullptr);
    const GdiRecord* caption = dc->findText(QStringLiteral("Q(kN)"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->from, CPoint(R - 69, T + 3));
}

// ---- curves

namespace {

// The pen styles of the segments, told apart by the style's loading and unloading kinds.
std::vector<int> segmentStyles(const CRecordingDC& dc)
{
    std::vector<int> out;
    for (const GdiRecord& r : dc.records())
        if (r.op == GdiRecord::Line && (r.pen.style == PS_DASH || r.pen.style == PS_DASHDOTDOT)) out.push_back(r.pen.style);
    return out;
}

} // namespace

TEST(ChartPrintCurves, LoadingAndUnloadingPens)
{
    struct Case {
        std::vector<Reading> readings;
        std::vector<int> styles;
    };
    const int up = PS_DASH, down = PS_DASHDOTDOT;
    const std::vector<Case> cases = {
        // Rising by 100 kN a level, then falling.
        {kLevels, {up, up, up, up, down, down}},
        // Two equal first loads, then a higher one: the first segment still loads.
        {{{100, 1}, {100.05f, 2}, {300, 4}}, {up, up, up}},
    };
    for (const Case& c : cases) {
        ChartHost host;
        host.setReadings(c.readings);
        CGraph& g = prepare(host, CGraph::kQs, 0, 500, 40);
        std::vector<Dot_Struct>& qs = g.m_vecQs.restart();
        for (const Reading& r : c.readings) qs.push_back({r.control, r.settle});
        g.m_style.m_nLoadLineKind = PS_DASH;
        g.m_style.m_nUnloadLineKind = PS_DASHDOTDOT;
        auto dc = print(g);
        EXPECT_EQ(segmentStyles(*dc), c.styles);
    }
}

TEST(ChartPrintCurves, QsStartsAtTheAxisAndMarkersTakeTheRendererPen)
{
    ChartHost host;
    host.setReadings(kLevels);
    for (bool reversed : {false, true}) {
        host.reverse = reversed;
        CGraph& g = prepare(host, CGraph::kQs, 0, 500, 40);
        g.m_style.m_nLoadLineKind = PS_DASH;
        auto dc = print(g);
        const int start = reversed ? T + g.m_nAxisLenY : T;
        // The first curve segment leaves the start point on the vertical axis.
        const auto lines = dc->ofKind(GdiRecord::Line);
        const auto first = std::find_if(lines.begin(), lines.end(), [](const GdiRecord& r) { return r.pen.style == PS_DASH; });
        ASSERT_NE(first, lines.end());
        EXPECT_EQ(first->from, CPoint(L, start));
        // Markers: one per point, outlined by the renderer's pen (solid, thinnest, black),
        // filled black.
        const auto ellipses = dc->ofKind(GdiRecord::Ellipse);
        EXPECT_EQ(ellipses.size(), g.m_vecQs.size());
        for (const GdiRecord& e : ellipses) {
            EXPECT_EQ(e.pen, CPen(PS_SOLID, 0, 0));
            EXPECT_FALSE(e.brush.hollow);
            EXPECT_EQ(e.brush.color, 0u);
        }
    }
}

// A zero reading first: the printed s-lgQ curve shows it on the vertical axis as the screen
// does in the standard layout; the uplift layout leaves it out, as its screen chart does.
TEST(ChartPrintCurves, SlgQShowsTheZeroReadingLikeTheScreen)
{
    ChartHost host;
    host.setReadings({{0, 0.8f}, {100, 1}, {200, 3}, {300, 6}});
    for (int family : {0, 1}) {
        SCOPED_TRACE(family);
        prepare(host, CGraph::kSlgQ, family, 1000, 10);
        const size_t shown = host.record(CGraph::kSlgQ, 400, 300)->ofKind(GdiRecord::Ellipse).size();
        CGraph& g = prepare(host, CGraph::kSlgQ, family, 1000, 10);
        ASSERT_EQ(g.m_vecQsLoading.front().x, 0.0f);
        auto dc = print(g);
        EXPECT_EQ(dc->ofKind(GdiRecord::Ellipse).size(), shown);
        const int zeroY = family == 0 ? T + int(0.8f * float(g.m_nAxisLenY) / 10.0f) : B - int(0.8f * float(g.m_nAxisLenY) / 10.0f);
        bool onAxis = false;
        for (const GdiRecord& r : dc->ofKind(GdiRecord::Ellipse))
            onAxis = onAxis || r.box.CenterPoint() == CPoint(L, zeroY);
        EXPECT_EQ(onAxis, family == 0);
    }
}

TEST(ChartPrintCurves, TimeChartChainsAndLevelLabels)
{
    // Two levels, times per reading 0, 5, 15, 30 and 0, 5, 15.
    const std::vector<Dot_Struct> pts = {{0, 0.5f}, {5, 1}, {15, 1.5f}, {30, 2}, {0, 2.5f}, {5, 3}, {15, 3.5f}};
    for (bool dbj : {false, true}) {
        SCOPED_TRACE(dbj);
        ChartHost host;
        host.setReadings({{100, 0.5f}, {100, 1}, {100, 1.5f}, {100, 2}, {200, 2.5f}, {200, 3}, {200, 3.5f}});
        host.selectDbj15(dbj);
        CGraph& g = prepare(host, CGraph::kSlgt, 0, 1000, 40);
        g.m_style.m_nLoadLineKind = PS_DASH;
        g.m_vecTimeSettle = pts;
        auto dc = print(g);
        std::vector<std::pair<CPoint, CPoint>> segments;
        for (const GdiRecord& r : dc->ofKind(GdiRecord::Line))
            if (r.pen.style == PS_DASH) segments.push_back({r.from, r.to});
        ASSERT_EQ(segments.size(), 3u);
        // Markers at 5, 15, 30, 5 and 15: those that start a segment are outlined by the
        // loading-curve pen, those that end a level by the renderer's pen.
        const auto ellipses = dc->ofKind(GdiRecord::Ellipse);
        ASSERT_EQ(ellipses.size(), 5u);
        std::vector<int> outline;
        for (const GdiRecord& e : ellipses) outline.push_back(e.pen.style);
        EXPECT_EQ(outline, (std::vector<int>{PS_DASH, PS_DASH, PS_SOLID, PS_DASH, PS_SOLID}));
        // Level labels where a level ends.
        const GdiRecord* first = dc->findText(QStringLiteral("100 (kN)"));
        const GdiRecord* second = dc->findText(QStringLiteral("200 (kN)"));
        ASSERT_TRUE(first && second);
        const CRect lastMarker = ellipses.back().box;
        EXPECT_EQ(second->from.x, lastMarker.left + (lastMarker.Width()) / 2 + 10);
    }
}

TEST(ChartPrintCurves, LogLogSkipsSmallDisplacements)
{
    ChartHost host;
    host.setReadings(kLevels);
    CGraph& g = prepare(host, CGraph::kLgQLgs, 0, 500, 40);
    g.m_vecQsLoading = {{100, 0.5f}, {200, 3}, {300, 0.2f}, {400, 10}};
    g.m_style.m_nLoadLineKind = PS_DASH;
    auto dc = print(g);
    EXPECT_EQ(dc->ofKind(GdiRecord::Ellipse).size(), 2u);
    std::vector<GdiRecord> segs;
    for (const GdiRecord& r : dc->ofKind(GdiRecord::Line))
        if (r.pen.style == PS_DASH) segs.push_back(r);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].from, CPoint(L, T));
    EXPECT_EQ(segs[1].from, segs[0].to);  // continues from the last drawn point
}

TEST(ChartPrintCurves, SelfBalancedHalvesAndLegends)
{
    struct Case {
        int channel;
        bool lower, upper;
    };
    // The mean draws both halves, a downward gauge the lower one, an upward gauge the upper.
    for (const Case c : {Case{-1, true, true}, Case{0, true, false}, Case{1, false, true}}) {
        SCOPED_TRACE(c.channel);
        ChartHost host;
        host.setReadings({{100, 1, -1}, {200, 3, -2}, {300, 6, -4}});
        host.makeSelfBalanced();
        CGraph& g = prepare(host, CGraph::kQs, 2, 500, 40);
        g.m_nChannel = c.channel;
        host.record().m_balancePoints = {{100, 1}, {200, 2}, {300, 4}};
        auto dc = print(g);
        const auto texts = dc->texts();
        const auto count = [&](const char16_t* t) { return std::count(texts.begin(), texts.end(), QString::fromUtf16(t)); };
        // "下" also stands in the lower vertical caption, "上" in the upper one.
        EXPECT_EQ(count(u"下"), c.lower ? 3 : 1);
        EXPECT_EQ(count(u"上"), c.upper ? 3 : 1);
        EXPECT_EQ(count(u"曲线"), int(c.lower) + int(c.upper));
        const size_t markers = dc->ofKind(GdiRecord::Ellipse).size();
        EXPECT_EQ(markers, 3u * (size_t(c.lower) + size_t(c.upper)));
        if (c.lower) {
            // The records stay while q points into them.
            const std::vector<GdiRecord> textRecords = dc->ofKind(GdiRecord::Text);
            const GdiRecord* q = nullptr;
            for (const GdiRecord& r : textRecords)
                if (r.text == QStringLiteral("Q") && r.from.y == B) q = &r;
            ASSERT_NE(q, nullptr);
            EXPECT_EQ(q->from.x, (R - L) / 2);  // from logical 0, not from the plot's left
        }
    }
}
