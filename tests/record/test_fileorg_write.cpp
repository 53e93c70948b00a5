// Writing the binary test-data file: sizes, the fields the writer computes, the two tails,
// round trips that keep every stored value, and a save that fails without harm.
#include "test_fileorg_fixture.h"
#include "platform/fulldisk.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/resource.h>

using namespace orgfixture;

namespace {

// Spreads one control value and one gauge value over the whole reading so that each field can be
// told apart after a save. reading(1680, t, 1.25) has load 1681, pressure 33.6 and gauges 1.25,
// 2.25, 3.25 and so on up to 16.25.
Data_Struct reading(float control, const char* time, float gauge0)
{
    Data_Struct d;
    d.control = control;
    d.time = QString::fromLatin1(time);
    d.load = control + 1.0f;
    d.pressure = control / 50.0f;
    for (int g = 0; g < 16; ++g)
        d.gauge[g] = gauge0 + g;
    return d;
}

// The date is fixed at 2 January 2020 and only the time of day varies. strncpy fills the rest of
// the 30 bytes with zeros, but adds no terminator to a text of 30 characters or more, so keep the
// texts shorter.
Log_Struct logEntry(char kind, const char* text, int h, int m, int s, float oldValue, float newValue)
{
    Log_Struct e;
    e.kind = kind;
    std::strncpy(e.text, text, 30);
    e.time = COleDateTime(2020, 1, 2, h, m, s);
    e.oldValue = oldValue;
    e.newValue = newValue;
    return e;
}

// A file that cannot be opened gives the same empty array as an empty file. A test that compares
// two results should therefore first make sure that the earlier one holds something.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(FileOrgTest, FileSizesAndHeaderText)
{
    // An empty record takes 1693 bytes: the readings part starts at 1685 with a 4-byte count, and
    // 4 more bytes follow. The other layout, chosen by false, is 85 bytes longer.
    EXPECT_EQ(doc->m_FileORG.BuildORG(doc.get(), true).size(), 1693);
    EXPECT_EQ(doc->m_FileORG.BuildORG(doc.get(), false).size(), 1778);
    for (int i = 0; i < 3; ++i)
        doc->m_WorkRecord.m_data.push_back(reading(100.0f * i, "08:00:00", 0.0f));
    // The log goes straight into m_FileRecord while the readings go into m_WorkRecord, because
    // SaveORG copies only the readings across. The log entries must still be there afterwards.
    doc->m_FileRecord.m_log.push_back(logEntry(0, "x", 1, 2, 3, 0, 1));
    doc->m_FileRecord.m_log.push_back(logEntry(1, "y", 1, 2, 3, 0, 1));
    const QString file = path("t.VOK");
    ASSERT_EQ(doc->m_FileORG.SaveORG(file, doc.get(), true), CFileORG::kSaved);
    const QByteArray bytes = readFile(file);
    // Each reading takes 84 bytes, 20 ahead of the gauges and 16 gauges of 4, so three add 252 to
    // the empty 1693. The remaining 94 bytes are the two log entries at 47 each.
    EXPECT_EQ(bytes.size(), 2039);
    // The header text has 21 characters and is filled up with 19 blanks to its 40 bytes.
    EXPECT_EQ(bytes.left(40), QByteArray("VOK-QK-4.2.5-20121105") + QByteArray(19, ' '));
    // Saving copied the readings into the file image and kept its log.
    EXPECT_EQ(doc->m_FileRecord.m_data.size(), 3u);
    EXPECT_EQ(doc->m_FileRecord.m_log.size(), 2u);

    // The flag is switched on and off again over the same file, which shows that it is looked up
    // at each save and that an existing file is replaced.
    doc->m_bPrevGeneration = true;
    EXPECT_EQ(doc->m_FileORG.SaveORG(file, doc.get(), true), CFileORG::kSaved);
    EXPECT_EQ(readFile(file).left(9), "VOK-QK-3.");
    doc->m_bPrevGeneration = false;
    EXPECT_EQ(doc->m_FileORG.SaveORG(file, doc.get(), true), CFileORG::kSaved);
    EXPECT_EQ(readFile(file).left(9), "VOK-QK-4.");
}

TEST_F(FileOrgTest, LevelCountIsComputedForTheFileOnly)
{
    struct Case { float maxLoad, first, step; int stored; };
    // The stored count is the first level plus the steps up to the maximum: (1000 - 200) / 100 + 1
    // = 9 and (1000 - 100) / 100 + 1 = 10. With a step of 300 the 2.67 steps count as 3, which
    // gives 4.
    const Case cases[] = {{1000, 200, 100, 9}, {1000, 100, 100, 10}, {1000, 200, 300, 4},
                          {1000, 200, 0, 7} /* no step: the scheme's own count */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CDataSetDlg& s = doc->m_dlgDataSet;
        s.m_fMaxLoad = c.maxLoad;
        s.m_fFirstLoad = c.first;
        s.m_fLoadStep = c.step;
        // 7 differs from the computed counts 9, 10 and 4, so the test can tell a computed value
        // from the scheme's own one. It must also still be 7 in the dialog after the build.
        s.m_nLoadLevels = 7;
        const QByteArray b = doc->m_FileORG.BuildORG(doc.get(), true);
        EXPECT_EQ(getI32(b, 726), c.stored);
        EXPECT_EQ(s.m_nLoadLevels, 7);
    }
}

TEST_F(FileOrgTest, FastStandardIsStoredAsZeroWithTheFastByte)
{
    doc->m_dlgInitSet.m_nTestType = 0;
    // Index 12 is a fast standard here. The file carries it as index 0 plus a set byte at 838,
    // even though m_bFastLoad is 0 in the document, and the standard's code is written as text at
    // 1329.
    doc->m_dlgDataSet.m_nStandard = 12;
    doc->m_dlgDataSet.m_bFastLoad = 0;
    const QByteArray b = doc->m_FileORG.BuildORG(doc.get(), true);
    EXPECT_EQ(getI32(b, 734), 0);
    EXPECT_EQ(b[838], 1);
    EXPECT_EQ(b.mid(1329, 40), QByteArray("JGJ106-2014") + QByteArray(29, ' '));
    // The translation happens on the way into the file only. If the build changed the dialog, a
    // second save would start from standard 0 and lose the choice.
    EXPECT_EQ(doc->m_dlgDataSet.m_nStandard, 12);
    EXPECT_EQ(doc->m_dlgDataSet.m_bFastLoad, 0);
    // An index outside the kind's list stores no code.
    doc->m_dlgDataSet.m_nStandard = 99;
    EXPECT_EQ(doc->m_FileORG.BuildORG(doc.get(), true).mid(1329, 40), QByteArray(40, ' '));
}

TEST_F(FileOrgTest, OnlyGaugesThatNeverReadStoreNoReadingMarks)
{
    // Gauge 1 is not present and never read, gauge 2 is not present but has read, gauge 3 is
    // present and switched off: only gauge 1 is marked, every value read is kept.
    const float values[3] = {0.0f, 0.009f, 0.5f};
    for (float v : values) {
        // Both gauges take the three values in turn, so their first reading is 0. That zero must
        // be kept as well: one value that is not zero saves the whole column from being marked.
        Data_Struct d = reading(0, "08:00:00", 0.0f);
        d.gauge[1] = d.gauge[2] = v;
        // BuildORG is called directly here and works from m_FileRecord, so the readings are put
        // there and not into m_WorkRecord as for SaveORG.
        doc->m_FileRecord.m_data.push_back(d);
    }
    CSensorSetDlg& g = doc->m_dlgSensorSet;
    // The arrays count from 0 and the gauge names above from 1: index 0 is gauge 1.
    g.m_bPresent[0] = g.m_bPresent[1] = false;
    g.m_bPresent[2] = true;
    g.m_bEnable[2] = FALSE;
    const QByteArray b = doc->m_FileORG.BuildORG(doc.get(), true);
    // The gauge values come after the 4-byte count at 1685 and 20 bytes for each reading, at 1749
    // for three readings.
    const int gauge0 = 1685 + 4 + 20 * 3;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(getF32(b, gauge0 + 4 * i), -6666.0f);
        // Values are stored gauge by gauge, not reading by reading. One gauge takes 3 readings of
        // 4 bytes, so the next gauge starts 12 bytes further on.
        EXPECT_FLOAT_EQ(getF32(b, gauge0 + 12 + 4 * i), values[i]);
        EXPECT_FLOAT_EQ(getF32(b, gauge0 + 24 + 4 * i), values[i]);
    }
    // Present and switched on are stored apart.
    EXPECT_EQ(b.mid(1429, 3), QByteArray("\0\0\1", 3));
    // The byte at 1429 + 2 says gauge 3 is present, while the one at 1461 + 2 says it is switched
    // off.
    EXPECT_EQ(b[1461 + 2], '\0');
}

