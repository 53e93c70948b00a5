/*
 * Draws charts through PictureHost into a recording device context and compares the recorded
 * lines, texts and discs with pixel positions worked out by hand. A test normally sets the
 * readings, then the axes and the point series, and calls draw last, because drawing computes the
 * data area and the pens from that state. The plot frame, the tick scale and the curves share one
 * mapping from load and displacement to pixels, so most expected numbers derive from the plot
 * rectangle (30, 65, 420, 670) and a data area of 350 x 500. Two tests go further: one renders
 * whole images and round-trips them through the BMP writer, the other moves the axis minimum away
 * from zero.
 */
#include "test_graph_picture_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The direction counts: a line recorded from the far end to the near end does not match. The pen
// is ignored, so callers test geometry alone.
bool hasLine(const CRecordingDC& dc, CPoint from, CPoint to)
{
    for (const GdiRecord& r : dc.ofKind(GdiRecord::Line))
        if (r.from == from && r.to == to) return true;
    return false;
}

} // namespace

// The left edge moves from 30 to 40 once the displacement maximum passes 9.9, and the whole plot
// shifts with it. The axis end lies 30 px right of the plot, or 10 px inside it in coordinate mode
// 1: 420 + 30 = 450 against 420 - 10 = 410.
TEST(PictureFrame, PlotRectangleDataAreaAndAxisEnd)
{
    struct Case {
        int w;
        float settleMax;
        int aspect;
        int coordMode;
        CRect plot;
        int dataW, dataH;
        int axisEnd;
    };
    const Case cases[] = {
        // (605 - 20) / 3 * 2 = 390 wide; 390 x 0.9 truncates to 350; 484 raised to 500.
        {466, 9.0f, 0, 0, {30, 65, 420, 670}, 350, 500, 450},
        // Wide plot: 520 x 0.9 truncates to 467 and is raised to 470.
        {600, 12.0f, 1, 0, {40, 65, 560, 670}, 470, 500, 590},
        {466, 9.9f, 0, 0, {30, 65, 420, 670}, 350, 500, 450},
        {466, 9.91f, 0, 0, {40, 65, 430, 670}, 350, 500, 460},
        // Coordinate mode 1 ends the load axis 10 px inside the plot rectangle.
        {466, 9.0f, 0, 1, {30, 65, 420, 670}, 350, 500, 410},
        {466, 9.0f, 0, 2, {30, 65, 420, 670}, 350, 500, 450},
    };
    for (const Case& c : cases) {
        PictureHost host;
        // The readings belong to the record, while the curve points are set separately on the
        // chart below; the drawing needs both objects in place.
        host.setReadings({{100, 1}, {200, 2}});
        host.doc().m_nCoordMode = c.coordMode;
        CGraph& g = host.axes(CGraph::kQs, 300, c.settleMax);
        g.m_style.m_nAspect = c.aspect;
        g.m_vecQs = dots({{100, 1}, {200, 2}});
        // The data lengths and the black flag checked further down are read after this call, since
        // drawing is what brings them up to date.
        const auto dc = host.draw(CGraph::kQs, c.w, 700);
        const CRect& R = c.plot;
        EXPECT_TRUE(hasLine(*dc, {R.left, R.top}, {R.left, R.bottom})) << c.w << " " << c.settleMax;
        // The load axis starts at the top left corner because displacement grows downwards in this
        // layout.
        EXPECT_TRUE(hasLine(*dc, {R.left, R.top}, {c.axisEnd, R.top})) << c.coordMode;
        // Arrowheads: right-pointing at the axis end, down-pointing at the bottom.
        EXPECT_TRUE(hasLine(*dc, {c.axisEnd, R.top}, {c.axisEnd - 5, R.top - 4}));
        EXPECT_TRUE(hasLine(*dc, {c.axisEnd, R.top}, {c.axisEnd - 5, R.top + 4}));
        EXPECT_TRUE(hasLine(*dc, {R.left, R.bottom}, {R.left - 4, R.bottom - 5}));
        EXPECT_EQ(g.m_nAxisLenX, c.dataW);
        EXPECT_EQ(g.m_nAxisLenY, c.dataH);
        EXPECT_EQ(g.m_bPrintBlack, 1);
    }
}

