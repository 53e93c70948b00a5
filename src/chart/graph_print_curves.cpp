// The chart print renderer's data: curves with their point markers, the level load labels of
// the time charts, the gauge-group halves of self-balanced tests and their legends.
#include "chart/graph.h"

#include "platform/cnum.h"
#include "record/testrecord.h"

#include <algorithm>
#include <cmath>

namespace {

// Cuts toward zero, so 10.9 gives 10 and -3.7 gives -3. Callers test the value with pixelOk first,
// which keeps the conversion to int in range.
int truncInt(double v) { return int(std::trunc(v)); }

// Refuses infinities and NaN, which a zero axis span or the logarithm of a bad value produces, and
// coordinates too large to be useful.
bool pixelOk(double v) { return std::isfinite(v) && std::fabs(v) < 1e7; }

// The upper curve of the centred s-lgQ and lgQ-lgs charts: the record's balance points, no
// more than the lower curve holds, up to the first one without displacement.
std::vector<Dot_Struct> balanceCurve(const std::vector<Dot_Struct>& balance, size_t limit)
{
    std::vector<Dot_Struct> out;
    // Displacements 1.2, 2.5, 0, 4.1 give two points: the walk ends at the zero and the later 4.1
    // is dropped as well.
    for (size_t i = 0; i < balance.size() && i < limit; ++i) {
        if (balance[i].y > -0.00001f && balance[i].y < 0.00001f) break;
        out.push_back(balance[i]);
    }
    return out;
}

} // namespace

// Turns a data point into a pixel: x follows from the chart kind, y from the chart kind and the
// layout. On false, `out` is untouched and the caller must skip the point.
bool CGraph::printMap(const Dot_Struct& p, PrintLayout layout, bool upper, const Env& e, CPoint& out) const
{
    const int L = m_rcPlot.left, T = m_rcPlot.top, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const int id = m_nControlId;
    const bool equivalent = layout == kPrintEquivalent;
    int x = 0;
    // The equivalent curve has a linear load axis whichever chart it is printed for, so the layout
    // is tested before the control id.
    if (equivalent || id == kQs || id == kQt) {
        if (!mapLoad(p.x, false, e, x)) return false;
    } else if (id == kSlgQ || id == kLgQLgs) {
        // A load of zero has no logarithm; the standard layout pins it to the vertical axis
        // instead of losing the point.
        if (id == kSlgQ && layout == kPrintStandard && p.x < 0.0001f) x = L;
        else if (!mapLoad(p.x, true, e, x)) return false;
    } else if (id == kSlgt) {
        // With L 100, an axis length of 600, m_fLogTimeMin 0 and a maximum of 1000, the span is 3
        // and a time of 10 lands at 100 + 600 / 3 = 300. Times not above zero and a zero span have
        // no position.
        const double span = std::log10(double(m_fLoadAxisMax)) - double(m_fLogTimeMin);
        if (!(p.x > 0.0f) || !(span != 0.0)) return false;
        const double v = L + (std::log10(double(p.x)) - double(m_fLogTimeMin)) * m_nAxisLenX / span;
        if (!pixelOk(v)) return false;
        x = truncInt(v);
    } else {
        if (m_fLoadAxisMax == 0.0f) return false;
        const double v = L + double(p.x) * m_nAxisLenX / double(m_fLoadAxisMax);
        if (!pixelOk(v)) return false;
        x = truncInt(v);
    }

    int y = 0;
    if (equivalent) {
        const double v = T + double(p.y - m_fSettleAxisMin) * m_nAxisLenY / double(SettleSpan());
        if (!pixelOk(v)) return false;
        y = truncInt(v);
    } else if (id == kLgQLgs) {
        // Distances use the logarithm of the absolute value, so the sign of the displacement is
        // lost. With a maximum of 100 and an axis length of 400, a displacement of 10 gives d =
        // 200: T + 200 in the standard layout, B - 200 for uplift and M plus or minus 100 when
        // centred. A maximum of 1 makes logMax zero and leaves no scale.
        const double logMax = std::log10(double(m_fSettleAxisMax));
        if (p.y == 0.0f || !(logMax != 0.0)) return false;
        double d = std::log10(std::fabs(double(p.y))) * m_nAxisLenY / logMax;
        double v;
        switch (layout) {
        case kPrintUplift: v = B - d; break;
        case kPrintCentred:
            d /= 2.0;
            v = upper ? M - d : M + d;
            break;
        default: v = T + d; break;
        }
        if (!pixelOk(v)) return false;
        y = truncInt(v);
    } else if (layout == kPrintCentred && e.reversed && (id == kSlgt || id == kSt)) {
        if (!mapSettle(p.y, kDownward, false, true, y)) return false;
    } else {
        const Frame frame = layout == kPrintUplift ? kUpward : layout == kPrintCentred ? kTwoSided : kDownward;
        if (!mapSettle(p.y, frame, upper, e.reversed, y)) return false;
    }
    out = {x, y};
    return true;
}

