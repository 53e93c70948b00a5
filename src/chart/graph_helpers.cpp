/*
 * Supplies the charts' pens, fonts, brushes and titles, and draws the grid, the horizontal scale
 * with its labels, and the marks. The Select functions build an object from m_style in a work
 * member and select it into the device. m_nCurveFamily fixes where the load or time axis lies: at
 * the bottom for 1, halfway down for 2, otherwise at the top. Label and mark positions are worked
 * out in double and checked for finite, moderate size before they are cut to whole pixels.
 */
#include "chart/graph.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/gdi/screencaps.h"
#include "record/testrecord.h"

#include <cmath>
#include <algorithm>
#include <bit>
#include <ranges>
#include <utility>

namespace {

constexpr COLORREF kBlack = 0;
constexpr COLORREF kLightGrey = 0xC0C0C0;

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. The value must fit an int, which is why callers
// with open-ended input test it against 1e7 first.
int truncInt(double v) { return int(std::trunc(v)); }

// Selected ahead of SelectFont, mostly to get the device's present font back from SelectObject for
// restoring later. It stays in force where SelectFont selects nothing.
CFont temporaryArial() { return CFont(QStringLiteral("Arial"), 14, FW_NORMAL); }

// The distinct values of a series in the order they first come, equal as floats compare
// (0.0 and -0.0 are one value; a NaN equals nothing, so each is kept). A rising series needs
// no look-up; any other goes through an open-addressing table of the values' bits.
class DistinctValues {
public:
    // The reservation is capped, so a very long series with few distinct values does not claim
    // memory for its full length.
    explicit DistinctValues(size_t expected) { m_values.reserve(std::min<size_t>(expected, 4096)); }

    void add(float v)
    {
        // While the series rises, the last kept value is the largest, so one comparison settles
        // whether v is new. The first smaller value ends this: all values kept so far enter the
        // table, and v is looked up there. For 1, 2, 2, 3, 2 the kept values are 1, 2, 3; the
        // second 2 is caught by the comparison and the third by the table.
        if (m_rising) {
            if (m_values.empty() || v > m_values.back()) {
                m_values.push_back(v);
                return;
            }
            if (v == m_values.back()) return;
            m_rising = false;
            for (float known : m_values) insertKey(known);
        }
        // A NaN goes past the table, which would take two NaNs with the same bits for one value.
        if (std::isnan(v) || insertKey(v)) m_values.push_back(v);
    }
    bool contains(float v) const
    {
        // Only a rising list is sorted and fit for a binary search; otherwise the values stand in
        // order of arrival and are scanned.
        if (m_rising) return std::binary_search(m_values.begin(), m_values.end(), v);
        return std::find(m_values.begin(), m_values.end(), v) != m_values.end();
    }
    // Appending through this reference bypasses the duplicate check, so a caller has to ask
    // contains() first.
    std::vector<float>& values() { return m_values; }

private:
    static constexpr quint32 kEmpty = 0xFFFFFFFFu;  // a NaN's bits: never a key
    // 0.0 and -0.0 compare equal but differ in their bits, so both are given key 0.
    static quint32 keyOf(float v) { return v == 0.0f ? 0u : std::bit_cast<quint32>(v); }
    // Takes the top bits of the product as the index: with 1024 slots m_shift is 54, leaving 10
    // bits, 0 to 1023.
    size_t slotOf(quint32 key) const { return size_t((quint64(key) * 0x9E3779B97F4A7C15ull) >> m_shift); }