TEST_F(FileOrgTest, TextFieldsAreBlankFilledAndRepeatedFieldsMatch)
{
    CInitSetDlg& init = doc->m_dlgInitSet;
    init.m_strProjectName = QStringLiteral("桥一号");
    init.m_strTestingUnit = QStringLiteral("某检测公司");
    doc->m_dLongitude = 113.123456;
    doc->m_dLatitude = -22.5;
    for (int i = 0; i < 10; ++i)
        doc->m_dlgDataSet.m_fCustomUnload[i] = 10.0f * i;
    const QByteArray b = doc->m_FileORG.BuildORG(doc.get(), true);
    // Field widths count bytes, not characters. The three characters take 6 bytes in GBK, which
    // leaves 74 blanks in a field of 80.
    EXPECT_EQ(b.mid(44, 80), gbk::encode(QStringLiteral("桥一号")) + QByteArray(74, ' '));
    EXPECT_EQ(b.mid(472, 80), b.mid(552, 80));
    EXPECT_EQ(b.mid(929, 40), b.mid(969, 40));
    // The document holds the position as double, but the file has 4-byte floats, so the expected
    // value is the float nearest to 113.123456.
    EXPECT_FLOAT_EQ(getF32(b, 204), 113.123456f);
    EXPECT_FLOAT_EQ(getF32(b, 208), -22.5f);
    // A text longer than its field is cut on a character boundary.
    init.m_strPileNo = QString(45, QChar(0x6869));  // 45 × "桩", 90 bytes
    const QByteArray cut = doc->m_FileORG.BuildORG(doc.get(), true).mid(124, 80);
    // Two bytes a character let 40 of the 45 characters into the 80 bytes, with no blanks left
    // over.
    EXPECT_EQ(cut, gbk::encode(QString(40, QChar(0x6869))));
}

