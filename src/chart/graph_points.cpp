#include "chart/graph.h"

#include "chart/graphhost.h"

#include "document/vok_qkivdoc.h"
#include "record/testrecord.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <utility>

namespace {

// Readings beyond the 500 time slots of a level get this time.
constexpr float kBeyondSlots = -999999.0f;

bool levelChange(float a, float b) { return std::fabs(b - a) > 0.1; }

// The last balance point the bracket search looks at: it stops before the first drop of the
// upward load.
int balanceScanEnd(const std::vector<Dot_Struct>& bal)
{
    const size_t lastBal = bal.size() - 1;
    for (size_t j = 0; j < lastBal; ++j)
        if (bal[j].x - bal[j + 1].x > 0.01) return int(j) - 1;
    return int(lastBal);
}

// For each loading level k the first balance segment j (bal[j].y < s <= bal[j+1].y, s the
// level's displacement) within the searched points, -1 for none. Segments are taken in order
// and each hands out the displacements still waiting inside it, so a long test costs
// n log n instead of one search per level.
std::vector<int> balanceBrackets(const std::vector<Dot_Struct>& bal, const std::vector<Dot_Struct>& qs,
                                 size_t levels)
{
    std::vector<int> bracket(levels, -1);
    const int end = std::min(balanceScanEnd(bal), int(bal.size()) - 2);
    std::vector<int> rising;  // the segments that can hold a displacement
    for (int j = 0; j <= end; ++j)
        if (bal[size_t(j)].y < bal[size_t(j) + 1].y) rising.push_back(j);
    if (rising.empty()) return bracket;
    std::set<std::pair<float, size_t>> waiting;
    for (size_t k = 0; k < levels; ++k)
        if (!std::isnan(qs[k].y)) waiting.emplace(qs[k].y, k);
    for (const int j : rising) {
        if (waiting.empty()) break;
        const float lo = bal[size_t(j)].y, hi = bal[size_t(j) + 1].y;
        auto it = waiting.upper_bound({lo, std::numeric_limits<size_t>::max()});
        while (it != waiting.end() && it->first <= hi) {
            bracket[it->second] = j;
            it = waiting.erase(it);
        }
    }
    return bracket;
}

} // namespace

void CGraph::BuildPoints(CTestRecord* record)
{
    if (record == nullptr) return;
    const Env e = env();
    if (!takeBatchPoints(record)) {
        buildSeries(record, e);
        if (CGraphHost* host = GetHost()) host->OfferPoints(this);
    }

    // 6. The equivalent Q-s curve, for the mean only, on the two charts of a self-balanced
    // test that draw it; while one gauge is chosen the chart keeps the last curve.
    if (m_nChannel >= 0 && m_nChannel <= 15) return;
    m_vecEquivQs.clear();
    if (e.testKind == 3 && (m_nControlId == kSt || m_nControlId == kEquivQs)) buildEquivalent(e);
}

bool CGraph::takeBatchPoints(const CTestRecord* record)
{
    const CGraphHost* host = GetHost();
    const CGraph* source = host && host->PointBatchOpen() ? host->PointSource() : nullptr;
    if (source == nullptr || source == this || source->m_pointsRecord != record
        || source->m_nChannel != m_nChannel
        || !std::equal(std::begin(m_fLevelTime), std::end(m_fLevelTime), std::begin(source->m_fLevelTime)))
        return false;
    m_vecQs = source->m_vecQs;
    m_vecQsLoading = source->m_vecQsLoading;
    m_vecTimeSettle = source->m_vecTimeSettle;
    m_vecTimeSettle2 = source->m_vecTimeSettle2;
    m_vecQt = source->m_vecQt;
    m_vecReadingTime = source->m_vecReadingTime;
    m_nLoadingCount = source->m_nLoadingCount;
    std::copy(std::begin(source->m_fTimeSlot), std::end(source->m_fTimeSlot), std::begin(m_fTimeSlot));
    m_pointsRecord = record;
    return true;
}

