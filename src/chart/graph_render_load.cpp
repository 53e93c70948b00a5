/*
 * Draws the three charts that have load on the horizontal axis and displacement or level time on
 * the vertical one. Each renderer branches on the curve family: 1 runs upward from the bottom, 2
 * is split about a middle axis, and other values run downward from the top. Within a branch the
 * order matters: the frame and axis lengths come first, then the ladder and captions, then a move
 * to the curve's start, and last the walk that draws from there. A WalkRule carries the
 * differences between the curves to the shared curveWalk.
 */
#include "chart/graph.h"

#include "record/testrecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

void CGraph::legend(CDC* dc, const QString* parts, const int* fontKinds, const int* xs,
                    const int* ys, int count)
{
    // Each part keeps its place unless the one before it reaches further: a subscript wider
    // than its place allows pushes the rest of the caption along instead of covering it.
    int reached = std::numeric_limits<int>::min();
    for (int i = 0; i < count; ++i) {
        // With places at 80, 90 and 100 and widths of 12 and 8 for the first two parts, the second
        // moves to 92 and ends at 100, so the third keeps its place.
        const int x = std::max(xs[i], reached);
        reached = x + textOut(dc, fontKinds[i], x, ys[i], parts[i]);
    }
}

void CGraph::renderQs(CDC* dc, const Env& e)
{
    if (m_vecQs.empty()) return;
    // Must be in force before the ladder and labels are drawn, so that they show the same range as
    // the curve. It lasts until the function returns, which covers DrawMarks as well.
    ZoomScope zoom(*this, true);
    const int L = m_rcPlot.left, T = m_rcPlot.top, R = m_rcPlot.right, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const bool kPa = e.kPa;

    if (m_nCurveFamily == 1) {
        drawFrame(dc, kUpward);
        axisLengths(false);
        drawLadder(dc, kUpLadder, kOneSided, "%.1f");
        textOut(dc, 0, L - 20, T - 18, QStringLiteral("δ(mm)"));
        textOut(dc, 0, R - 69, B - 18, kPa ? QStringLiteral("U(kPa)") : QStringLiteral("U(kN)"));
        DrawLoadLabels(dc, m_rcPlot);
        // This is the base that SettleMap uses for the same frame: the axis end when reversed,
        // otherwise the bottom. It depends on m_nAxisLenY, so axisLengths must have run.
        dc->MoveTo(L, e.reversed ? B - m_nAxisLenY : B);
        WalkRule rule;
        rule.frame = kUpward;
        rule.reversed = e.reversed;
        rule.unloadingPen = true;
        // Lets the curve begin at the recorded starting displacement instead of the base when that
        // setting is on.
        rule.startPoint = true;
        curveWalk(dc, m_vecQs, rule, e);
        DrawMarks(dc, m_rcPlot, FALSE);
        return;
    }
    if (m_nCurveFamily != 2) {
        drawFrame(dc, kDownward);
        axisLengths(false);
        drawLadder(dc, kDownLadder, kOneSided, "%.1f");
        textOut(dc, 0, L - 20, B + 2, QStringLiteral("s(mm)"));
        textOut(dc, 0, R - 69, T + 1, kPa ? QStringLiteral("p(kPa)") : QStringLiteral("Q(kN)"));
        DrawLoadLabels(dc, m_rcPlot);
        dc->MoveTo(L, e.reversed ? T + m_nAxisLenY : T);
        WalkRule rule;
        rule.frame = kDownward;
        rule.reversed = e.reversed;
        rule.unloadingPen = true;
        rule.startPoint = true;
        curveWalk(dc, m_vecQs, rule, e);
        DrawMarks(dc, m_rcPlot, FALSE);
        return;
    }

    // Self-balanced: the downward group below the load axis, the upward group above it.
    const int h = m_style.m_nTitleFontSize;
    drawFrame(dc, kTwoSided);
    // The argument must agree with the half ladders below, which divide the axis into ten steps
    // per division and not five.
    axisLengths(true);
    drawLadder(dc, kLowerHalf, kRange, "%.1f");
    {
        const QString parts[] = {QStringLiteral("s"), QStringLiteral("下"), QStringLiteral("(mm)")};
        const int kinds[] = {2, 0, 2};
        // Offsets follow the font height so that captions scale with it. At a height of 12 the
        // subscript sits 6 to the right and 8 lower, and the unit starts at 12.
        const int xs[] = {L - 20, L + h / 2 - 20, L + h - 20};
        const int ys[] = {B + 2, B + (2 * h) / 3 + 2, B + 2};
        legend(dc, parts, kinds, xs, ys, 3);
    }
    drawLadder(dc, kUpperHalf, kRange, "%.1f");
    {
        const QString parts[] = {QStringLiteral("s"), QStringLiteral("上"), QStringLiteral("(mm)")};
        const int kinds[] = {2, 0, 2};
        const int xs[] = {L - 20, L + h / 2 - 20, L + h - 20};
        const int ys[] = {T - 20, T + h / 3 - 20, T - 20};
        legend(dc, parts, kinds, xs, ys, 3);
    }
    DrawLoadLabels(dc, m_rcPlot);
    textOut(dc, 0, R - 69, M + 3, kPa ? QStringLiteral("p(kPa)") : QStringLiteral("Q(kN)"));

    const int W2 = m_rcPlot.Width() / 2;
    const QString load = kPa ? QStringLiteral("p") : QStringLiteral("Q");
    const int kinds[] = {2, 0, 2, 2, 0, 2};
    const int xs[] = {W2, W2 + h / 2, W2 + h, W2 + (3 * h) / 2, W2 + 2 * h, W2 + (5 * h) / 2};
    WalkRule rule;
    // The rule leaves reversed unset, because a two-sided SettleMap measures from the middle line
    // and ignores it. Without startPoint both curves leave from the move to that line.
    rule.frame = kTwoSided;
    rule.unloadingPen = true;
    if (downwardCurveWanted(e, false)) {
        dc->MoveTo(L, M);
        curveWalk(dc, m_vecQs, rule, e);
        const QString parts[] = {load, QStringLiteral("下"), QStringLiteral("-"), QStringLiteral("s"),
                                 QStringLiteral("下"), QStringLiteral("曲线")};
        const int ys[] = {B, B + (2 * h) / 3, B, B, B + (2 * h) / 3, B};
        legend(dc, parts, kinds, xs, ys, 6);
    }
    if (upwardCurveWanted(e, false)) {
        dc->MoveTo(L, M);
        // The rule is shared by both walks, so the downward curve has to be drawn before this
        // switches it to the upper half.
        rule.upper = true;
        const bool mean = m_nChannel < 0 || m_nChannel > 15;
        // Without a single gauge the upward group comes from the record's balance points; a single
        // upward gauge is plotted from its own series. RenderScreen has already returned if there
        // is no record.
        const std::vector<Dot_Struct>& upward = mean ? m_pRecord->m_balancePoints : m_vecQs.points();
        curveWalk(dc, upward, rule, e);
        const QString parts[] = {load, QStringLiteral("上"), QStringLiteral("-"), QStringLiteral("s"),
                                 QStringLiteral("上"), QStringLiteral("曲线")};
        const int ys[] = {T - h, T - (2 * h) / 3, T - h, T - h, T - (2 * h) / 3, T - h};
        legend(dc, parts, kinds, xs, ys, 6);
    }
    DrawMarks(dc, m_rcPlot, e.bothGroups ? TRUE : FALSE);
}