    // True when the value was not there yet.
    bool insertKey(float v)
    {
        // Keeps the table at most half full, so the probe below is bound to meet an empty slot and
        // end. In 1024 slots the 513th key triggers growth, as 2 * 513 exceeds 1024. The first
        // insertion grows too, before slotOf could shift by the initial 64.
        if (2 * (m_count + 1) > m_slots.size()) grow();
        const quint32 key = keyOf(v);
        const size_t mask = m_slots.size() - 1;
        // Collisions move on to the next slot, and the mask wraps the index round; this needs a
        // slot count that is a power of two.
        for (size_t i = slotOf(key);; i = (i + 1) & mask) {
            if (m_slots[i] == key) return false;
            if (m_slots[i] == kEmpty) {
                m_slots[i] = key;
                ++m_count;
                return true;
            }
        }
    }
    void grow()
    {
        const std::vector<quint32> old = std::exchange(m_slots, {});
        // Starting at 1024 and doubling keeps the size a power of two, which the mask and m_shift
        // rely on.
        m_slots.assign(old.empty() ? 1024 : 2 * old.size(), kEmpty);
        m_shift = 64 - std::countr_zero(m_slots.size());
        // insertKey counts every key again. The doubled table is at most a quarter full at the
        // end, so these insertions do not grow it once more.
        m_count = 0;
        for (quint32 key : old)
            if (key != kEmpty) insertKey(std::bit_cast<float>(key));
    }

    std::vector<float> m_values;
    bool m_rising = true;
    std::vector<quint32> m_slots;
    size_t m_count = 0;
    int m_shift = 64;
};

} // namespace

double CGraph::pixelsPerMm() const { return screencaps::pixelsPerMm(); }

// Selects the pen for one kind of line. Without a parent it selects nothing and returns FALSE; an
// unknown kind also leaves the device's pen alone but returns TRUE.
BOOL CGraph::SelectPen(CDC* dc, int kind, int)
{
    if (parentWidget() == nullptr) return FALSE;
    const double ppmm = pixelsPerMm();
    // Widths in millimetres are cut to whole pixels: 0.4 mm at 4 pixels per mm is 1.6, drawn as 1.
    const auto px = [ppmm](float mm) { return truncInt(double(mm) * ppmm); };
    const PrintStyle& s = m_style;
    switch (kind) {
    case 0: m_penWork = CPen(PS_SOLID, px(s.m_fAxisWidth), s.m_crAxis); break;
    case 1: m_penWork = CPen(s.m_nLoadLineKind, px(s.m_fLoadLineWidth), s.m_crLoadLine); break;
    case 2: m_penWork = CPen(s.m_nUnloadLineKind, px(s.m_fUnloadLineWidth), s.m_crUnloadLine); break;
    case 3: m_penWork = CPen(PS_SOLID, 1, s.m_crPointFill); break;
    case 4: m_penWork = CPen(s.m_nMarkLineKind, px(s.m_fMarkLineWidth), s.m_crMarkLine); break;
    case 5: m_penWork = CPen(PS_DOT, 1, s.m_crAxis); break;
    default: return TRUE;
    }
    // In black printing the grid pen (kind 5) turns light grey, so that the grid stays distinct
    // from the curves and axes.
    if (m_bPrintBlack) m_penWork.color = kind == 5 ? kLightGrey : kBlack;
    dc->SelectObject(m_penWork);
    return TRUE;
}

// Selects the font for one kind of text and, except for the head font (kind 1), sets the text
// colour with it. Callers set their own colour before this call, so that colour lasts only where
// no colour is set here.
BOOL CGraph::SelectFont(CDC* dc, int kind, int)
{
    if (parentWidget() == nullptr) return FALSE;
    const PrintStyle& s = m_style;
    bool setsColour = true;
    COLORREF colour = 0;
    switch (kind) {
    case 0: m_fontWork = CFont(s.m_strScaleFont, s.m_nScaleFontSize, 600); colour = s.m_crScale; break;
    case 1: m_fontWork = CFont(s.m_strHeadFont, s.m_nHeadFontSize, 400); setsColour = false; break;
    case 2: m_fontWork = CFont(s.m_strTitleFont, s.m_nTitleFontSize, 600); colour = s.m_crTitle; break;
    case 4: m_fontWork = CFont(s.m_strMarkFont, s.m_nMarkFontSize, 600); colour = s.m_crMarkText; break;
    default: return TRUE;
    }
    m_fontWork.charSet = ANSI_CHARSET;
    if (setsColour) dc->SetTextColor(m_bPrintBlack ? kBlack : colour);
    dc->SelectObject(m_fontWork);
    return TRUE;
}

