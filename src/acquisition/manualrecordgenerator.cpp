/*
 * Synthesises a complete test record from the loading scheme instead of measuring one. BuildScheme
 * turns the document's settings into parallel lists of loads, start times, displacements and
 * pressures, indexed by level. GenerateRows calls it first and then walks these lists, handing
 * each row to the document's AddReading. GenerateRecordThread runs one generator on a worker
 * thread, marks the test ended under the record lock and posts the remaining work to the window
 * thread.
 */
#include "acquisition/manualrecordgenerator.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "settings/datasetdlg.h"
#include "settings/sensorsetdlg.h"
#include "platform/windowthread.h"


#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace {

// Only the ratios matter, because BuildScheme divides by the sum of the weights in use. The large
// first entry gives the first loading level the biggest share of the displacement.
constexpr float kJiaXishu[10] = {1.0f, 0.6f, 0.38f, 0.46f, 0.48f, 0.5f, 0.51f, 0.55f, 0.52f, 0.52f};
constexpr float kXieXishu[10] = {0.1f, 0.35f, 0.4f, 0.45f, 0.45f, 0.48f, 0.5f, 0.52f, 0.53f, 0.54f};
constexpr int kGauges = 16;
// Loading levels an equal-step scheme may produce before it is closed with the maximum
// (the scheme dialog allows no more).
constexpr int kMaxLoadingLevels = CDataSetDlg::kMaxLoadLevels;

QString hms(int h, int m, int s) { return cnum::qformat("%02d:%02d:%02d", h, m, s); }

// A text that is too short or has no digits at this place counts as 0, so a malformed time yields
// zero parts instead of an error.
int twoDigits(const QString& text, int at)
{
    if (text.size() < at + 2) return 0;
    const QChar a = text[at], b = text[at + 1];
    if (!a.isDigit() || !b.isDigit()) return 0;
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

} // namespace

CManualRecordGenerator::CManualRecordGenerator(const ManualRecordStart_Struct& start) : m_start(start) {}

CManualRecordGenerator::~CManualRecordGenerator() = default;

float CManualRecordGenerator::LoadWeight(int level) { return kJiaXishu[std::clamp(level, 0, 9)]; }

float CManualRecordGenerator::UnloadWeight(int level) { return kXieXishu[std::clamp(level, 0, 9)]; }

// An installed source must return non-negative numbers, since the callers take remainders and use
// them as delays and displacement steps.
int CManualRecordGenerator::Random()
{
    if (m_random) return m_random();
    return std::rand();
}

// Seconds carry into minutes before minutes carry into hours: "23:59:50" plus 1 minute 15 seconds
// becomes 65 s and 60 min, then 5 s and 61 min, and ends as "00:01:05". The amounts must not be
// negative, as nothing is borrowed.
QString CManualRecordGenerator::AddTime(const QString& text, int minutes, int seconds)
{
    int h = twoDigits(text, 0);
    int m = twoDigits(text, 3);
    int s = twoDigits(text, 6);
    s += seconds;
    m += minutes;
    if (s > 59) {
        m += s / 60;
        s %= 60;
    }
    if (m > 59) {
        h += m / 60;
        m %= 60;
    }
    if (h > 23) h %= 24;
    return hms(h, m, s);
}

int CManualRecordGenerator::LoadInterval(int k) const
{
    const CDataSetDlg& s = m_start.pDoc->m_dlgDataSet;
    return s.m_nLoadInterval[std::min(k, CDataSetDlg::kIntervals - 1)];
}

int CManualRecordGenerator::UnloadInterval(int k) const
{
    const CDataSetDlg& s = m_start.pDoc->m_dlgDataSet;
    return s.m_nUnloadInterval[std::min(k, CDataSetDlg::kIntervals - 1)];
}

// The lists can differ in length, for instance when a custom unloading list is shorter than the
// configured level count. The shortest one bounds the index for all of them.
int CManualRecordGenerator::UnloadLevelCount() const
{
    return int(std::min({m_unloadingDisps.size(), m_unloadingLoads.size(), m_unloadingStartTimes.size(),
                         m_unloadingPressures.size()}));
}

// The last level has a hold time of its own. Which level is last is known only after BuildScheme
// has filled the unloading lists.
int CManualRecordGenerator::HoldTime(int level) const
{
    const CDataSetDlg& s = m_start.pDoc->m_dlgDataSet;
    return level == UnloadLevelCount() - 1 ? s.m_nLastUnloadTime : s.m_nUnloadTime;
}