void CGraph::renderSlgQ(CDC* dc, const Env& e)
{
    if (m_vecQsLoading.empty()) return;
    ZoomScope zoom(*this, true);
    const int L = m_rcPlot.left, T = m_rcPlot.top, R = m_rcPlot.right, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const bool kPa = e.kPa;
    WalkRule rule;
    // Set once for the three families, as each of them plots the logarithm of the load.
    rule.logarithmic = true;

    if (m_nCurveFamily == 1) {
        drawFrame(dc, kUpward);
        axisLengths(false);
        // A fixed label position puts the labels in a left-aligned column 35 pixels from the axis,
        // instead of ending them beside it.
        drawLadder(dc, kUpLadder, kOneSided, "%.1f", L - 35);
        textOut(dc, 0, L - 20, T - 18, QStringLiteral("δ(mm)"));
        DrawXScale(dc, m_rcPlot, 1, 1, 0x00FF00, 0);
        textOut(dc, 0, R - 69, B - 18, kPa ? QStringLiteral("lgU(kPa)") : QStringLiteral("lgU(kN)"));
        dc->MoveTo(L, e.reversed ? B - m_nAxisLenY : B);
        rule.frame = kUpward;
        rule.reversed = e.reversed;
        rule.startPoint = true;
        // A first load of about zero has no logarithm and is passed over. The start point is
        // skipped along with it, so the line then leaves from the base set by the move above.
        rule.skipFirstBelow = 0.001f;
        curveWalk(dc, m_vecQsLoading, rule, e);
        return;
    }
    if (m_nCurveFamily != 2) {
        drawFrame(dc, kDownward);
        axisLengths(false);
        drawLadder(dc, kDownLadder, kOneSided, "%.1f");
        textOut(dc, 0, L - 20, B + 2, QStringLiteral("s(mm)"));
        DrawXScale(dc, m_rcPlot, 1, 1, 0x00FF00, 0);
        textOut(dc, 0, R - 69, T + 1, kPa ? QStringLiteral("lgp(kPa)") : QStringLiteral("lgQ(kN)"));
        dc->MoveTo(L, e.reversed ? T + m_nAxisLenY : T);
        rule.frame = kDownward;
        rule.reversed = e.reversed;
        rule.startPoint = true;
        // Here a load of about zero is kept and drawn on the vertical axis, so the starting
        // displacement still applies to the first point.
        rule.smallLoadAtLeft = 0.0001f;
        curveWalk(dc, m_vecQsLoading, rule, e);
        return;
    }

    drawFrame(dc, kTwoSided);
    axisLengths(true);
    drawLadder(dc, kLowerHalf, kRange, "%.1f");
    textOut(dc, 0, L - 20, B + 2, QStringLiteral("s(mm)"));
    drawLadder(dc, kUpperHalf, kRange, "%.1f");
    textOut(dc, 0, L - 20, T - 18, QStringLiteral("s(mm)"));
    DrawXScale(dc, m_rcPlot, 1, 1, 0x00FF00, 0);
    textOut(dc, 0, R - 69, M + 1, kPa ? QStringLiteral("lgp(kPa)") : QStringLiteral("lgQ(kN)"));
    rule.frame = kTwoSided;
    // The two-sided walk sets neither small-load option, so a zero load has no logarithm to plot
    // from.
    if (downwardCurveWanted(e, false)) {
        dc->MoveTo(L, M);
        curveWalk(dc, m_vecQsLoading, rule, e);
    }
    if (upwardCurveWanted(e, false)) {
        dc->MoveTo(L, M);
        const bool mean = m_nChannel < 0 || m_nChannel > 15;
        const std::vector<Dot_Struct>& bal = m_pRecord->m_balancePoints;
        // The upward curve ends at the first level whose upward displacement is still zero;
        // it never reads past either series.
        std::vector<Dot_Struct> upward;
        for (size_t i = 0; i < m_vecQsLoading.size() && i < bal.size(); ++i) {
            // The balance points decide the end even when a single gauge supplies the values.
            // Displacements of 0.5, 1.2 and 0 give two points; a zero at the first level leaves
            // the series empty and no upward curve is drawn.
            if (bal[i].y > -0.00001f && bal[i].y < 0.00001f) break;
            upward.push_back(mean ? bal[i] : m_vecQsLoading[i]);
        }
        rule.upper = true;
        curveWalk(dc, upward, rule, e);
    }
}