// Only kind 0 selects a brush: a filled one for solid points, or the hollow one so that what lies
// beneath a point shows through.
BOOL CGraph::SelectBrush(CDC* dc, int kind, int)
{
    if (parentWidget() == nullptr) return FALSE;
    if (kind != 0) return TRUE;
    if (m_style.m_bFilledPoints) {
        m_brushWork = CBrush(m_bPrintBlack ? kBlack : m_style.m_crPointFill);
        dc->SelectObject(m_brushWork);
    } else {
        dc->SelectObject(CBrush::Hollow());
    }
    return TRUE;
}

int CGraph::GetMarkerHalfSize(int, int) const
{
    if (parentWidget() == nullptr) return 0;
    // A diameter of 2 mm at 4 pixels per mm gives a half size of 4.
    return truncInt(double(m_style.m_fPointDiameter) * pixelsPerMm() * 0.5);
}

void CGraph::GetCurveTitles(QString& qs, QString& slgq, QString& slgt, QString& st, QString& qt,
                            QString& lglg) const
{
    const Env e = env();
    // The test kind is looked at before the unit, so kinds 1 and 2 keep the U-δ titles even when
    // loads are in kPa.
    if (e.testKind == 1 || e.testKind == 2) {
        qs = QStringLiteral("U-δ曲线");
        slgq = QStringLiteral("δ-lgU曲线");
        slgt = QStringLiteral("δ-lgt曲线");
        st = QStringLiteral("δ-t曲线");
        qt = QStringLiteral("U-t曲线");
        lglg = QStringLiteral("lgU-lgδ曲线");
    } else if (e.kPa) {
        qs = QStringLiteral("p-s曲线");
        slgq = QStringLiteral("s-lgp曲线");
        slgt = QStringLiteral("s-lgt曲线");
        st = QStringLiteral("s-t曲线");
        qt = QStringLiteral("p-t曲线");
        lglg = QStringLiteral("lgp-lgs曲线");
    } else {
        qs = QStringLiteral("Q-s曲线");
        slgq = QStringLiteral("s-lgQ曲线");
        slgt = QStringLiteral("s-lgt曲线");
        st = QStringLiteral("s-t曲线");
        qt = QStringLiteral("Q-t曲线");
        lglg = QStringLiteral("lgQ-lgs曲线");
    }
}

int CGraph::horizontalBase(const CRect& rc) const
{
    if (m_nCurveFamily == 1) return rc.bottom;
    if (m_nCurveFamily == 2) return rc.top + rc.Height() / 2;
    return rc.top;
}

