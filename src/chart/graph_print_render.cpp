// The chart print renderer's frame: entry, axis lengths, axes with arrowheads, vertical ticks
// and value labels, axis captions and the horizontal scale. Everything prints in black.
#include "chart/graph.h"

#include "chart/graphhost.h"
#include "platform/cnum.h"

#include <algorithm>
#include <cmath>

namespace {

int truncInt(double v) { return int(std::trunc(v)); }

// Which chart a control prints.
enum class PrintKind { None, Qs, SlgQ, Slgt, St, Qt, LgLg, Equiv };

// Goes by DrawnCurve() rather than m_nControlId, and the two may differ: the tick format and one
// caption height below still ask the control id.
PrintKind printKind(const CGraph& g)
{
    switch (g.DrawnCurve()) {
    case CGraph::kQs: return PrintKind::Qs;
    case CGraph::kSlgQ: return PrintKind::SlgQ;
    case CGraph::kSlgt: return PrintKind::Slgt;
    case CGraph::kSt: return PrintKind::St;
    case CGraph::kQt: return PrintKind::Qt;
    case CGraph::kLgQLgs: return PrintKind::LgLg;
    case CGraph::kEquivQs: return PrintKind::Equiv;
    default: return PrintKind::None;
    }
}

// One caption text, its font kind and its place relative to the plot rectangle.
struct Caption {
    QString text;
    int font;
    // The plot edges are already added in, so printCaptions hands these to textOut unchanged.
    int x, y;
};

} // namespace

// The equivalent curve has its own layout whatever the curve family; for the other charts family 1
// grows upwards, 2 grows both ways from the middle, and the rest grow downwards.
CGraph::PrintLayout CGraph::printLayout() const
{
    if (printKind(*this) == PrintKind::Equiv) return kPrintEquivalent;
    if (m_nCurveFamily == 1) return kPrintUplift;
    if (m_nCurveFamily == 2) return kPrintCentred;
    return kPrintStandard;
}

// Draws one chart into m_rcPlot, which the caller must have set: axis lengths, frame, vertical
// ticks with captions, horizontal scale, then the curves on top. A false result means there is no
// record; a chart without points draws nothing and still returns true.
bool CGraph::DrawForPrint(CDC* dc, int penStyle, int penWidth, COLORREF colour)
{
    if (m_pRecord == nullptr) return false;
    const CPen rendererPen(penStyle, penWidth, colour);
    const CPen oldPen = dc->SelectObject(rendererPen);
    const CBrush oldBrush = dc->SelectObject(CBrush(colour));

    m_bPrintBlack = 1;
    const Env e = env();
    if (const CGraphHost* host = GetHost()) {
        // The left page margin in millimetres, taken as logical units.
        const float margin = host->GetPrintLeftMargin();
        // Overrides the left edge the caller chose: a margin of 25.4 puts it at 45. A margin of
        // practically zero leaves the edge as it was.
        if (margin > 0.01f) m_rcPlot.left = int(margin + 20.0f);
    }

    const PrintKind kind = printKind(*this);
    // Each kind is tested against the points it is drawn from, so an empty curve gets no bare
    // axes. The equivalent curve is not tested here.
    bool drawn = false;
    switch (kind) {
    case PrintKind::Qs: drawn = !m_vecQs.empty(); break;
    case PrintKind::SlgQ:
    case PrintKind::LgLg: drawn = !m_vecQsLoading.empty(); break;
    case PrintKind::Slgt:
    case PrintKind::St: drawn = !m_vecTimeSettle.empty(); break;
    case PrintKind::Qt: drawn = !m_vecQt.empty(); break;
    case PrintKind::Equiv: drawn = true; break;
    case PrintKind::None: break;
    }
    if (drawn) {
        const PrintLayout layout = printLayout();
        const bool timeChart = kind == PrintKind::Slgt || kind == PrintKind::St;
        // Must stay alive until the curves are drawn, so that axes, scale and curves share the
        // same zoom state. Time charts in the standard layout pass false.
        ZoomScope zoom(*this, !(timeChart && layout == kPrintStandard));

        const bool logLog = kind == PrintKind::LgLg;
        // Comes first because the tick methods divide up the axis length and division count it
        // sets.
        printAxisLengths(layout, logLog);
        drawFrame(dc, layout == kPrintUplift ? kUpward : layout == kPrintCentred ? kTwoSided : kDownward);
        // Ticks and captions: in the centred layout lower half, its caption, then the upper half.
        const auto ticks = [&](bool upper) {
            if (logLog) printLogTicks(dc, layout, upper);
            else printTicks(dc, layout, upper, e);
        };
        ticks(false);
        printCaptions(dc, layout, e, 0);
        if (layout == kPrintCentred) {
            ticks(true);
            printCaptions(dc, layout, e, 1);
        }
        printScale(dc);
        printCaptions(dc, layout, e, 2);
        printCurves(dc, layout, e, rendererPen);
    }

    // The old pen and brush go back after the last drawing, since the DC belongs to the caller.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    dc->Flush();
    return true;
}

