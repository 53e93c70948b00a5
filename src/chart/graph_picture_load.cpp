/*
 * Draws the chart kinds that plot settlement against load, on linear or logarithmic axes. Each one
 * draws the axes, sizes the data area, adds the vertical scale, the load scale and the captions,
 * then moves to a start position and hands its points to curve, with a Walk holding the options.
 * In the middle form a second pass with upper set draws the record's balance points above the
 * middle line. The order matters, since scales and curves both use the axis lengths stored by
 * sizeDataArea.
 */
#include "chart/graph_picture.h"

#include "platform/cnum.h"
#include "record/testrecord.h"

#include <cmath>

namespace {

constexpr int kCaptionInset = 20;
constexpr int kCaptionFromRight = 69;

// The decades of the logarithmic settlement axis: at least one.
int decadeCount(float settleMax)
{
    // A maximum of 500 has a logarithm of about 2.7 and gives 2 decades; 8 gives 1, and so does 0,
    // whose logarithm is not finite.
    const double lg = std::log10(double(settleMax));
    return std::isfinite(lg) && lg >= 1.0 ? int(std::trunc(lg)) : 1;
}

} // namespace

// Lines run from the device's current position, so the caller must move to the start first. A
// point without a place on either axis is passed over, and the next drawn segment joins its
// neighbours directly.
void CGraphPicture::curve(const std::vector<Dot_Struct>& series, Form form, const Walk& w)
{
    const int H = g.m_nAxisLenY;
    const float lgMax = std::log10(g.m_fSettleAxisMax);
    for (size_t i = 0; i < series.size(); ++i) {
        if (w.penLoads) segmentPen(*w.penLoads, i);
        else curvePen(1);
        const Dot_Struct& p = series[i];
        int x = 0, y = 0;
        if (w.logSettle) {
            const float s = std::fabs(p.y);
            // Below 1 mm a displacement has no place on the decades; an axis of at most
            // 1 mm has no decade at all.
            if (s < 1.0f || !(lgMax > 0.0f)) continue;
            // The sign is dropped, and the middle form gives each direction half the height. With
            // a maximum of 100 and a height of 500, a settlement of 10 lies 250 pixels from the
            // base, or 125 in the middle form.
            const float e = std::log10(s) * float(H) / lgMax;
            const float base = float(settleBase(form, false));
            float v = w.upper ? base - e / 2.0f : base + e / 2.0f;
            if (form == kTopOrigin) v = base + e;
            else if (form == kBottomOrigin) v = base - e;
            if (!toPixel(v, y)) continue;
        } else if (!settleY(p.y, form, w.upper, w.negative, y)) {
            continue;
        }
        if (!loadX(p.x, w.logarithmic, x)) continue;
        // Replaces the caller's start position with the curve-start value on the vertical axis.
        // This happens only once the first point is known to have a place; otherwise the caller's
        // position stands.
        if (i == 0 && w.startPoint) {
            int y0 = 0;
            if (settleY(curveStart(), form, false, w.negative, y0)) m_dc->MoveTo(m_plot.left, y0);
        }
        plot(x, y);
    }
}

void CGraphPicture::verticalCaptions(Form form, const char* down, const char* up)
{
    const int x = m_plot.left - kCaptionInset;
    // The caption stands at the arrow end of the vertical axis: above the plot when the axis
    // points up, below it otherwise.
    if (form == kBottomOrigin) caption(x, m_plot.top - 18, QString::fromUtf8(up));
    else caption(x, m_plot.bottom + 2, QString::fromUtf8(down));
}

void CGraphPicture::horizontalCaption(Form form, const QString& text, int middleOffset)
{
    const int x = m_plot.right - kCaptionFromRight;
    switch (form) {
    case kTopOrigin: caption(x, m_plot.top + 1, text); break;
    case kBottomOrigin: caption(x, m_plot.bottom - 18, text); break;
    case kMiddle: caption(x, m_mid + middleOffset, text); break;
    }
}

void CGraphPicture::middleScale(int stepCount, const char* format, const QString& text)
{
    const int x = m_plot.left - kCaptionInset;
    // stepCount covers both halves together, so the same value must have gone to sizeDataArea.
    linearScale(kMiddle, kLowerHalf, stepCount, format, false);
    caption(x, m_plot.bottom + 2, text);
    linearScale(kMiddle, kUpperHalf, stepCount, format, false);
    caption(x, m_plot.top - 18, text);
}