// Covers the parts around the curve: title, ticks, scale labels and captions, then the colour of
// each record.
TEST(PictureFrame, TitleBandScaleLabelsAndBlackDrawing)
{
    PictureHost host;
    host.setReadings({{100, 1}, {200, 2}});
    CGraph& g = host.axes(CGraph::kQs, 300, 9.0f);
    // Axis and scale get visible colours, green and red in COLORREF order, so the check for black
    // at the end shows that drawing overrides the style.
    g.m_style.m_crAxis = 0x00FF00;
    g.m_style.m_crScale = 0x0000FF;
    g.m_vecQs = dots({{100, 1}, {200, 2}});
    const auto dc = host.draw(CGraph::kQs);

    const GdiRecord* title = textRecord(*dc, "Q-s曲线");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.face, g.m_style.m_strTitleFont);
    EXPECT_LT(title->from.y, 35);
    const int titleWidth = dc->GetTextExtent(title->text).cx;
    // The title is centred on the full picture width, 466 / 2 = 233, not on the plot rectangle.
    // The tolerance of 2 px absorbs integer halving of the text width.
    EXPECT_NEAR(title->from.x + titleWidth / 2, 233, 2);

    // 26 ticks 20 px apart from the top, every fifth 5 px long with "%.1f" of the value.
    const std::vector<GdiRecord> ticks = ticksAt(*dc, 30);
    // 500 px of data height in 20 px steps gives 25 intervals and so 26 ticks, counting both ends.
    ASSERT_EQ(ticks.size(), 26u);
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(ticks[i].from.y, 65 + 20 * int(i));
        // Long ticks reach from 30 to 25, short ones to 27.
        EXPECT_EQ(ticks[i].to.x, i % 5 == 0 ? 25 : 27);
    }
    // A second recorder measures the scale font by itself, so the expected label position follows
    // the font metrics instead of a fixed number. The font must be selected before the width is
    // taken.
    CRecordingDC measure;
    measure.SelectObject(CFont(g.m_style.m_strScaleFont, g.m_style.m_nScaleFontSize, 600));
    const int mean = measure.GetTextExtent(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ")).cx / 52;
    const GdiRecord* label = textRecord(*dc, "1.8");
    ASSERT_NE(label, nullptr);
    // The label "1.8" is one fifth of 9.0 and stands at the fifth tick, 65 + 5 x 20 = 165, raised
    // 8 px. Its left edge is three mean character widths left of the long tick's end at 25.
    EXPECT_EQ(label->from, CPoint(30 - 5 - 3 * mean, 165 - 8));
    ASSERT_NE(textRecord(*dc, "9.0"), nullptr);
    // The last labelled tick is at 65 + 500 = 565, and the same 8 px lift gives 557.
    EXPECT_EQ(textRecord(*dc, "9.0")->from.y, 557);

    const GdiRecord* caption = textRecord(*dc, "s(mm)");
    ASSERT_NE(caption, nullptr);
    // The displacement caption hangs 2 px below the plot bottom at 670, and 20 px left of the
    // axis.
    EXPECT_EQ(caption->from, CPoint(10, 672));
    ASSERT_NE(textRecord(*dc, "Q(kN)"), nullptr);
    // The load caption is placed back from the right edge, 420 - 69 = 351, one pixel below the
    // axis at 65.
    EXPECT_EQ(textRecord(*dc, "Q(kN)")->from, CPoint(420 - 69, 66));

    // Every line, text and marker is black.
    for (const GdiRecord& r : dc->records()) {
        if (r.op == GdiRecord::Line) {
            EXPECT_EQ(r.pen.color, 0u);
        }
        if (r.op == GdiRecord::Text) {
            EXPECT_EQ(r.color, 0u) << r.text.toStdString();
        }
        if (r.op == GdiRecord::Ellipse) {
            EXPECT_EQ(r.brush, CBrush(0));
        }
    }
}

