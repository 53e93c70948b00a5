/*
 * Draws charts into a recording device context and checks the recorded pens, lines, marker boxes
 * and texts instead of pixels. The ChartHelpers tests set the members of a CGraph by hand and call
 * one drawing helper directly. The ChartRender tests mostly fill the host's record with readings,
 * hand it to the chart with SetData, draw through the host and inspect the result. Curve segments
 * are told from axes and grid by pen colour alone. Host, record and chart live on between the
 * draws of one test, so a later check builds on the settings made before it.
 */
#include "chartfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// COLORREF holds its bytes as 0x00BBGGRR, so 0xFF0000 is blue and 0x0000FF is red.
constexpr COLORREF kLoading = 0xFF0000;
constexpr COLORREF kUnloading = 0x0000FF;

// Lines drawn with a curve pen, in order.
std::vector<GdiRecord> curveLines(const CRecordingDC& dc)
{
    std::vector<GdiRecord> out;
    // Only colour selects here: a frame, grid or tick line drawn in one of these two colours would
    // be counted as a curve segment.
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Line))
        if (r.pen.color == kLoading || r.pen.color == kUnloading) out.push_back(r);
    return out;
}

// Compares whole texts, so a title such as Q-s曲线 does not count as an occurrence of 曲线. The legend
// counts below depend on this.
long countText(const CRecordingDC& dc, const QString& text)
{
    const std::vector<QString> texts = dc.texts();
    return std::count(texts.begin(), texts.end(), text);
}

bool hasText(const CRecordingDC& dc, const char* text)
{
    return dc.findText(QString::fromUtf8(text)) != nullptr;
}

} // namespace

TEST(ChartHelpers, PensFontsBrushesFromTheStyle)
{
    ChartHost host;
    CGraph& g = host.chart(CGraph::kQs);
    CRecordingDC dc;
    // The two widths lie on either side of the point where the pen width drops from 1 to 0. GDI
    // still draws a pen of width 0 one pixel wide.
    g.m_style.m_fAxisWidth = 0.3f;
    g.SelectPen(&dc, 0);
    EXPECT_EQ(dc.GetCurrentPen(), CPen(PS_SOLID, 1, 0));
    g.m_style.m_fAxisWidth = 0.2f;
    g.SelectPen(&dc, 0);
    EXPECT_EQ(dc.GetCurrentPen().width, 0);
    g.m_style.m_fPointDiameter = 2.0f;
    EXPECT_EQ(g.GetMarkerHalfSize(), 3);
    g.SelectPen(&dc, 2);
    EXPECT_EQ(dc.GetCurrentPen().color, kUnloading);

    g.m_bPrintBlack = 1;
    // Kind 2 had the unloading colour just before, so black here shows that the print flag
    // overrides the curve colours too.
    for (int kind : {0, 1, 2, 3, 4}) {
        g.SelectPen(&dc, kind);
        EXPECT_EQ(dc.GetCurrentPen().color, 0u) << kind;
    }
    // Kind 5 is the exception to black printing: it keeps its light grey dotted pen.
    g.SelectPen(&dc, 5);
    EXPECT_EQ(dc.GetCurrentPen(), CPen(PS_DOT, 1, 0xC0C0C0));
    g.SelectBrush(&dc, 0);
    EXPECT_EQ(dc.GetCurrentBrush(), CBrush(0));
    g.m_bPrintBlack = 0;
    g.m_style.m_bFilledPoints = 0;
    g.SelectBrush(&dc, 0);
    EXPECT_TRUE(dc.GetCurrentBrush().hollow);

    g.SelectFont(&dc, 2);
    CFont title(QStringLiteral("宋体"), 20, 600);
    title.charSet = ANSI_CHARSET;
    EXPECT_EQ(dc.GetCurrentFont(), title);
    // Selecting a font also sets the text colour, which for font 0 comes from the style's scale
    // colour.
    g.m_style.m_crScale = 0x123456;
    g.SelectFont(&dc, 0);
    EXPECT_EQ(dc.GetTextColor(), 0x123456u);
}