void CGraphPicture::drawQs()
{
    const std::vector<Dot_Struct>& levels = g.m_vecQs;
    // No levels means no axes either; the picture then shows just the title that Draw has already
    // written.
    if (levels.empty()) return;
    const Form form = FormOfFamily(g.m_nCurveFamily);
    const int N = std::max(1, g.m_nDivY);
    axes(form, overshoot());
    Walk w;
    w.penLoads = &levels;
    if (form != kMiddle) {
        // Five ticks per division: 3 divisions make 15 steps here, and 30 in the middle form
        // below, 15 for each half.
        sizeDataArea(5 * N, true);
        linearScale(form, kWhole, 5 * N, "%.1f", true);
        verticalCaptions(form, "s(mm)", "δ(mm)");
        g.DrawLoadLabels(m_dc, m_plot);
        horizontalCaption(form, form == kTopOrigin ? unitText("Q(kN)", "p(kPa)")
                                                   : unitText("U(kN)", "U(kPa)"), 0);
        w.negative = m_env.reversed;
        w.startPoint = true;
        // Zero lies at the near edge, or at the far edge of the data area when signs are reversed.
        // It remains the start if curve finds no place for the curve-start value.
        m_dc->MoveTo(m_plot.left, settleBase(form, w.negative));
        curve(levels, form, w);
        g.DrawMarks(m_dc, m_plot, FALSE);
        return;
    }
    sizeDataArea(10 * N, true);
    middleScale(10 * N, "%.1f", QStringLiteral("s(mm)"));
    g.DrawLoadLabels(m_dc, m_plot);
    horizontalCaption(form, unitText("Q(kN)", "p(kPa)"), 3);
    m_dc->MoveTo(m_plot.left, m_mid);
    curve(levels, form, w);
    // The upper curve takes its pens from the levels of the same index.
    m_dc->MoveTo(m_plot.left, m_mid);
    w.upper = true;
    curve(g.m_pRecord->m_balancePoints, form, w);
    g.DrawMarks(m_dc, m_plot, m_env.bothGroups ? TRUE : FALSE);
}

void CGraphPicture::drawSlgQ()
{
    const std::vector<Dot_Struct>& loading = g.m_vecQsLoading;
    if (loading.empty()) return;
    const Form form = FormOfFamily(g.m_nCurveFamily);
    const int N = std::max(1, g.m_nDivY);
    axes(form, overshoot());
    // Without penLoads every segment is drawn with pen 1, as this series is not checked for
    // unloading.
    Walk w;
    w.logarithmic = true;
    if (form != kMiddle) {
        sizeDataArea(5 * N, true);
        linearScale(form, kWhole, 5 * N, "%.1f", true);
        verticalCaptions(form, "s(mm)", "δ(mm)");
        g.DrawXScale(m_dc, m_plot, 0, TRUE, 0, 0);
        horizontalCaption(form, form == kTopOrigin ? unitText("lgQ(kN)", "lgp(kPa)")
                                                   : unitText("lgU(kN)", "lgU(kPa)"), 0);
        w.negative = m_env.reversed;
        m_dc->MoveTo(m_plot.left, settleBase(form, w.negative));
        // An uplift curve whose first level has no load starts at the origin without it.
        if (form == kBottomOrigin && double(loading[0].x) < 0.001) {
            // The first point is dropped because loadX would put its zero load on the vertical
            // axis and draw a marker there. startPoint is still false, so the line leaves from the
            // position set above. With a single level the copy is empty and no curve is drawn.
            curve(std::vector<Dot_Struct>(loading.begin() + 1, loading.end()), form, w);
            return;
        }
        w.startPoint = true;
        curve(loading, form, w);
        return;
    }
    sizeDataArea(10 * N, true);
    middleScale(10 * N, "%.1f", QStringLiteral("s(mm)"));
    g.DrawXScale(m_dc, m_plot, 0, TRUE, 0, 0);
    horizontalCaption(form, unitText("LgQ(kN)", "lgp(kPa)"), 1);
    m_dc->MoveTo(m_plot.left, m_mid);
    curve(loading, form, w);
    // The upward curve ends before the first level whose upward displacement is still zero.
    const std::vector<Dot_Struct>& balance = g.m_pRecord->m_balancePoints;
    std::vector<Dot_Struct> upper;
    for (size_t i = 0; i < loading.size() && i < balance.size(); ++i) {
        // Stops at the first zero instead of skipping it: upward values 0.5, 1.2, 0, 2 give a
        // curve of two points. The loop also ends with the shorter of the two series.
        if (std::fabs(double(balance[i].y)) <= 0.00001) break;
        upper.push_back(balance[i]);
    }
    m_dc->MoveTo(m_plot.left, m_mid);
    w.upper = true;
    curve(upper, form, w);
}