// Both refusals must return FALSE before anything is recorded, so that a caller never gets a
// half-drawn picture.
TEST(PictureFrame, NothingWithoutRecordOrView)
{
    PictureHost host;
    CGraph& g = host.axes(CGraph::kQs, 300, 9.0f);
    g.m_vecQs = dots({{100, 1}});
    // Clearing the record has to follow axes(), which sets it.
    g.m_pRecord = nullptr;
    CRecordingDC dc;
    EXPECT_EQ(g.DrawInRect(&dc, 0, 0, 466, 700), FALSE);
    EXPECT_TRUE(dc.records().empty());

    // This chart is built outside the host, so it has a record and points but no view to take its
    // settings from.
    CGraph orphan(CGraph::kQs);
    orphan.m_pRecord = &host.record();
    orphan.m_vecQs = dots({{100, 1}});
    EXPECT_EQ(orphan.DrawInRect(&dc, 0, 0, 466, 700), FALSE);
    EXPECT_TRUE(dc.records().empty());
}

// The record holds a reading, yet no chart has curve points. Each of the charts then leaves
// exactly one record, its title, with no frame and no ticks.
TEST(PictureFrame, EmptySeriesKeepsOnlyTheTitle)
{
    PictureHost host;
    host.setReadings({{100, 1}});
    for (int id = CGraph::kQs; id <= CGraph::kLgQLgs; ++id) {
        host.axes(id, 300, 9.0f);
        const auto dc = host.draw(id);
        ASSERT_EQ(dc->records().size(), 1u) << id;
        EXPECT_EQ(dc->records()[0].op, GdiRecord::Text);
    }
}

// The equivalent curve can appear on chart kSt with four tabs or on kEquivQs with seven. The test
// draws both from the same points and wants identical records.
TEST(PictureFrame, EquivalentChartOnEitherControl)
{
    PictureHost host;
    host.setReadings({{100, 1}, {200, 2}});
    host.makeSelfBalanced();
    // The load rises to 300 and falls back to 200, so the last segment has to use the unloading
    // pen.
    const std::vector<Dot_Struct> equiv = dots({{0, 0}, {150, 1.5f}, {300, 4}, {200, 3.5f}});
    // Sets the tab count before drawing because it decides which chart shows the equivalent curve.
    // It replaces the axes and the equivalent points but leaves the chart's other series alone.
    const auto drawOn = [&](int id, int tabs) {
        host.tabs = tabs;
        CGraph& g = host.axes(id, 400, 5.0f);
        g.m_vecEquivQs = equiv;
        return host.draw(id);
    };
    const auto on1165 = drawOn(CGraph::kSt, 4);
    const auto on1168 = drawOn(CGraph::kEquivQs, 7);
    // Comparing the text dumps covers order, position, pen, brush and colour in one step.
    EXPECT_EQ(dump(*on1165), dump(*on1168));
    EXPECT_NE(textRecord(*on1168, "等效Q-s曲线"), nullptr);
    // Fixed overshoot of -10: the load axis ends 10 px inside the plot rectangle.
    EXPECT_TRUE(hasLine(*on1168, {30, 65}, {410, 65}));
    const std::vector<GdiRecord> segs = curveSegments(*on1168);
    // Four points give four segments because the curve starts from an extra point at the axis
    // corner.
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(segs[0].from, CPoint(30, 65));
    EXPECT_EQ(segs[3].pen.style, kUnloadingKind);
    // With six tabs chart 1168 has neither title nor drawing.
    const auto none = drawOn(CGraph::kEquivQs, 6);
    EXPECT_TRUE(none->records().empty());
    // A test of another kind draws s-t on 1165 even with four tabs.
    host.doc().m_dlgInitSet.m_nTestType = 0;
    // The time points set here survive the drawOn call below, which returns to the same chart and
    // overwrites its axes and equivalent points.
    CGraph& st = host.axes(CGraph::kSt, 400, 5.0f);
    st.m_vecTimeSettle = dots({{0, 0}, {15, 1}});
    const auto stDc = drawOn(CGraph::kSt, 4);
    EXPECT_NE(textRecord(*stDc, "等效Q-s曲线"), nullptr);  // the title follows the tab count
    EXPECT_NE(textRecord(*stDc, "t(min)"), nullptr);
}

