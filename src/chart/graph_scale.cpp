/*
 * Chooses the axis maxima and division counts of a chart from its curve points. CalcScale either
 * re-rounds the load axis already set or makes a full fit, in which a sweep gathers the extents of
 * the chart's series and the rounding helpers turn them into axis ends. The results stay in the
 * chart's members, where the renderers read them; on the time charts m_fLoadAxisMax holds the time
 * maximum. The unwidened fit is stored apart before the standard view enlarges the settlement
 * axis.
 */
#include "chart/graph.h"

#include "platform/cnum.h"
#include "record/testrecord.h"

#include <algorithm>
#include <cmath>

namespace {

// Floats from 2^24 on have no room for the step of one; such axes are left as they are.
constexpr float kLargestRoundable = 16777216.0f;
// Marks a reading without a time. A float holds this whole number exactly, so it can be compared
// with ==.
constexpr float kBeyondSlots = -999999.0f;

bool usable(float x) { return std::isfinite(x) && std::fabs(x) < kLargestRoundable; }

} // namespace

float CGraph::RoundTens(float x)
{
    if (!usable(x)) return x;
    // Add one until the integer part is a multiple of ten; ten steps always suffice here.
    float r = x;
    // The fraction survives: 43.2 becomes 50.2, and 40.7 is returned as it is. A result passed in
    // again comes back unchanged, so repeated rounding does not make the axis creep.
    for (int i = 0; i < 10; ++i) {
        if (int(std::trunc(r)) % 10 == 0) return r;
        r += 1.0f;
    }
    return x;
}

float CGraph::RoundDecade(float x)
{
    if (!std::isfinite(x)) return x;
    float d = 10.0f;
    // Finds the smallest power of ten not below x, and at least 10: 100 stays 100, 101 gives 1000,
    // zero or less gives 10. The count stops at 1e38, the last power of ten a float can hold.
    for (int i = 0; i < 37 && d < x; ++i) d *= 10.0f;
    return d;
}

int CGraph::DecadeCount(float decade)
{
    // The logarithm needs a positive finite value. The result is at least 1, so it can serve as a
    // divisor; 1000 gives 3.
    if (!std::isfinite(decade) || decade <= 0.0f) return 1;
    return std::max(1, int(std::trunc(std::log10(decade))));
}

float CGraph::RoundSettlement(float x)
{
    if (!usable(x)) return x;
    // Rounding to one decimal first keeps a trace of excess from costing a whole step: 10.04
    // becomes 10.0 and stays at 10, where a plain ceiling would give 15. Below 5 the step is 1, so
    // 3.2 gives 4; from 5 on it is 5, so 12.3 gives 15.
    const float r = float(cnum::atof(cnum::format("%.1f", double(x))));
    if (r < 5.0f) return std::ceil(r);
    return std::ceil(r / 5.0f) * 5.0f;
}