void CGraph::renderQt(CDC* dc, const Env& e)
{
    if (m_vecQt.empty()) return;
    ZoomScope zoom(*this, true);
    const int L = m_rcPlot.left, T = m_rcPlot.top, R = m_rcPlot.right, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const bool kPa = e.kPa;
    WalkRule rule;
    // No startPoint in this chart: the vertical values are times, so a starting displacement has
    // no place on the axis.
    rule.unloadingPen = true;

    if (m_nCurveFamily == 1) {
        drawFrame(dc, kUpward);
        axisLengths(false);
        // Times are labelled in whole minutes, and drawLadder drops their sign for this chart.
        drawLadder(dc, kUpLadder, kOneSided, "%.0f");
        textOut(dc, 0, L - 20, T - 18, QStringLiteral("t(min)"));
        DrawLoadLabels(dc, m_rcPlot);
        textOut(dc, 0, R - 69, B - 18, kPa ? QStringLiteral("U(kPa)") : QStringLiteral("U(kN)"));
        dc->MoveTo(L, e.reversed ? B - m_nAxisLenY : B);
        rule.frame = kUpward;
        rule.reversed = e.reversed;
        curveWalk(dc, m_vecQt, rule, e);
    } else if (m_nCurveFamily != 2) {
        drawFrame(dc, kDownward);
        axisLengths(false);
        drawLadder(dc, kDownLadder, kOneSided, "%.0f");
        textOut(dc, 0, L - 20, B + 2, QStringLiteral("t(min)"));
        DrawLoadLabels(dc, m_rcPlot);
        textOut(dc, 0, R - 69, T + 1, kPa ? QStringLiteral("p(kPa)") : QStringLiteral("Q(kN)"));
        dc->MoveTo(L, e.reversed ? T + m_nAxisLenY : T);
        rule.frame = kDownward;
        rule.reversed = e.reversed;
        curveWalk(dc, m_vecQt, rule, e);
    } else {
        drawFrame(dc, kTwoSided);
        axisLengths(true);
        drawLadder(dc, kLowerHalf, kRange, "%.0f");
        textOut(dc, 0, L - 20, B + 2, QStringLiteral("t(min)"));
        drawLadder(dc, kUpperHalf, kRange, "%.0f");
        textOut(dc, 0, L - 20, T - 18, QStringLiteral("t(min)"));
        DrawLoadLabels(dc, m_rcPlot);
        textOut(dc, 0, R - 69, M + 3, kPa ? QStringLiteral("p(kPa)") : QStringLiteral("Q(kN)"));
        rule.frame = kTwoSided;
        // Passing true selects by the recorded gauge kind even for test kind 3, where the Q-s and
        // s-lgQ charts go by the configured direction.
        if (downwardCurveWanted(e, true)) {
            dc->MoveTo(L, M);
            curveWalk(dc, m_vecQt, rule, e);
        }
        if (upwardCurveWanted(e, true)) {
            dc->MoveTo(L, M);
            rule.upper = true;
            // Walks the same series as the downward curve; upper alone mirrors it about the middle
            // line.
            curveWalk(dc, m_vecQt, rule, e);
        }
    }
    // Shared by the three families and still inside the zoom, so the marks use the range the curve
    // was drawn with.
    DrawMarks(dc, m_rcPlot, FALSE);
}
