#pragma once
// Fabricates the readings of a manually recorded test from its loading scheme: level loads,
// start times on the reading schedule with a few random minutes between levels, gauge
// displacements that follow fixed weight tables up to the maximum loading displacement and
// back down to the final unloading displacement, with small random steps. Every row goes
// through the document's reading sink. One instance lives for one generation.

#include <QString>
#include <QTime>

#include <functional>
#include <vector>

class CVOK_QKIVDoc;

struct ManualRecordStart_Struct {
    QTime start;                   // local time when generation began; h, m, s used
    float fDisplacementUnit = 0;   // last displacement unit the scheme computed
    CVOK_QKIVDoc* pDoc = nullptr;
};

class CManualRecordGenerator {
public:
    explicit CManualRecordGenerator(const ManualRecordStart_Struct& start);
    ~CManualRecordGenerator();

    // Fills the eight lists from the document's settings; true.
    bool BuildScheme();
    // BuildScheme, then every row through the reading sink; true.
    bool GenerateRows();
    // hms + minutes and seconds, carried into hours and wrapped at 24 h (no date).
    static QString AddTime(const QString& hms, int minutes, int seconds);
    // Oil pressure (MPa) of a load (kN) by the data settings' conversion: the jacks' rated
    // values, or the jacks' linear equation when it was entered. Not used by the generation.
    float LoadToOilPressure(float load);

    // Loading interval k of the data settings (entry 8 from k = 9 on); likewise unloading.
    int LoadInterval(int k) const;
    int UnloadInterval(int k) const;
    // Readings of unloading level j: 1 + the intervals needed to reach its hold time.
    int UnloadReadingCount(int level) const;
    // Unloading levels generated: as many as all three unloading lists have entries.
    int UnloadLevelCount() const;

    // Random source, rand() of the C library by default (seeded by BuildScheme with the time).
    std::function<int()> m_random;

    ManualRecordStart_Struct m_start;
    std::vector<float> m_loadingLoads;
    std::vector<float> m_unloadingLoads;
    std::vector<float> m_loadingDisps;
    std::vector<float> m_unloadingDisps;
    std::vector<QString> m_loadingStartTimes;
    std::vector<QString> m_unloadingStartTimes;
    std::vector<float> m_loadingPressures;
    std::vector<float> m_unloadingPressures;
    int m_nReadingsPerLevel = 0;
    int m_nConversionMode = 0;

    // Weights of loading and unloading level i (entry 9 from level 10 on).
    static float LoadWeight(int level);
    static float UnloadWeight(int level);

private:
    int Random();
    int HoldTime(int level) const;
    // Minutes from an unloading level's start to its last reading for a hold time; the
    // number of readings into *readings.
    int UnloadSpan(int hold, int* readings) const;
    bool m_bDefaultRandom = true;
};

// Thread body of one generation: the rows, the end of the test, the full recomputation and
// the removal of the trailing live reading; then hands the rest of "开始生成" (tables, record
// header, file image, charts) to the document's window thread. Returns 0.
unsigned GenerateRecordThread(void* document);