// Chooses a DBJ15-60-2008 standard of the document's kind.
static bool selectDbj15(CVOK_QKIVDoc& doc)
{
    // Which index stands for such a standard is asked of the document instead of being fixed here,
    // as the list depends on the kind of test. The first match stays selected when the function
    // returns.
    for (int s = 0; s < 14; ++s) {
        doc.m_dlgDataSet.m_nStandard = s;
        if (doc.IsDBJ15Standard())
            return true;
    }
    return false;
}

TEST_F(FileOrgTest, Dbj15TestWritesTheFirstReadingOfEveryLevelBack)
{
    ASSERT_TRUE(selectDbj15(*doc));
    CTestRecord& r = doc->m_FileRecord;
    // Three levels of four readings, with gauge 0 holding 10 * level + k: 10 to 13, 20 to 23 and
    // 30 to 33. Each value therefore names its level and its place in it.
    for (int level = 1; level <= 3; ++level)
        for (int k = 0; k < 4; ++k)
            r.m_allData.push_back(reading(100.0f * level, "08:00:00", float(10 * level + k)));
    // Drops readings 0, 4 and 8, the opening one of each level, and so leaves 9 of the 12 in
    // m_data, as the filter would.
    for (size_t i = 0; i < r.m_allData.size(); ++i)
        if (i % 4 != 0)
            r.m_data.push_back(r.m_allData[i]);
    r.m_bFiltered = true;
    const QByteArray b = doc->m_FileORG.BuildORG(doc.get(), true);
    ASSERT_EQ(getI32(b, 1685), 12);
    const int gauge0 = 1685 + 4 + 20 * 12;
    // The order counts as well as the number: for i = 5 the expected value is 10 * (5 / 4 + 1) + 5
    // % 4 = 21, the second reading of level 2.
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ(getF32(b, gauge0 + 4 * i), float(10 * (i / 4 + 1) + i % 4)) << i;

    // Readings not filtered are written as they stand, whatever the standard: a test that
    // was never recalculated under it saves each reading once.
    r.m_bFiltered = false;
    // m_allData still holds all 12 readings, so the 9 shows that it is left alone once m_bFiltered
    // is off.
    EXPECT_EQ(getI32(doc->m_FileORG.BuildORG(doc.get(), true), 1685), 9);
    doc->m_dlgDataSet.m_nStandard = 0;
    ASSERT_FALSE(doc->IsDBJ15Standard());
    EXPECT_EQ(getI32(doc->m_FileORG.BuildORG(doc.get(), true), 1685), 9);
}