void CGraphPicture::drawLgQLgs()
{
    const std::vector<Dot_Struct>& loading = g.m_vecQsLoading;
    if (loading.empty()) return;
    const Form form = FormOfFamily(g.m_nCurveFamily);
    const int D = decadeCount(g.m_fSettleAxisMax);
    // Replaces the chart's vertical division count with the number of decades, so code that reads
    // it after this point sees the decades.
    g.m_nDivY = D;
    axes(form, overshoot());
    sizeDataArea(10 * D, true);

    // Decade ticks placed by the same mapping as the curve, log10(s) against log10(max), so
    // that the labels read true also when the maximum is no power of ten.
    const int H = g.m_nAxisLenY;
    const double lgMax = std::log10(double(g.m_fSettleAxisMax));
    // The true logarithm, not the whole decades, fills the axis. With a maximum of 500 and a
    // height of 540, the last tick stands for 100 and lies at 400 pixels; the rest of the axis has
    // no ticks.
    const double full = std::isfinite(lgMax) && lgMax > 0.0 ? lgMax : double(D);
    const auto decades = [&](Run run) {
        const double half = form == kMiddle ? 2.0 : 1.0;
        for (int i = run == kUpperHalf ? 1 : 0; i <= 10 * D; ++i) {
            // Tick i stands for (i % 10 + 1) times ten to the power i / 10, in integer division. i
            // = 12 is 30, with a logarithm of 1.477; for a maximum of 500 and a height of 540 in a
            // one-sided form it lies at 295 pixels. i = 9 falls on the same place as the labelled
            // tick i = 10.
            const double v = double(i / 10) + std::log10(double(i % 10 + 1));
            const int offset = int(std::trunc(v * H / (half * full)));
            int y = 0;
            if (run == kLowerHalf) y = m_mid + offset;
            else if (run == kUpperHalf) y = m_mid - offset;
            else y = form == kBottomOrigin ? m_plot.bottom - offset : m_plot.top + offset;
            const bool major = i % 10 == 0;
            tick(y, major, major ? cnum::qformat("%.0f", std::pow(10.0, i / 10)) : QString());
        }
    };
    const int x = m_plot.left - kCaptionInset;
    if (form != kMiddle) {
        decades(kWhole);
        verticalCaptions(form, "lgs(mm)", "lgδ(mm)");
    } else {
        decades(kLowerHalf);
        caption(x, m_plot.bottom + 2, QStringLiteral("lgs(mm)"));
        decades(kUpperHalf);
        caption(x, m_plot.top - 18, QStringLiteral("lgs(mm)"));
    }
    g.DrawXScale(m_dc, m_plot, 0, TRUE, 0, 0);
    if (form == kMiddle) horizontalCaption(form, unitText("LgQ(kN)", "lgp(kPa)"), 1);
    else horizontalCaption(form, form == kTopOrigin ? unitText("lgQ(kN)", "lgp(kPa)")
                                                    : unitText("lgU(kN)", "lgU(kPa)"), 0);

    Walk w;
    w.logarithmic = true;
    w.logSettle = true;
    m_dc->MoveTo(m_plot.left, settleBase(form, false));
    // Neither the unloading pens nor a start value are used here: the line leaves from the base,
    // and curve passes over settlements below 1 mm.
    curve(loading, form, w);
    if (form != kMiddle) return;
    const std::vector<Dot_Struct>& balance = g.m_pRecord->m_balancePoints;
    // Limits the upper curve to the number of loading levels. Small displacements need no cut
    // here, since curve leaves them out on the logarithmic axis.
    const size_t n = std::min(loading.size(), balance.size());
    m_dc->MoveTo(m_plot.left, m_mid);
    w.upper = true;
    curve(std::vector<Dot_Struct>(balance.begin(), balance.begin() + long(n)), form, w);
}

void CGraphPicture::drawEquivalentQs()
{
    const int N = std::max(1, g.m_nDivY);
    // The top origin is fixed whatever the curve family, and the scale ignores reversed signs, in
    // step with the Walk below, which leaves negative unset.
    axes(kTopOrigin, -10);
    sizeDataArea(5 * N, true);
    linearScale(kTopOrigin, kWhole, 5 * N, "%.1f", false);
    caption(m_plot.left - kCaptionInset, m_plot.bottom + 2, QStringLiteral("s(mm)"));
    g.DrawEquivalentLoadLabels(m_dc, m_plot);
    caption(m_plot.right - kCaptionFromRight, m_plot.top + 3, unitText("Q(kN)", "p(kPa)"));
    m_dc->MoveTo(m_plot.left, m_plot.top);
    Walk w;
    // The series supplies its own loads for the pen rule. If it is empty, the axes and scale are
    // still drawn, without a curve.
    w.penLoads = &g.m_vecEquivQs;
    curve(g.m_vecEquivQs, kTopOrigin, w);
}