// Segment i ends at point i, and its pen depends on whether the load fell from the point before.
// Equal loads, such as the two points at 0, count as loading.
TEST(PictureQs, SegmentPensAndStartPoint)
{
    PictureHost host;
    host.setReadings({{100, 0.35f}, {100, 1}, {200, 2}});
    CGraph& g = host.axes(CGraph::kQs, 250, 9.0f);
    g.m_vecQs = dots({{0, 0.5f}, {0, 1}, {100, 2}, {200, 3}, {150, 2.5f}});
    const auto dc = host.draw(CGraph::kQs);
    const std::vector<GdiRecord> segs = curveSegments(*dc);
    // Five points and the start point make five segments.
    ASSERT_EQ(segs.size(), 5u);
    // Curve start 0: the first segment runs from (R.left, R.top).
    EXPECT_EQ(segs[0].from, CPoint(30, 65));
    // 0.5 x 500 / 9 is 27.8 and truncates to 27, so the first point lies at y 92.
    EXPECT_EQ(segs[0].to, CPoint(30, 65 + int(0.5f * 500 / 9.0f)));
    const int kinds[] = {kLoadingKind, kLoadingKind, kLoadingKind, kLoadingKind, kUnloadingKind};
    for (size_t i = 0; i < segs.size(); ++i) EXPECT_EQ(segs[i].pen.style, kinds[i]) << i;
    // The load term is integer arithmetic, 150 x 350 / 250 = 210, giving x 240. The displacement
    // term truncates 138.9 to 138, giving y 203.
    EXPECT_EQ(segs[4].to, CPoint(30 + 150 * 350 / 250, 65 + int(2.5f * 500 / 9.0f)));
    // The chart's current point is left at the last curve point after drawing.
    EXPECT_EQ(g.m_ptCur, segs[4].to);
    // One marker per point, centred on it.
    const std::vector<GdiRecord> discs = dc->ofKind(GdiRecord::Ellipse);
    ASSERT_EQ(discs.size(), 5u);
    EXPECT_EQ(centre(discs[2]), segs[2].to);

    // Curve start 1: from the first reading's displacement within its level, 0.35 mm.
    host.record().m_xtable[0].inLevel = 0.35f;
    host.doc().m_nCurveStart = 1;
    const auto dc1 = host.draw(CGraph::kQs);
    // 0.35 x 500 / 9 truncates to 19, so the curve now begins at y 84 instead of at the corner.
    EXPECT_EQ(curveSegments(*dc1)[0].from, CPoint(30, 65 + int(0.35f * 500 / 9.0f)));
}

// Reversed uplift puts the load axis at the bottom and writes negative scale labels. The plot is
// 605 px high but the data area takes 500 of it, which is why the zero line lies inside the plot
// and not on its edge.
TEST(PictureQs, UpliftReversedMeasuresFromTheTopOfTheDataArea)
{
    PictureHost host;
    host.setReadings({{100, -1}, {200, -2}});
    host.reverse = true;
    CGraph& g = host.axes(CGraph::kQs, 300, 9.0f);
    g.m_nCurveFamily = 1;
    g.m_vecQs = dots({{100, -1}, {200, -2}});
    const auto dc = host.draw(CGraph::kQs);
    // Bottom-origin axes: up arrow at the top, load axis along the bottom.
    EXPECT_TRUE(hasLine(*dc, {30, 670}, {30, 65}));
    // The load axis keeps its 30 px overshoot to 450; its height alone changes.
    EXPECT_TRUE(hasLine(*dc, {30, 670}, {450, 670}));
    EXPECT_TRUE(hasLine(*dc, {30, 65}, {26, 70}));
    // Labels from -max at the bottom tick to -min at the top.
    ASSERT_NE(textRecord(*dc, "-9.0"), nullptr);
    EXPECT_EQ(textRecord(*dc, "-9.0")->from.y, 670 - 8);
    // One fifth of 9.0 is 1.8, so the label above -9.0 reads -7.2, five ticks or 100 px higher.
    EXPECT_EQ(textRecord(*dc, "-7.2")->from.y, 570 - 8);
    EXPECT_NE(textRecord(*dc, "δ(mm)"), nullptr);
    // With the origin at the bottom, the displacement caption moves above the plot, 18 px over its
    // top at 65, and the load caption sits 18 px over the bottom.
    EXPECT_EQ(textRecord(*dc, "δ(mm)")->from, CPoint(10, 47));
    EXPECT_EQ(textRecord(*dc, "U(kN)")->from, CPoint(351, 652));
    const std::vector<GdiRecord> segs = curveSegments(*dc);
    ASSERT_EQ(segs.size(), 2u);
    // Base line R.bottom - H = 170; negative displacements go down from it.
    EXPECT_EQ(segs[0].from, CPoint(30, 170));
    // -1 mm lies 55.6 px below the zero line at 170, which truncates to 225. The load term
    // truncates 116.7 to 116.
    EXPECT_EQ(segs[0].to, CPoint(30 + 100 * 350 / 300, int(170.0f + 500.0f / 9.0f)));
}