// The openings put back are the ones the filter dropped, each once and at its own level, even
// where unloading returns to a load the loading passed through.
TEST_F(FileOrgTest, Dbj15OpeningsGoBackOnceEachAtTheirOwnLevel)
{
    ASSERT_TRUE(selectDbj15(*doc));
    CTestRecord& r = doc->m_FileRecord;
    // Gauge 0 equals the index. The load runs 0, 100, 100, 200, 200, 100, 100, so 100 occurs as
    // two separate levels, and a match by load alone would confuse readings 1 and 5.
    r.m_allData = {reading(0, "08:00:00", 0), reading(100, "08:10:00", 1), reading(100, "08:20:00", 2),
                   reading(200, "08:30:00", 3), reading(200, "08:40:00", 4), reading(100, "08:50:00", 5),
                   reading(100, "09:00:00", 6)};
    // Missing are 1, 3 and 5, the openings of the levels with two readings. Reading 0 is alone in
    // its level and was kept, so it must not be put in a second time.
    r.m_data = {r.m_allData[0], r.m_allData[2], r.m_allData[4], r.m_allData[6]};
    r.m_bFiltered = true;
    const QByteArray b = doc->m_FileORG.BuildORG(doc.get(), true);
    ASSERT_EQ(getI32(b, 1685), 7);
    const int gauge0 = 1685 + 4 + 20 * 7;
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(getF32(b, gauge0 + 4 * i), float(i)) << i;
}