BOOL CGraph::DrawGrid(CDC* dc, CRect rc)
{
    if (parentWidget() == nullptr || !m_style.m_bShowGrid) return TRUE;
    // Selecting m_penGreen serves to obtain the pen in force, which is put back at the end;
    // SelectPen replaces it at once.
    const CPen saved = dc->SelectObject(m_penGreen);
    SelectPen(dc, 5);
    const int L = rc.left, T = rc.top, B = rc.bottom, M = T + rc.Height() / 2;
    const int D = m_style.m_nGridDensity;
    const int N = m_nDivX * D;
    const int lenX = m_nAxisLenX, lenY = m_nAxisLenY;
    const int id = m_nControlId;
    const auto hline = [&](int y) {
        dc->MoveTo(L, y);
        dc->LineTo(L + lenX, y);
    };
    const auto vline = [&](int x) {
        dc->MoveTo(x, T);
        dc->LineTo(x, B);
    };
    // 1. Horizontal lines.
    if (id != kLgQLgs) {
        if (N > 0) {
            const auto o = [&](int i) { return lenY * i / N; };
            if (m_nCurveFamily == 1) {
                for (int i = 1; i <= N; ++i) hline(B - o(i));
            } else if (m_nCurveFamily == 2) {
                for (int i = 1; i <= N / 2 + 1; ++i) {
                    hline(M - o(i));
                    hline(M + o(i));
                }
            } else {
                for (int i = 1; i <= N; ++i) hline(T + o(i));
            }
        }
    } else {
        // K is the number of whole decades below the axis maximum: 1000 gives 3, 500 gives 2, and
        // a maximum under 10 gives 0 and no lines.
        const int K = m_fSettleAxisMax > 0.0f ? truncInt(std::log10(m_fSettleAxisMax)) : 0;
        for (int i = 1; K > 0 && i <= 10 * K; ++i) {
            // The integer quotient is the decade and the remainder the step within it: i = 12
            // gives 1 + lg 3 = 1.477. A remainder of 9 gives lg 10 and so falls on the start of
            // the next decade.
            const double v = i / 10 + std::log10(double(i % 10 + 1));
            if (m_nCurveFamily == 2) {
                const int o = truncInt(v * lenY / (2 * K));
                hline(M - o);
                hline(M + o);
            } else {
                const int o = truncInt(v * lenY / K);
                hline(m_nCurveFamily == 1 ? B - o : T + o);
            }
        }
    }
    // 2. Vertical lines.
    const int mode = env().coordMode;
    // Charts with a linear horizontal axis get evenly spaced lines. The others get logarithmic
    // ones, kLgQLgs in each mode and the rest only in mode 1; in other modes they have no vertical
    // lines.
    if (id == kQs || id == kSt || id == kQt) {
        for (int c = 0; N > 0 && c <= N; ++c) vline(L + lenX * c / N);
    } else if (id == kLgQLgs || ((id == kSlgQ || id == kSlgt || id == kEquivQs) && mode == 1)) {
        for (int c = 0; m_nDivX > 0 && c <= 10 * m_nDivX; ++c)
            vline(L + truncInt((c / 10 + std::log10(double(c % 10 + 1))) * lenX / m_nDivX));
    }
    dc->SelectObject(saved);
    return TRUE;
}

void CGraph::drawLabelTick(CDC* dc, const CRect& rc, int x, int length)
{
    const int base = horizontalBase(rc);
    dc->MoveTo(x, base);
    // The tick points away from the baseline toward the labels: down for family 1, up for the
    // others.
    dc->LineTo(x, m_nCurveFamily == 1 ? base + length : base - length);
}

