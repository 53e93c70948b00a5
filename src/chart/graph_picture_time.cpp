/*
 * Draws settlement against time, on a linear or logarithmic time axis, and time against load, into
 * m_dc. Both chart methods leave at once on an empty series, take the layout from FormOfFamily and
 * let timeFrame draw the axes and vertical scale before they add the horizontal scale and the
 * curves. drawTimeChart builds a point-to-pixel function and hands it to levelCurves, while drawQt
 * passes a Walk to curve. The current and next pixel live in g.m_ptCur and g.m_ptNext, so a point
 * must be stored there before its marker or label is drawn.
 */
#include "chart/graph_picture.h"

#include "platform/cnum.h"
#include "record/testrecord.h"

#include <cmath>

namespace {

constexpr int kCaptionInset = 20;
// A reading whose time within its level is not above this is a level's first reading (or
// one the time table no longer covers) and is not drawn.
constexpr double kMinTime = 0.01;

} // namespace

// Splits one series into load levels by its times alone. With times 0, 5, 15, 0, 5 the readings at
// 5 and 15 are joined; 15 is followed by 0, so it ends its level and gets a marker and the load
// label. Under dbjRule the times 5, 15, 30, 5 break after 30, because the difference to the next
// is -25.
template <typename Map>
void CGraphPicture::levelCurves(const std::vector<Dot_Struct>& series, bool dbjRule, const Map& map)
{
    const ReadingArray& data = g.m_pRecord->m_data;
    // The index into the series is also the reading index in m_data, since buildSeries adds one
    // point per reading from the first on.
    const auto levelLabel = [&](size_t i) {
        const float q = i < data.size() ? data[i].control : 0.0f;
        const QString text = m_env.kPa ? cnum::qformat("%.0f (kPa)", double(q / m_env.plateArea))
                                       : cnum::qformat("%.0f (kN)", double(q));
        caption(g.m_ptCur.x + 10, g.m_ptCur.y - 7, text);
    };
    const size_t n = series.size();
    for (size_t i = 0; i < n; ++i) {
        curvePen(1);
        const float t = series[i].x;
        int x = 0, y = 0;
        if (!map(t, series[i].y, x, y)) continue;
        g.m_ptCur = {x, y};
        if (i + 1 < n) {
            const float t2 = series[i + 1].x;
            // Under the DBJ15 rule a level's first reading already has a time: a level ends
            // where the time stops growing.
            const bool connected = dbjRule ? double(t2 - t) > kMinTime && double(t) > kMinTime
                                           : double(t) > kMinTime && double(t2) > kMinTime;
            if (connected) {
                int x2 = 0, y2 = 0;
                if (map(t2, series[i + 1].y, x2, y2)) {
                    g.m_ptNext = {x2, y2};
                    m_dc->MoveTo(g.m_ptCur);
                    m_dc->LineTo(g.m_ptNext);
                }
                // Reached even if the next point has no pixel: the marker stays, the line is left
                // out, and no label appears because the level goes on.
                marker(g.m_ptCur);
                continue;
            }
        }
        if (double(t) > kMinTime) {
            marker(g.m_ptCur);
            levelLabel(i);
        }
    }
}

void CGraphPicture::timeFrame(Form form, bool roundWidth, const char* format, const char* down,
                              const char* up)
{
    // At least one division, so a zero m_nDivY cannot give zero steps; 4 divisions give 20 steps,
    // or 40 in the middle form.
    const int N = std::max(1, g.m_nDivY);
    const int steps = form == kMiddle ? 10 * N : 5 * N;
    axes(form, overshoot());
    sizeDataArea(steps, roundWidth);
    if (form != kMiddle) {
        linearScale(form, kWhole, steps, format, true);
        verticalCaptions(form, down, up);
        return;
    }
    // Both halves first, then the caption at each end of the vertical axis.
    linearScale(form, kLowerHalf, steps, format, false);
    linearScale(form, kUpperHalf, steps, format, false);
    caption(m_plot.left - kCaptionInset, m_plot.bottom + 2, QString::fromUtf8(down));
    caption(m_plot.left - kCaptionInset, m_plot.top - 18, QString::fromUtf8(down));
}

