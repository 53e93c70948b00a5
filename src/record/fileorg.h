#pragma once
// Reader and writer of the binary test-data file: the current ".VOK"/".ORG" layout, and the
// reader of the two older acquisition layouts (line-header and packed). Bound to one record,
// the document's file image; the document's settings records are read and written directly.

#include "record/orglayout.h"
#include "record/recordtypes.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

class CTestRecord;
class CVOK_QKIVDoc;

// Fields of a packed-layout header while it is read.
struct OldOrgHeader_Struct {
    QString testingUnit;   // offset 0
    QString projectName;   // offset 9
    QString pileNo;        // offset 18
    QString text4;         // offset 27, unused
    uint8_t kindCode = 0;  // 1..10
    QString pileLength;    // offset 37
    QString pileDiameter;  // offset 46
    float floats[12] = {}; // plate area, design capacity, ten unused
    uint8_t byte105 = 0;
    QString testDate;      // "20yy-mm-dd"
    QString time;
    uint8_t byte112 = 0;
    uint8_t gaugeMask = 0; // bit i: gauge i+1 in use
    uint8_t byte114 = 0;
};

// The packed-layout reading being decoded.
struct OldOrgReading_Struct {
    float load = 0.0f;
    QString time;
    float control = 0.0f;
    float gauge[15] = {};  // the packed layout fills the first 8
};

class CFileORG {
public:
    // Result codes of ParseORG and ParseOldORG.
    enum ParseResult {
        kRead = 1,
        kUnreadable = 0,   // cannot be opened, empty, short or damaged, counts out of range
        kDebugBuild = -1,  // written by the acquisition software's debugging build
        kNotBinary = -2,   // ".VOK" mode: not the binary layout, try the text reader
        kBadHeader = -3,
        kNewerFormat = -4,
    };
    // Result codes of SaveORG.
    enum SaveResult { kSaved = 0, kSaveFailed = -1 };

    CFileORG();
    explicit CFileORG(CTestRecord* record);

    void SetRecord(CTestRecord* record) { m_pRecord = record; }

    // Reads the file at path into the record and the document's settings. bVokFile selects
    // the ".VOK" mode (true) or the ".ORG" mode. Shows "不能打开文件!" when it cannot be opened.
    int ParseORG(const QString& path, CVOK_QKIVDoc* doc, bool bVokFile);
    // The same on a file already in memory; shows nothing.
    int ParseORGData(const QByteArray& bytes, CVOK_QKIVDoc* doc, bool bVokFile);
    // The bytes are a current binary file of the ".VOK" form (bVokFile) or of the ".ORG" form,
    // its blocks ending with the file.
    static bool FillsLayout(const QByteArray& bytes, bool bVokFile);
    // The bytes, read as an older layout in the ".ORG" mode, end before what their header lines
    // and counts announce; a packed file, which stores no count, is not its header and whole
    // records.
    static bool CutOlderLayout(const QByteArray& bytes);
    // Packed layout.
    int ParseOldORG(const QString& path);
    int ParseOldORGData(const QByteArray& bytes);

    // Brings the file image up to date from the document's working copy (its own log kept)
    // and writes the current layout through a temporary file that replaces the old one only
    // when it is complete. kSaved, or kSaveFailed with the old file left as it was and the
    // cause in reason.
    int SaveORG(const QString& path, CVOK_QKIVDoc* doc, bool bVokFile, QString* reason = nullptr);
    // The bytes SaveORG writes, from the record as it stands.
    QByteArray BuildORG(CVOK_QKIVDoc* doc, bool bVokFile);

    // The level count that the file stores: trunc((max - first) / step + 0.5) + 1, or the
    // scheme's own count when the step cannot give one.
    static int FileLoadLevels(float maxLoad, float firstLoad, float loadStep, int current);

    // The gauge letters of a channel (gauge table) line: from its first blank on, each T/F is
    // the on/off letter and each 2/3 the kind of the next gauge. False when the line is empty
    // or has no blank.
    static bool ParseGaugeLetters(CTestRecord& record, const QString& line);

    // A reading value that is not a finite number (a damaged field) reads as 0.0, as text
    // that is not a number does, so no inf or NaN reaches the record.
    static float FiniteReading(float v) { return std::isfinite(v) ? v : 0.0f; }
    // The same for a number parsed from text, which may lie beyond the float range.
    static float FiniteReading(double v)
    {
        return std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max()) ? float(v) : 0.0f;
    }

    // Size of the largest file any layout can hold: the current ".ORG" layout with as many
    // readings and log entries as the readers take.
    static constexpr qint64 kLargestFile = orglayout::kOrgReadings + 4 + qint64(orglayout::kMaxReadings) * orglayout::kReadingBytes
                                         + 4 + qint64(orglayout::kMaxLogEntries) * orglayout::kLogEntryBytes;

    // Largest pressure coefficient (kN per A/D count) anything may bring: the data box takes
    // it in thousandths in a 16-bit field.
    static constexpr float kMaxPressureCoef = 65.535f;
    // A stored pressure coefficient as the program takes it: a damaged (not finite or
    // negative) one reads as 0, one above the largest as the largest.
    static float PressureCoefficientRead(float v)
    {
        return std::isfinite(v) && v > 0.0f ? std::min(v, kMaxPressureCoef) : 0.0f;
    }

    QString m_strFormatDate;
    QString m_strFormatVersion;
    CTestRecord* m_pRecord = nullptr;
    // Every reading the last save took into its file, as it took them.
    ReadingArray m_savedReadings;
    OldOrgHeader_Struct m_oldHeader;
    OldOrgReading_Struct m_oldReading;

private:
    int parseCurrent(const QByteArray& bytes, CVOK_QKIVDoc* doc, bool bVokFile);
    // The counts of the readings and log blocks, when they fit the file; exact when the blocks
    // end where the file ends.
    struct BlockCounts { bool fit = false; int32_t readings = 0; int32_t logEntries = 0; bool exact = false; };
    static BlockCounts readBlockCounts(const QByteArray& bytes, bool bVokFile);
    // The bytes are the start of a line-header file that ends within its header lines: text
    // only, where a packed file's header holds binary fields (its kind code among them).
    static bool CutLineHeader(const QByteArray& bytes);
    // Where the readings of a line-header file begin and its counts, when they fit the file.
    struct OldBlockCounts { bool fit = false; qsizetype readingsAt = 0; int32_t readings = 0; int32_t logEntries = 0; };
    static OldBlockCounts readOldBlockCounts(const QByteArray& bytes, bool coordinates);
    int parseLineHeader(const QByteArray& bytes);
};