TEST(ChartHelpers, CurveTitlesByKindAndUnit)
{
    struct Case { int kind; int unit; const char* qs; const char* slgt; const char* qt; };
    // The two U-δ rows have different units and the same titles, so the unit does not matter for
    // kinds 1 and 2. The change from Q to p comes in the row with unit 1.
    const Case cases[] = {{0, 0, "Q-s曲线", "s-lgt曲线", "Q-t曲线"},
                          {4, 1, "p-s曲线", "s-lgt曲线", "p-t曲线"},
                          {1, 1, "U-δ曲线", "δ-lgt曲线", "U-t曲线"},
                          {2, 0, "U-δ曲线", "δ-lgt曲线", "U-t曲线"}};
    for (const Case& c : cases) {
        ChartHost host;
        host.doc().m_dlgInitSet.m_nTestType = c.kind;
        host.doc().m_dlgInitSet.m_nLoadUnit = c.unit;
        QString t[6];
        // Fills all six strings; only those at the even positions are compared below.
        host.chart(CGraph::kQs).GetCurveTitles(t[0], t[1], t[2], t[3], t[4], t[5]);
        EXPECT_EQ(t[0], QString::fromUtf8(c.qs));
        EXPECT_EQ(t[2], QString::fromUtf8(c.slgt));
        EXPECT_EQ(t[4], QString::fromUtf8(c.qt));
    }
}

TEST(ChartHelpers, GridLineCounts)
{
    ChartHost host;
    struct Case { int id; int family; float settleMax; size_t lines; };
    // 20 horizontal lines (families 0 and 1) or 2 x 11 (family 2), plus 21 vertical on Q-s;
    // lgQ-lgs: 20 lines for two decades, none below ten; its verticals are 101 log lines.
    const Case cases[] = {{CGraph::kQs, 0, 40, 20 + 21}, {CGraph::kQs, 1, 40, 20 + 21},
                          {CGraph::kQs, 2, 40, 22 + 21}, {CGraph::kLgQLgs, 0, 100, 20 + 101},
                          {CGraph::kLgQLgs, 0, 5, 101}};
    // The same chart object serves several cases, so every field the line count depends on is set
    // again in each round.
    for (const Case& c : cases) {
        CGraph& g = host.chart(c.id);
        g.m_style.m_bShowGrid = 1;
        g.m_style.m_nGridDensity = 2;
        g.m_nDivX = 10;
        g.m_nCurveFamily = c.family;
        g.m_nAxisLenX = 300;
        g.m_nAxisLenY = 200;
        g.m_fSettleAxisMax = c.settleMax;
        CRecordingDC dc;
        g.DrawGrid(&dc, CRect(50, 50, 400, 300));
        const auto lines = dc.ofKind(GdiRecord::Line);
        EXPECT_EQ(lines.size(), c.lines) << c.id << " " << c.family << " " << c.settleMax;
        for (const GdiRecord& l : lines) EXPECT_EQ(l.pen.style, PS_DOT);
        // Index 19 is the last of the 20 horizontals, which are recorded before the verticals, and
        // it must lie at the end of the 200 pixel axis. With a maximum of 5 there are no
        // horizontals and the index would hit a vertical, hence the condition.
        if (c.id == CGraph::kLgQLgs && c.settleMax == 100) {
            EXPECT_EQ(lines[19].from.y, 50 + 200);
        }
    }
}

TEST(ChartHelpers, DecadeScaleAndLoadLabels)
{
    ChartHost host;
    host.doc().m_nCoordMode = 1;
    CGraph& g = host.chart(CGraph::kSlgQ);
    // Three decades run from 1 to 1000, which gives one label more than there are divisions.
    g.m_nDivX = 3;
    g.m_nAxisLenX = 300;
    CRecordingDC dc;
    g.DrawXScale(&dc, CRect(50, 50, 400, 300), 1, 1, 0x00FF00, 0);
    EXPECT_EQ(dc.ofKind(GdiRecord::Line).size(), 31u);
    EXPECT_EQ(dc.texts(), (std::vector<QString>{"1", "10", "100", "1000"}));

    // Summary loads 0, 200, 400, 300, 600: candidates 0, 200, 400; first and last shown.
    host.setReadings({{0, 0}, {200, 1}, {400, 2}, {300, 2}, {600, 3}});
    CGraph& qs = host.chart(CGraph::kQs);
    qs.m_pRecord = &host.record();
    qs.m_nAxisLenX = 300;
    // At 300 pixels for 600, the loads 200 and 400 stand 100 pixels apart, so crowding hides
    // nothing. The fall from 400 to 300 ends the candidates, and 600 gets no label although it is
    // the highest load.
    qs.m_fLoadAxisMax = 600;
    CRecordingDC labels;
    qs.DrawLoadLabels(&labels, CRect(50, 50, 400, 300));
    EXPECT_EQ(labels.texts(), (std::vector<QString>{"0", "200", "400"}));

    // 100, 50, 200: with an initial dip 100 and 200 are shown, 50 lies left of the first label.
    host.setReadings({{100, 1}, {50, 1}, {200, 2}});
    CRecordingDC dip;
    // The chart still points at the host's record, so it sees the new readings without m_pRecord
    // being set again.
    qs.DrawLoadLabels(&dip, CRect(50, 50, 400, 300));
    EXPECT_EQ(dip.texts(), (std::vector<QString>{"100", "200"}));
    CRecordingDC noDip;
    // The second load is lower here as well, but the third falls further instead of rising, so
    // this is no initial dip and the labels end at the first load.
    host.setReadings({{100, 1}, {80, 1}, {60, 2}});
    qs.DrawLoadLabels(&noDip, CRect(50, 50, 400, 300));
    EXPECT_EQ(noDip.texts(), (std::vector<QString>{"100"}));
}