// Adds intervals until the hold time is reached or passed. With a hold of 50 and intervals 15, 15,
// 30 the sum runs 15, 30, 60, giving 4 readings and a span of 60. A hold of 0 gives the single
// reading at the start.
int CManualRecordGenerator::UnloadSpan(int hold, int* readings) const
{
    int count = 1;
    int sum = 0;
    for (int k = 0; sum < hold; ++k) {
        const int interval = UnloadInterval(k);
        // From entry 8 on the interval repeats: one that is not positive never reaches the hold.
        if (interval <= 0 && k >= CDataSetDlg::kIntervals - 1) break;
        sum += interval;
        ++count;
    }
    if (readings) *readings = count;
    return sum;
}

int CManualRecordGenerator::UnloadReadingCount(int level) const
{
    int readings = 1;
    UnloadSpan(HoldTime(level), &readings);
    return readings;
}

bool CManualRecordGenerator::BuildScheme()
{
    // Seeding is skipped when a source is installed, so such a source alone decides the sequence.
    if (!m_random) std::srand(static_cast<unsigned>(std::time(nullptr)));
    CVOK_QKIVDoc* doc = m_start.pDoc;
    CDataSetDlg& s = doc->m_dlgDataSet;
    const CSensorSetDlg& g = doc->m_dlgSensorSet;

    m_loadingLoads.clear();
    m_unloadingLoads.clear();
    m_loadingDisps.clear();
    m_unloadingDisps.clear();
    m_loadingStartTimes.clear();
    m_unloadingStartTimes.clear();
    m_loadingPressures.clear();
    m_unloadingPressures.clear();

    // ---- loading loads
    const float maxLoad = s.m_fMaxLoad;
    // Custom lists leave this at the maximum, which the unloading steps below start from.
    float curHezai = maxLoad;
    if (s.m_bCustomLoads) {
        // The list ends at the maximum or at its first unset entry.
        for (int i = 0; i < s.CustomLoadCount(); ++i) {
            m_loadingLoads.push_back(s.m_fCustomLoad[i]);
            if (s.m_fCustomLoad[i] == maxLoad) break;
        }
    } else if (s.m_nGradingMode == 0) {
        // At least one level: the maximum alone (no level count would index entry -1).
        const int n = std::max(1, s.m_nLoadLevels);
        const int total = (n - 1) * n / 2;
        // The increments grow by one share per level. With 5 levels, a first load of 100 and a
        // maximum of 300, total is 10 and inc is 20: the loads are 100, 120, 160, 220 and then the
        // maximum. A single level has total 0 and would otherwise divide by zero.
        const float inc = total > 0 ? (maxLoad - s.m_fFirstLoad) / total : 0.0f;
        curHezai = s.m_fFirstLoad;
        for (int i = 0; i <= n - 2; ++i) {
            curHezai = curHezai + i * inc;
            m_loadingLoads.push_back(curHezai);
            // The computed loads are also written back into the document's custom load list, as
            // far as it has entries.
            if (i < CDataSetDlg::kLoadEntries) s.m_fCustomLoad[i] = curHezai;
        }
        if (n - 1 < CDataSetDlg::kLoadEntries) s.m_fCustomLoad[n - 1] = maxLoad;
        m_loadingLoads.push_back(maxLoad);
    } else {
        curHezai = s.m_fFirstLoad;
        for (;;) {
            // A running load close to the maximum is recorded as exactly the maximum: for 1000
            // that is the range from 998 to 1100.
            if (maxLoad - 2 <= curHezai && curHezai <= maxLoad + maxLoad / 10) {
                m_loadingLoads.push_back(maxLoad);
                break;
            }
            m_loadingLoads.push_back(curHezai);
            if (curHezai >= maxLoad) break;
            // A step that cannot reach the maximum would never end the list.
            if (s.m_fLoadStep <= 0.0f || int(m_loadingLoads.size()) >= kMaxLoadingLevels) {
                m_loadingLoads.push_back(maxLoad);
                break;
            }
            curHezai += s.m_fLoadStep;
        }
    }

    // ---- unloading loads, stepped from the running load
    const int unloadLevels = std::max(0, s.m_nUnloadLevels);
    const int top = static_cast<int>(curHezai);
    // The step is a whole number, and zero levels must not reach the division.
    const int step = unloadLevels != 0 ? top / unloadLevels : top;
    if (s.m_bCustomLoads) {
        for (int i = 0; i < s.CustomUnloadCount(); ++i) {
            m_unloadingLoads.push_back(s.m_fCustomUnload[i]);
            if (s.m_fCustomUnload[i] == 0.0f) break;
        }
    } else {
        float v = float(top - step);
        for (int k = 1; k <= unloadLevels; ++k) {
            // The last level is set to zero because the whole-number step can leave a remainder:
            // 500 in 3 levels gives a step of 166 and the loads 334, 168 and then 2, which becomes
            // 0.
            if (k == unloadLevels) v = 0.0f;
            m_unloadingLoads.push_back(v);
            if (v < 0.0001f) break;
            v = v - step;
        }
    }

    // ---- readings per loading level and the level's length
    m_nReadingsPerLevel = s.m_nLevelReadings > 0 ? s.m_nLevelReadings : std::max(1, s.m_nStableCount + 6);
    int levelLength = 0;
    // One interval fewer than readings, since the first reading falls on the level's start: 8
    // readings span 7 intervals.
    for (int k = 0; k < m_nReadingsPerLevel - 1; ++k) levelLength += LoadInterval(k);

    // ---- level start times
    QString t = hms(m_start.start.hour(), m_start.start.minute(), m_start.start.second());
    for (size_t i = 0; i < m_loadingLoads.size(); ++i) {
        // The two draws are separate statements because the evaluation order of function arguments
        // is unspecified, and the same source should give the same times. Each level begins 10 to
        // 12 minutes and up to 59 seconds after the previous one's last reading.
        const int a = Random() % 3;
        const int b = Random() % 60;
        t = AddTime(t, 10 + a, b);
        m_loadingStartTimes.push_back(t);
        t = AddTime(t, levelLength, 0);
    }
    // Nothing follows the last unloading level, so its separate hold time plays no part in the
    // start times.
    for (int j = 0; j < unloadLevels; ++j) {
        const int a = Random() % 3;
        const int b = Random() % 60;
        t = AddTime(t, 5 + a, b);
        m_unloadingStartTimes.push_back(t);
        // The next level starts after the hold time, and never before this level's last
        // reading (intervals that overshoot the hold time would put times out of order).
        t = AddTime(t, std::max(s.m_nUnloadTime, UnloadSpan(s.m_nUnloadTime, nullptr)), 0);
    }

    // ---- displacements at the end of each level
    float sumLoad = 0.0f;
    for (size_t i = 0; i < m_loadingLoads.size(); ++i) sumLoad += LoadWeight(int(i));
    // Scales the weights so that the last loading level lands on the maximum displacement. Three
    // levels sum to 1.98; with a maximum of 19.8 the unit is 10 and the levels end at 10, 16 and
    // 19.8.
    float unit = g.m_fMaxLoadDisp / sumLoad;
    float curWeiyi = 0.0f;
    for (size_t i = 0; i < m_loadingLoads.size(); ++i) {
        curWeiyi += unit * LoadWeight(int(i));
        m_loadingDisps.push_back(curWeiyi);
    }
    const float drop = g.m_fMaxLoadDisp - g.m_fFinalUnloadDisp;
    // Keeps unloading displacements from falling below a tenth of the unit.
    auto raise = [&](float value, float floor) { return value < floor ? floor : value; };
    if (s.m_nGradingMode != 0) {
        float sumUnload = 0.0f;
        for (int j = 0; j < unloadLevels; ++j) sumUnload += UnloadWeight(j);
        if (unloadLevels > 0) unit = drop / sumUnload;
        const float floor = 0.1f * unit;
        for (int j = 0; j < unloadLevels; ++j) {
            curWeiyi -= unit * UnloadWeight(j);
            curWeiyi = raise(curWeiyi, floor);
            m_unloadingDisps.push_back(curWeiyi);
        }
    } else {
        // The last level takes a double share, hence the extra one in the divisor. From 20 down to
        // 10 in 4 levels the unit is 2 and the levels are 18, 16, 14 and 10.
        unit = drop / (unloadLevels + 1);
        const float floor = 0.1f * unit;
        for (int j = 0; j <= unloadLevels - 2; ++j) {
            curWeiyi -= unit;
            curWeiyi = raise(curWeiyi, floor);
            m_unloadingDisps.push_back(curWeiyi);
        }
        curWeiyi -= 2 * unit;
        curWeiyi = raise(curWeiyi, floor);
        m_unloadingDisps.push_back(curWeiyi);
    }
    m_start.fDisplacementUnit = unit;

    // ---- oil pressures by the jacks' rated values
    const CConversionDlg& c = s.m_conversion;
    const float jackForce = c.m_nJackCount * c.m_fJackRatedForce;
    // Without a rated jack force every pressure becomes 0 instead of dividing by zero. Two jacks
    // of 5000 kN at 63 MPa give 0.0063 MPa per kN, so 1000 kN is 6.3 MPa.
    const float factor = jackForce > 0.0f ? c.m_fJackRatedPa / jackForce : 0.0f;
    auto pressure = [factor](float load) {
        const float p = load * factor;
        return p <= 0.00001f ? 0.0f : p;
    };
    for (float load : m_loadingLoads) m_loadingPressures.push_back(pressure(load));
    for (float load : m_unloadingLoads) m_unloadingPressures.push_back(pressure(load));
    return true;
}