// Joins each point to the DC's current position, so the caller must MoveTo the start first. A
// skipped point issues no LineTo, and the next drawn point continues from where the pen stands.
void CGraph::printPolyline(CDC* dc, const std::vector<Dot_Struct>& pts, PrintLayout layout, bool upper,
                           const Env& e, const CPen& rendererPen, const PrintPolyRule& rule)
{
    const size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        if (i == 0 && rule.skipFirstBelow > 0.0f && pts[0].x < rule.skipFirstBelow) continue;
        // Below 1 the logarithm is negative, which would put the point on the wrong side of the
        // axis origin.
        if (rule.onlyFromOne && std::fabs(pts[i].y) < 1.0f) continue;
        int kind = 1;
        // Pen 2 marks a load that falls or stays level: for loads 200, 400, 600, 400 the last
        // segment gets it. The second test excuses a dip right at the start: for 400, 200, 300 the
        // segment to 200 keeps pen 1 because the load does not fall again after it.
        if (rule.unloadingPen && i >= 1) {
            if (pts[i].x - pts[i - 1].x < 0.1f) kind = 2;
            if (i == 1 && n > 2 && pts[1].x - pts[2].x < 0.1f) kind = 1;
        }
        SelectPen(dc, kind);
        CPoint p;
        if (!printMap(pts[i], layout, upper, e, p)) continue;
        m_ptCur = p;
        dc->LineTo(m_ptCur);
        // rendererOutline decides whether the renderer's pen is selected before the marker or
        // after it; either way the DC holds that pen once the point is drawn.
        if (rule.rendererOutline) dc->SelectObject(rendererPen);
        marker(dc, m_ptCur);
        if (!rule.rendererOutline) dc->SelectObject(rendererPen);
    }
}

// Draws the readings of each load level as separate line pieces and writes the load at the last
// one. For times 0, 5, 15, 0, 5 the plain rule joins 5 to 15, labels 15 and the final 5, and draws
// nothing for the zeros. `count` may exceed the series; the smaller size wins.
void CGraph::printTimeCurve(CDC* dc, const std::vector<Dot_Struct>& pts, size_t count, PrintLayout layout,
                            bool upper, const Env& e, const CPen& rendererPen)
{
    const bool centred = layout == kPrintCentred;
    const size_t n = std::min(count, pts.size());
    for (size_t i = 0; i < n; ++i) {
        const float t = pts[i].x;
        bool segment = false;
        if (i + 1 < n) {
            const float next = pts[i + 1].x;
            // Under dbj15 a level's first reading has a time above zero too, so two positive times
            // no longer prove the same level; the time must also grow from one reading to the
            // next.
            if (!centred && e.dbj15) segment = next - t > 0.01f && t > 0.01f;
            else segment = t > 0.01f && next > 0.01f;
        }
        if (segment) {
            SelectPen(dc, 1);
            CPoint a, b;
            if (printMap(pts[i], layout, upper, e, a) && printMap(pts[i + 1], layout, upper, e, b)) {
                m_ptCur = a;
                m_ptNext = b;
                dc->MoveTo(m_ptCur);
                dc->LineTo(m_ptNext);
                marker(dc, m_ptCur);
                dc->SelectObject(rendererPen);
            }
            // A reading with a successor in its level never gets a label. If either end has no
            // pixel, the line and the marker are both left out.
            continue;
        }
        // Drops level starts at time 0 and the large negative time that buildSeries gives to
        // readings beyond the 500 slots.
        if (!(centred ? t > 0.01f : t > 0.0f)) continue;
        CPoint a;
        if (!printMap(pts[i], layout, upper, e, a)) continue;
        m_ptCur = a;
        marker(dc, m_ptCur);
        dc->SelectObject(rendererPen);
        // The level ends here: its control load beside the point.
        if (m_pRecord && i < m_pRecord->m_data.size()) {
            const float load = m_pRecord->m_data[i].control;
            const QString label = e.kPa ? cnum::qformat("%.0f (kPa)", double(load / e.plateArea))
                                        : cnum::qformat("%.0f (kN)", double(load));
            textOut(dc, 0, m_ptCur.x + 10, m_ptCur.y - 7, label);
        }
    }
}

