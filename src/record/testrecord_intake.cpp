// Live intake: the last reading of m_data is the live entry, overwritten by each sample and
// fixed (with a fresh live copy appended) when a reading is recorded. Only the tail of the
// main group is touched, so a sample costs the same whatever the length of the test.

#include "record/testrecord.h"

namespace {

float sumOf(const std::vector<float>& values)
{
    float sum = 0.0f;
    for (float v : values)
        sum += v;
    return sum;
}

} // namespace

float CTestRecord::intakeMean(const Data_Struct& reading) const
{
    // Every gauge in use counts here; the group means come with the next recalculation.
    float sum = 0.0f;
    int count = 0;
    for (int i = 0; i < 16; ++i) {
        if (m_inUse[i]) {
            sum += reading.gauge[i];
            ++count;
        }
    }
    return RoundedMean(count == 0 ? 0.0f : sum / count);
}

// Per-reading vectors one entry per reading and at least one per-level entry, so that the
// tail updates below never index an empty vector, whatever state the record was left in.
void CTestRecord::syncIntakeVectors()
{
    const size_t n = m_data.size();
    for (std::vector<float>* v : {&m_average, &m_increment, &m_inLevel})
        v->resize(n, 0.0f);
    m_xtable.resize(n);
    if (n == 0)
        return;
    for (std::vector<float>* v : {&m_levelSettle, &m_totalSettle, &m_levelTime, &m_totalTime})
        if (v->empty())
            v->push_back(0.0f);
    if (m_ztable.empty())
        m_ztable.push_back({m_data.back().control, 0, 0, 0.0f, 0.0f});
}

// Mean, increment, within-level value and detail row of the last reading (n >= 2).
void CTestRecord::fixLiveRow()
{
    const size_t n = m_data.size();
    const float mean = intakeMean(m_data[n - 1]);
    m_average[n - 1] = mean;
    const float increment = mean - m_average[n - 2];
    m_increment[n - 1] = increment;
    m_inLevel[n - 1] = m_data[n - 2].control != m_data[n - 1].control
                           ? increment
                           : m_inLevel[n - 2] + increment;
    m_xtable[n - 1] = {increment, mean, m_inLevel[n - 1]};
}

// The live entry starts as a copy of the reading just recorded.
void CTestRecord::appendLiveCopy()
{
    m_data.push_back(m_data.back());
    m_average.push_back(m_average.back());
    m_increment.push_back(m_increment.back());
    m_inLevel.push_back(m_inLevel.back());
    m_xtable.push_back({m_increment.back(), m_average.back(), m_inLevel.back()});
}

// The cumulative time and the summary row of the current last level.
void CTestRecord::closeLastLevel(float control)
{
    m_totalTime.back() = sumOf(m_levelTime);
    m_ztable.back() = {control, static_cast<int>(m_levelTime.back()),
                       static_cast<int>(m_totalTime.back()), m_levelSettle.back(),
                       m_totalSettle.back()};
}

// Samples go into the full set: a filtered record first takes every reading back and the next
// recalculation filters again, so that nothing recorded is left out of what the test keeps.
void CTestRecord::leaveFilteredView()
{
    m_data = FullReadings();
    m_allData.clear();
    m_bFiltered = false;
    clearDerived();
    computeDerived();
}