bool CManualRecordGenerator::GenerateRows()
{
    BuildScheme();
    CVOK_QKIVDoc* doc = m_start.pDoc;
    const CSensorSetDlg& g = doc->m_dlgSensorSet;
    bool inUse[kGauges];
    // Copied once, so all rows of the run use the same set of gauges.
    for (int i = 0; i < kGauges; ++i) inUse[i] = doc->m_bRunGaugeInUse[size_t(i)];
    float w[kGauges] = {};

    Data_Struct row;
    row.control = doc->m_dlgDataSet.m_fFirstLoad;
    row.load = 0.0f;
    row.pressure = 0.0f;
    row.time = hms(m_start.start.hour(), m_start.start.minute(), m_start.start.second());
    // The last argument is false for this opening row and for the row that starts a level, and
    // true for the scheduled readings.
    doc->AddReading(inUse, row, false);

    // Sets the gauges afresh from the scheme's displacement, each gauge's own sensor value and a
    // random 0 to 0.19. Small steps added during a level therefore do not carry over into the next
    // one.
    auto startLevel = [&](float disp, float load, float pressure, const QString& t) {
        for (int i = 0; i < kGauges; ++i) {
            w[i] = inUse[i] ? static_cast<float>(disp + g.m_fSensorValue[i] + (Random() % 20) / 100.0) : 0.0f;
            row.gauge[i] = w[i];
        }
        row.control = row.load = load;
        row.pressure = pressure;
        row.time = t;
        doc->AddReading(inUse, row, false);
    };

    for (size_t i = 0; i < m_loadingDisps.size(); ++i) {
        QString t = m_loadingStartTimes[i];
        startLevel(m_loadingDisps[i], m_loadingLoads[i], m_loadingPressures[i], t);
        for (int k = 0; k < m_nReadingsPerLevel; ++k) {
            for (int gauge = 0; gauge < kGauges; ++gauge) {
                if (!inUse[gauge]) continue;
                // Adds 0 to 0.019 per reading, so a gauge does not fall within a loading level; 8
                // readings add at most 0.152.
                w[gauge] += (Random() % 20) / 1000.0;
                row.gauge[gauge] = w[gauge];
            }
            // The first scheduled reading has the same time as the row written by startLevel.
            row.time = t;
            doc->AddReading(inUse, row, true);
            t = AddTime(t, LoadInterval(k), 0);
        }
    }

    const int unloadLevels = UnloadLevelCount();
    for (int j = 0; j < unloadLevels; ++j) {
        QString t = m_unloadingStartTimes[size_t(j)];
        startLevel(m_unloadingDisps[size_t(j)], m_unloadingLoads[size_t(j)], m_unloadingPressures[size_t(j)], t);
        const int readings = UnloadReadingCount(j);
        for (int k = 0; k < readings; ++k) {
            // Gauge values stay as startLevel set them; within an unloading level only the time
            // moves on.
            row.time = t;
            doc->AddReading(inUse, row, true);
            t = AddTime(t, UnloadInterval(k), 0);
        }
    }
    return true;
}

