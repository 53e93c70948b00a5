// Full recalculation of a test record: the filtered view, the series of the three gauge groups,
// level durations, detail and summary rows.

#include "record/testrecord.h"

#include "document/vok_qkivdoc.h"

#include <cmath>

namespace {

// Indices of the gauges that enter one group's mean.
struct Group {
    int gauges[16];
    int count = 0;
    // There is no bounds check. The slots suffice because a caller walks the 16 gauges once and
    // adds each at most once to a group.
    void add(int gauge) { gauges[count++] = gauge; }

    // Summed in single precision; a group without gauges has the mean 0.
    float mean(const Data_Struct& reading) const
    {
        if (count == 0)
            return 0.0f;
        float sum = 0.0f;
        for (int k = 0; k < count; ++k)
            sum += reading.gauge[gauges[k]];
        return sum / count;
    }
};

// Where one group's results go: pointers into the record's own vectors. computeSeries resizes the
// first three but appends to the last two, so those must be empty beforehand.
struct GroupSeries {
    std::vector<float>* average;
    std::vector<float>* increment;
    std::vector<float>* inLevel;
    std::vector<float>* levelSettle;
    std::vector<float>* totalSettle;
};

// Mean, increment, within-level value and the level-end values of one group.
void computeSeries(const ReadingArray& data, const Group& group, const GroupSeries& out)
{
    const size_t n = data.size();
    out.average->resize(n);
    out.increment->resize(n);
    out.inLevel->resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The mean is rounded before it is differenced, so the stored increments agree with the
        // stored averages.
        const float mean = RoundedMean(group.mean(data[i]));
        (*out.average)[i] = mean;
        const float increment = i == 0 ? mean : mean - (*out.average)[i - 1];
        (*out.increment)[i] = increment;
        if (i == 0 || data[i - 1].control != data[i].control)
            (*out.inLevel)[i] = increment;  // a level's first reading counts from the last one
        else
            (*out.inLevel)[i] = (*out.inLevel)[i - 1] + increment;
    }
    // Leaving aside the small rounding offset, means 1.0, 1.5, 1.7 at loads 100, 100, 200 give
    // increments 1.0, 0.5, 0.2 and within-level values 1.0, 1.5, 0.2. The level ends are then 1.5
    // and 0.2, the totals 1.5 and 1.7.
    for (size_t i = 0; i < n; ++i) {
        if (i == n - 1 || data[i + 1].control != data[i].control) {
            out.levelSettle->push_back((*out.inLevel)[i]);
            out.totalSettle->push_back((*out.average)[i]);
        }
    }
}

// Keeps zero-load readings, readings within 0.01 of the one before (not the first or last),
// and the last reading: every non-zero level loses its opening reading.
bool keptByFilter(const ReadingArray& all, size_t i)
{
    const float c = all[i].control;
    // The last reading stays even when it opens a level, so a full set that isn't empty never
    // yields an empty view.
    if (c == 0.0f || i + 1 == all.size())
        return true;
    if (i == 0)
        return false;
    // Loads 0, 100, 100, 100, 200, 200 keep indexes 0, 2, 3 and 5; indexes 1 and 4 each step away
    // from the load before them and drop out.
    const float prev = all[i - 1].control;
    return c - prev < 0.01 && prev - c < 0.01;
}

// Overwrites the whole table, whatever it held. The three series must be of equal length, as
// computeSeries leaves them.
void appendRows(std::vector<Xtable_Struct>& rows, const std::vector<float>& increment,
                const std::vector<float>& average, const std::vector<float>& inLevel)
{
    rows.resize(average.size());
    for (size_t i = 0; i < average.size(); ++i)
        rows[i] = {increment[i], average[i], inLevel[i]};
}

} // namespace

// Asks the document for the standard on each call, so a changed standard takes effect with the
// next edit or recalculation.
void CTestRecord::deriveView()
{
    m_bFiltered = m_pDoc != nullptr && m_pDoc->IsDBJ15Standard();
    m_shown.clear();
    if (!m_bFiltered) {
        m_data.m_array = m_allData.m_array;  // one buffer serves as both
        return;
    }
    const ReadingArray& all = m_allData;
    std::vector<Data_Struct> kept;
    kept.reserve(all.size());
    // Index and reading are pushed together, so m_shown[row] belongs to row. The indexes ascend,
    // which the binary search in RowOf relies on.
    for (size_t i = 0; i < all.size(); ++i) {
        if (keptByFilter(all, i)) {
            m_shown.push_back(i);
            kept.push_back(all[i]);
        }
    }
    m_data.m_array = ReadingArray(std::move(kept));
}

