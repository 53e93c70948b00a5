/*
 * Draws the load-settlement curve with both axes logarithmic, and the equivalent load curve
 * through the chart's shared ladder and curve helpers. The logarithmic chart settles its own axis
 * lengths first, stores them in the chart's members, and then places its decade ladder and its
 * points with them, so that order has to stay. The curve family picks the layout: down from the
 * top edge, up from the bottom edge, or both ways from the middle line. The axis maxima are read
 * from the members that CalcScale fits.
 */
#include "chart/graph.h"

#include "platform/cnum.h"
#include "record/testrecord.h"

#include <cmath>

namespace {

int truncInt(double v) { return int(std::trunc(v)); }
// The bound is there for the conversion to int that follows: converting NaN, or a value too large
// for int, is undefined behaviour.
bool pixelOk(double v) { return std::isfinite(v) && std::fabs(v) < 1e7; }

} // namespace

void CGraph::renderLgQLgs(CDC* dc, const Env& e)
{
    if (m_vecQsLoading.empty()) return;
    const int L = m_rcPlot.left, T = m_rcPlot.top, R = m_rcPlot.right, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const int family = m_nCurveFamily;
    const Frame frame = family == 1 ? kUpward : (family == 2 ? kTwoSided : kDownward);
    const bool kPa = e.kPa;

    // 1. Frame, zoom and the settlement decades.
    drawFrame(dc, frame);
    ZoomScope zoom(*this, true);
    const float smax = m_fSettleAxisMax, qmax = m_fLoadAxisMax;
    const float lgS = std::log10(smax), lgQ = std::log10(qmax);
    // Whole decades on the settlement axis: a maximum of 1000 gives 3. A maximum of zero or less
    // has an infinite or NaN logarithm and falls back to 1, so that the remainder and the tick
    // spacing below never divide by zero.
    const int N = std::max(1, std::isfinite(lgS) ? int(std::trunc(lgS)) : 1);
    m_nDivY = N;
    m_nAxisLenX = truncInt(m_rcPlot.Width() * double(m_fAxisFracX));
    while (m_nAxisLenX % std::max(1, m_nDivX) != 0) ++m_nAxisLenX;
    // Lengthened pixel by pixel until it divides by ten times N: with N = 3 a length of 400 grows
    // to 420, which gives each decade 140 pixels.
    m_nAxisLenY = truncInt(m_rcPlot.Height() * double(m_fAxisFracY));
    while (m_nAxisLenY % (10 * N) != 0) ++m_nAxisLenY;
    const int lenY = m_nAxisLenY;

    // 2. Decade ladder.
    const auto ladder = [&](bool upperHalf) {
        const CFont savedFont = dc->GetCurrentFont();
        SelectFont(dc, 0);
        const int w = averageCharWidth(dc);
        const int div = frame == kTwoSided ? 2 * N : N;
        // The upper half starts at 1 because the lower half has already marked the shared middle
        // line.
        for (int k = upperHalf ? 1 : 0; k <= 10 * N; ++k) {
            // k / 10 is the decade and k % 10 + 1 the multiple within it. With lenY = 300 and div
            // = 3, k = 12 stands for 30 mm and lands at (1 + lg 3) * 100, pixel 147. Ticks 9 and
            // 10 share a pixel, since lg 10 is 1.
            const int pos = truncInt((float(k / 10) + std::log10(float(k % 10 + 1))) * float(lenY) / float(div));
            int y;
            if (frame == kDownward) y = T + pos;
            else if (frame == kUpward) y = B - pos;
            else y = upperHalf ? M - pos : M + pos;
            const bool major = k % 10 == 0;
            SelectPen(dc, 0);
            dc->MoveTo(L, y);
            dc->LineTo(L - (major ? 5 : 3), y);
            if (!major) continue;
            const QString label = cnum::qformat("%.0f", double(std::pow(10.0f, float(k / 10))));
            const int x = frame == kUpward ? L - 35 : L - 5 - int(label.size()) * w;
            dc->TextOut(x, y - 8, label);
        }
        dc->SelectObject(savedFont);
    };
    if (frame == kDownward) {
        ladder(false);
        textOut(dc, 0, L - 20, B + 2, QStringLiteral("lgs(mm)"));
        DrawXScale(dc, m_rcPlot, 1, 1, 0x00FF00, 0);
        textOut(dc, 0, R - 69, T + 1, kPa ? QStringLiteral("lgp(kPa)") : QStringLiteral("lgQ(kN)"));
    } else if (frame == kUpward) {
        ladder(false);
        textOut(dc, 0, L - 20, T - 18, QStringLiteral("lgδ(mm)"));
        DrawXScale(dc, m_rcPlot, 1, 1, 0x00FF00, 0);
        textOut(dc, 0, R - 69, B - 18, kPa ? QStringLiteral("lgU(kPa)") : QStringLiteral("lgU(kN)"));
    } else {
        ladder(false);
        textOut(dc, 0, L - 20, B + 2, QStringLiteral("lgs(mm)"));
        ladder(true);
        textOut(dc, 0, L - 20, T - 18, QStringLiteral("lgs(mm)"));
        DrawXScale(dc, m_rcPlot, 1, 1, 0x00FF00, 0);
        textOut(dc, 0, R - 69, M + 1, kPa ? QStringLiteral("lgp(kPa)") : QStringLiteral("lgQ(kN)"));
    }

    // 3./4. Points of 1 mm and more on both logarithmic axes; no usable scale draws none.
    const float unit = loadUnit(e);
    const auto walk = [&](const std::vector<Dot_Struct>& series, bool upper) {
        // The line starts at the axis origin, so the first point that is kept gets joined to it.
        dc->MoveTo(L, frame == kDownward ? T : (frame == kUpward ? B : M));
        bool drawn = false;
        WalkPen walkPen(*this, dc);
        const std::vector<float>& logs = loadLogs(series, unit);
        for (size_t i = 0; i < series.size(); ++i) {
            const Dot_Struct& p = series[i];
            walkPen.select(1);
            const float s = std::fabs(p.y);
            // Written as negations so that NaN is rejected too. Below 1 mm the logarithm is
            // negative and the point would lie on the wrong side of the origin; an axis maximum of
            // 1 would divide by zero.
            if (!(s >= 1.0f) || !(lgQ > 0.0f) || !(lgS > 0.0f)) continue;
            if (std::isnan(logs[i])) continue;
            const float X = float(L) + LoadMap::onAxis(logs[i]) * float(m_nAxisLenX) / lgQ;
            // With lgS = 3 and lenY = 300, 100 mm lies 200 pixels from the origin, or 100 in the
            // two-sided layout, where each direction has half the length.
            const float d = std::log10(s) * float(lenY) / lgS;
            float Y;
            if (frame == kDownward) Y = float(T) + d;
            else if (frame == kUpward) Y = float(B) - d;
            else Y = upper ? float(M) - d / 2 : float(M) + d / 2;
            if (!pixelOk(X) || !pixelOk(Y)) continue;
            const CPoint at(truncInt(X), truncInt(Y));
            // m_ptCur is a member and may still hold a point of an earlier curve, so it is
            // compared only after this walk has drawn one.
            if (drawn && at == m_ptCur) continue;  // the same pixel: nothing new to draw
            m_ptCur = at;
            dc->LineTo(m_ptCur);
            walkPen.marker(m_ptCur);
            drawn = true;
        }
    };
    if (frame != kTwoSided) {
        walk(m_vecQsLoading, false);
        return;
    }
    if (downwardCurveWanted(e, true)) walk(m_vecQsLoading, false);
    if (upwardCurveWanted(e, true)) {
        // Channels 0 to 15 draw the loading points, any other number the balance points. The two
        // lists are matched by index, and a balance value of practically zero drops the point in
        // either case.
        const bool mean = m_nChannel < 0 || m_nChannel > 15;
        const std::vector<Dot_Struct>& bal = m_pRecord->m_balancePoints;
        std::vector<Dot_Struct> upward;
        for (size_t i = 0; i < m_vecQsLoading.size() && i < bal.size(); ++i) {
            if (bal[i].y > -0.00001f && bal[i].y < 0.00001f) continue;
            upward.push_back(mean ? bal[i] : m_vecQsLoading[i]);
        }
        walk(upward, true);
    }
}