// Draws the grid and then one of two scales. A decade scale has ticks at fixed powers of ten and
// the steps between them; a value scale puts labels at the series' own loads or times. kSt always
// has the value scale, and kSlgt has it except in mode 1.
void CGraph::DrawXScale(CDC* dc, CRect rc, int, int, COLORREF labelColour, int)
{
    const Env e = env();
    const int id = m_nControlId;
    const int mode = e.coordMode;
    const int L = rc.left, T = rc.top, B = rc.bottom, M = T + rc.Height() / 2;
    const int lenX = m_nAxisLenX;
    const int textY = m_nCurveFamily == 1 ? B + 8 : (m_nCurveFamily == 2 ? M - 18 : T - 18);

    // 1. Grid.
    if (!(id == kLgQLgs && (mode == 0 || mode == 2))) DrawGrid(dc, rc);

    // 2. Decade scale.
    if ((mode == 1 && id != kSt) || (mode == 2 && id != kSlgt && id != kSt)) {
        if (m_nDivX <= 0) return;
        for (int i = 0; i <= 10 * m_nDivX; ++i) {
            const int x = truncInt((i / 10 + std::log10(double(i % 10 + 1))) * lenX / m_nDivX);
            const CPen savedPen = dc->SelectObject(m_penGreen);
            SelectPen(dc, 0);
            const bool major = i % 10 == 0;
            // On family 1 the tick at the very start of the axis is left out; its label is still
            // written below.
            if (!(m_nCurveFamily == 1 && i == 0)) drawLabelTick(dc, rc, L + x, major ? 6 : 3);
            else if (!major) drawLabelTick(dc, rc, L + x, 3);
            dc->SelectObject(savedPen);
            if (major) {
                const CFont savedFont = dc->SelectObject(temporaryArial());
                dc->SetTextColor(labelColour);
                SelectFont(dc, 0);
                // i / 10 is the decade, so i = 20 gives 100; rounding guards against a power that
                // comes out a shade under the whole number.
                const int value = int(std::lround(std::pow(10.0, i / 10)));
                // The label "1" stands right of its tick, clear of the axis corner, while the
                // others start 10 pixels to the left.
                dc->TextOut(value == 1 ? L + x + 5 : L + x - 10, textY, cnum::qformat("%d", value));
                dc->SelectObject(savedFont);
            }
        }
        return;
    }

    // 3. Value scale.
    const bool timeScale2 = id == kSlgt && mode == 2;
    const std::vector<Dot_Struct>& series = id == kSlgQ || id == kLgQLgs ? m_vecQsLoading : m_vecTimeSettle;
    DistinctValues distinct(series.size());
    if (id == kSlgQ || id == kLgQLgs) {
        const float unit = loadUnit(e);
        for (const Dot_Struct& p : series) {
            const float v = p.x / unit;
            // A load of zero or less has no logarithm and is treated as 1, which lies at the start
            // of the axis.
            distinct.add(v <= 0.0f ? 1.0f : v);
        }
    } else if (id == kSlgt) {
        for (const Dot_Struct& p : series) {
            const float v = p.x <= 0.0f ? 1.0f : p.x;
            // In this mode the axis starts at m_fLogTimeMin, so times of about 1 or less,
            // including those just raised to 1, get no label.
            if (timeScale2 && v < 1.0005f) continue;
            distinct.add(v);
        }
    } else if (id == kSt) {
        for (const Dot_Struct& p : series) distinct.add(p.x < 0.0f ? 0.0f : p.x);
    } else {
        return;
    }
    std::vector<float>& values = distinct.values();
    if ((id == kSlgQ || id == kSlgt) && !timeScale2 && !distinct.contains(1.0f)) values.push_back(1.0f);
    if (values.empty()) return;

    // Positions; a scale without a usable logarithm or maximum draws nothing.
    const double logMax = std::log10(double(m_fLoadAxisMax));
    // On a logarithmic axis a maximum of 1 or less leaves nothing to divide by, and the return
    // below comes before any pen or font is changed.
    const double denom = id == kSt ? double(m_fLoadAxisMax)
                                   : (timeScale2 ? logMax - m_fLogTimeMin : logMax);
    if (!std::isfinite(denom) || denom <= 0.0) return;
    // With a maximum of 1000 on 600 pixels, the value 100 lands at 2 * 600 / 3 = 400. Values too
    // far out for an int are refused.
    const auto position = [&](float v, int& x) {
        double d;
        if (id == kSt) d = double(v) * lenX / denom;
        else if (timeScale2) d = (std::log10(double(v)) - m_fLogTimeMin) * lenX / denom;
        else d = std::log10(double(v)) * lenX / denom;
        if (!std::isfinite(d) || std::fabs(d) > 1e7) return false;
        x = truncInt(d);
        return true;
    };

    const CPen savedPen = dc->SelectObject(m_penGreen);
    SelectPen(dc, 0);
    const CFont savedFont = dc->SelectObject(temporaryArial());
    SelectFont(dc, 0);
    const int z = dc->GetTextExtent(QStringLiteral("0")).cx;

    // A label is the whole part of its value; its text is formatted and measured only when
    // the label can be shown.
    struct Label {
        int x;
        int value;
        int w = -1;
        QString text;
    };
    std::vector<Label> labels;
    labels.reserve(values.size());
    for (float v : values) {
        int x = 0;
        if (!position(v, x)) continue;
        // The tick stands at the exact value while the text shows its whole part: 12.7 is labelled
        // 12.
        const int t = std::max(0, truncInt(v));
        if (id == kSt && t == 0) continue;
        labels.push_back({x, t, -1, QString()});
    }
    const auto measured = [&](Label& lb) -> const Label& {
        if (lb.w < 0) {
            lb.text = cnum::qformat("%d", lb.value);
            lb.w = dc->GetTextExtent(lb.text).cx;
        }
        return lb;
    };
    const int n = int(labels.size());
    // C is where the space taken by accepted labels ends, gap included; E is the right end of the
    // last text really written.
    int C = L, E = 0;
    bool allow = true;
    const int textYValue = m_nCurveFamily == 1 ? B + z : textY;
    for (int k = 0; k < n; ++k) {
        Label& at = labels[size_t(k)];
        const bool isOne = at.value == 1;
        // Two kinds of label are not centred on their tick: the first one in timeScale2 and,
        // elsewhere, the "1" at the start of the axis. Centred, they would reach left past the
        // axis.
        const bool centred = !(timeScale2 && k == 0) && !(!timeScale2 && isOne);
        // A centred label starts left of its tick, so one whose tick lies at or before the
        // cursor is passed over unmeasured.
        if (centred && k < n - 1 && !(allow && C < L + at.x)) continue;
        const Label& lb = measured(at);
        // The last label takes precedence, so the one before it gives way if they would touch.
        // With a gap of 8, a 24-wide label centred at 380 reaches 400, past the left edge 388 of
        // one centred at 400, and is dropped.
        if (k == n - 2 && C < L + lb.x - lb.w / 2) {
            const Label& last = measured(labels[size_t(n - 1)]);
            if (L + lb.x - lb.w / 2 + lb.w + z >= L + last.x - last.w / 2) allow = false;
        }
        int S;
        bool accepted;
        if (!centred) {
            S = timeScale2 ? L : L + lb.w;
            accepted = true;
        } else {
            S = L + lb.x - lb.w / 2;
            accepted = (allow && C < S) || k == n - 1;
        }
        if (!accepted) continue;
        C = S;
        // An accepted label may still lose its text if it would come within 5 pixels of the
        // previous one; its tick is drawn all the same.
        if (timeScale2 ? S >= E + 5 : S > E + 5) {
            dc->TextOut(S, textYValue, lb.text);
            E = S + lb.w;
        }
        C = S + lb.w + z;
        if (!isOne) drawLabelTick(dc, rc, L + lb.x, 3);
    }
    dc->SelectObject(savedFont);
    dc->SelectObject(savedPen);
}