// Assembles the curve's name from short pieces, because the subscript characters need another font
// and row than the letters beside them.
void CGraph::printLegend(CDC* dc, PrintLegend which)
{
    const int x = m_rcPlot.Width() / 2;
    const int T = m_rcPlot.top, B = m_rcPlot.bottom;
    // dx is the offset from the legend's start and y an absolute pixel row, so pieces of one
    // legend can sit at different heights.
    struct Part {
        const char16_t* text;
        int font, dx, y;
    };
    std::vector<Part> parts;
    switch (which) {
    case kLegendQsLower:
        parts = {{u"Q", 2, 0, B}, {u"下", 0, 10, B + 14}, {u"-", 2, 20, B}, {u"s", 2, 30, B},
                 {u"下", 0, 40, B + 14}, {u"曲线", 2, 50, B}};
        break;
    case kLegendQsUpper:
        parts = {{u"Q", 2, 0, T - 10}, {u"上", 0, 10, T - 14}, {u"-", 2, 20, T - 10}, {u"s", 2, 30, T - 10},
                 {u"上", 0, 40, T - 14}, {u"曲线", 2, 50, T - 10}};
        break;
    case kLegendSlgtLower:
        parts = {{u"s", 2, 0, B}, {u"下", 0, 10, B + 14}, {u"-lgt曲线", 2, 20, B}};
        break;
    case kLegendSlgtUpper:
        parts = {{u"s", 2, 0, T - 20}, {u"上", 0, 10, T - 14}, {u"-lgt曲线", 2, 20, T - 20}};
        break;
    case kLegendEquivalent:
        parts = {{u"Q", 2, 0, B}, {u"合", 0, 10, B + 14}, {u"-", 2, 20, B}, {u"s", 2, 30, B},
                 {u"合", 0, 40, B + 14}, {u"曲线", 2, 50, B}};
        break;
    }
    // legend takes parallel arrays, so the pieces are split into columns of equal length; the
    // vectors must stay alive until the call returns.
    std::vector<QString> texts;
    std::vector<int> fonts, xs, ys;
    for (const Part& p : parts) {
        texts.push_back(QString::fromUtf16(p.text));
        fonts.push_back(p.font);
        xs.push_back(x + p.dx);
        ys.push_back(p.y);
    }
    legend(dc, texts.data(), fonts.data(), xs.data(), ys.data(), int(parts.size()));
}

