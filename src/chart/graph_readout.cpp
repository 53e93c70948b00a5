/*
 * Marks the selected point of a chart with a red disc and two lines of text above it. One lambda
 * picks the series for the chart id, works out the pixel position and formats both lines; it
 * returns false as soon as a value is unusable, so a partial readout never reaches the device. The
 * position comes from the plot rectangle, axis lengths and axis ranges held in the graph, so those
 * have to be set before this runs.
 */
#include "chart/graph.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "record/testrecord.h"

#include <cmath>

namespace {

constexpr int kDiscHalfSize = 5;
// The raises are 16 pixels apart, which stacks the second line under the first with both above the
// disc.
constexpr int kFirstLineRaise = 37;
constexpr int kSecondLineRaise = 21;

// Converting a float outside the int range is undefined, so huge, infinite and NaN values are
// refused and out keeps its old value. Truncation goes towards zero: 12.9 gives 12 and -12.9 gives
// -12.
bool toPixel(float v, int& out)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e7f) return false;
    out = int(std::trunc(v));
    return true;
}

} // namespace

void CGraph::DrawSelectedPoint(CDC* dc)
{
    const CBrush savedBrush = dc->SelectObject(CBrush(RGB(255, 0, 0)));
    const Env e = env();
    const int id = m_nControlId;
    const bool both = e.bothGroups;
    // A named local, because balance refers to it for the rest of the function when there is no
    // record.
    const std::vector<Dot_Struct> noPoints;
    const std::vector<Dot_Struct>& balance = m_pRecord ? m_pRecord->m_balancePoints : noPoints;

    // Everything but the brush is decided here; an empty result draws nothing.
    const auto readout = [&](CPoint& at, QString& line1, QString& line2) -> bool {
        const std::vector<Dot_Struct>* own = nullptr;
        const std::vector<Dot_Struct>* second = &balance;
        switch (id) {
        case kQs: own = &m_vecQs.points(); break;
        case kSlgQ:
        case kLgQLgs: own = &m_vecQsLoading.points(); break;
        case kSlgt:
        case kSt:
            own = &m_vecTimeSettle.points();
            second = &m_vecTimeSettle2.points();
            break;
        // The upper Q-t curve is the level times mirrored: its values are the chart's own.
        case kQt: own = second = &m_vecQt.points(); break;
        default: return false;
        }
        // The negative test must come first: cast to size_t, -1 would become a huge index. An
        // empty series fails here too.
        if (m_nSelIndex < 0 || size_t(m_nSelIndex) >= own->size()) return false;
        const size_t k = size_t(m_nSelIndex);
        const Dot_Struct P = (*own)[k];
        const bool middle = m_nCurveFamily == 2;
        const bool oneGauge = m_nChannel >= 0 && m_nChannel <= 15;

        // F places the point in the upper half of a two-sided chart. A single gauge (channel 0 to
        // 15) takes its side from its configured direction, where 0 is upward; otherwise the
        // selected curve decides.
        bool F = false;
        if (middle) {
            F = m_bSelOnSecondCurve && both;
            if (oneGauge) F = e.doc && e.doc->m_dlgSensorSet.m_nDirection[m_nChannel] == 0;
        }
        Dot_Struct Q = P;
        const bool loadChart = id == kQs || id == kSlgQ || id == kQt || id == kLgQLgs;
        // A single gauge on a load chart is plotted from its own series, so Q stays equal to P
        // there. The second series may be shorter, hence the separate bound.
        if (F && !(oneGauge && loadChart)) {
            if (k >= second->size()) return false;
            Q = (*second)[k];
        }
        if ((id == kSlgt || id == kSt) && Q.x == 0.0f) return false;
        // Below 1 mm a displacement has no place on the logarithmic axis.
        if (id == kLgQLgs && (std::fabs(P.y) < 1.0f || std::fabs(Q.y) < 1.0f)) return false;

        // Horizontal position.
        const float L = float(m_rcPlot.left), W = float(m_nAxisLenX);
        const float unit = loadUnit(e);
        float X = 0.0f;
        switch (id) {
        case kQs:
        case kQt: X = L + Q.x / unit * W / m_fLoadAxisMax; break;
        case kSlgQ:
        case kLgQLgs: {
            // With an axis maximum of 1000, a load of 100 lies at log 2 of 3, two thirds of the
            // way along.
            const float q = P.x / unit;
            // A load of zero stands on the vertical axis, as the curve draws it.
            X = double(q) < 0.0001 ? L : L + std::log10(q) * W / std::log10(m_fLoadAxisMax);
            break;
        }
        case kSlgt:
            // m_fLogTimeMin is already a logarithm, while m_fLoadAxisMax holds the plain time
            // maximum on this chart and is converted here.
            X = L + (std::log10(Q.x) - m_fLogTimeMin) * W / (std::log10(m_fLoadAxisMax) - m_fLogTimeMin);
            break;
        default: X = L + Q.x * W / m_fLoadAxisMax; break;
        }

        // Vertical position.
        const float T = float(m_rcPlot.top), B = float(m_rcPlot.bottom), H = float(m_nAxisLenY);
        const float Mid = float(m_rcPlot.top + m_rcPlot.Height() / 2);
        const float v = Q.y;
        float Y;
        if (id == kLgQLgs) {
            const float lg = std::log10(std::fabs(v)) * H / std::log10(m_fSettleAxisMax);
            if (m_nCurveFamily == 1) Y = B - lg;
            else if (middle) Y = F ? Mid - lg / 2.0f : Mid + lg / 2.0f;
            else Y = T + lg;
        } else {
            const float d = (v - m_fSettleAxisMin) * H / SettleSpan();
            if (m_nCurveFamily == 1) Y = (e.reversed ? B - H : B) - d;
            else if (!middle) Y = (e.reversed ? T + H : T) + d;
            else if (e.reversed && (id == kSlgt || id == kSt)) Y = T + H + d;
            else Y = F ? Mid - d / 2.0f : Mid + d / 2.0f;
        }
        // A degenerate axis, such as a logarithmic one with maximum 1, divides by zero above; the
        // resulting infinity or NaN ends here.
        if (!toPixel(X, at.x) || !toPixel(Y, at.y)) return false;

        // The two lines.
        const auto load = [&](const char* kN, const char* kPa, const Dot_Struct& p) {
            // Pressure is load over plate area: 500 kN on 0.5 gives 1000 kPa.
            return e.kPa ? cnum::qformat(kPa, double(p.x / e.plateArea)) : cnum::qformat(kN, double(p.x));
        };
        const bool uplift = m_nCurveFamily == 1;
        const char* S2 = e.testKind == 9 && e.doc && e.doc->m_dlgSensorSet.m_nDecimals == 1
                             ? "s:%.3f(mm)" : "s:%.2f(mm)";
        const auto settle = [&](const Dot_Struct& p, bool absolute) {
            const double s = absolute ? std::fabs(double(p.y)) : double(p.y);
            if (middle) return cnum::qformat("s:%.2f(mm)", double(p.y));
            return cnum::qformat(uplift ? "δ:%.2f(mm)" : S2, s);
        };
        const auto minutes = [](const char* format, float t) { return cnum::qformat(format, double(t)); };
        const bool G = m_bSelOnSecondCurve && both;
        Dot_Struct Rp = P;
        // The text follows the selected curve through G, not the side in F. The Q-t chart is left
        // out because both its curves share one series.
        if (G && !oneGauge && id != kQt) {
            if (k >= balance.size()) return false;
            Rp = balance[k];
        }
        switch (id) {
        case kQs:
        case kQt: {
            const Dot_Struct& shown = middle && G ? Rp : P;
            if (!middle) line1 = uplift ? load("U:%.0f(kN)", "U:%.0f(kPa)", P) : load("Q:%.0f(kN)", "p:%.0f(kPa)", P);
            else line1 = G ? load("Q:%.0f(kN)", "p:%.0f(kPa)", shown) : load("Q:%.0f(kN)", "Q:%.0f(kPa)", shown);
            line2 = id == kQt ? minutes("t:%.0f(min)", shown.y) : settle(shown, false);
            break;
        }
        case kSlgQ:
        case kLgQLgs:
            line1 = uplift ? load("lgU:%.0f(kN)", "lgU:%.0f(kPa)", P) : load("lgQ:%.0f(kN)", "lgp:%.0f(kPa)", P);
            line2 = settle(middle && G ? Rp : P, id == kLgQLgs);
            break;
        default: {
            // Time charts take Q, since their second series is m_vecTimeSettle2 and not the
            // balance points held in Rp.
            const Dot_Struct& shown = middle ? Q : P;
            line1 = minutes(id == kSlgt ? "lgt:%.0f(min)" : "t:%.0f(min)", shown.x);
            line2 = settle(shown, false);
            break;
        }
        }
        return true;
    };

    CPoint at;
    QString line1, line2;
    if (readout(at, line1, line2)) {
        dc->Ellipse(at.x - kDiscHalfSize, at.y - kDiscHalfSize, at.x + kDiscHalfSize, at.y + kDiscHalfSize);
        const CFont savedFont = dc->GetCurrentFont();
        SelectFont(dc, 0);
        dc->TextOut(at.x, at.y - kFirstLineRaise, line1);
        dc->TextOut(at.x, at.y - kSecondLineRaise, line2);
        dc->SelectObject(savedFont);
    }
    dc->SelectObject(savedBrush);
}