int CTestRecord::Recalculate()
{
    if (m_version < 1)
        ParseHeader();
    // Clearing must come before computing, because the level series, durations and summary rows
    // are appended to.
    clearDerived();
    deriveView();
    return computeDerived();
}

void CTestRecord::clearDerived()
{
    for (std::vector<float>* v : {&m_increment, &m_inLevel, &m_average, &m_levelTime, &m_totalTime,
                                  &m_levelSettle, &m_totalSettle, &m_upIncrement, &m_upInLevel,
                                  &m_upAverage, &m_upLevelSettle, &m_upTotalSettle, &m_topIncrement,
                                  &m_topInLevel, &m_topAverage, &m_topLevelSettle, &m_topTotalSettle})
        v->clear();
    m_xtable.clear();
    m_upXtable.clear();
    m_topXtable.clear();
    m_ztable.clear();
    m_upZtable.clear();
}

// Expects the derived vectors to be cleared. Returns 0 and leaves them empty when there are no
// readings, otherwise 1.
int CTestRecord::computeDerived()
{
    if (m_data.empty())
        return 0;

    const bool both = HasUpAndDownGauges();
    const bool self = IsSelfBalanced();
    Group mainGroup, upGroup, topGroup;
    for (int i = 0; i < 16; ++i) {
        if (!m_inUse[i] || !gaugeEnabled(i))
            continue;
        const int direction = gaugeDirection(i);
        // With both directions in use, the main group takes direction 1 only and direction 0 goes
        // to the upward group. Otherwise it takes every enabled gauge in use, except those of
        // direction 2 in a self-balanced test, which form the pile-top group.
        if (both ? direction == 1 : !(self && direction == 2))
            mainGroup.add(i);
        if (both && direction == 0)
            upGroup.add(i);
        if (self && direction == 2)
            topGroup.add(i);
    }

    const size_t levelsGuess = 64;
    m_levelSettle.reserve(levelsGuess);
    m_totalSettle.reserve(levelsGuess);
    computeSeries(m_data, mainGroup,
                  {&m_average, &m_increment, &m_inLevel, &m_levelSettle, &m_totalSettle});
    if (both)
        computeSeries(m_data, upGroup,
                      {&m_upAverage, &m_upIncrement, &m_upInLevel, &m_upLevelSettle, &m_upTotalSettle});
    if (self)
        computeSeries(m_data, topGroup,
                      {&m_topAverage, &m_topIncrement, &m_topInLevel, &m_topLevelSettle,
                       &m_topTotalSettle});

    // Must precede BuildGroupRows and the schedule durations, which both limit their row count by
    // the size of m_xtable.
    appendRows(m_xtable, m_increment, m_average, m_inLevel);
    if (both)
        appendRows(m_upXtable, m_upIncrement, m_upAverage, m_upInLevel);
    if (self)
        BuildGroupRows(0);

    const bool observed = m_pDoc != nullptr && m_pDoc->m_bAcquisition && !m_pDoc->m_bManualTest;
    if (observed)
        computeObservedDurations();
    else
        computeScheduleDurations();
    m_totalTime.resize(m_levelTime.size());
    float total = 0.0f;
    for (size_t o = 0; o < m_levelTime.size(); ++o) {
        total += m_levelTime[o];
        m_totalTime[o] = total;
    }

    // One summary row per duration; the row's load is that of its level's last reading.
    const size_t n = m_data.size();
    size_t m = 0;
    // Schedule durations split levels at load steps above 0.1, this walk at any difference in
    // load, so the counts can differ. The checks on m and o keep the rows within both.
    for (size_t o = 0; o < m_levelTime.size() && m < n; ++o) {
        while (m + 1 < n && m_data[m + 1].control == m_data[m].control)
            ++m;
        const int levelMinutes = static_cast<int>(m_levelTime[o]);
        const int totalMinutes = static_cast<int>(m_totalTime[o]);
        const float control = m_data[m].control;
        if (o < m_levelSettle.size())
            m_ztable.push_back({control, levelMinutes, totalMinutes, m_levelSettle[o], m_totalSettle[o]});
        if (both && o < m_upLevelSettle.size())
            m_upZtable.push_back(
                {control, levelMinutes, totalMinutes, m_upLevelSettle[o], m_upTotalSettle[o]});
        ++m;
    }
    return 1;
}