void CGraphPicture::drawTimeChart(bool logarithmic)
{
    const std::vector<Dot_Struct>& series = g.m_vecTimeSettle;
    if (series.empty()) return;
    const Form form = FormOfFamily(g.m_nCurveFamily);
    timeFrame(form, form != kTopOrigin, "%.1f", "s(mm)", "δ(mm)");
    g.DrawXScale(m_dc, m_plot, 0, TRUE, 0, 0);
    horizontalCaption(form, logarithmic ? QStringLiteral("lgt(min)") : QStringLiteral("t(min)"), 1);

    // Read after timeFrame, which has called sizeDataArea by then.
    const float L = float(m_plot.left), W = float(g.m_nAxisLenX), H = float(g.m_nAxisLenY);
    const float lgMin = g.m_fLogTimeMin;
    const float lgRange = std::log10(g.m_fLoadAxisMax) - lgMin;
    const float tMax = g.m_fLoadAxisMax;
    const float min = g.m_fSettleAxisMin, span = g.SettleSpan();
    const bool reversed = m_env.reversed;
    const float bottomOfData = float(m_plot.top) + H;
    // Returns the mapping for one half. With L 50, W 600 and tMax 120, a time of 30 lands at x =
    // 200; on a logarithmic axis from lgMin 0 to 1000, a time of 10 lands at 50 + 600 / 3 = 250.
    const auto map = [&](bool upper) {
        return [&, upper](float t, float v, int& x, int& y) {
            const float X = logarithmic ? L + (std::log10(t) - lgMin) * W / lgRange : L + t * W / tMax;
            if (!toPixel(X, x)) return false;
            if (form != kMiddle) return settleY(v, form, false, reversed, y);
            if (!reversed) return settleY(v, form, upper, false, y);
            // Reversed self-balanced curves are measured from the bottom of the data area.
            const float d = (v - min) * H / span;
            return toPixel(upper ? bottomOfData - d : bottomOfData + d, y);
        };
    };
    // The middle form keeps the plain level rule even when dbj15 is set.
    levelCurves(series, form != kMiddle && m_env.dbj15, map(false));
    if (form == kMiddle && m_env.bothGroups) levelCurves(g.m_vecTimeSettle2, false, map(true));
}

void CGraphPicture::drawQt()
{
    const std::vector<Dot_Struct>& series = g.m_vecQt;
    if (series.empty()) return;
    const Form form = FormOfFamily(g.m_nCurveFamily);
    timeFrame(form, true, "%.0f", "t(min)", "t(min)");
    g.DrawLoadLabels(m_dc, m_plot);
    horizontalCaption(form, form == kBottomOrigin ? unitText("U(kN)", "U(kPa)")
                                                  : unitText("Q(kN)", "p(kPa)"), 3);
    Walk w;
    w.penLoads = &series;
    if (form != kMiddle) {
        // buildSeries stores negated total times when reversed, so the walk and its start point
        // must use the same sign.
        w.negative = m_env.reversed;
        m_dc->MoveTo(m_plot.left, settleBase(form, w.negative));
        curve(series, form, w);
        g.DrawMarks(m_dc, m_plot, FALSE);
        return;
    }
    m_dc->MoveTo(m_plot.left, m_mid);
    curve(series, form, w);
    // The same series is drawn a second time as the upper half, so the pen has to return to the
    // middle of the axis first.
    m_dc->MoveTo(m_plot.left, m_mid);
    w.upper = true;
    curve(series, form, w);
    g.DrawMarks(m_dc, m_plot, m_env.bothGroups ? TRUE : FALSE);
}