TEST(ChartRender, NoRecordAndEmptySeries)
{
    ChartHost host;
    CGraph& g = host.chart(CGraph::kQs);
    CRecordingDC dc;
    // Without a record the renderer must report failure and leave the device untouched.
    EXPECT_EQ(g.RenderScreen(&dc), FALSE);
    EXPECT_TRUE(dc.records().empty());
    g.m_pRecord = &host.record();
    g.resize(400, 300);
    g.OnPaint();
    // A record without readings still counts as drawn, but the title is the only text: no scale or
    // axis label appears.
    EXPECT_EQ(g.RenderScreen(&dc), TRUE);
    EXPECT_EQ(dc.texts(), (std::vector<QString>{QStringLiteral("Q-s曲线")}));
}

TEST(ChartRender, AxisLengthsAndLadderLabels)
{
    ChartHost host;
    // The largest settlement, 38, is rounded up to an axis maximum of 40, and five divisions of 8
    // give the labels expected below.
    host.setReadings({{100, 10.0f}, {200, 38.0f}});
    CGraph& g = host.chart(CGraph::kQs);
    g.m_nCurveFamily = 1;
    g.SetData(&host.record());
    g.resize(400, 300);
    g.OnPaint();
    EXPECT_EQ(g.m_fSettleAxisMax, 40.0f);
    // 0.8 of the plot height, raised to a multiple of the 25 ladder steps.
    EXPECT_EQ(g.m_nAxisLenY % 25, 0);
    auto dc = host.record(CGraph::kQs);
    std::vector<QString> ladder;
    // The decimal point picks out the ladder, as the load labels are whole numbers.
    for (const QString& t : dc->texts())
        if (t.contains(QLatin1Char('.'))) ladder.push_back(t);
    EXPECT_EQ(ladder, (std::vector<QString>{"0.0", "8.0", "16.0", "24.0", "32.0", "40.0"}));

    host.reverse = true;
    dc = host.record(CGraph::kQs);
    ladder.clear();
    for (const QString& t : dc->texts())
        if (t.contains(QLatin1Char('.'))) ladder.push_back(t);
    // Reversing flips the order in which the labels are drawn and puts a minus before each one,
    // zero included.
    EXPECT_EQ(ladder, (std::vector<QString>{"-40.0", "-32.0", "-24.0", "-16.0", "-8.0", "-0.0"}));

    // A 200 px plot: 160 raised to 175 (step 7), 200 in the two-sided frame (step 4).
    g.m_rcPlot = CRect(40, 20, 340, 220);
    host.reverse = false;
    CRecordingDC frame;
    g.m_nCurveFamily = 0;
    g.RenderScreen(&frame);
    EXPECT_EQ(g.m_nAxisLenY, 175);
    g.m_nCurveFamily = 2;
    g.RenderScreen(&frame);
    EXPECT_EQ(g.m_nAxisLenY, 200);
}

TEST(ChartRender, LoadingAndUnloadingPens)
{
    struct Case { std::vector<float> loads; std::vector<COLORREF> pens; };
    // One pen for each point, that of the segment ending there; the first point has a segment too.
    // A repeated 100 is drawn as unloading, while a repeated 0 at the start stays loading.
    const Case cases[] = {
        {{0, 100, 100, 200}, {kLoading, kLoading, kUnloading, kLoading}},
        {{0, 0, 100}, {kLoading, kLoading, kLoading}},
        {{0, 100, 200, 300, 200, 100, 0},
         {kLoading, kLoading, kLoading, kLoading, kUnloading, kUnloading, kUnloading}},
    };
    for (const Case& c : cases) {
        ChartHost host;
        std::vector<Reading> rs;
        float s = 0;
        // The settlement grows with each reading, so points at equal loads still lie apart and
        // their segment has a length.
        for (float l : c.loads) rs.push_back({l, s += 1.0f});
        host.setReadings(rs);
        // Equal neighbouring loads are one level; give each point its own summary row.
        host.record().m_ztable.clear();
        for (const Reading& r : rs) host.record().m_ztable.push_back({r.control, 0, 0, 0, r.settle});
        host.chart(CGraph::kQs).SetData(&host.record());
        auto dc = host.record(CGraph::kQs);
        std::vector<COLORREF> pens;
        for (const GdiRecord& l : curveLines(*dc)) pens.push_back(l.pen.color);
        EXPECT_EQ(pens, c.pens);
        EXPECT_EQ(dc->ofKind(GdiRecord::Ellipse).size(), c.loads.size());
    }
}