// Sets the division count for logarithmic charts before the axis lengths are worked out from it.
// The change outlasts this method; PrintPage undoes it through its ScreenLayoutScope.
void CGraph::printAxisLengths(PrintLayout layout, bool logLog)
{
    if (logLog) {
        // One labelled division per decade of the displacement axis.
        const double decades = m_fSettleAxisMax > 0.0f ? std::log10(double(m_fSettleAxisMax)) : 0.0;
        // A maximum of 100 gives two decades and 50 gives one, as the fraction is dropped. Maxima
        // below 10, zero or not finite give one, which keeps later divisions valid and avoids
        // converting infinity to int.
        m_nDivY = std::max(1, std::isfinite(decades) ? int(decades) : 1);
    }
    axisLengths(layout == kPrintCentred || logLog);
}

// Draws five small steps per division and labels every fifth. The centred layout needs two calls,
// one for each half.
void CGraph::printTicks(CDC* dc, PrintLayout layout, bool upper, const Env& e)
{
    const int L = m_rcPlot.left, T = m_rcPlot.top, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const int n = std::max(1, m_nDivY);
    const int steps = 5 * n;
    const bool centred = layout == kPrintCentred;
    // Whole units: length 400 with four divisions gives 20 steps of 20, or of 10 in each centred
    // half. With length 410 the step stays 20 and the last tick stands 10 short of the axis end.
    const int step = m_nAxisLenY / (centred ? 2 * steps : steps);
    const float smax = m_fSettleAxisMax, smin = m_fSettleAxisMin;
    const char* format = m_nControlId == kQt ? "%.0f" : "%.1f";

    const CFont savedFont = dc->GetCurrentFont();
    SelectFont(dc, 0);
    const bool estimated = centred || layout == kPrintEquivalent;
    const int charWidth = estimated ? averageCharWidth(dc) : 0;
    // The upper half starts at 1 because the lower half has already drawn the tick on the middle
    // line.
    for (int i = upper ? 1 : 0; i <= steps; ++i) {
        int y = 0;
        switch (layout) {
        case kPrintUplift: y = B - step * i; break;
        case kPrintCentred: y = upper ? M - step * i : M + step * i; break;
        default: y = T + step * i; break;
        }
        const bool major = i % 5 == 0;
        SelectPen(dc, 0);
        dc->MoveTo(L, y);
        dc->LineTo(L - (major ? 5 : 3), y);
        if (!major) continue;
        // Each label reads the displacement a point at its tick has; elapsed time has no sign.
        float value = smin + float(i) * (smax - smin) / float(steps);
        // The reversed axis counts from the far end with the sign turned: in the same range tick 5
        // reads -40 + 10 = -30.
        if (!estimated && e.reversed) value = -smin - float(steps - i) * (smax - smin) / float(steps);
        if (m_nControlId == kQt) value = std::fabs(value);
        const QString label = cnum::qformat(format, double(value));
        // Right-aligns the label against the tick. The estimate takes the average character width,
        // so four characters of 7 start 33 left of the axis; the other layouts measure the text
        // and leave 10.
        const int x = estimated ? L - (int(label.size()) * charWidth + 5)
                                : L - dc->GetTextExtent(label).cx - 10;
        dc->TextOut(x, y - 8, label);
    }
    dc->SelectObject(savedFont);
}

// The logarithmic counterpart of printTicks: decades are equally long and the ticks inside them
// crowd towards their end.
void CGraph::printLogTicks(CDC* dc, PrintLayout layout, bool upper)
{
    const int L = m_rcPlot.left, T = m_rcPlot.top, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const int n = std::max(1, m_nDivY);
    // Kept as a fraction and cut once per tick, so rounding does not add up along the axis.
    const double perDecade = layout == kPrintCentred ? double(m_nAxisLenY) / (2.0 * n) : double(m_nAxisLenY) / n;

    const CFont savedFont = dc->GetCurrentFont();
    SelectFont(dc, 0);
    for (int i = upper ? 1 : 0; i <= 10 * n; ++i) {
        // Tick i stands for (i % 10 + 1) times ten to the power i / 10. With 200 units per decade,
        // tick 1 lies at log10(2) × 200 = 60 and tick 10 at 200. Tick 9 falls on that same spot,
        // being ten times the decade's start.
        const int d = truncInt((std::log10(double(i % 10 + 1)) + double(i / 10)) * perDecade);
        int y = 0;
        switch (layout) {
        case kPrintUplift: y = B - d; break;
        case kPrintCentred: y = upper ? M - d : M + d; break;
        default: y = T + d; break;
        }
        const bool major = i % 10 == 0;
        SelectPen(dc, 0);
        dc->MoveTo(L, y);
        dc->LineTo(L - (major ? 5 : 3), y);
        if (!major) continue;
        // Major ticks fall on whole decades, so the labels read 1, 10, 100.
        const QString label = cnum::qformat("%.0f", std::pow(10.0, double(i / 10)));
        dc->TextOut(L - dc->GetTextExtent(label).cx - 10, y - 8, label);
    }
    dc->SelectObject(savedFont);
}

