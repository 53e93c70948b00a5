#pragma once
// One test's readings and everything derived from them: the detail and summary rows and the
// series of up to three gauge groups, the header lines and cells, the settings snapshot that a
// binary test-data file carries, and the modification log. Copied whole by assignment; the
// copies share their readings until one of them changes them.

#include "record/dotstruct.h"
#include "record/recordtypes.h"

#include <QString>

#include <functional>
#include <vector>

class CVOK_QKIVDoc;
class CTestRecord;

// Readings that anyone may read and only their record changes.
class RecordReadings {
public:
    operator const ReadingArray&() const { return m_array; }
    const ReadingArray& array() const { return m_array; }
    const std::vector<Data_Struct>& vector() const { return m_array.vector(); }
    size_t size() const { return m_array.size(); }
    bool empty() const { return m_array.empty(); }
    const Data_Struct& operator[](size_t i) const { return m_array[i]; }
    const Data_Struct& at(size_t i) const { return m_array.at(i); }
    const Data_Struct& front() const { return m_array.front(); }
    const Data_Struct& back() const { return m_array.back(); }
    ReadingArray::const_iterator begin() const { return m_array.begin(); }
    ReadingArray::const_iterator end() const { return m_array.end(); }
    const Data_Struct* data() const { return m_array.data(); }
    bool sharesWith(const ReadingArray& other) const { return m_array.sharesWith(other); }

private:
    friend class CTestRecord;
    ReadingArray m_array;
};

class CTestRecord {
public:
    // The record reads gauge settings, reading intervals, run flags and the standard from its
    // document; with no document every gauge counts as enabled and downward, intervals are 0.
    explicit CTestRecord(CVOK_QKIVDoc* doc = nullptr);

    // ---- small operations
    void AddLog(LogEntry_Struct entry);
    void SetChannelsInUse(const int flags[16]);
    bool IsSelfBalanced() const;
    bool CountUpDownGauges(int& downCount, int& upCount) const;
    bool HasUpAndDownGauges() const;
    void ParseHeader();
    // What a file reader read: appended to the full set, which is then also the readings as
    // last loaded.
    void TakeReadings(std::vector<Data_Struct> readings);

    // ---- changing the readings
    // The full set m_allData is the test. The readings in use, m_data, are derived from it:
    // the same readings, or under a DBJ15-60-2008 standard the filtered view without the
    // opening reading of each level. Every change goes through the calls below, which change
    // the full set and derive the readings in use again at once; rows are rows of m_data.
    // The detail and summary rows follow with the next recalculation. An edit is given its
    // reading only: the record's arrays are changing while it runs.
    using ReadingEdit = std::function<void(Data_Struct&)>;
    // The reading of the full set that row shows.
    size_t FullIndex(size_t row) const;
    // The row that shows the reading of the full set at index; npos where none does.
    size_t RowOf(size_t index) const;
    // The reading of one row only.
    void ChangeReading(size_t row, const ReadingEdit& edit);
    // The reading of row and every reading after it, hidden ones included.
    void ChangeReadingsFrom(size_t row, const ReadingEdit& edit);
    void ChangeAllReadings(const ReadingEdit& edit);
    // Each row's reading, told its row; the hidden readings stay as they are.
    void ChangeEachRow(const std::function<void(size_t row, Data_Struct&)>& edit);
    // Rows first to last of one level and the level's hidden opening with them.
    void ChangeLevel(size_t first, size_t last, const ReadingEdit& edit);
    // Where the level shown from row begins in the full set: at its hidden opening.
    size_t LevelStartIndex(size_t row) const;
    // The same for a level whose first shown reading is the one at index, in rows that show
    // the reading before it (beforeHidden false) or leave it out.
    size_t LevelStartOf(size_t index, bool beforeHidden) const;
    // Readings first to last of the full set, by their indexes there: for rows laid out by an
    // earlier view of the record, which index the readings they show.
    void ChangeFullRange(size_t first, size_t last, const ReadingEdit& edit);
    // New readings right before or after the reading of row (before: after the level's
    // hidden opening); a row past the last one appends them.
    void InsertReadings(size_t row, bool after, const std::vector<Data_Struct>& readings);
    // A new level before the level that starts at row, before its hidden opening.
    void InsertLevel(size_t row, const std::vector<Data_Struct>& readings);
    void RemoveReadings(size_t first, size_t last);
    // Rows first to last of one level and the level's hidden opening.
    void RemoveLevel(size_t first, size_t last);
    // Every reading of the test at once: a snapshot taken back, a full set rewritten.
    void ReplaceReadings(ReadingArray all);

    // ---- reading intake: keeps the tail of the main group current sample by sample
    bool AddReading(const bool inUse[16], Data_Struct reading, bool append);
    bool RemoveLastReading();

    // ---- recalculation
    int Recalculate();
    int RecalculateAll();
    void BuildGroupRows(int mode);

    // ---- readings and rows
    RecordReadings m_data;                 // readings in use, derived from the full set
    RecordReadings m_allData;              // every reading of the test: what a file holds
    std::vector<Xtable_Struct> m_xtable;   // detail rows of the main group
    ReadingArray m_savedData;              // readings as last loaded or saved
    std::vector<Ztable_Struct> m_ztable;   // summary rows of the main group
    std::vector<Log_Struct> m_log;         // modification log, oldest first