// Two curves share a load axis at half height, and each half holds the full displacement range in
// 250 px.
TEST(PictureQs, SelfBalancedBothCurvesAroundTheMiddle)
{
    PictureHost host;
    host.setReadings({{100, 1}, {200, 2}});
    host.makeSelfBalanced();
    host.doc().m_dlgInitSet.m_nLoadUnit = 1;
    // With load unit 1 the loads are divided by this area: 100 kN over 2 gives 50 kPa, and the
    // axis maximum of 150 is in kPa as well.
    host.doc().m_dlgInitSet.m_fPlateArea = 2.0f;
    CGraph& g = host.axes(CGraph::kQs, 150, 9.0f);
    g.m_vecQs = dots({{100, 1}, {200, 2}, {100, 1.5f}});
    host.record().m_balancePoints = dots({{100, 0}, {200, 0}, {100, 0}});
    const auto dc = host.draw(CGraph::kQs);
    // Integer division makes the half height 302, so the middle axis lies at y 367.
    const int mid = 65 + 605 / 2;
    EXPECT_TRUE(hasLine(*dc, {30, mid}, {450, mid}));
    // The value axis has an arrowhead at each end, down at the bottom and up at the top.
    EXPECT_TRUE(hasLine(*dc, {30, 670}, {26, 665}));
    EXPECT_TRUE(hasLine(*dc, {30, 65}, {34, 70}));
    // Ten steps a division: the lower half 26 ticks from the middle, the upper half 25.
    EXPECT_EQ(ticksAt(*dc, 30).size(), 51u);
    // Five steps of 10 px separate labelled ticks here, half the distance of the one-curve layout.
    EXPECT_EQ(textRecord(*dc, "1.8")->from.y, mid + 50 - 8);
    EXPECT_EQ(textRecord(*dc, "p(kPa)")->from, CPoint(351, mid + 3));
    int sCaptions = 0;
    for (const QString& t : dc->texts()) sCaptions += t == QStringLiteral("s(mm)");
    // Both directions of the value axis get their own caption.
    EXPECT_EQ(sCaptions, 2);

    const std::vector<GdiRecord> segs = curveSegments(*dc);
    // The three lower segments are recorded first and the three upper ones after them, so the
    // indices 0 to 2 and 3 to 5 separate the curves.
    ASSERT_EQ(segs.size(), 6u);
    // Lower curve: no start point; kPa loads on the axis.
    EXPECT_EQ(segs[0].from, CPoint(30, mid));
    // 9 mm spans 250 px, so 1 mm is 500 / 18 = 27.8 px, truncated to 27.
    EXPECT_EQ(segs[0].to, CPoint(30 + 50 * 350 / 150, mid + int(500.0f / 18.0f)));
    EXPECT_EQ(segs[2].pen.style, kUnloadingKind);
    // Upper curve of zero displacements runs along the middle axis, pens by the levels.
    for (int i = 3; i < 6; ++i) EXPECT_EQ(segs[size_t(i)].to.y, mid);
    EXPECT_EQ(segs[3].from, CPoint(30, mid));
    EXPECT_EQ(segs[5].pen.style, kUnloadingKind);
}