// Step 0 is the vertical axis caption, step 1 its twin for the upper half of a centred chart, and
// step 2 the horizontal axis caption. The texts are gathered first and drawn in one loop at the
// end.
void CGraph::printCaptions(CDC* dc, PrintLayout layout, const Env& e, int step)
{
    const int L = m_rcPlot.left, T = m_rcPlot.top, R = m_rcPlot.right, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const PrintKind kind = printKind(*this);
    const bool kPa = e.kPa;
    std::vector<Caption> out;

    if (kind == PrintKind::Equiv) {
        if (step == 0) out.push_back({QStringLiteral("s(mm)"), 2, L - 20, B + 2});
        if (step == 2)
            out.push_back({kPa ? QStringLiteral("p(kPa)") : QStringLiteral("Q(kN)"), 2, R - 69,
                           m_nControlId == kSt ? M + 3 : T + 3});
    } else if (step < 2) {
        QString uplift, other;
        switch (kind) {
        case PrintKind::Qt: uplift = other = QStringLiteral("t(min)"); break;
        case PrintKind::LgLg: uplift = QStringLiteral("lgδ(mm)"); other = QStringLiteral("lgs(mm)"); break;
        default: uplift = QStringLiteral("δ(mm)"); other = QStringLiteral("s(mm)"); break;
        }
        const bool upperCaption = step == 1;
        // The caption stands at the end the axis grows towards: above the plot for uplift, below
        // it in the standard layout.
        if (layout == kPrintUplift) {
            out.push_back({uplift, 0, L - 20, T - 18});
        } else if (layout == kPrintStandard) {
            out.push_back({other, 0, L - 20, B + 2});
        } else if (kind == PrintKind::Qs) {
            // Built from three pieces so that the direction mark can sit lower and in another
            // font, like a subscript: 15 units below the letter at the bottom end, 7 at the top.
            if (!upperCaption) {
                out.push_back({QStringLiteral("s"), 2, L - 20, B + 2});
                out.push_back({QStringLiteral("下"), 0, L - 10, B + 17});
                out.push_back({QStringLiteral("(mm)"), 2, L, B + 2});
            } else {
                out.push_back({QStringLiteral("s"), 2, L - 20, T - 20});
                out.push_back({QStringLiteral("上"), 0, L - 10, T - 13});
                out.push_back({QStringLiteral("(mm)"), 2, L, T - 20});
            }
        } else {
            out.push_back({other, 0, L - 20, upperCaption ? T - 18 : B + 2});
        }
    } else {
        const bool up = layout == kPrintUplift, centred = layout == kPrintCentred;
        switch (kind) {
        case PrintKind::Qs:
        case PrintKind::Qt:
            // The caption follows the horizontal axis: above the bottom edge for uplift, just
            // under the middle line when centred, just under the top edge otherwise.
            out.push_back({up ? (kPa ? QStringLiteral("U(kPa)") : QStringLiteral("U(kN)"))
                              : (kPa ? QStringLiteral("p(kPa)") : QStringLiteral("Q(kN)")),
                           0, R - 69, up ? B - 18 : centred ? M + 3 : T + 1});
            break;
        case PrintKind::SlgQ:
        case PrintKind::LgLg:
            out.push_back({up ? (kPa ? QStringLiteral("lgU(kPa)") : QStringLiteral("lgU(kN)"))
                              : (kPa ? QStringLiteral("lgp(kPa)") : QStringLiteral("lgQ(kN)")),
                           0, R - 60, up ? B - 18 : centred ? M + 1 : T + 1});
            break;
        case PrintKind::Slgt:
        case PrintKind::St:
            out.push_back({kind == PrintKind::Slgt ? QStringLiteral("lgt(min)") : QStringLiteral("t(min)"), 0,
                           centred ? R - 69 : R - 70, up ? B - 18 : centred ? M + 1 : T + 1});
            break;
        default: break;
        }
    }
    for (const Caption& c : out) textOut(dc, c.font, c.x, c.y, c.text);
}

// Load axes with even spacing have their own label routine. The logarithmic charts share
// DrawXScale with kSt.
void CGraph::printScale(CDC* dc)
{
    switch (printKind(*this)) {
    case PrintKind::Qs:
    case PrintKind::Qt: DrawLoadLabels(dc, m_rcPlot); break;
    case PrintKind::SlgQ:
    case PrintKind::LgLg:
    case PrintKind::Slgt:
    case PrintKind::St: DrawXScale(dc, m_rcPlot, 0, FALSE, 0, 0); break;
    case PrintKind::Equiv: DrawEquivalentLoadLabels(dc, m_rcPlot); break;
    case PrintKind::None: break;
    }
}