// t adds up the minutes of the current level and k is the next interval to use. With intervals 5,
// 10, 15, a level of four readings reaches 0, 5, 15, 30 and is stored as 30 when the next load
// step or the end closes it.
void CTestRecord::computeScheduleDurations()
{
    static const int kNoIntervals[9] = {};
    const int* loading = m_pDoc ? m_pDoc->SchemeInForce().m_nLoadInterval : kNoIntervals;
    const int* unloading = m_pDoc ? m_pDoc->SchemeInForce().m_nUnloadInterval : kNoIntervals;
    const size_t n = std::min(m_data.size(), m_xtable.size());
    bool unloadingPhase = false;
    int k = 0;
    int t = 0;
    for (size_t i = 0; i < n; ++i) {
        const float c = m_data[i].control;
        const float prev = i > 0 ? m_data[i - 1].control : 0.0f;
        if (i == 0 && c < 0.001) {
            k = 0;  // zero-load start
            t = 0;
        } else if (i == 0 || c - prev > 0.1) {
            if (i > 0)
                m_levelTime.push_back(float(t));
            // Under the filtered view a level's first kept reading is its second one.
            k = m_bFiltered ? 1 : 0;
            // The hidden opening's interval is credited here: with 5, 10, 15 the three rows left
            // reach 5, 15, 30, the same total as unfiltered.
            t = m_bFiltered ? loading[0] : 0;
            unloadingPhase = false;
        } else if (prev - c > 0.1) {
            m_levelTime.push_back(float(t));
            // Zero-load readings are never filtered out, so a level unloaded to zero still shows
            // its opening and starts at 0 minutes.
            const bool skipFirst = m_bFiltered && c > 0.01;
            k = skipFirst ? 1 : 0;
            t = skipFirst ? unloading[0] : 0;
            unloadingPhase = true;
        } else if (c - prev < 0.1) {
            const int* intervals = unloadingPhase ? unloading : loading;
            // After the nine intervals are used up, the last one repeats for each further reading.
            if (k > 8) {
                t += intervals[8];
            } else {
                t += intervals[k];
                ++k;
            }
        }
    }
    // No later step closes the last level, so it is stored here.
    m_levelTime.push_back(float(t));
}

// Needs at least one reading, which computeDerived ensures. A level runs from its own first to its
// own last reading; the gap up to the next level's first reading counts for neither.
void CTestRecord::computeObservedDurations()
{
    const size_t n = m_data.size();
    QString begin = m_data[0].time;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (m_data[i + 1].control != m_data[i].control) {
            m_levelTime.push_back(float(MinutesBetween(begin, m_data[i].time)));
            begin = m_data[i + 1].time;
        }
    }
    m_levelTime.push_back(float(MinutesBetween(begin, m_data[n - 1].time)));
}

// Mode 0 rebuilds the pile-top rows. Any other mode overwrites existing rows in place and appends
// those lacking, without removing surplus ones.
void CTestRecord::BuildGroupRows(int mode)
{
    if (mode == 0)
        m_topXtable.clear();
    Group top;
    for (int i = 0; i < 16; ++i)
        if (m_inUse[i] && gaugeEnabled(i) && gaugeDirection(i) == 2)
            top.add(i);
    const size_t n = m_data.size();
    const size_t rows = std::min(n, m_xtable.size());
    m_topXtable.reserve(rows);
    // Both start at 0, so the first row's increment and within-level value equal its mean.
    float prev = 0.0f;
    float base = 0.0f;
    for (size_t s = 0; s < rows; ++s) {
        // No four-decimal rounding here, unlike the pile-top series.
        const float x = static_cast<float>(double(top.mean(m_data[s])) + 0.0001);
        const Xtable_Struct row{x - prev, x, x - base};
        if (mode == 0 || s >= m_topXtable.size())
            m_topXtable.push_back(row);
        else
            m_topXtable[s] = row;
        prev = x;
        if (s > 0 && s + 1 < n && m_data[s + 1].control != m_data[s].control)
            base = x;
    }
}

// With no readings in use it returns before anything is parsed or cleared, so earlier derived rows
// stay as they were.
int CTestRecord::RecalculateAll()
{
    if (m_data.empty())
        return 0;
    return Recalculate() == 1 ? 1 : 0;
}