// Loads are placed by their base-10 logarithm, which has no value at zero, so a zero load needs a
// rule of its own in each family.
TEST(PictureSlgQ, LogarithmicLoadsAndTheZeroLoadRules)
{
    PictureHost host;
    host.setReadings({{100, 1}, {200, 2}});
    CGraph& g = host.axes(CGraph::kSlgQ, 1000, 9.0f);
    g.m_vecQsLoading = dots({{0, 0.5f}, {100, 1}, {200, 2}});
    const auto dc = host.draw(CGraph::kSlgQ);
    std::vector<GdiRecord> segs = curveSegments(*dc);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0].from, CPoint(30, 65));
    // Repeats the expected mapping, truncating after the left edge is added. For a load of 100 on
    // an axis to 1000 it gives two thirds of 350, that is 30 + 233.
    const auto logX = [](float q) { return int(30.0f + std::log10(q) * 350.0f / std::log10(1000.0f)); };
    // The zero load is kept and placed on the left edge, so the first segment runs straight down
    // the axis.
    EXPECT_EQ(segs[0].to.x, 30);
    EXPECT_EQ(segs[1].to.x, logX(100));
    EXPECT_EQ(logX(100), 30 + 233);
    EXPECT_EQ(segs[2].to.x, logX(200));
    for (const GdiRecord& s : segs) EXPECT_EQ(s.pen.style, kLoadingKind);
    EXPECT_NE(textRecord(*dc, "lgQ(kN)"), nullptr);

    // Uplift: a first level below 0.001 is left out; the curve starts at (R.left, R.bottom).
    g.m_nCurveFamily = 1;
    g.m_vecQsLoading = dots({{0.0005f, 0}, {100, 1}, {200, 2}});
    const auto up = host.draw(CGraph::kSlgQ);
    segs = curveSegments(*up);
    // Leaving out the first level removes its segment and its marker, and the curve goes from the
    // corner directly to the load of 100.
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].from, CPoint(30, 670));
    EXPECT_EQ(segs[0].to.x, logX(100));
    EXPECT_EQ(up->ofKind(GdiRecord::Ellipse).size(), 2u);
    EXPECT_NE(textRecord(*up, "lgU(kN)"), nullptr);
}

// The upper curve ends at the first zero displacement. The later balance points of 1 and 2 mm are
// not drawn either, which distinguishes stopping from skipping.
TEST(PictureSlgQ, SelfBalancedUpperCurveStopsAtZero)
{
    PictureHost host;
    host.setReadings({{100, 1}, {200, 2}});
    host.makeSelfBalanced();
    CGraph& g = host.axes(CGraph::kSlgQ, 1000, 9.0f);
    g.m_vecQsLoading = dots({{10, 1}, {100, 2}, {200, 3}});
    host.record().m_balancePoints = dots({{10, 0.5f}, {100, 0}, {200, 1}, {300, 2}});
    const auto dc = host.draw(CGraph::kSlgQ);
    const std::vector<GdiRecord> segs = curveSegments(*dc);
    ASSERT_EQ(segs.size(), 4u);  // three below, one above
    const int mid = 65 + 302;
    // Smaller y than the middle axis means the segment runs upwards.
    EXPECT_LT(segs[3].to.y, mid);
    EXPECT_NE(textRecord(*dc, "LgQ(kN)"), nullptr);
    // The caption in this layout is spelled with a capital L, so the text lookup would miss the
    // form used for the other families.
    EXPECT_EQ(textRecord(*dc, "LgQ(kN)")->from, CPoint(351, mid + 1));
}