void CGraph::buildSeries(CTestRecord* record, const Env& e)
{
    m_pointsRecord = record;
    const ReadingArray& data = record->m_data;
    const int n = int(data.size());

    std::vector<Dot_Struct>& qs = m_vecQs.restart();
    std::vector<Dot_Struct>& qsLoading = m_vecQsLoading.restart();
    std::vector<Dot_Struct>& timeSettle = m_vecTimeSettle.restart();
    std::vector<Dot_Struct>& timeSettle2 = m_vecTimeSettle2.restart();
    std::vector<Dot_Struct>& qt = m_vecQt.restart();
    std::vector<float>& readingTime = m_vecReadingTime.restart();
    m_nLoadingCount = 0;

    // 1. Time slots of the n-th reading of a level.
    for (int k = 0; k < 10; ++k) m_fTimeSlot[k] = m_fLevelTime[k + 1];
    for (int k = 10; k < 500; ++k) m_fTimeSlot[k] = m_fTimeSlot[k - 1] + float(e.lastInterval);

    // 2. Scheduled reading times; a level starts where the control load changes at all.
    if (e.doc) e.doc->m_bOver500Readings = 0;
    readingTime.reserve(size_t(n));
    int p = 0;
    for (int k = 0; k < n; ++k) {
        float t = 0.0f;
        if (k > 0 && data[k].control == data[k - 1].control) {
            if (p < 500) {
                t = m_fTimeSlot[p];
            } else {
                t = kBeyondSlots;
                if (e.doc) e.doc->m_bOver500Readings = 1;
            }
            ++p;
        } else if (e.dbj15 && data[k].control != 0.0f) {
            t = m_fTimeSlot[0];
            p = 1;
        } else {
            p = 0;
        }
        readingTime.push_back(t);
    }

    const bool oneGauge = m_nChannel >= 0 && m_nChannel <= 15;
    const auto totalTime = [&](size_t row) {
        if (row >= record->m_ztable.size()) return 0.0f;
        const float t = float(record->m_ztable[row].totalTime);
        return e.reversed ? -t : t;
    };

    // 3./4. Q-s and Q-t.
    if (oneGauge) {
        const int g = m_nChannel;
        for (int k = 0; k + 1 < n; ++k) {
            if (levelChange(data[k].control, data[k + 1].control)) {
                qs.push_back({data[k].control, data[k].gauge[g]});
                qt.push_back({data[k].control, totalTime(qt.size())});
            }
            if (k == n - 2) {
                qs.push_back({data[n - 1].control, data[n - 1].gauge[g]});
                qt.push_back({data[n - 1].control, totalTime(qt.size())});
            }
        }
    } else {
        qs.reserve(record->m_ztable.size());
        qt.reserve(record->m_ztable.size());
        for (size_t i = 0; i < record->m_ztable.size(); ++i) {
            const Ztable_Struct& row = record->m_ztable[i];
            qs.push_back({row.load, row.totalSettle});
            qt.push_back({row.load, totalTime(i)});
        }
    }

    // s-t and s-lgt: every reading up to the first drop of the load (an initial dip excepted).
    const bool second = e.bothGroups;
    timeSettle.reserve(size_t(n));
    for (int j = 0; j < n; ++j) {
        const float t = readingTime[size_t(j)];
        if (oneGauge) {
            timeSettle.push_back({t, data[j].gauge[m_nChannel]});
            if (second && size_t(j) < record->m_upXtable.size())
                timeSettle2.push_back({t, data[j].gauge[m_nChannel]});
        } else {
            const float y = size_t(j) < record->m_xtable.size() ? record->m_xtable[j].average : 0.0f;
            timeSettle.push_back({t, y});
            if (second && size_t(j) < record->m_upXtable.size())
                timeSettle2.push_back({t, record->m_upXtable[j].average});
        }
        if (j == n - 1) break;
        if (data[j + 1].control < data[j].control && !initialLoadDip(j + 1)) break;
    }

    // 5. The loading part of the Q-s curve.
    if (!qs.empty()) {
        qsLoading.reserve(qs.size());
        size_t i = 0;
        while (i + 1 < qs.size()
               && (qs[i + 1].x > qs[i].x || (i == 0 && initialLoadDip(-1)))) {
            qsLoading.push_back(qs[i]);
            ++i;
        }
        qsLoading.push_back(qs[i]);
        m_nLoadingCount = int(i) + 1;
    }
}

void CGraph::buildEquivalent(const Env& e)
{
    m_vecEquivQs.clear();
    if (e.doc == nullptr || m_pRecord == nullptr) return;
    const InitSetAdd& add = e.doc->m_dlgInitSet.m_initSetAdd;
    const double L = add.m_fUpperPileLength;
    const double E = add.m_fPileModulus;
    const double rho = add.m_fConcreteDensity;
    const double gamma = add.m_fResistanceRatio;
    const double Wa = add.m_fAddedWeight;
    const double D = e.doc->m_dlgInitSet.m_fPileDiameter;
    const double A = 3.14 * (D / 2.0) * (D / 2.0);
    // A zero modulus, diameter or resistance ratio leaves no curve instead of infinite points.
    if (!(E > 0.0) || !(A > 0.0) || !(gamma > 0.0)) return;
    const double W0 = rho * 10.0 * 3.14 * L * (D / 1000.0 / 2.0) * (D / 1000.0 / 2.0) / 1000.0 + Wa;
    const std::vector<Ztable_Struct>& rows = m_pRecord->m_ztable;

    const auto point = [&](double Qu, size_t k) {
        const double Qd = rows[k].load;
        const double sd = rows[k].totalSettle;
        const bool below = Qu < W0;
        const double x = below ? Qd : (Qu - W0) / gamma + Qd;
        const double up = below ? 0.0 : (Qu - W0) * L * 1000.0 / (E * 2.0 * A * gamma);
        const double down = Qd * L * 1000.0 / (E * A);
        m_vecEquivQs.push_back({float(x), float(sd + up + down)});
    };

    if (e.equivalentMethod) {
        for (size_t k = 0; k < rows.size(); ++k) point(rows[k].load, k);
        return;
    }
    const std::vector<Dot_Struct>& bal = m_pRecord->m_balancePoints;
    if (bal.empty() || m_vecQs.empty()) return;
    const size_t lastQs = m_vecQs.size() - 1;
    size_t levels = 0;  // the loading levels: up to and including the last before the load drops
    while (levels < m_vecQs.size()) {
        const bool dropsAfter = levels < lastQs && m_vecQs[levels].x - m_vecQs[levels + 1].x > 0.01;
        ++levels;
        if (dropsAfter) break;
    }
    const std::vector<int> bracket = balanceBrackets(bal, m_vecQs, levels);
    const int scanned = balanceScanEnd(bal);
    double Qu = 0.0;
    for (size_t k = 0; k < levels; ++k) {
        const int j = bracket[k];
        if (j >= 0) {
            const float s = m_vecQs[k].y;
            Qu = bal[j].x + (s - bal[j].y) * (bal[j + 1].x - bal[j].x) / (bal[j + 1].y - bal[j].y);
        } else if (const int last = std::min(scanned, int(lastQs) - 1); last >= 0) {
            // No bracket: the search left the load of the last level it passed.
            Qu = m_vecQs[size_t(last)].x;
        }
        if (k < rows.size()) point(Qu, k);
    }
}