TEST_F(FileOrgTest, RoundTripKeepsEveryStoredValue)
{
    for (bool vok : {true, false}) {
        SCOPED_TRACE(vok ? "VOK" : "ORG");
        // Each pass has its own source and its own target document, so a value found in the target
        // can only have come from the file or from the target's defaults.
        auto src = freshDoc();
        CInitSetDlg& init = src->m_dlgInitSet;
        init.m_nTestType = 3;  // self-balanced
        init.m_strProjectName = QStringLiteral("往返工程");
        init.m_strPileNo = "ZH-3";
        init.m_fDesignCapacity = 5600.0f;
        init.m_fPileLength = 41.5f;
        init.m_fPileDiameter = 1200.0f;
        init.m_nPlateShape = 2;
        init.m_fPlateArea = 0.75f;
        init.m_strJackNo = "J9";
        init.m_strDispSensorNo = "D1-D8";
        init.m_strPressSensorNo = "P3";
        init.m_strTestingUnit = QStringLiteral("单位");
        init.m_dateTest.SetDate(2022, 11, 30);
        init.m_strStartTime = "07:45:00";
        init.m_nLoadUnitChoice = 1;
        init.m_strDeviceNo = "DV77";
        init.m_initSetAdd.m_fUpperPileLength = 20.0f;
        init.m_initSetAdd.m_fPileModulus = 31.5f;
        init.m_initSetAdd.m_fConcreteDensity = 2400.0f;
        init.m_initSetAdd.m_fResistanceRatio = 0.7f;
        init.m_initSetAdd.m_fMiddlePileLength = 3.25f;
        src->m_strArchiveNo = "A-12";
        // 100.5 and 30.25 are exact as floats, which is why the target can be compared as double
        // although the file stores 4 bytes.
        src->m_dLongitude = 100.5;
        src->m_dLatitude = 30.25;
        CDataSetDlg& s = src->m_dlgDataSet;
        s.m_fMaxLoad = 5600.0f;
        s.m_fFirstLoad = 1120.0f;
        s.m_fLoadStep = 560.0f;
        s.m_nStandard = 1;
        s.m_nUnloadLevels = 4;
        s.m_nHoldTime = 90;
        s.m_fPressureCoef = 0.0625f;
        s.m_conversion.m_nAdHigh = 3900;
        s.m_conversion.m_nAdLow = 420;
        s.m_conversion.m_nMethod = 1;
        // Only the first calibration pair is filled in; the reader is expected to report one pair
        // in m_nCalPairs.
        s.m_conversion.m_fCalStress[0] = 100.0f;
        s.m_conversion.m_fCalPa[0] = 5.0f;
        s.m_nCommandVariant = 1;
        CSensorSetDlg& g = src->m_dlgSensorSet;
        const int direction[4] = {1, 0, 2, 2};
        for (int i = 0; i < 16; ++i) {
            g.m_bPresent[i] = i < 4;
            g.m_bEnable[i] = i < 4;
            g.m_bSettlement[i] = i != 1;
            g.m_nDirection[i] = i < 4 ? direction[i] : 0;
            g.m_fSensorValue[i] = 0.25f * i;
        }
        src->m_fGaugeAdjust[2] = 1.5f;
        src->m_nLoadSpeed = 60;
        src->m_nTopUpSpeed = 25;
        src->m_nStartMode = 1;
        CTestRecord& w = src->m_WorkRecord;
        // Readings start in the source's m_WorkRecord and come back in the target's m_FileRecord:
        // saving copies them into the file image, and loading fills only that image here.
        w.m_data.push_back(reading(1120.0f, "09:00:00", 0.5f));
        w.m_data.push_back(reading(1680.0f, "09:30:05", 1.25f));
        src->m_FileRecord.m_log.push_back(logEntry(1, "kind one", 13, 5, 10, 2.0f, 3.0f));
        src->m_FileRecord.m_log.push_back(logEntry(0, "kind zero", 14, 0, 0, 4.0f, 5.0f));
        const QString file = path(vok ? "rt.VOK" : "rt.ORG");
        ASSERT_EQ(src->m_FileORG.SaveORG(file, src.get(), vok), CFileORG::kSaved);

        auto dst = freshDoc();
        ASSERT_EQ(dst->m_FileORG.ParseORG(file, dst.get(), vok), 1);
        const CInitSetDlg& i2 = dst->m_dlgInitSet;
        EXPECT_EQ(i2.m_nTestType, 3);
        EXPECT_EQ(i2.m_strProjectName, init.m_strProjectName);
        EXPECT_EQ(i2.m_strPileNo, init.m_strPileNo);
        EXPECT_FLOAT_EQ(i2.m_fDesignCapacity, 5600.0f);
        EXPECT_FLOAT_EQ(i2.m_fPileLength, 41.5f);
        EXPECT_FLOAT_EQ(i2.m_fPileDiameter, 1200.0f);
        EXPECT_EQ(i2.m_nPlateShape, 2);
        EXPECT_FLOAT_EQ(i2.m_fPlateArea, 0.75f);
        EXPECT_EQ(i2.m_strJackNo, "J9");
        EXPECT_EQ(i2.m_strDispSensorNo, "D1-D8");
        EXPECT_EQ(i2.m_strPressSensorNo, "P3");
        EXPECT_EQ(i2.m_strTestingUnit, init.m_strTestingUnit);
        EXPECT_EQ(i2.m_dateTest.Format("%Y-%m-%d"), "2022-11-30");
        EXPECT_EQ(i2.m_strStartTime, "07:45:00");
        EXPECT_EQ(i2.m_nLoadUnitChoice, 1);
        EXPECT_EQ(i2.m_strDeviceNo, "DV77");
        EXPECT_EQ(dst->m_strArchiveNo, "A-12");
        EXPECT_DOUBLE_EQ(dst->m_dLongitude, 100.5);
        EXPECT_DOUBLE_EQ(dst->m_dLatitude, 30.25);
        EXPECT_FLOAT_EQ(i2.m_initSetAdd.m_fPileModulus, 31.5f);
        EXPECT_FLOAT_EQ(i2.m_initSetAdd.m_fConcreteDensity, 2400.0f);
        EXPECT_FLOAT_EQ(i2.m_initSetAdd.m_fMiddlePileLength, 3.25f);
        const CDataSetDlg& s2 = dst->m_dlgDataSet;
        EXPECT_FLOAT_EQ(s2.m_fMaxLoad, 5600.0f);
        EXPECT_FLOAT_EQ(s2.m_fFirstLoad, 1120.0f);
        EXPECT_FLOAT_EQ(s2.m_fLoadStep, 560.0f);
        // The source never sets this count. It is computed on writing as (5600 - 1120) / 560 + 1 =
        // 9.
        EXPECT_EQ(s2.m_nLoadLevels, 9);
        EXPECT_EQ(s2.m_nStandard, 1);
        EXPECT_EQ(s2.m_nUnloadLevels, 4);
        EXPECT_EQ(s2.m_nHoldTime, 90);
        EXPECT_FLOAT_EQ(s2.m_fPressureCoef, 0.0625f);
        EXPECT_EQ(s2.m_conversion.m_nAdHigh, 3900);
        EXPECT_EQ(s2.m_conversion.m_nAdLow, 420);
        EXPECT_EQ(s2.m_conversion.m_nMethod, 1);
        EXPECT_EQ(s2.m_conversion.m_nCalPairs, 1);
        EXPECT_FLOAT_EQ(s2.m_conversion.m_fCalPa[0], 5.0f);
        const CSensorSetDlg& g2 = dst->m_dlgSensorSet;
        for (int k = 0; k < 16; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(g2.m_bPresent[k], g.m_bPresent[k]);
            EXPECT_EQ(g2.m_bEnable[k], g.m_bEnable[k]);
            EXPECT_EQ(g2.m_bSettlement[k], k < 4 ? g.m_bSettlement[k] : true);
            EXPECT_EQ(g2.m_nDirection[k], g.m_nDirection[k]);  // pile-top gauges stay pile-top
            EXPECT_FLOAT_EQ(g2.m_fSensorValue[k], g.m_fSensorValue[k]);
        }
        const auto& data = dst->m_FileRecord.m_data;
        ASSERT_EQ(data.size(), 2u);
        EXPECT_FLOAT_EQ(data[1].control, 1680.0f);
        EXPECT_EQ(data[1].time, "09:30:05");
        EXPECT_FLOAT_EQ(data[1].load, 1681.0f);
        EXPECT_FLOAT_EQ(data[1].pressure, 1680.0f / 50.0f);
        EXPECT_FLOAT_EQ(data[1].gauge[3], 4.25f);
        // Gauge 15 is not present in the source, yet its reading 0.5 + 15 comes back unmarked,
        // because a gauge that has read keeps its values.
        EXPECT_FLOAT_EQ(data[0].gauge[15], 15.5f);
        const auto& log = dst->m_FileRecord.m_log;
        ASSERT_EQ(log.size(), 2u);
        // Entries keep the order in which they were added and are not sorted by kind.
        EXPECT_EQ(log[0].kind, 1);
        EXPECT_EQ(log[1].kind, 0);
        EXPECT_STREQ(log[1].text, "kind zero");
        EXPECT_EQ(log[0].time.Format("%H:%M:%S"), "13:05:10");
        EXPECT_FLOAT_EQ(log[1].newValue, 5.0f);
        // The speeds, the start mode and the gauge adjustment travel only in the .ORG layout. From
        // a .VOK file the target shows 50 and 0, not the source's 60 and 1.5.
        if (vok) {
            EXPECT_EQ(dst->m_nLoadSpeed, 50);
            EXPECT_FLOAT_EQ(dst->m_fGaugeAdjust[2], 0.0f);
        } else {
            EXPECT_EQ(dst->m_nLoadSpeed, 60);
            EXPECT_EQ(dst->m_nTopUpSpeed, 25);
            EXPECT_EQ(dst->m_nStartMode, 1);
            EXPECT_EQ(s2.m_nCommandVariant, 1);
            EXPECT_FLOAT_EQ(dst->m_fGaugeAdjust[2], 1.5f);
        }
    }
}