// Ticks and points must use the same logarithmic mapping, or a point of 10 mm would miss the tick
// labelled 10.
TEST(PictureLgQLgs, DecadesAndPointsOnOneMapping)
{
    PictureHost host;
    host.setReadings({{100, 1}, {200, 2}});
    CGraph& g = host.axes(CGraph::kLgQLgs, 1000, 100.0f);
    g.m_vecQsLoading = dots({{100, 0.5f}, {200, 10}, {400, 100}});
    auto dc = host.draw(CGraph::kLgQLgs);
    // A maximum of 100 spans two decades, and drawing stores that count in place of the fixture's
    // five divisions.
    EXPECT_EQ(g.m_nDivY, 2);
    EXPECT_EQ(g.m_nAxisLenY, 500);
    const std::vector<GdiRecord> ticks = ticksAt(*dc, 40);
    ASSERT_EQ(ticks.size(), 21u);
    // Each decade takes 500 / 2 = 250 px, with ten ticks to a decade and one more to close the
    // scale.
    EXPECT_EQ(ticks[10].from.y, 65 + 250);
    EXPECT_EQ(ticks[20].from.y, 65 + 500);
    // log10(6) is 0.778, so this tick lies 194 px below the top.
    EXPECT_EQ(ticks[5].from.y, 65 + int(std::log10(6.0) * 250));
    EXPECT_EQ(textRecord(*dc, "1")->from.y, 65 - 8);
    EXPECT_EQ(textRecord(*dc, "10")->from.y, 315 - 8);
    EXPECT_EQ(textRecord(*dc, "100")->from.y, 565 - 8);
    // The 0.5 mm level is left out: two segments, two markers.
    std::vector<GdiRecord> segs = curveSegments(*dc);
    ASSERT_EQ(segs.size(), 2u);
    // Displacements below 1 mm have a negative logarithm and would fall outside the scale. The
    // curve starts at the corner and goes to the 10 mm point first.
    EXPECT_EQ(segs[0].from, CPoint(40, 65));
    EXPECT_EQ(segs[0].to.y, 65 + 250);
    EXPECT_EQ(segs[1].to.y, 65 + 500);
    EXPECT_EQ(dc->ofKind(GdiRecord::Ellipse).size(), 2u);

    // A maximum of 40 is no power of ten: s = 10 lies at 0.624 of the height, and so does the
    // "10" decade tick.
    host.axes(CGraph::kLgQLgs, 1000, 40.0f);
    // A stale division count is planted to show that drawing replaces it. log10(40) is 1.6, which
    // leaves one full decade.
    g.m_nDivY = 5;
    dc = host.draw(CGraph::kLgQLgs);
    EXPECT_EQ(g.m_nDivY, 1);
    // With one division the data height comes to 490 rather than the 500 of two divisions.
    EXPECT_EQ(g.m_nAxisLenY, 490);
    segs = curveSegments(*dc);
    // The 100 mm point exceeds the maximum of 40 and still gets its segment.
    ASSERT_EQ(segs.size(), 2u);
    // 490 / 1.602 truncates to 305, so both the point and the tick stand at y 370.
    const int y10 = 65 + int(std::log10(10.0f) * 490.0f / std::log10(40.0f));
    EXPECT_EQ(segs[0].to.y, y10);
    EXPECT_NEAR(double(y10 - 65) / 490.0, 0.624, 0.003);  // truncated to the pixel
    EXPECT_EQ(textRecord(*dc, "10")->from.y, y10 - 8);
}

// Uplift grows upwards from the bottom edge, while the self-balanced layout splits the two decades
// into halves around the middle axis.
TEST(PictureLgQLgs, UpliftAndSelfBalancedLayouts)
{
    PictureHost host;
    host.setReadings({{100, 1}, {200, 2}});
    CGraph& g = host.axes(CGraph::kLgQLgs, 1000, 100.0f);
    g.m_nCurveFamily = 1;
    g.m_vecQsLoading = dots({{100, -10}});
    auto dc = host.draw(CGraph::kLgQLgs);
    EXPECT_EQ(curveSegments(*dc)[0].from, CPoint(40, 670));
    EXPECT_EQ(curveSegments(*dc)[0].to.y, 670 - 250);  // |s| on the decades
    EXPECT_EQ(textRecord(*dc, "lgδ(mm)")->from, CPoint(20, 47));

    host.makeSelfBalanced();
    g.m_vecQsLoading = dots({{100, 10}, {200, 100}});
    host.record().m_balancePoints = dots({{100, 0.2f}, {200, 10}});
    dc = host.draw(CGraph::kLgQLgs);
    const int mid = 65 + 302;
    const std::vector<GdiRecord> segs = curveSegments(*dc);
    ASSERT_EQ(segs.size(), 3u);
    // Two decades share 250 px in each half, so 10 mm lies 125 px from the middle.
    EXPECT_EQ(segs[0].to.y, mid + 125);
    EXPECT_EQ(segs[2].from, CPoint(40, mid));  // the 0.2 mm balance point is skipped
    EXPECT_EQ(segs[2].to.y, mid - 125);
    // Twenty steps each way with the middle tick counted once make 41.
    EXPECT_EQ(ticksAt(*dc, 40).size(), 41u);
}