// Picks the series, the start point and the drawing rule for the current chart and layout. The
// equivalent layout is finished first and returns, so the switch sees just the uplift, standard
// and centred layouts.
void CGraph::printCurves(CDC* dc, PrintLayout layout, const Env& e, const CPen& rendererPen)
{
    const int L = m_rcPlot.left, T = m_rcPlot.top, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const bool centred = layout == kPrintCentred;
    const bool oneSided = layout == kPrintUplift || layout == kPrintStandard;
    // The axis end the one-sided curves start from.
    const int base = layout == kPrintUplift ? (e.reversed ? B - m_nAxisLenY : B) : (e.reversed ? T + m_nAxisLenY : T);
    const bool singleGauge = m_nChannel >= 0 && m_nChannel <= 15;
    // Gives `balance` something empty to refer to when there is no record, so the cases below need
    // no null test. It must be a named local because `balance` is a reference.
    const std::vector<Dot_Struct> noBalance;
    const std::vector<Dot_Struct>& balance = m_pRecord ? m_pRecord->m_balancePoints : noBalance;

    // The halves lambda sees this object by reference, so each case has to set its flags before
    // drawing.
    PrintPolyRule rule;
    // The start point of a one-sided curve: on the vertical axis at the start displacement.
    const auto moveToStart = [&] {
        int y = 0;
        const Frame frame = layout == kPrintUplift ? kUpward : kDownward;
        // If the start displacement cannot be mapped, the pen stays where the caller's earlier
        // MoveTo put it.
        if (mapSettle(startDisplacement(e), frame, false, e.reversed, y)) dc->MoveTo(L, y);
    };

    // The two halves of the centred layout, each from the middle of the vertical axis.
    const auto halves = [&](const std::vector<Dot_Struct>& lower, const std::vector<Dot_Struct>& upper) {
        dc->MoveTo(L, M);
        printPolyline(dc, lower, layout, false, e, rendererPen, rule);
        dc->MoveTo(L, M);
        printPolyline(dc, upper, layout, true, e, rendererPen, rule);
    };

    if (layout == kPrintEquivalent) {
        const bool wanted = m_nControlId == kSt ? downwardCurveWanted(e, false) : downwardCurveWanted(e, true);
        if (!wanted) return;
        rule.unloadingPen = true;
        dc->MoveTo(L, T);
        printPolyline(dc, m_vecEquivQs, layout, false, e, rendererPen, rule);
        printLegend(dc, kLegendEquivalent);
        return;
    }

    switch (m_nControlId) {
    case kQs:
        rule.unloadingPen = true;
        if (oneSided) {
            rule.rendererOutline = true;
            dc->MoveTo(L, base);
            if (!m_vecQs.empty()) moveToStart();
            printPolyline(dc, m_vecQs, layout, false, e, rendererPen, rule);
        } else if (centred) {
            if (downwardCurveWanted(e, false)) {
                dc->MoveTo(L, M);
                printPolyline(dc, m_vecQs, layout, false, e, rendererPen, rule);
                printLegend(dc, kLegendQsLower);
            }
            if (upwardCurveWanted(e, false)) {
                // With one gauge chosen, its own Q-s curve is mirrored upward; otherwise the upper
                // half shows the record's balance points.
                const std::vector<Dot_Struct>& upper = singleGauge ? m_vecQs.points() : balance;
                dc->MoveTo(L, M);
                printPolyline(dc, upper, layout, true, e, rendererPen, rule);
                printLegend(dc, kLegendQsUpper);
            }
        }
        break;
    case kSlgQ:
        // The standard layout keeps a zero reading, on the vertical axis, as the screen does.
        rule.skipFirstBelow = layout == kPrintStandard ? 0.0f : 0.001f;
        if (oneSided) {
            rule.rendererOutline = true;
            dc->MoveTo(L, base);
            // The start displacement is used just when the first reading will be drawn. In the
            // uplift layout loads 0, 200 skip the zero, so the line to 200 begins at the base.
            if (!m_vecQsLoading.empty() && !(m_vecQsLoading[0].x < rule.skipFirstBelow)) moveToStart();
            printPolyline(dc, m_vecQsLoading, layout, false, e, rendererPen, rule);
        } else {
            halves(m_vecQsLoading, balanceCurve(balance, m_vecQsLoading.size()));
        }
        break;
    case kQt:
        rule.unloadingPen = true;
        if (oneSided) {
            rule.rendererOutline = true;
            dc->MoveTo(L, base);
            printPolyline(dc, m_vecQt, layout, false, e, rendererPen, rule);
        } else {
            // The same series serves both halves; the upper flag alone mirrors it.
            halves(m_vecQt, m_vecQt);
        }
        break;
    case kLgQLgs:
        rule.onlyFromOne = true;
        if (oneSided) {
            // The reversed setting plays no part here, since printMap measures absolute values
            // from T or B.
            dc->MoveTo(L, layout == kPrintUplift ? B : T);
            printPolyline(dc, m_vecQsLoading, layout, false, e, rendererPen, rule);
        } else {
            halves(m_vecQsLoading, balanceCurve(balance, m_vecQsLoading.size()));
        }
        break;
    case kSlgt:
        if (!centred) {
            printTimeCurve(dc, m_vecTimeSettle, m_vecTimeSettle.size(), layout, false, e, rendererPen);
            break;
        }
        // Each half and its legend are switched on together, so a legend does not appear without
        // its curve being requested.
        if (downwardCurveWanted(e, false)) {
            printTimeCurve(dc, m_vecTimeSettle, m_vecTimeSettle.size(), layout, false, e, rendererPen);
            printLegend(dc, kLegendSlgtLower);
        }
        if (upwardCurveWanted(e, false)) {
            const std::vector<Dot_Struct>& upper = singleGauge ? m_vecTimeSettle : m_vecTimeSettle2;
            printTimeCurve(dc, upper, upper.size(), layout, true, e, rendererPen);
            printLegend(dc, kLegendSlgtUpper);
        }
        break;
    case kSt:
        printTimeCurve(dc, m_vecTimeSettle, m_vecTimeSettle.size(), layout, false, e, rendererPen);
        // The first series' size is just an upper limit: buildSeries stops the second one when
        // m_upXtable runs out, so it may be shorter.
        if (centred && e.bothGroups)
            printTimeCurve(dc, m_vecTimeSettle2, m_vecTimeSettle.size(), layout, true, e, rendererPen);
        break;
    default: break;
    }
}
