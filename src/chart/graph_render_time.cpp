/*
 * Draws displacement against time, with the time axis either logarithmic or linear. Both renderers
 * follow the same path: they draw the frame and axes, build a function that turns a time and a
 * displacement into a pixel, and hand it to levelWalk, which joins the readings of each load level
 * and writes the load at its end. The time half of that function goes through a small table,
 * because the same times recur in level after level. The current and next pixel are kept in the
 * chart's own members, so walks on one chart have to run one after the other.
 */
#include "chart/graph.h"

#include "platform/cnum.h"
#include "record/testrecord.h"

#include <array>
#include <bit>
#include <cmath>
#include <utility>

namespace {

int truncInt(double v) { return int(std::trunc(v)); }
bool pixelOk(double v) { return std::isfinite(v) && std::fabs(v) < 1e7; }

// The pixel columns of the times of a test's readings: thousands of readings are taken at a
// few hundred scheduled times, so each time's column is worked out once and kept in a small
// table by the time's bits.
template <typename Column>
class TimeColumns {
public:
    explicit TimeColumns(Column column) : m_column(column)
    {
        m_keys.fill(kNoTime);
        m_ok.fill(false);  // the NaN of kNoTime's bits has no column either
        m_columns.fill(0);
    }
    bool operator()(float t, int& x)
    {
        // Keyed by the exact bits, so no tolerance is involved: two times that differ in the last
        // bit are two entries.
        const quint32 bits = std::bit_cast<quint32>(t);
        // The multiplication spreads the bits and the shift keeps the top 10, giving a slot from 0
        // to 1023.
        const size_t slot = size_t((quint64(bits) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
        // Two times that share a slot evict each other. That costs a new calculation but cannot
        // give a wrong column, because the whole key is compared.
        if (m_keys[slot] != bits) {
            m_keys[slot] = bits;
            m_ok[slot] = m_column(t, m_columns[slot]);
        }
        // x is written even when the result is false and may then be a column left by another
        // time, so callers must test the result first.
        x = m_columns[slot];
        return m_ok[slot];
    }

private:
    static constexpr int kSlotBits = 10;
    static constexpr quint32 kNoTime = 0xFFFFFFFFu;
    Column m_column;
    std::array<quint32, 1 << kSlotBits> m_keys;
    std::array<bool, 1 << kSlotBits> m_ok;
    std::array<int, 1 << kSlotBits> m_columns;
};

} // namespace

// Draws one curve as separate runs, one for each load level. A time of 0.01 or less separates the
// runs and is not drawn itself. Each reading that has a successor in its run draws the line to it
// and then its own marker, so the marker covers both the line that arrives and the line that
// leaves. A reading without a drawable successor gets its marker and the load label. series must
// be in step with the record's readings, since the label looks up the load by the same index.
template <typename Map>
void CGraph::levelWalk(CDC* dc, const std::vector<Dot_Struct>& series, bool dbjRule, const Map& map,
                       const Env& e)
{
    const size_t n = series.size();
    const ReadingArray& data = m_pRecord->m_data;
    const auto label = [&](size_t i, CPoint p) {
        // A point past the end of the readings is labelled with load 0. In kPa mode the load is
        // divided by the plate area: 500 kN on an area of 2 reads 250 (kPa).
        const float q = i < data.size() ? data[i].control : 0.0f;
        const QString text = e.kPa ? cnum::qformat("%.0f (kPa)", double(q / e.plateArea))
                                   : cnum::qformat("%.0f (kN)", double(q));
        textOut(dc, 0, p.x + 10, p.y - 7, text);
    };
    bool mappedAhead = false;  // the pixel of reading i is already known from step i - 1
    CPoint ahead;
    WalkPen walkPen(*this, dc);
    for (size_t i = 0; i < n; ++i) {
        // The flag is cleared on every step, so a pixel worked out ahead serves the very next
        // reading and no later one.
        const bool known = std::exchange(mappedAhead, false);
        const float t = series[i].x;
        if (!(t > 0.01f)) continue;  // the first reading of a level, or beyond the 500 slots
        int x = ahead.x, y = ahead.y;
        if (!known && !map(t, series[i].y, x, y)) continue;
        m_ptCur = {x, y};
        walkPen.select(1);
        if (i + 1 < n) {
            const float t2 = series[i + 1].x;
            // Under dbjRule the time must also grow: a step from 30 to 5 ends the run there, while
            // the other rule joins the two. Either way a joined reading has a time above 0.01, so
            // the next step does not skip it and can use the pixel kept in ahead.
            const bool joined = dbjRule ? (t2 - t > 0.01f) : (t2 > 0.01f);
            int x2 = 0, y2 = 0;
            if (joined && map(t2, series[i + 1].y, x2, y2)) {
                mappedAhead = true;
                ahead = {x2, y2};
                // The next reading on the same pixel draws this marker again, after any line.
                if (ahead == m_ptCur) continue;
                m_ptNext = {x2, y2};
                dc->MoveTo(m_ptCur);
                dc->LineTo(m_ptNext);
                walkPen.marker(m_ptCur);
                continue;
            }
        }
        // Reached by the last reading of a run, and also when the next one has no valid pixel.
        walkPen.marker(m_ptCur);
        label(i, m_ptCur);
    }
}

// The displacement ladders and captions of a time chart, and its time scale with caption.
void CGraph::drawTimeAxes(CDC* dc, Frame frame, const QString& timeCaption)
{
    const int L = m_rcPlot.left, T = m_rcPlot.top, R = m_rcPlot.right, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    if (frame == kDownward) {
        drawLadder(dc, kDownLadder, kOneSided, "%.1f");
        textOut(dc, 0, L - 20, B + 2, QStringLiteral("s(mm)"));
        DrawXScale(dc, m_rcPlot, 1, 1, 0x00FF00, 0);
        textOut(dc, 0, R - 69, T + 1, timeCaption);
    } else if (frame == kUpward) {
        drawLadder(dc, kUpLadder, kOneSided, "%.1f");
        textOut(dc, 0, L - 20, T - 18, QStringLiteral("δ(mm)"));
        DrawXScale(dc, m_rcPlot, 1, 1, 0x00FF00, 0);
        textOut(dc, 0, R - 69, B - 18, timeCaption);
    } else {
        // Both halves measure from the middle line, so one time scale serves them and its caption
        // sits just below that line.
        drawLadder(dc, kLowerHalf, kRange, "%.1f");
        textOut(dc, 0, L - 20, B + 2, QStringLiteral("s(mm)"));
        drawLadder(dc, kUpperHalf, kRange, "%.1f");
        textOut(dc, 0, L - 20, T - 18, QStringLiteral("s(mm)"));
        DrawXScale(dc, m_rcPlot, 1, 1, 0x00FF00, 0);
        textOut(dc, 0, R - 69, M + 1, timeCaption);
    }
}

void CGraph::renderSlgt(CDC* dc, const Env& e)
{
    if (m_vecTimeSettle.empty()) return;
    const int L = m_rcPlot.left, T = m_rcPlot.top, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const int family = m_nCurveFamily;
    const Frame frame = family == 1 ? kUpward : (family == 2 ? kTwoSided : kDownward);
    drawFrame(dc, frame);
    ZoomScope zoom(*this, family == 1 || family == 2);
    axisLengths(frame == kTwoSided, frame != kDownward);

    drawTimeAxes(dc, frame, QStringLiteral("lgt(min)"));

    // The axis lengths are copied here and in the table's function below, so whatever changes them
    // has to run before this point.
    const float Ly = float(m_nAxisLenY), S = SettleSpan(), min = m_fSettleAxisMin;
    const float logMin = m_fLogTimeMin;
    const float logRange = std::log10(m_fLoadAxisMax) - logMin;
    const bool reversed = e.reversed;
    // Example: with logMin 0 and an axis maximum of 1000, t = 100 lies at two thirds of the
    // length. levelWalk passes times above 0.01 only, so the logarithm never meets zero or a
    // negative number. Without a positive range no time has a column and no curve appears.
    TimeColumns columns([L, logMin, logRange, lenX = float(m_nAxisLenX)](float t, int& x) {
        if (!(logRange > 0.0f)) return false;
        const float X = float(L) + (std::log10(t) - logMin) * lenX / logRange;
        if (!pixelOk(X)) return false;
        x = truncInt(X);
        return true;
    });
    // The mappers copy this pointer rather than the table, which is about 9 KB and has to stay
    // writable. They must therefore not outlive columns.
    auto* const column = &columns;
    // upper: the upward curve of the self-balanced layout.
    const auto mapper = [&](bool upper) {
        // Captured by value, because upper is a parameter that is gone once mapper returns.
        return [=](float t, float v, int& x, int& y) {
            int X = 0;
            if (!(*column)(t, X)) return false;
            const float d = v - min;
            float Y;
            // With Ly = 400, S = 40 and min = 0, a displacement of 10 lies 100 pixels below T. In
            // the reversed case the zero is at T + Ly, and -10 lies 100 pixels above it.
            if (frame == kDownward) Y = reversed ? float(T) + Ly + d * Ly / S : float(T) + d * Ly / S;
            else if (frame == kUpward) Y = reversed ? float(B) - Ly - d * Ly / S : float(B) - d * Ly / S;
            else if (!upper) Y = reversed ? float(T) + Ly + d * Ly / S : float(M) + d * Ly / (2 * S);
            else Y = reversed ? float(T) + Ly - d * Ly / S : float(M) - d * Ly / (2 * S);
            // A span S of zero makes the quotient infinite or NaN; it is stopped here, before the
            // conversion to int.
            if (!pixelOk(Y)) return false;
            x = X;
            y = truncInt(Y);
            return true;
        };
    };

    if (frame != kTwoSided) {
        levelWalk(dc, m_vecTimeSettle, e.dbj15, mapper(false), e);
        return;
    }
    const int h = m_style.m_nTitleFontSize;
    const int W2 = m_rcPlot.Width() / 2;
    const int kinds[] = {2, 0, 2};
    const int xs[] = {W2, W2 + h / 2, W2 + h};
    if (downwardCurveWanted(e, false)) {
        levelWalk(dc, m_vecTimeSettle, false, mapper(false), e);
        const QString parts[] = {QStringLiteral("s"), QStringLiteral("下"), QStringLiteral("-lgt曲线")};
        // The middle part is set lower as a subscript: with h = 12 it starts 6 pixels to the right
        // and 8 pixels down.
        const int ys[] = {B, B + (2 * h) / 3, B};
        legend(dc, parts, kinds, xs, ys, 3);
    }
    if (upwardCurveWanted(e, false)) {
        // A channel from 0 to 15 has its points in m_vecTimeSettle for both directions; otherwise
        // the upward curve has a series of its own.
        const bool mean = m_nChannel < 0 || m_nChannel > 15;
        levelWalk(dc, mean ? m_vecTimeSettle2 : m_vecTimeSettle, false, mapper(true), e);
        const QString parts[] = {QStringLiteral("s"), QStringLiteral("上"), QStringLiteral("-lgt曲线")};
        const int ys[] = {T - h, T - (2 * h) / 3, T - h};
        legend(dc, parts, kinds, xs, ys, 3);
    }
}

void CGraph::renderSt(CDC* dc, const Env& e)
{
    if (m_vecTimeSettle.empty()) return;
    const int L = m_rcPlot.left, T = m_rcPlot.top, B = m_rcPlot.bottom;
    const int M = T + m_rcPlot.Height() / 2;
    const int family = m_nCurveFamily;
    const Frame frame = family == 1 ? kUpward : (family == 2 ? kTwoSided : kDownward);
    drawFrame(dc, frame);
    ZoomScope zoom(*this, family == 1 || family == 2);
    axisLengths(frame == kTwoSided, frame != kDownward);

    drawTimeAxes(dc, frame, QStringLiteral("t(min)"));

    const float Ly = float(m_nAxisLenY), S = SettleSpan(), min = m_fSettleAxisMin;
    const float tmax = m_fLoadAxisMax;
    const bool reversed = e.reversed;
    // Linear in time. After a full fit tmax is the longest time plus 30, so the curve stops short
    // of the axis end: t = 300 with tmax = 330 and a length of 440 lands at 400.
    TimeColumns columns([L, tmax, lenX = float(m_nAxisLenX)](float t, int& x) {
        if (tmax == 0.0f) return false;
        const float X = float(L) + t * lenX / tmax;
        if (!pixelOk(X)) return false;
        x = truncInt(X);
        return true;
    });
    auto* const column = &columns;
    const auto mapper = [&](bool upper) {
        return [=](float t, float v, int& x, int& y) {
            int X = 0;
            if (!(*column)(t, X)) return false;
            const float d = v - min;
            float Y;
            if (frame == kDownward) Y = reversed ? float(T) + Ly + d * Ly / S : float(T) + d * Ly / S;
            else if (frame == kUpward) Y = reversed ? float(B) - Ly - d * Ly / S : float(B) - d * Ly / S;
            else if (!upper) Y = reversed ? float(T) + Ly + d * Ly / S : float(M) + d * Ly / (2 * S);
            else Y = reversed ? float(T) + Ly - d * Ly / S : float(M) - d * Ly / (2 * S);
            if (!pixelOk(Y)) return false;
            x = X;
            y = truncInt(Y);
            return true;
        };
    };
    if (frame != kTwoSided) {
        levelWalk(dc, m_vecTimeSettle, e.dbj15, mapper(false), e);
        return;
    }
    if (downwardCurveWanted(e, false)) levelWalk(dc, m_vecTimeSettle, false, mapper(false), e);
    if (upwardCurveWanted(e, false)) {
        const bool mean = m_nChannel < 0 || m_nChannel > 15;
        levelWalk(dc, mean ? m_vecTimeSettle2 : m_vecTimeSettle, false, mapper(true), e);
    }
}