// Also records in m_nConversionMode which of the two conversions was used.
float CManualRecordGenerator::LoadToOilPressure(float load)
{
    const CConversionDlg& c = m_start.pDoc->m_dlgDataSet.m_conversion;
    m_nConversionMode = c.m_bOilEquation ? 1 : 0;
    if (m_nConversionMode == 1) return c.m_fOilSlope * load + c.m_fOilOffset;
    const float jackForce = c.m_nJackCount * c.m_fJackRatedForce;
    return jackForce > 0.0f ? load * (c.m_fJackRatedPa / jackForce) : 0.0f;
}

// The document is used through a plain pointer, so it must outlive this thread.
unsigned GenerateRecordThread(void* document)
{
    auto* doc = static_cast<CVOK_QKIVDoc*>(document);
    ManualRecordStart_Struct start;
    start.start = QTime::currentTime();
    start.pDoc = doc;
    {
        CManualRecordGenerator generator(start);
        generator.GenerateRows();
    }
    {
        // The end flag and the recomputation share one lock, so another holder of m_recordLock
        // cannot see an ended test whose record is not yet recalculated.
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        doc->m_bTestEnded = true;
        doc->m_WorkRecord.RecalculateAll();
    }
    doc->RemoveLastReading();
    // Tables, header, file image and charts belong to the window thread.
    PostToWindowThread(doc, [doc] { doc->OnGenerateFinished(); });
    return 0;
}
