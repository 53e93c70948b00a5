/*
 * Draws a chart from its title down to the curve points, and holds the parts that the chart
 * renderers share. RenderScreen picks a renderer by control id; a renderer then zooms the axis
 * maxima, draws the frame, fixes the axis lengths, adds the ladder and walks its series. LoadMap
 * and SettleMap turn values into pixels from the graph's current axis members, so they must be
 * built after the zoom and the axis lengths are in place. Curve, channel and gauge settings decide
 * which halves of a two-sided chart get a curve.
 */
#include "chart/graph.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "record/testrecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int truncInt(double v) { return int(std::trunc(v)); }

} // namespace

BOOL CGraph::RenderScreen(CDC* dc)
{
    // The renderers read m_pRecord->m_balancePoints without a test of their own and rely on this
    // return.
    if (m_pRecord == nullptr) return FALSE;
    const Env e = env();
    m_bPrintBlack = m_bKeepPrintBlack;
    dc->SetBkMode(TRANSPARENT);

    QString titles[6] = {QStringLiteral("Q-s曲线"), QStringLiteral("s-lgQ曲线"),
                         QStringLiteral("s-lgt曲线"), QStringLiteral("s-t曲线"),
                         QStringLiteral("Q-t曲线"), QStringLiteral("lgQ-lgs曲线")};
    QString title = titles[2];
    GetCurveTitles(titles[0], titles[1], titles[2], titles[3], titles[4], titles[5]);
    // The ids from kQs to kLgQLgs index the array directly, so the titles must stay in the order
    // of the ids. An id outside that range keeps the s-lgt title copied before GetCurveTitles ran.
    if (m_nControlId >= kQs && m_nControlId <= kLgQLgs) title = titles[m_nControlId - kQs];

    const int T = m_rcBody.top;
    // The title band ends at the top of the body. With a client height of 400, a fraction of 0.125
    // and a body top of 60, it runs from 10 to 60.
    CRect band(m_rcBody.left, truncInt(T - m_rcClient.Height() * double(m_fTitleFrac)),
               m_rcBody.right, T);
    if (e.testKind != 3) {
        const CFont saved = dc->GetCurrentFont();
        SelectFont(dc, 2);
        dc->DrawText(title, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        dc->SelectObject(saved);
    }

    switch (m_nControlId) {
    case kQs: renderQs(dc, e); break;
    case kSlgQ: renderSlgQ(dc, e); break;
    case kSlgt: renderSlgt(dc, e); break;
    case kSt:
        if (DrawnCurve() == kEquivQs) renderEquivQs(dc, e);
        else renderSt(dc, e);
        break;
    case kQt: renderQt(dc, e); break;
    case kLgQLgs: renderLgQLgs(dc, e); break;
    case kEquivQs:
        if (DrawnCurve() == kEquivQs) renderEquivQs(dc, e);
        break;
    default: break;
    }
    dc->Flush();
    return TRUE;
}

// Keeps the unzoomed maxima and scales the members in place, so ladders, labels and maps all see
// the zoomed range. With loadToo false the load maximum stays as it was.
CGraph::ZoomScope::ZoomScope(CGraph& g, bool loadToo)
    : graph(g), load(g.m_fLoadAxisMax), settle(g.m_fSettleAxisMax)
{
    if (loadToo) g.m_fLoadAxisMax *= g.m_fZoomX;
    g.m_fSettleAxisMax *= g.m_fZoomY;
}

// Runs on every way out of a renderer; without it the factors would multiply up from one repaint
// to the next.
CGraph::ZoomScope::~ZoomScope()
{
    graph.m_fLoadAxisMax = load;
    graph.m_fSettleAxisMax = settle;
}

void CGraph::drawFrame(CDC* dc, Frame frame)
{
    SelectPen(dc, 0);
    const int L = m_rcPlot.left, T = m_rcPlot.top, R = m_rcPlot.right, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const int a = m_nArrowHalfWidth, l = m_nArrowLength;
    const auto line = [dc](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    // An arrow head is two strokes running back from the tip by the arrow length, one half-width
    // to either side.
    const auto rightTip = [&](int y) {
        line(R - 10, y, R - 10 - l, y - a);
        line(R - 10, y, R - 10 - l, y + a);
    };
    const auto topTip = [&] {
        line(L, T, L - a, T + l);
        line(L, T, L + a, T + l);
    };
    const auto bottomTip = [&] {
        line(L, B, L - a, B - l);
        line(L, B, L + a, B - l);
    };
    switch (frame) {
    case kUpward:
        line(L, B, L, T);
        line(L, B, R - 10, B);
        rightTip(B);
        topTip();
        break;
    case kDownward:
        line(L, T, L, B);
        line(L, T, R - 10, T);
        rightTip(T);
        bottomTip();
        break;
    case kTwoSided:
        line(L, B, L, T);
        line(L, M, R - 10, M);
        rightTip(M);
        topTip();
        bottomTip();
        break;
    }
}

// Rounds the axis lengths up so that ticks fall on whole pixels. With m_nDivY at 2, a one-sided
// axis has 10 steps, so 443 pixels become 450; a two-sided one has 20 and becomes 460. The lower
// limit of 1 keeps the remainder from dividing by zero. It has to run before drawLadder and with
// the same sidedness.
void CGraph::axisLengths(bool twoSided, bool raiseX)
{
    m_nAxisLenX = truncInt(m_rcPlot.Width() * double(m_fAxisFracX));
    const int divX = std::max(1, m_nDivX);
    if (raiseX) {
        while (m_nAxisLenX % divX != 0) ++m_nAxisLenX;
    }
    m_nAxisLenY = truncInt(m_rcPlot.Height() * double(m_fAxisFracY));
    const int steps = std::max(1, (twoSided ? 10 : 5) * m_nDivY);
    while (m_nAxisLenY % steps != 0) ++m_nAxisLenY;
}

int CGraph::textOut(CDC* dc, int fontKind, int x, int y, const QString& text)
{
    const CFont saved = dc->GetCurrentFont();
    SelectFont(dc, fontKind);
    dc->TextOut(x, y, text);
    // Measured while the font is still selected, because callers place the next piece of text by
    // this width.
    const int width = dc->GetTextExtent(text).cx;
    dc->SelectObject(saved);
    return width;
}

int CGraph::averageCharWidth(CDC* dc)
{
    return dc->GetTextExtent(QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ")).cx / 52;
}

void CGraph::drawLadder(CDC* dc, Ladder ladder, LabelRule rule, const char* format, int fixedLabelX)
{
    const int L = m_rcPlot.left, T = m_rcPlot.top, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const bool twoSided = ladder == kLowerHalf || ladder == kUpperHalf;
    const int n = std::max(1, m_nDivY);
    // Uses the divisor that axisLengths rounded to: 450 pixels in 10 steps put a tick every 45,
    // with labels at steps 0, 5 and 10.
    const int stepY = m_nAxisLenY / ((twoSided ? 10 : 5) * n);
    const float max = m_fSettleAxisMax, min = m_fSettleAxisMin;
    const bool reversed = env().reversed;

    const CFont savedFont = dc->GetCurrentFont();
    SelectFont(dc, 0);
    const int w = averageCharWidth(dc);
    // The upper half starts at step 1 because step 0 is the middle line, which belongs to the
    // lower half.
    for (int i = ladder == kUpperHalf ? 1 : 0; i <= 5 * n; ++i) {
        int y = 0;
        switch (ladder) {
        case kUpLadder: y = B - stepY * i; break;
        case kDownLadder: y = T + stepY * i; break;
        case kLowerHalf: y = M + stepY * i; break;
        case kUpperHalf: y = M - stepY * i; break;
        }
        const bool major = i % 5 == 0;
        SelectPen(dc, 0);
        dc->MoveTo(L, y);
        dc->LineTo(L - (major ? 5 : 3), y);
        if (!major) continue;
        float value = 0.0f;
        switch (rule) {
        case kOneSided:
            // A reversed axis counts from the negated maximum towards the negated minimum: for a
            // range of 0 to 50 in five steps, step 0 is -50 and step 1 is -40.
            value = reversed ? -min - float(5 * n - i) * (max - min) / float(5 * n)
                             : min + float(i) * (max - min) / float(5 * n);
            break;
        case kRange: value = min + float(i) * (max - min) / float(5 * n); break;
        }
        // Elapsed time has no sign, whichever way the axis runs.
        if (m_nControlId == kQt) value = std::fabs(value);
        const QString label = cnum::qformat(format, double(value));
        // Ends the label about 5 pixels left of the axis, estimating its width from the average
        // character; a fixedLabelX of 0 asks for this estimate.
        const int x = fixedLabelX != 0 ? fixedLabelX : L - 5 - int(label.size()) * w;
        dc->TextOut(x, y - 8, label);
    }
    dc->SelectObject(savedFont);
}

float CGraph::logLoadAxisMax() const
{
    // Asked at every point of a logarithmic walk; the maximum changes with a rescale or zoom.
    if (!(m_fLoadAxisMax == m_logLoadAxis.max)) m_logLoadAxis = {m_fLoadAxisMax, std::log10(m_fLoadAxisMax)};
    return m_logLoadAxis.log;
}

// Takes a snapshot: later changes to the axis members do not reach an existing map. On a
// logarithmic axis max holds the logarithm of the maximum, not the maximum.
CGraph::LoadMap::LoadMap(const CGraph& g, const Env& e, bool logarithmic)
    : left(float(g.m_rcPlot.left)), lenX(float(g.m_nAxisLenX)), unit(g.loadUnit(e)),
      max(logarithmic ? g.logLoadAxisMax() : g.m_fLoadAxisMax), logarithmic(logarithmic)
{
}

// Returns a reference into per-thread storage that the next call with other loads or another unit
// overwrites, so finish with it before asking again.
const std::vector<float>& CGraph::loadLogs(const std::vector<Dot_Struct>& series, float unit)
{
    thread_local struct {
        float unit = 0.0f;
        std::vector<float> loads, logs;
    } last;
    const auto sameLoad = [](float kept, const Dot_Struct& p) { return kept == p.x; };
    // Compares the loads by value, length included, so a series edited in place is noticed.
    if (last.unit == unit && std::equal(last.loads.begin(), last.loads.end(), series.begin(), series.end(), sameLoad))
        return last.logs;
    last.unit = unit;
    last.loads.clear();
    last.logs.clear();
    last.loads.reserve(series.size());
    last.logs.reserve(series.size());
    for (const Dot_Struct& p : series) {
        const float q = unit == 1.0f ? p.x : p.x / unit;  // a division by one changes nothing
        last.loads.push_back(p.x);
        // A load without a logarithm still takes a slot, which keeps the index in step with the
        // series.
        last.logs.push_back(q > 0.0f ? std::log10(q) : std::numeric_limits<float>::quiet_NaN());
    }
    return last.logs;
}

CGraph::SettleMap::SettleMap(const CGraph& g, Frame frame, bool upper, bool reversed)
    : min(g.m_fSettleAxisMin), lenY(float(g.m_nAxisLenY)), span(g.SettleSpan())
{
    const int T = g.m_rcPlot.top, B = g.m_rcPlot.bottom;
    const int M = T + g.m_rcPlot.Height() / 2;
    switch (frame) {
    case kUpward:
        base = float(reversed ? B - g.m_nAxisLenY : B);
        towardsTop = true;
        break;
    case kDownward:
        base = float(reversed ? T + g.m_nAxisLenY : T);
        towardsTop = false;
        break;
    default:
        base = float(M);
        // Each direction has only half the axis. On 400 pixels with a span of 50, doubling the
        // span makes it 4 pixels per unit instead of 8, so the full range fits in 200.
        span = 2.0f * span;
        towardsTop = upper;
        break;
    }
}

void CGraph::marker(CDC* dc, CPoint p)
{
    const int r = GetMarkerHalfSize();
    const CBrush saved = dc->GetCurrentBrush();
    SelectBrush(dc, 0);
    dc->Ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
    dc->SelectObject(saved);
}

// Sets the marker brush once for a whole walk instead of at each point; the destructor restores
// the brush, but not the pen.
CGraph::WalkPen::WalkPen(CGraph& graph, CDC* dc)
    : m_graph(graph), m_dc(dc), m_savedBrush(dc->GetCurrentBrush()), m_halfSize(graph.GetMarkerHalfSize())
{
    graph.SelectBrush(dc, 0);
}

CGraph::WalkPen::~WalkPen() { m_dc->SelectObject(m_savedBrush); }

void CGraph::WalkPen::select(int kind)
{
    // Relies on nothing else selecting a pen on this device during the walk, or the remembered
    // kind would be stale.
    if (kind == m_kind) return;
    m_graph.SelectPen(m_dc, kind);
    m_kind = kind;
}

void CGraph::WalkPen::marker(CPoint p)
{
    const int r = m_halfSize;
    m_dc->Ellipse(p.x - r, p.y - r, p.x + r, p.y + r);
}

float CGraph::startDisplacement(const Env& e) const
{
    if (e.curveStart == 1 && m_pRecord && !m_pRecord->m_xtable.empty())
        return m_pRecord->m_xtable[0].inLevel;
    return 0.0f;
}

// Draws a line from the current position to each point it can map, so the caller must first move
// to where the curve starts. A point that fails to map is left out and the line joins its
// neighbours.
void CGraph::curveWalk(CDC* dc, const std::vector<Dot_Struct>& series, const WalkRule& rule,
                       const Env& e)
{
    const size_t n = series.size();
    bool drawn = false;  // a point was drawn; m_ptCur is where, with the pen lastPen
    int lastPen = 0;
    WalkPen walkPen(*this, dc);
    const LoadMap mapX(*this, e, rule.logarithmic);
    const SettleMap mapY(*this, rule.frame, rule.upper, rule.reversed);
    const std::vector<float>* logs = rule.logarithmic ? &loadLogs(series, mapX.unit) : nullptr;
    for (size_t i = 0; i < n; ++i) {
        int pen = 1;
        if (rule.unloadingPen) {
            // Loads that fall, or rise by less than 0.1, get pen 2: in 100, 200, 300, 200 that is
            // the last point.
            if (i > 0 && series[i].x - series[i - 1].x < 0.1) pen = 2;
            // A repeated first load is not unloading: with 0, 0, 100 the second point goes back to
            // pen 1 because the load rises after it.
            if (n > 2 && i == 1 && series[1].x - series[2].x < 0.1) pen = 1;
        }
        walkPen.select(pen);
        if (i == 0 && rule.skipFirstBelow > 0.0f && series[0].x < rule.skipFirstBelow) continue;
        int x = 0, y = 0;
        bool ok;
        // Bypasses the logarithm, which a load of zero does not have. The limit applies to the raw
        // load, before the unit is divided out.
        if (rule.smallLoadAtLeft > 0.0f && series[i].x < rule.smallLoadAtLeft) {
            x = m_rcPlot.left;
            ok = true;
        } else {
            ok = logs ? mapX.fromLog((*logs)[i], x) : mapX(series[i].x, x);
        }
        ok = ok && mapY(series[i].y, y);
        if (!ok) continue;
        // A point on the pixel of the one before, in the same pen, draws nothing new: its line
        // has no length and its marker lies exactly on the last one.
        if (drawn && i > 0 && CPoint(x, y) == m_ptCur && pen == lastPen) continue;
        if (i == 0 && rule.startPoint) {
            int sy = 0;
            // Replaces the caller's starting position, which stays in force if the displacement
            // cannot be mapped.
            if (mapY(startDisplacement(e), sy))
                dc->MoveTo(m_rcPlot.left, sy);
        }
        m_ptCur = {x, y};
        dc->LineTo(x, y);
        walkPen.marker(m_ptCur);
        drawn = true;
        lastPen = pen;
    }
}

// Without a single gauge in 0 to 15 the curve is wanted. Test kind 3 goes by the configured
// direction, unless recordCodesOnly asks for the recorded gauge kind, where '3' marks an upward
// gauge. A missing document or record means no curve.
bool CGraph::downwardCurveWanted(const Env& e, bool recordCodesOnly) const
{
    if (m_nChannel < 0 || m_nChannel > 15) return true;
    if (e.testKind == 3 && !recordCodesOnly)
        return e.doc && e.doc->m_dlgSensorSet.m_nDirection[m_nChannel] == 1;
    return m_pRecord && m_pRecord->m_gaugeKind[m_nChannel] != '3';
}

bool CGraph::upwardCurveWanted(const Env& e, bool recordCodesOnly) const
{
    if (!e.bothGroups) return false;
    if (m_nChannel < 0 || m_nChannel > 15) return true;
    if (e.testKind == 3 && !recordCodesOnly)
        return e.doc && e.doc->m_dlgSensorSet.m_nDirection[m_nChannel] == 0;
    return m_pRecord && m_pRecord->m_gaugeKind[m_nChannel] == '3';
}