TEST(ChartRender, KpaPlacementAndCurveStart)
{
    ChartHost host;
    host.doc().m_dlgInitSet.m_nLoadUnit = 1;
    host.doc().m_dlgInitSet.m_fPlateArea = 0.5f;
    host.doc().m_nCurveStart = 1;
    host.setReadings({{50, 0.35f}, {50, 1.0f}, {100, 2.0f}});
    CGraph& g = host.chart(CGraph::kQs);
    g.SetData(&host.record());
    auto dc = host.record(CGraph::kQs);
    EXPECT_EQ(g.m_fLoadAxisMax, 200.0f);  // 100 kN on 0.5 m²
    EXPECT_TRUE(hasText(*dc, "p(kPa)"));
    const auto lines = curveLines(*dc);
    ASSERT_FALSE(lines.empty());
    const int L = g.m_rcPlot.left, T = g.m_rcPlot.top;
    // The first detail row's within-level value is 0 here (its level starts with it).
    EXPECT_EQ(lines[0].from, CPoint(L, T));
    const auto markers = dc->ofKind(GdiRecord::Ellipse);
    // The last load, 200 kPa after conversion, equals the axis maximum, so its marker must stand
    // exactly at the end of the axis.
    EXPECT_EQ(markers.back().box.CenterPoint().x, L + g.m_nAxisLenX);

    // Changing the detail row moves only the start of the curve downwards; its x stays on the
    // vertical axis.
    host.record().m_xtable[0].inLevel = 0.35f;
    dc = host.record(CGraph::kQs);
    // Follows the renderer's float arithmetic and truncates, since the comparison is exact to the
    // pixel.
    const int y = T + int(0.35f * float(g.m_nAxisLenY) / g.SettleSpan());
    EXPECT_EQ(curveLines(*dc)[0].from, CPoint(L, y));
}

TEST(ChartRender, SelfBalancedCurvesLegendsAndNoTitle)
{
    ChartHost host;
    host.setReadings({{100, 1, 0.5f}, {200, 2, 1.0f}, {300, 3, 1.5f}});
    host.makeSelfBalanced();
    for (auto& c : host.charts) c->SetData(&host.record());
    auto dc = host.record(CGraph::kQs);
    EXPECT_FALSE(hasText(*dc, "Q-s曲线"));
    EXPECT_TRUE(hasText(*dc, "曲线"));
    EXPECT_EQ(countText(*dc, QStringLiteral("曲线")), 2);
    // Three levels in two curves, with one segment for each point: 3 x 2 = 6.
    EXPECT_EQ(curveLines(*dc).size(), 6u);

    // A pile-top gauge shows neither curve.
    host.doc().m_dlgSensorSet.m_nDirection[2] = 2;
    host.chart(CGraph::kQs).m_nChannel = 2;
    dc = host.record(CGraph::kQs);
    EXPECT_TRUE(curveLines(*dc).empty());
    // The axis title is still there, so the chart itself was drawn and only its curves were left
    // out.
    EXPECT_TRUE(hasText(*dc, "Q(kN)"));

    // Only downward gauges in use: the lower curve and its legend alone.
    ChartHost down;
    down.setReadings({{100, 1}, {200, 2}});
    down.makeSelfBalanced(false);
    down.chart(CGraph::kQs).SetData(&down.record());
    dc = down.record(CGraph::kQs);
    EXPECT_EQ(countText(*dc, QStringLiteral("曲线")), 1);
}