void CGraph::DrawLoadLabels(CDC* dc, CRect rc)
{
    DrawGrid(dc, rc);
    dc->SelectObject(temporaryArial());
    SelectFont(dc, 0);
    if (m_pRecord == nullptr || m_pRecord->m_ztable.empty()) return;
    const Env e = env();
    // The axis maximum is a divisor below; zero, infinity and NaN are all turned away here.
    if (!(m_fLoadAxisMax != 0.0f) || !std::isfinite(m_fLoadAxisMax)) return;
    const std::vector<Ztable_Struct>& rows = m_pRecord->m_ztable;
    const float q = loadUnit(e);
    const int z = dc->GetTextExtent(QStringLiteral("0")).cx;
    // The loads rise up to the first drop (an initial dip excepted).
    const bool dip = rows.size() > 1 && initialLoadDip(-1);
    // count becomes the number of leading levels before the load falls: 100, 200, 300, 200 gives
    // 3, so unloading levels do not get labels.
    size_t count = 1;
    bool comparable = true;  // no NaN among the loads after the first
    for (float last = rows[0].load; count < rows.size(); ++count) {
        const float P = rows[count].load;
        if (P < last && !(count == 1 && dip)) break;
        comparable = comparable && !std::isnan(P);
        last = P;
    }
    // The label of a level, where it has one.
    const auto labelX = [&](size_t i, int& x) {
        // The text starts 10 pixels left of the level's true position, and show puts the tick back
        // at x + 10. With the axis from 50, 600 pixels long, and a maximum of 400, load 100 gives
        // x = 190 and a tick at 200.
        const double xd = rc.left + double(m_nAxisLenX) * rows[i].load / q / m_fLoadAxisMax - 10;
        if (!std::isfinite(xd) || std::fabs(xd) > 1e7) return false;
        x = truncInt(xd);
        return true;
    };
    // From the second level on the loads do not fall, so neither do their labels' positions
    // on an axis running to the right: the next label between the end labels is found by
    // halving, and a test with thousands of levels costs a few dozen look-ups.
    const bool ordered = comparable && m_nAxisLenX >= 0 && q > 0.0f && m_fLoadAxisMax > 0.0f;
    // The first level in [from, to), from 1 on, whose label lies strictly between lo and hi.
    const auto labelBetween = [&](size_t from, size_t to, int lo, int hi) {
        int x = 0;
        const auto inside = [&](size_t i) { return labelX(i, x) && x > lo && x < hi; };
        if (!ordered) {
            while (from < to && !inside(from)) ++from;
            return from;
        }
        const auto levels = std::views::iota(from, to);
        // Finds the first label right of lo. If that one is already at or beyond hi, so are those
        // after it, and `to` reports that none is left.
        const auto next = std::ranges::partition_point(levels, [&](size_t i) { return !(labelX(i, x) && x > lo); });
        return next != levels.end() && inside(*next) ? *next : to;
    };
    // The end labels are always shown: the first and the last level that have one.
    int x = 0;
    size_t first = 0;
    while (first < count && !labelX(first, x)) ++first;
    if (first == count) return;
    size_t lastLevel = count - 1;
    // The loop below needs no lower bound, because level `first` is known to have a label and
    // stops it.
    int xLast = 0;
    while (!labelX(lastLevel, xLast)) --lastLevel;

    const int M = rc.top + rc.Height() / 2;
    // Texts are formatted and measured only for labels that clear the last one shown.
    const auto show = [&](size_t i, int x, bool end, int& lastRight) {
        const QString text = cnum::qformat("%.0f", double(rows[i].load / q));
        const int right = x + dc->GetTextExtent(text).cx;
        // An inner label must end a digit's width before the last label. If it does not, it is
        // dropped and lastRight stays as it was, so a later, narrower text can still be tried.
        if (!end && !(right < xLast - z)) return;
        lastRight = right;
        if (m_nCurveFamily == 1) {
            dc->TextOut(x, rc.bottom + 8, text);
            dc->MoveTo(x + 10, rc.bottom);
            dc->LineTo(x + 10, rc.bottom + 6);
        } else if (m_nCurveFamily == 2) {
            dc->TextOut(x, M - 18, text);
            dc->MoveTo(x + 10, M);
            dc->LineTo(x + 10, M - 6);
        } else {
            dc->TextOut(x, rc.top - 18, text);
            dc->MoveTo(x + 10, rc.top);
            dc->LineTo(x + 10, rc.top - 6);
        }
    };
    int lastRight = 0;
    labelX(first, x);
    show(first, x, true, lastRight);
    // With a single label the first and last coincide, and going on would draw it twice.
    if (first == lastLevel) return;
    // A text reaches at least as far right as it starts.
    for (size_t i = labelBetween(first + 1, lastLevel, lastRight + z, xLast - z); i < lastLevel;
         i = labelBetween(i + 1, lastLevel, lastRight + z, xLast - z)) {
        labelX(i, x);
        show(i, x, false, lastRight);
    }
    show(lastLevel, xLast, true, lastRight);
}