void CGraph::CalcScale()
{
    const Env e = env();
    const int id = m_nControlId;

    // 1. While the mouse moves over the chart only the load maximum is re-rounded.
    if (!m_bMouseTick || m_bFreezeAxes) {
        if (id == kQs || id == kSt || id == kQt || id == kEquivQs) {
            m_fLoadAxisMax = RoundTens(m_fLoadAxisMax);
        } else if (id == kSlgQ || id == kLgQLgs) {
            if (e.coordMode == 1 || e.coordMode == 2) {
                m_fLoadAxisMax = RoundDecade(m_fLoadAxisMax);
                m_nDivX = DecadeCount(m_fLoadAxisMax);
            } else {
                m_nDivX = 10;
                m_fLoadAxisMax = RoundTens(m_fLoadAxisMax);
            }
        } else if (id == kSlgt) {
            if (e.coordMode == 1) {
                m_fLoadAxisMax = RoundDecade(std::max(m_fLoadAxisMax, 1.0f));
                m_nDivX = DecadeCount(m_fLoadAxisMax);
            } else {
                m_nDivX = 10;
            }
        }
        return;
    }

    // 2. Full fit.
    if (m_pRecord == nullptr) return;
    // The sweep widens these values, so they have to start from zero. m_fLogTimeMin is set again
    // only by the kSlgt chart in coordinate mode 2; in other modes its axis starts at lg t = 0.
    m_fDataMaxX = m_fDataMaxY = m_fDataMinY = 0.0f;
    m_fLogTimeMin = 0.0f;
    const float unit = loadUnit(e);
    // Kept so that a maximum that turns out infinite or NaN can be put back at the end.
    const float oldLoad = m_fLoadAxisMax, oldSettle = m_fSettleAxisMax;

    enum XSweep { kLoadX, kAbsX, kNoX };
    // 3. Extent sweep; sentinel times of readings beyond the 500 slots take no part.
    const auto sweep = [&](const std::vector<Dot_Struct>& S, const std::vector<Dot_Struct>& C,
                           XSweep xs) {
        const bool withC = e.bothGroups;
        // Kept in locals: the members could alias the series, which would stop the compiler
        // from holding the extents in registers over a long test.
        float maxX = m_fDataMaxX, maxY = m_fDataMaxY;
        // S[0] is read without a test, so every case checks that its series is not empty before it
        // sweeps.
        float minY = (withC && !C.empty()) ? C[0].y : std::fabs(S[0].y);
        const bool reversed = e.reversed;
        const bool perUnit = unit != 1.0f;  // a division by one changes no load
        const auto take = [&](float y) {
            if (!std::isfinite(y)) return;
            // With reversed signs the magnitude counts: -12 raises the maximum to 12.
            if (reversed) y = std::fabs(y);
            maxY = std::max(maxY, y);
            minY = std::min(minY, y);
        };
        for (size_t i = 0; i < S.size(); ++i) {
            // Under kAbsX the magnitude of the marker, 999999, would otherwise become the longest
            // time.
            if (xs != kLoadX && S[i].x == kBeyondSlots) continue;
            // The running maximum comes first in std::max on purpose: a NaN load then compares
            // false and the maximum is kept.
            if (xs == kLoadX) maxX = std::max(maxX, perUnit ? S[i].x / unit : S[i].x);
            else if (xs == kAbsX) maxX = std::max(maxX, std::fabs(S[i].x));
            take(S[i].y);
            if (withC && i < C.size()) take(C[i].y);
        }
        m_fDataMaxX = maxX;
        m_fDataMaxY = maxY;
        m_fDataMinY = minY;
    };
    const std::vector<Dot_Struct>& balance = m_pRecord->m_balancePoints;
    const auto logLoadAxis = [&] {
        if (e.coordMode == 1 || e.coordMode == 2) {
            // A largest load of 850.5 goes to 851 and then to 1000, with 3 divisions.
            m_fLoadAxisMax = RoundDecade(std::ceil(m_fDataMaxX));
            m_nDivX = DecadeCount(m_fLoadAxisMax);
        } else {
            m_nDivX = 10;
            m_fLoadAxisMax = RoundTens(m_fDataMaxX);
        }
    };

    bool computed = false;
    // 4. Per chart.
    switch (id) {
    case kQs:
        if (m_vecQs.empty()) break;
        sweep(m_vecQs, balance, kLoadX);
        m_fLoadAxisMax = RoundTens(m_fDataMaxX);
        m_fSettleAxisMax = RoundSettlement(m_fDataMaxY);
        computed = true;
        break;
    case kSlgQ:
        if (m_vecQsLoading.empty()) break;
        sweep(m_vecQsLoading, balance, kLoadX);
        logLoadAxis();
        m_fSettleAxisMax = RoundSettlement(m_fDataMaxY);
        computed = true;
        break;
    case kSlgt: {
        if (m_vecTimeSettle.empty()) break;
        sweep(m_vecTimeSettle, m_vecTimeSettle2, kNoX);
        m_fSettleAxisMax = RoundSettlement(m_fDataMaxY);
        // The longest level: runs of equal control loads, a final single reading not counted.
        const ReadingArray& data = m_pRecord->m_data;
        // Each run is skipped as a whole, so the readings are passed over once. Loads 100, 100,
        // 100, 200 give M = 3, because the single 200 at the end does not count.
        int M = 0;
        for (size_t i = 0; i < data.size();) {
            size_t j = i + 1;
            while (j < data.size() && data[j].control == data[i].control) ++j;
            const int run = int(j - i);
            if (!(j == data.size() && run == 1)) M = std::max(M, run);
            i = j;
        }
        // The table is indexed from 0 to 10, and M is 0 when there are no readings. Longer levels
        // are extended by the last interval: M = 14 adds four of them to m_fLevelTime[9].
        const float T = M <= 10 ? m_fLevelTime[M] : float(M - 10) * float(e.lastInterval) + m_fLevelTime[9];
        if (e.coordMode == 1) {
            m_fLoadAxisMax = RoundDecade(std::max(std::ceil(T), 1.0f));
            m_nDivX = DecadeCount(m_fLoadAxisMax);
        } else if (e.coordMode == 2) {
            float maxT = 1.0f;
            // Takes the first time above 1 as a start, so that a smaller value left by an earlier
            // fit cannot win the search below. Times 5, 15 and 240 give an axis from 5 to 270.
            if (m_vecTimeSettle.size() > 1) {
                for (const Dot_Struct& p : m_vecTimeSettle)
                    if (p.x > 1.0f) { m_fTimeAxisMin = p.x; break; }
            }
            for (const Dot_Struct& p : m_vecTimeSettle) {
                maxT = std::max(maxT, p.x);
                if (p.x > 1.0f && p.x < m_fTimeAxisMin) m_fTimeAxisMin = p.x;
            }
            if (m_fTimeAxisMin < 1.0005f) m_fTimeAxisMin = 30.0f;
            m_fLoadAxisMax = maxT + 30.0f;
            m_fLogTimeMin = std::log10(m_fTimeAxisMin);
            m_nDivX = 10;
        } else {
            m_fLoadAxisMax = T;
            m_nDivX = 10;
        }
        computed = true;
        break;
    }
    case kSt:
        if (e.tabCount == 4) {
            // With 4 tabs this control shows the equivalent curve, so x is a load here and not a
            // time.
            if (e.testKind != 3 || m_vecEquivQs.empty()) break;
            sweep(m_vecEquivQs, balance, kLoadX);
            m_fLoadAxisMax = RoundTens(m_fDataMaxX);
            m_fSettleAxisMax = RoundSettlement(m_fDataMaxY);
            computed = true;
            break;
        }
        if (m_vecTimeSettle.empty()) break;
        sweep(m_vecTimeSettle, m_vecTimeSettle2, kAbsX);
        m_fSettleAxisMax = RoundSettlement(m_fDataMaxY);
        m_fLoadAxisMax = m_fDataMaxX + 30.0f;
        computed = true;
        break;
    case kQt:
        if (m_vecQt.empty()) break;
        sweep(m_vecQt, balance, kLoadX);
        m_fLoadAxisMax = RoundTens(m_fDataMaxX);
        // Rounded to one decimal only, without the steps of RoundSettlement.
        m_fSettleAxisMax = float(cnum::atof(cnum::format("%.1f", double(m_fDataMaxY))));
        computed = true;
        break;
    case kLgQLgs:
        if (m_vecQsLoading.empty()) break;
        sweep(m_vecQsLoading, balance, kLoadX);
        logLoadAxis();
        m_fSettleAxisMax = std::ceil(m_fDataMaxY);
        // From 5 up the axis ends on a power of ten, because renderLgQLgs takes its number of
        // decades from the logarithm of this maximum: 11 gives 100 and two decades.
        if (m_fSettleAxisMax >= 5.0f) m_fSettleAxisMax = RoundDecade(m_fSettleAxisMax);
        computed = true;
        break;
    case kEquivQs:
        if (e.testKind != 3 || e.tabCount != 7 || m_vecEquivQs.empty()) break;
        sweep(m_vecEquivQs, balance, kLoadX);
        m_fLoadAxisMax = RoundTens(m_fDataMaxX);
        m_fSettleAxisMax = RoundSettlement(m_fDataMaxY);
        computed = true;
        break;
    default: break;
    }
    // Data that is not finite leaves the axes as they were.
    if (!std::isfinite(m_fLoadAxisMax)) m_fLoadAxisMax = oldLoad;
    if (!std::isfinite(m_fSettleAxisMax)) m_fSettleAxisMax = oldSettle;
    // Stored before the standard view below, so these hold the fit to the data and not the widened
    // axis. When a case breaks off early the previous fit stays.
    if (computed) {
        m_fFitLoadMax = m_fLoadAxisMax;
        m_fFitSettleMax = m_fSettleAxisMax;
        m_fFitSettleMin = m_fDataMinY;
    }

    // 5. Standard view.
    if (m_bStandardView && id != kLgQLgs) {
        m_fSettleAxisMax = m_fSettleAxisMax < 40.0f
                               ? 40.0f
                               : float(std::trunc(std::ceil(m_fSettleAxisMax / 5.0f)) * 5.0f);
    }
}