TEST(ChartRender, EquivalentCurveChartDependsOnTheTabCount)
{
    ChartHost host;
    host.setReadings({{100, 1, 0.5f}, {200, 2, 1.0f}});
    host.makeSelfBalanced();
    host.equivalent = true;
    // Both charts are drawn for each tab count, so the test also fails if the equivalent curve
    // turns up in the wrong one: it belongs on kSt with 4 tabs and on kEquivQs with 7.
    for (int tabs : {4, 7}) {
        host.tabs = tabs;
        for (auto& c : host.charts) c->SetData(&host.record());
        auto st = host.record(CGraph::kSt);
        auto eq = host.record(CGraph::kEquivQs);
        EXPECT_EQ(hasText(*st, "等效Q-s曲线"), tabs == 4);
        EXPECT_EQ(hasText(*eq, "等效Q-s曲线"), tabs == 7);
    }
    // Not self-balanced: 1168 draws nothing after the prologue.
    ChartHost plain;
    plain.tabs = 7;
    plain.setReadings({{100, 1}});
    plain.chart(CGraph::kEquivQs).SetData(&plain.record());
    auto eq = plain.record(CGraph::kEquivQs);
    // Comparing the whole list means that any additional label or legend fails the test.
    EXPECT_EQ(eq->texts(), (std::vector<QString>{QStringLiteral("s-lgt曲线")}));
}

TEST(ChartRender, TimeChartsDrawEachLevelFromItsSecondReading)
{
    ChartHost host;
    // Three, two and one readings: once the first of each level is dropped, these leave a joined
    // pair, a lone marker and nothing.
    host.setReadings({{100, 1}, {100, 2}, {100, 3}, {200, 4}, {200, 5}, {300, 6}});
    for (int id : {CGraph::kSlgt, CGraph::kSt}) {
        host.chart(id).SetData(&host.record());
        auto dc = host.record(id);
        // Level 100: 2 readings drawn, one joining line; level 200: one marker; 300: none.
        EXPECT_EQ(curveLines(*dc).size(), 1u) << id;
        EXPECT_EQ(dc->ofKind(GdiRecord::Ellipse).size(), 3u) << id;
        EXPECT_TRUE(hasText(*dc, "100 (kN)"));
        EXPECT_TRUE(hasText(*dc, "200 (kN)"));
        EXPECT_FALSE(hasText(*dc, "300 (kN)"));
    }
    // With the DBJ15 standard a single-reading level at a non-zero load shows its marker.
    host.selectDbj15(true);
    host.chart(CGraph::kSt).SetData(&host.record());
    auto dc = host.record(CGraph::kSt);
    EXPECT_TRUE(hasText(*dc, "300 (kN)"));
}

// On a logarithmic load axis a level below 1 kN stands on the vertical axis, not left of it.
TEST(ChartRender, LoadsBelowOneStayOnTheLogarithmicAxis)
{
    for (const int id : {int(CGraph::kSlgQ), int(CGraph::kLgQLgs)}) {
        SCOPED_TRACE(id);
        ChartHost host;
        // The logarithm of 0.5 is about -0.3, which unclamped would put the first marker left of
        // the plot.
        host.setReadings({{0.5f, 2.0f}, {100, 4.0f}, {200, 8.0f}});
        CGraph& g = host.chart(id);
        g.SetData(&host.record());
        auto dc = host.record(id);
        const std::vector<GdiRecord> markers = dc->ofKind(GdiRecord::Ellipse);
        ASSERT_EQ(markers.size(), 3u);
        for (const GdiRecord& m : markers) EXPECT_GE(m.box.CenterPoint().x, g.m_rcPlot.left);
        // Three markers with the first exactly on the axis show that the low load is moved there
        // and not dropped.
        EXPECT_EQ(markers.front().box.CenterPoint().x, g.m_rcPlot.left);
        // Lines may reach 5 pixels left of the axis, an allowance the marker centres do not get.
        for (const GdiRecord& l : dc->ofKind(GdiRecord::Line)) EXPECT_GE(std::min(l.from.x, l.to.x), g.m_rcPlot.left - 5);
    }
}

TEST(ChartRender, DoubleLogChartSkipsSettlementsBelowOneMillimetre)
{
    ChartHost host;
    host.setReadings({{100, 0.5f}, {200, -2.0f}, {400, 8.0f}});
    CGraph& g = host.chart(CGraph::kLgQLgs);
    g.SetData(&host.record());
    auto dc = host.record(CGraph::kLgQLgs);
    // Two markers remain of three: 0.5 is skipped, while -2 is kept because its size counts and
    // not its sign.
    EXPECT_EQ(dc->ofKind(GdiRecord::Ellipse).size(), 2u);
    EXPECT_EQ(g.m_nDivY, 1);  // a maximum below ten still gives one decade
    EXPECT_TRUE(hasText(*dc, "1"));
    EXPECT_TRUE(hasText(*dc, "10"));
}