// Renders a long synthetic test through SetData, so points and axes come from the readings and not
// from hand-set values.
TEST(PictureImages, EveryKindInTheThreeFamilies)
{
    std::vector<Reading> rs;
    float s = 0.0f;
    for (int level = 1; level <= 8; ++level)
        for (int k = 0; k < 6; ++k) {
            // The increment shrinks with k, so each level settles fast at first and then levels
            // off, and heavier levels settle more. The balance displacement is kept at 0.4 of the
            // main one.
            s += 0.3f * float(level) / float(k + 1);
            rs.push_back({150.0f * float(level), s, s * 0.4f});
        }
    for (int level = 6; level >= 0; level -= 2)
        for (int k = 0; k < 3; ++k) {
            // Unloading steps through levels 6, 4, 2 and 0 and recovers 0.4 mm a reading, 4.8 mm
            // in total, so part of the displacement remains.
            s -= 0.4f;
            rs.push_back({150.0f * float(level), s, s * 0.4f});
        }
    struct Family { const char* name; int family; bool selfBalanced; };
    const Family families[] = {{"compression", 0, false}, {"uplift", 1, false}, {"selfbalanced", 2, true}};
    for (const Family& f : families) {
        PictureHost host;
        host.setReadings(rs);
        if (f.selfBalanced) host.makeSelfBalanced();
        // The seventh tab is what lets the equivalent chart draw, so it goes with the
        // self-balanced family.
        host.tabs = f.selfBalanced ? 7 : 6;
        host.doc().m_dlgInitSet.m_nTestType = f.selfBalanced ? 3 : (f.family == 1 ? 1 : 0);
        for (auto& c : host.charts) {
            // Family, style and size are set before SetData, and the line kinds here replace the
            // marker kinds given by the host's constructor.
            c->m_nCurveFamily = f.family;
            c->m_style.m_nLoadLineKind = PS_SOLID;
            c->m_style.m_nUnloadLineKind = PS_DASH;
            c->m_style.m_bShowGrid = 1;
            c->resize(500, 400);
            c->SetData(&host.record());  // points and axes as the paint builds them
        }
        for (int id = CGraph::kQs; id <= CGraph::kEquivQs; ++id) {
            if (id == CGraph::kEquivQs && !f.selfBalanced) continue;
            const QImage img = host.image(id);
            img.save(QStringLiteral("/tmp/picture_%1_%2.png").arg(QLatin1String(f.name)).arg(id));
            int ink = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) ink += img.pixel(x, y) != qRgb(255, 255, 255);
            // 3000 of the 326200 pixels is under one percent, enough to tell a drawn chart from a
            // blank sheet.
            EXPECT_GT(ink, 3000) << f.name << " " << id;
            // Our BMP of the picture reads back to the same pixels.
            const QImage back = QImage::fromData(CGraph::BitmapFileBytes(img, 96, 96), "BMP");
            ASSERT_FALSE(back.isNull());
            // The reader may choose another pixel format, so the result is converted to the format
            // of the source before comparing.
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), img) << f.name << " " << id;
        }
    }
}

// With a range of 1 to 11 the first label must be the minimum and stand on the zero line of the
// curves.
TEST(PictureFrame, MiddleScalesCountFromTheAxisMinimum)
{
    // The curves are placed relative to the minimum, so the labels of the middle form and of
    // the equivalent chart start from it too (with the default minimum 0 nothing changes).
    for (const int id : {CGraph::kQs, CGraph::kSt, CGraph::kQt, CGraph::kEquivQs}) {
        PictureHost host;
        host.setReadings({{100, 2}, {200, 3}});
        host.makeSelfBalanced();
        host.tabs = 7;
        CGraph& g = host.axes(id, 300, 11.0f, 1.0f);
        // Each chart kind reads its own series, so all four are filled and one loop body serves
        // every id.
        g.m_vecQs = g.m_vecTimeSettle = g.m_vecQt = g.m_vecEquivQs = dots({{100, 2}, {200, 3}});
        const auto dc = host.draw(id);
        // The Q-t scale is written without decimals.
        const char* first = id == CGraph::kQt ? "1" : "1.0";
        const char* last = id == CGraph::kQt ? "11" : "11.0";
        ASSERT_NE(textRecord(*dc, first), nullptr) << id;
        // The equivalent chart starts at the plot top, the other three at the middle axis, 65 +
        // 302 = 367.
        const int zeroY = id == CGraph::kEquivQs ? 65 : 65 + 302;
        EXPECT_EQ(textRecord(*dc, first)->from.y, zeroY - 8) << id;
        EXPECT_NE(textRecord(*dc, last), nullptr) << id;
        EXPECT_EQ(textRecord(*dc, "0.0"), nullptr) << id;
    }
}