void CGraph::DrawEquivalentLoadLabels(CDC* dc, CRect rc)
{
    DrawGrid(dc, rc);
    dc->SelectObject(temporaryArial());
    SelectFont(dc, 0);
    if (m_vecEquivQs.empty() || !(m_fLoadAxisMax != 0.0f) || !std::isfinite(m_fLoadAxisMax)) return;
    const Env e = env();
    const float q = loadUnit(e);
    // Takes the points up to the first fall in load. The comparison fails on a NaN as well, which
    // ends the list there.
    std::vector<float> loads{m_vecEquivQs[0].x};
    for (size_t i = 1; i < m_vecEquivQs.size() && m_vecEquivQs[i].x >= loads.back(); ++i)
        loads.push_back(m_vecEquivQs[i].x);
    int lastRight = 0;
    bool first = true;
    for (float P : loads) {
        const double xd = rc.left + double(m_nAxisLenX) * P / q / m_fLoadAxisMax - 10;
        if (!std::isfinite(xd) || std::fabs(xd) > 1e7) continue;
        const int x = truncInt(xd);
        const QString text = cnum::qformat("%.0f", double(P / q));
        // The first label is written wherever it falls, since lastRight starts at 0 and x may be
        // negative.
        if (first || x > lastRight) {
            dc->TextOut(x, rc.top - 18, text);
            dc->MoveTo(x + 10, rc.top);
            dc->LineTo(x + 10, rc.top - 6);
            lastRight = x + dc->GetTextExtent(text).cx;
            first = false;
        } else {
            // A load whose text would run into the previous one keeps a shorter tick without text.
            dc->MoveTo(x + 10, rc.top);
            dc->LineTo(x + 10, rc.top - 3);
        }
    }
}