bool CTestRecord::AddReading(const bool inUse[16], Data_Struct reading, bool append)
{
    // Written only when a gauge comes or goes: the window thread reads the set between
    // readings to lay out its tables and commands.
    for (int i = 0; i < 16; ++i)
        if (m_inUse[i] != inUse[i])
            m_inUse[i] = inUse[i];
    if (m_bFiltered)
        leaveFilteredView();

    if (m_data.empty()) {
        // A new recording: the series start with the single reading at 0.
        for (std::vector<float>* v : {&m_increment, &m_inLevel, &m_average, &m_levelSettle,
                                      &m_totalSettle, &m_levelTime, &m_totalTime})
            v->assign(1, 0.0f);
        m_xtable.assign(1, Xtable_Struct{});
        m_ztable.assign(1, Ztable_Struct{reading.control, 0, 0, 0.0f, 0.0f});
        m_data.push_back(reading);
        if (!append)
            return true;
        // Recording into an empty record: the reading is fixed at once below.
    }
    syncIntakeVectors();
    const size_t n = m_data.size();

    if (append && n == 1) {
        m_data.edit()[0] = reading;
        m_beginTime = reading.time;
        const float mean = intakeMean(reading);
        m_average.back() = mean;
        m_increment.back() = mean;  // the first mean counts from zero
        m_inLevel.back() = mean;
        m_xtable.back() = {mean, mean, mean};
        m_levelSettle.back() = mean;
        m_totalSettle.back() = mean;
        m_levelTime.back() = 0.0f;
        m_totalTime.back() = 0.0f;
        m_ztable.back() = {reading.control, 0, 0, m_levelSettle.back(), m_totalSettle.back()};
        appendLiveCopy();
        return true;
    }

    if (append) {
        m_data.edit()[n - 1] = reading;
        fixLiveRow();
        m_levelSettle.back() = m_inLevel.back();
        m_totalSettle.back() = m_average.back();
        m_endTime = m_data[n - 1].time;
        m_levelTime.back() = float(MinutesBetween(m_beginTime, m_endTime));
        if (m_data[n - 2].control != m_data[n - 1].control)
            m_beginTime = m_data[n - 1].time;
        closeLastLevel(m_data[n - 1].control);
        appendLiveCopy();
        return true;
    }

    if (n == 1) {
        m_data.assign(1, reading);
        return true;
    }

    // Update of the live entry.
    const bool newLevel = reading.control != m_data[n - 1].control;
    m_data.edit()[n - 1] = reading;
    fixLiveRow();
    if (newLevel && m_data[n - 1].control != m_data[n - 2].control) {
        // The live entry opened a level: close the one before at reading n-2.
        m_levelSettle.back() = m_inLevel[n - 2];
        m_totalSettle.back() = m_average[n - 2];
        m_endTime = m_data[n - 2].time;
        m_levelTime.back() = float(MinutesBetween(m_beginTime, m_endTime));
        m_beginTime = m_data[n - 1].time;
        closeLastLevel(m_data[n - 2].control);
        m_levelSettle.push_back(m_inLevel.back());
        m_totalSettle.push_back(m_average.back());
        m_levelTime.push_back(0.0f);
        m_totalTime.push_back(0.0f);
        m_ztable.push_back({reading.control, 0, 0, m_levelSettle.back(), m_totalSettle.back()});
    } else if (!newLevel) {
        m_levelSettle.back() = m_inLevel.back();
        m_totalSettle.back() = m_average.back();
        m_endTime = m_data[n - 1].time;
        m_levelTime.back() = float(MinutesBetween(m_beginTime, m_endTime));
        closeLastLevel(m_data[n - 1].control);
    }
    return true;
}

bool CTestRecord::RemoveLastReading()
{
    if (m_bFiltered)
        leaveFilteredView();
    if (m_data.empty() || m_xtable.empty())
        return false;
    m_data.pop_back();
    m_xtable.pop_back();
    for (std::vector<float>* v : {&m_average, &m_increment, &m_inLevel})
        if (!v->empty())
            v->pop_back();
    if (m_data.empty() || m_xtable.empty() || m_levelSettle.empty())
        return false;
    if (m_totalSettle.empty() || m_levelTime.empty() || m_totalTime.empty() || m_ztable.empty())
        return false;

    m_levelSettle.back() = m_xtable.back().inLevel;
    m_totalSettle.back() = m_xtable.back().average;
    size_t first = m_data.size() - 1;
    while (first > 0 && m_data[first - 1].control == m_data[first].control)
        --first;
    m_endTime = m_data.back().time;
    m_beginTime = m_data[first].time;
    m_levelTime.back() = float(MinutesBetween(m_beginTime, m_endTime));
    closeLastLevel(m_data.back().control);
    return true;
}