    // ---- header lines and the cells parsed from them
    QString m_head[15];
    QString m_testType;           // cell 15
    QString m_projectName;        // cell 16
    QString m_pileNo;             // cell 17
    QString m_testDate;           // cell 18
    float m_designCapacity = 0;   // cell 19
    float m_pileLength = 0;       // cell 20, m
    float m_pileDiameter = 0;     // cell 21, mm (plate-shape code for kinds 4 to 9)
    QString m_jackNo;             // cell 22
    QString m_gaugeNos;           // cell 23
    QString m_pressureSensorNo;   // cell 24
    float m_plateArea = 0;        // cell 25, m²
    QString m_testingUnit;        // cell 26
    QString m_gaugeTable;         // cell 27
    float m_pressureCoef = 0;     // cell 28
    float m_longitude = 0;        // cell 29
    float m_latitude = 0;         // cell 30

    CVOK_QKIVDoc* m_pDoc = nullptr;

    // ---- gauges
    char m_gaugeKind[16];         // '0' not set, '2' settlement, '3' uplift
    char m_gaugeFlag[16] = {};    // 'T' on, 'F' off, as the file stores it
    bool m_inUse[16] = {};
    bool m_hasData[16] = {};

    // ---- live intake times ("hh:mm:ss")
    QString m_beginTime;          // first reading of the current level
    QString m_endTime;            // latest reading used for a duration

    // ---- series of the main group
    std::vector<float> m_increment;    // per reading
    std::vector<float> m_inLevel;      // per reading
    std::vector<float> m_average;      // per reading
    std::vector<float> m_levelTime;    // per level, minutes
    std::vector<float> m_totalTime;    // per level, minutes
    std::vector<float> m_levelSettle;  // per level
    std::vector<float> m_totalSettle;  // per level

    // ---- upward group (self-balanced test with both directions in use)
    std::vector<float> m_upIncrement, m_upInLevel, m_upAverage;
    std::vector<float> m_upLevelSettle, m_upTotalSettle;
    std::vector<Xtable_Struct> m_upXtable;

    // ---- pile-top group (self-balanced test)
    std::vector<float> m_topIncrement, m_topInLevel, m_topAverage;
    std::vector<float> m_topLevelSettle, m_topTotalSettle;
    std::vector<Xtable_Struct> m_topXtable;

    std::vector<Ztable_Struct> m_upZtable;  // summary rows of the upward group

    // ---- settings snapshot (m_fileSettings): the settings a binary file carries, kept as
    // plain members of the record. All 32-bit.
    int m_unloadTime = 0;
    int m_unloadLevels = 0;
    int m_fastLoading = 0;
    int m_stableCount = 0;
    float m_stableSettle = 0;
    int m_holdTime = 0;
    float m_pressureShield = 0;
    int m_lastLevelTime = 0;
    int m_lockLoad = 0;
    float m_loadCorrection = 0;
    float m_firstLoad = 0;
    float m_sensorCoef = 0;
    float m_settleRatio = 0;
    float m_unevenSettle = 0;
    float m_maxSettle = 0;
    int m_maxLoadTime = 0;
    float m_maxLoad = 0;
    float m_loadStep = 0;
    float m_loadDrop = 0;
    int m_loadIntervals[9] = {};
    int m_unloadIntervals[9] = {};
    int m_openShield = 0;
    int m_openHold = 0;
    int m_gaugeEnable[16] = {};
    char m_gaugeMark[16] = {};
    int m_gaugeSettle[16] = {};
    int m_gaugeDirection[16] = {};
    float m_jackPressure = 0;
    float m_sensorPressure = 0;
    float m_jackForce = 0;
    int m_adHigh = 0;
    int m_adLow = 0;
    float m_gaugeRun[16] = {};
    int m_version = 0;            // 0 older layout (cells from header lines), 1 current layout
    // What the file filled of the settings snapshot: the current layout and the coordinates
    // variant all of it, the channel-line variant the A/D counts, the packed layout the
    // gauge fields. The rest keeps its zeros, which are no settings.
    enum StoredSettings { storedAll, storedAdRange, storedGauges };
    int m_storedSettings = storedAll;
    int m_customLoad = 0;
    float m_customLoads[20] = {};
    float m_customUnloads[10] = {};
    int m_jackCount = 0;
    bool m_equationOn = false;
    float m_equationK = 0;
    float m_equationC = 0;
    float m_calForce[10] = {};
    float m_calPressure[10] = {};
    int m_calPairs = 0;
    float m_measuredRatio = 0;
    char m_measuredUse[5] = {};
    float m_measured[5] = {};
    float m_displayed[5] = {};
    float m_ratio[5] = {};
    int m_jackUse[5] = {};
    float m_jackRated[5] = {};
    float m_jackA[5] = {};
    float m_jackB[5] = {};
    int m_convMethod = 0;

    std::vector<Dot_Struct> m_balancePoints;  // one per level, filled by the chart control

    bool m_bFiltered = false;     // m_data holds the filtered view of m_allData

private:
    // What the record reads of its document's gauge settings.
    bool gaugeEnabled(int gauge) const;
    int gaugeDirection(int gauge) const;
    float intakeMean(const Data_Struct& reading) const;
    void deriveView();
    std::vector<Data_Struct>& editFullSet();
    void changeRange(size_t from, size_t to, const ReadingEdit& edit);
    void insertAt(size_t at, const std::vector<Data_Struct>& readings);
    void computeScheduleDurations();
    void computeObservedDurations();
    void fixLiveRow();
    void appendLiveCopy();
    void leaveFilteredView();
    void intake(const std::function<void(std::vector<Data_Struct>&)>& change);
    void clearDerived();
    int computeDerived();
    void syncIntakeVectors();
    void closeLastLevel(float control);

    std::vector<size_t> m_shown;  // under the filtered view: the full-set index of each row
};

// Minutes from begin to end ("hh:mm:ss"): one midnight crossing, any started minute counted.
int MinutesBetween(const QString& begin, const QString& end);

// A mean as stored: value + 0.0001, rounded to the four decimals that "%.4f" shows.
float RoundedMean(float mean);