void CGraph::DrawMarks(CDC* dc, CRect rc, BOOL bothGroups)
{
    if (m_marks.empty()) return;
    const Env e = env();
    const int L = rc.left, T = rc.top, B = rc.bottom, M = T + rc.Height() / 2;
    const int lenX = m_nAxisLenX, lenY = m_nAxisLenY;
    const double span = SettleSpan();
    // Draws one mark: a line from its point to the baseline, another to the axis on the left, and
    // three lines of text between axis and point.
    const auto drawOne = [&](const Mark_Struct& mark, double yd, int base, int x) {
        if (!std::isfinite(yd) || std::fabs(yd) > 1e7) return;
        const int y = truncInt(yd);
        const CPen savedPen = dc->SelectObject(m_penWhiteDashDot);
        SelectPen(dc, 4);
        dc->MoveTo(x, y);
        dc->LineTo(x, base);
        dc->MoveTo(x, y);
        dc->LineTo(L, y);
        dc->SelectObject(savedPen);

        const CFont savedFont = dc->SelectObject(temporaryArial());
        dc->SetTextColor(0xFFFFFF);
        SelectFont(dc, 4);
        const float shownLoad = e.kPa ? mark.load / e.plateArea : mark.load;
        const QString lines[3] = {
            e.kPa ? cnum::qformat("%.0f kPa", double(shownLoad)) : cnum::qformat("%.0f kN", double(mark.load)),
            cnum::qformat("%.2f mm", double(mark.displacement)), mark.text};
        const int Cx = L + (x - L) / 2;
        // The first text line sits above the horizontal line and the other two below it: at y =
        // 200 and a height of 16 they take 184 to 200, 200 to 216 and 216 to 232.
        const int Y0 = y - dc->GetTextExtent(lines[0]).cy;
        for (int k = 1; k <= 3; ++k) {
            const CSize ext = dc->GetTextExtent(lines[k - 1]);
            CRect r(Cx - ext.cx / 2, Y0 + (k - 1) * ext.cy, Cx + ext.cx / 2, Y0 + k * ext.cy);
            dc->DrawText(lines[k - 1], r, DT_CENTER);
        }
        dc->SelectObject(savedFont);
    };
    for (const Mark_Struct& mark : m_marks) {
        const float P = e.kPa ? mark.load / e.plateArea : mark.load;
        const double xd = L + double(P) * lenX / m_fLoadAxisMax;
        // Also passes over marks when the axis maximum is zero, as the division then gives
        // infinity or NaN; drawOne does the same for a zero span.
        if (!std::isfinite(xd) || std::fabs(xd) > 1e7) continue;
        const int x = truncInt(xd);
        const double s = mark.displacement;
        if (m_nCurveFamily == 1) {
            // On a reversed chart the zero line lies at the opposite end of the vertical axis, and
            // settlements are measured from there in the same direction.
            const int base = e.reversed ? B - lenY : B;
            drawOne(mark, base - lenY * s / span, base, x);
        } else if (m_nCurveFamily == 2) {
            // Each half of a family 2 chart has half the height, hence the 2: a settlement of 10
            // on a span of 40 and 400 pixels lies 50 below the middle. With both groups shown, the
            // same mark is mirrored above it.
            drawOne(mark, M + lenY * s / (2 * span), M, x);
            if (bothGroups) drawOne(mark, M - lenY * s / (2 * span), M, x);
        } else {
            const int base = e.reversed ? T + lenY : T;
            drawOne(mark, base + lenY * s / span, base, x);
        }
    }
}