void CGraph::renderEquivQs(CDC* dc, const Env& e)
{
    const int L = m_rcPlot.left, T = m_rcPlot.top, R = m_rcPlot.right, B = m_rcPlot.bottom;
    // There is no early return here: with an empty m_vecEquivQs the frame, ladder and captions are
    // still drawn.
    drawFrame(dc, kDownward);
    ZoomScope zoom(*this, true);
    axisLengths(false);
    drawLadder(dc, kDownLadder, kRange, "%.1f");
    // CalcScale fits a kSt control to m_vecEquivQs when the host has 4 curve tabs. Under that id
    // the caption takes another text style and the marks are added at the end.
    textOut(dc, m_nControlId == kSt ? 0 : 2, L - 20, B + 2, QStringLiteral("s(mm)"));
    DrawEquivalentLoadLabels(dc, m_rcPlot);
    textOut(dc, 0, R - 69, T + 3, e.kPa ? QStringLiteral("p(kPa)") : QStringLiteral("Q(kN)"));
    dc->MoveTo(L, T);
    WalkRule rule;
    rule.frame = kDownward;
    rule.unloadingPen = true;
    curveWalk(dc, m_vecEquivQs, rule, e);
    textOut(dc, 2, m_rcPlot.Width() / 2, B, QStringLiteral("等效Q-s曲线"));
    if (m_nControlId == kSt) DrawMarks(dc, m_rcPlot, FALSE);
}
