#pragma once
// One test's readings and everything derived from them: the detail and summary rows and the
// series of up to three gauge groups, the header lines and cells, the settings snapshot that a
// binary test-data file carries, and the modification log. Copied whole by assignment; the
// copies share their readings until one of them changes them.

#include "record/dotstruct.h"
#include "record/recordtypes.h"

#include <QString>

#include <vector>

class CVOK_QKIVDoc;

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
    // What a file reader read: appended to the readings in use, which are then also the
    // readings as last loaded, and taken as the full set by the next recalculation.
    void TakeReadings(std::vector<Data_Struct> readings);

    // ---- reading intake: keeps the tail of the main group current sample by sample
    bool AddReading(const bool inUse[16], Data_Struct reading, bool append);
    bool RemoveLastReading();

    // ---- recalculation
    int Recalculate();
    int RecalculateAll();
    void BuildGroupRows(int mode);
    // Every reading of the test: under the filtered view the level openings it left out go
    // back in front of their levels. What a save writes and what "unchanged" compares.
    ReadingArray FullReadings() const;

    // ---- readings and rows
    ReadingArray m_data;                   // readings in use
    ReadingArray m_allData;                // full set, source of the DBJ15 filtered view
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

    // ---- request flags and the filter state
    bool m_bReload = false;       // take m_data as the new full set on the next recalculation
    bool m_bRegenerate = false;   // the same, set by the record generator
    bool m_bFiltered = false;     // m_data holds the filtered view of m_allData

private:
    // What the record reads of its document's gauge settings.
    bool gaugeEnabled(int gauge) const;
    int gaugeDirection(int gauge) const;
    float intakeMean(const Data_Struct& reading) const;
    void applyFilteredView();
    void computeScheduleDurations();
    void computeObservedDurations();
    void fixLiveRow();
    void appendLiveCopy();
    void leaveFilteredView();
    void clearDerived();
    int computeDerived();
    void syncIntakeVectors();
    void closeLastLevel(float control);
};

// Minutes from begin to end ("hh:mm:ss"): one midnight crossing, any started minute counted.
int MinutesBetween(const QString& begin, const QString& end);

// A mean as stored: value + 0.0001, rounded to the four decimals that "%.4f" shows.
float RoundedMean(float mean);