TEST_F(FileOrgTest, FailedSaveLeavesTheOldFileAndReportsFailure)
{
    const QString file = path("keep.VOK");
    ASSERT_EQ(doc->m_FileORG.SaveORG(file, doc.get(), true), CFileORG::kSaved);
    const QByteArray before = readFile(file);
    ASSERT_EQ(before.size(), 1693);

    // 200 readings of 84 bytes make a file of 18493 bytes, well over the limit set below.
    for (int i = 0; i < 200; ++i)
        doc->m_WorkRecord.m_data.push_back(reading(float(i), "08:00:00", 0.0f));
    // Files may not grow beyond 4 KiB: the new file cannot be written in full.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write fails with an error that SaveORG can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const int result = doc->m_FileORG.SaveORG(file, doc.get(), true);
    // The limit holds for the whole process, test output to a file included. It is therefore
    // lifted before the checks, and the result waits in a variable until then.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(result, CFileORG::kSaveFailed);
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(QDir(m_home.path()).entryList(QDir::Files).size(), 1) << "no temporary file left";
    // A folder that does not exist cannot take the file either.
    EXPECT_EQ(doc->m_FileORG.SaveORG(path("no/such/dir/x.VOK"), doc.get(), true), CFileORG::kSaveFailed);
}

TEST_F(FileOrgTest, AFullDiskFailsTheSaveAndKeepsTheOldFile)
{
    FullDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString file = disk.path(QStringLiteral("keep.VOK"));
    // The old file has to be written before the disk is filled, as there is no room for it
    // afterwards.
    ASSERT_EQ(doc->m_FileORG.SaveORG(file, doc.get(), true), CFileORG::kSaved);
    const QByteArray before = readFile(file);
    ASSERT_TRUE(disk.fill());
    // 170 readings stay under the save file's buffer; 400 go beyond it.
    for (const int readings : {1, 170, 400}) {
        SCOPED_TRACE(readings);
        // assign replaces the readings of the pass before. The files would take 1777, 15973 and
        // 35293 bytes; a file small enough to stay in the buffer can meet the full disk only when
        // it is flushed, so both ways of failing are tried.
        doc->m_WorkRecord.m_data.assign(size_t(readings), reading(100.0f, "08:00:00", 0.5f));
        EXPECT_EQ(doc->m_FileORG.SaveORG(file, doc.get(), true), CFileORG::kSaveFailed);
        EXPECT_EQ(readFile(file), before);
        // The text writer reports failure as -1 and must not leave a partial text.VOK behind,
        // which the listing below checks together with the leftovers of SaveORG.
        EXPECT_EQ(doc->m_FileVOK.WriteText(disk.path(QStringLiteral("text.VOK"))), -1);
        EXPECT_EQ(disk.files(), QStringList{QStringLiteral("keep.VOK")});
    }
}
