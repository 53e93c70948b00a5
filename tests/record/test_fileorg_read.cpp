// Reading the binary test-data file: every field of the current layout from byte-built files,
// the result codes, the reader's conversions and refused damaged files.
#include "test_fileorg_fixture.h"

#include <cmath>
#include <limits>

#include "platform/oledatetime.h"
#include "platform/prompt.h"

#include <cmath>

using namespace orgfixture;

namespace {

// A ".VOK" fixed part with a distinct value in every field.
CurrentFile fullFixedPart(bool vok)
{
    // Each setter overwrites its own absolute offset, so the order of the calls is free, and bytes
    // that no call touches stay zero. The values are chosen to expose a reader that takes a
    // neighbouring field, so a new field needs a number not used close by.
    CurrentFile f(vok);
    f.i32(40, 3);
    f.gbkText(44, 80, QStringLiteral("测试工程"));
    f.text(124, 80, "P-17");
    f.f32(204, 113.25f);
    f.f32(208, 22.5f);
    f.f32(212, 4500.0f);
    f.f32(216, 32.5f);
    f.f32(220, 800.0f);
    f.i32(224, 1);
    f.f32(228, 2.25f);
    f.text(232, 80, "J-1,J-2");
    f.text(312, 80, "1#,2#,3#");
    f.text(392, 80, "PS-9");
    f.gbkText(472, 80, QStringLiteral("检测中心"));
    f.gbkText(552, 80, QStringLiteral("另一个单位"));  // the second copy is not read
    f.text(632, 8, "20230415");
    f.text(640, 8, "09:30:15");
    f.f32(668, 12.0f);
    // Has three decimals on purpose: the reader is expected to give 30.13.
    f.f32(672, 30.126f);
    f.f32(676, 0.0f);       // bad: reads as 2500
    f.f32(680, 0.75f);
    f.f32(684, 4.0f);
    f.f32(698, 4.5f);
    f.f32(702, 8.0f);
    f.i32(706, 900);
    f.f32(710, 40.0f);
    f.f32(714, 3000.0f);
    f.f32(718, 600.0f);
    f.f32(722, 3.5f);
    f.i32(726, 9);
    f.i32(730, 4);
    f.i32(734, 1);
    for (int i = 0; i < 9; ++i) {
        f.i32(738 + 4 * i, 10 + i);
        f.i32(778 + 4 * i, 20 + i);
    }
    f.i32(818, 45);
    f.i32(822, 150);
    f.i32(826, 3);
    f.i32(830, 30);
    f.f32(834, 0.05f);
    f.u8(838, 0);
    f.i32(839, 75);
    f.u8(843, 1);
    f.f32(844, 12.5f);
    f.u8(848, 1);
    // Three loads, 600, 900 and 1200, followed by -1 in the unused places. The fill is explicit
    // because an untouched field would hold 0.
    for (int i = 0; i < 20; ++i)
        f.f32(849 + 4 * i, i < 3 ? 600.0f + 300.0f * i : -1.0f);
    for (int i = 0; i < 10; ++i) {
        f.f32(929 + 4 * i, i < 2 ? 1200.0f - 600.0f * i : -1.0f);
        f.f32(969 + 4 * i, 77.0f);  // second copy, not read
    }
    f.f32(1009, 0.08f);
    f.i32(1013, 3800);
    f.i32(1017, 400);
    f.f32(1021, 60.0f);
    f.f32(1025, 50.0f);
    f.f32(1029, 2500.0f);
    f.i32(1033, 2);
    f.f32(1037, 0.02f);
    f.f32(1041, 0.5f);
    // Only the first three pairs are non-zero, and the file holds no pair count of its own here;
    // the reader is expected to arrive at 3 from the values.
    for (int i = 0; i < 10; ++i) {
        f.f32(1045 + 4 * i, i < 3 ? 10.0f * (i + 1) : 0.0f);
        f.f32(1085 + 4 * i, i < 3 ? 500.0f * (i + 1) : 0.0f);
    }
    for (int i = 0; i < 5; ++i) {
        f.f32(1125 + 4 * i, 0.1f * (i + 1));
        f.f32(1165 + 4 * i, 1.0f + i);
        f.f32(1205 + 4 * i, 1000.0f + i);
        f.f32(1245 + 4 * i, 100.0f + i);
        f.f32(1285 + 4 * i, 90.0f + i);
    }
    f.i32(1325, 2);
    f.text(1329, 40, "JGJ340-2015");
    // The stored load step. It differs from 3000 / 9, about 333.3, so a reader that divides the
    // maximum load by the levels instead of using this field is caught.
    f.f32(1369, 300.0f);
    f.u8(1373, 2);
    for (int i = 0; i < 16; ++i) {
        f.u8(1429, 0);
        f.f32(1477 + 4 * i, 0.5f * i);
    }
    // gauge 1 down, gauge 2 up, gauge 3 pile top, gauge 4 present but not enabled, 5 absent
    const uint8_t present[5] = {1, 1, 1, 1, 0}, settle[5] = {1, 0, 1, 1, 1}, enable[5] = {1, 1, 1, 0, 1},
                  direction[5] = {0, 1, 2, 1, 1};
    // Each gauge has one byte in each of four arrays. Gauge 4 is present with enable 0 and gauge 5
    // is absent with enable 1, so the two conditions are tested apart.
    for (int i = 0; i < 5; ++i) {
        f.u8(1429 + i, present[i]);
        f.u8(1445 + i, settle[i]);
        f.u8(1461 + i, enable[i]);
        f.u8(1547 + i, direction[i]);
    }
    f.f32(1541, 45.0f);
    // Both tails start at offset 1645 but share no field positions. The short one is two 20-byte
    // texts ending at 1685; the long one puts run state first and its texts at 1723 and 1743, so
    // writing the wrong set would corrupt the other's fields.
    if (vok) {
        f.text(1645, 20, "DEV-0042");
        f.gbkText(1665, 20, QStringLiteral("档案-7"));
    } else {
        f.u8(1645, 1);
        for (int i = 0; i < 16; ++i)
            f.f32(1646 + 4 * i, 0.25f * i);
        f.u8(1710, 1);
        f.u8(1711, 1);
        f.i32(1712, 70);
        f.i32(1716, 40);
        f.text(1723, 20, "DEV-ORG");
        f.text(1743, 20, "ARCH-ORG");
    }
    return f;
}

} // namespace

TEST_F(FileOrgTest, CurrentLayoutReadsEveryFieldIntoTheSettings)
{
    // With no rows or log entries given, the fixed part is followed by two zero counts, and that
    // is still a complete file. The assertion stops the test here on failure, since the checks
    // below would only report defaults.
    ASSERT_EQ(parse(fullFixedPart(true).bytes()), 1);
    const CInitSetDlg& init = doc->m_dlgInitSet;
    EXPECT_EQ(init.m_nTestType, 3);
    // The file stores just the number 3; the name comes from the reader.
    EXPECT_EQ(init.m_strTestType, QStringLiteral("自平衡"));
    EXPECT_EQ(rec().m_testType, QStringLiteral("自平衡"));
    EXPECT_EQ(init.m_strProjectName, QStringLiteral("测试工程"));
    EXPECT_EQ(init.m_strPileNo, "P-17");
    EXPECT_DOUBLE_EQ(doc->m_dLongitude, 113.25);
    EXPECT_DOUBLE_EQ(doc->m_dLatitude, 22.5);
    EXPECT_FLOAT_EQ(init.m_fDesignCapacity, 4500.0f);
    EXPECT_FLOAT_EQ(init.m_fPileLength, 32.5f);
    EXPECT_FLOAT_EQ(init.m_fPileDiameter, 800.0f);
    EXPECT_EQ(init.m_nPlateShape, 1);
    EXPECT_FLOAT_EQ(init.m_fPlateArea, 2.25f);
    EXPECT_EQ(init.m_strJackNo, "J-1,J-2");
    EXPECT_EQ(init.m_strDispSensorNo, "1#,2#,3#");
    EXPECT_EQ(init.m_strPressSensorNo, "PS-9");
    EXPECT_EQ(init.m_strTestingUnit, QStringLiteral("检测中心"));
    EXPECT_EQ(init.m_dateTest.Format("%Y-%m-%d"), "2023-04-15");
    EXPECT_EQ(init.m_strStartTime, "09:30:15");
    EXPECT_EQ(init.m_nLoadUnitChoice, 2);
    EXPECT_EQ(init.m_strDeviceNo, "DEV-0042");
    EXPECT_EQ(doc->m_strArchiveNo, QStringLiteral("档案-7"));

    const InitSetAdd& add = init.m_initSetAdd;
    EXPECT_FLOAT_EQ(add.m_fUpperPileLength, 12.0f);
    EXPECT_FLOAT_EQ(add.m_fPileModulus, 30.13f);
    EXPECT_FLOAT_EQ(add.m_fConcreteDensity, 2500.0f);
    EXPECT_FLOAT_EQ(add.m_fResistanceRatio, 0.75f);
    EXPECT_FLOAT_EQ(add.m_fMiddlePileLength, 4.0f);

    const CDataSetDlg& s = doc->m_dlgDataSet;
    EXPECT_FLOAT_EQ(s.m_fLevelSettleRatio, 4.5f);
    EXPECT_FLOAT_EQ(s.m_fUnevenSettleRatio, 8.0f);
    EXPECT_EQ(s.m_nMaxLoadingTime, 900);
    EXPECT_FLOAT_EQ(s.m_fMaxSettle, 40.0f);
    EXPECT_FLOAT_EQ(s.m_fMaxLoad, 3000.0f);
    EXPECT_FLOAT_EQ(s.m_fFirstLoad, 600.0f);
    EXPECT_FLOAT_EQ(s.m_fLoadDropAllowed, 3.5f);
    EXPECT_EQ(s.m_nLoadLevels, 9);
    EXPECT_EQ(s.m_nUnloadLevels, 4);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(s.m_nLoadInterval[i], 10 + i);
        EXPECT_EQ(s.m_nUnloadInterval[i], 20 + i);
    }
    EXPECT_EQ(s.m_nUnloadTime, 45);
    EXPECT_EQ(s.m_nLastUnloadTime, 150);
    EXPECT_EQ(s.m_nStableCount, 3);
    EXPECT_EQ(s.m_nStablePeriod, 30);
    EXPECT_FLOAT_EQ(s.m_fStableSettle, 0.05f);
    EXPECT_EQ(s.m_nHoldTime, 75);
    EXPECT_EQ(s.m_bPressureShieldOn, 1);
    EXPECT_FLOAT_EQ(s.m_fPressureShield, 12.5f);
    EXPECT_EQ(s.m_bCustomLoads, 1);
    EXPECT_FLOAT_EQ(s.m_fCustomLoad[2], 1200.0f);
    EXPECT_FLOAT_EQ(s.m_fCustomLoad[3], -1.0f);
    EXPECT_FLOAT_EQ(s.m_fCustomUnload[1], 600.0f);
    EXPECT_FLOAT_EQ(s.m_fCustomUnload[2], -1.0f);
    EXPECT_FLOAT_EQ(s.m_fPressureCoef, 0.08f);
    EXPECT_FLOAT_EQ(doc->m_fRunPressureCoef, 0.08f);
    // The correction below is not set by the builder: it comes out as a tenth of the step, 30 for
    // 300, and the test without a stored step shows the same ratio with 20 for 200.
    EXPECT_FLOAT_EQ(s.m_fLoadStep, 300.0f);  // read back from the file
    EXPECT_FLOAT_EQ(s.m_fLoadCorrection, 30.0f);
    // Codes select the entry only for kind 0; this kind keeps the stored index.
    EXPECT_EQ(s.m_nStandard, 1);
    EXPECT_FALSE(s.m_bCustomStandard);

    const CConversionDlg& c = s.m_conversion;
    EXPECT_EQ(c.m_nAdHigh, 3800);
    EXPECT_EQ(c.m_nAdLow, 400);
    // The converter limits are kept in the conversion dialog, the settings, the document and the
    // record. These checks sample the copies, so a change that updates only one of them fails.
    EXPECT_EQ(s.m_nAdHigh, 3800);
    EXPECT_EQ(doc->m_nAdLow, 400);
    EXPECT_EQ(rec().m_adHigh, 3800);
    EXPECT_FLOAT_EQ(c.m_fSensorRatedPa, 60.0f);
    EXPECT_FLOAT_EQ(c.m_fJackRatedPa, 50.0f);
    EXPECT_FLOAT_EQ(c.m_fJackRatedForce, 2500.0f);
    EXPECT_EQ(c.m_nJackCount, 2);
    EXPECT_FLOAT_EQ(c.m_fOilSlope, 0.02f);
    EXPECT_FLOAT_EQ(c.m_fOilOffset, 0.5f);
    EXPECT_FLOAT_EQ(c.m_fCalPa[2], 30.0f);
    EXPECT_FLOAT_EQ(c.m_fCalStress[2], 1500.0f);
    EXPECT_EQ(c.m_nCalPairs, 3);
    EXPECT_TRUE(c.m_bOilEquation);
    EXPECT_FLOAT_EQ(c.m_fJackA[4], 0.5f);
    EXPECT_FLOAT_EQ(c.m_fJackB[4], 5.0f);
    EXPECT_FLOAT_EQ(c.m_fJackForce[4], 1004.0f);
    EXPECT_FLOAT_EQ(c.m_fMeasLoad[4], 104.0f);
    EXPECT_FLOAT_EQ(c.m_fShownLoad[4], 94.0f);
    EXPECT_EQ(c.m_nMethod, 2);

    const CSensorSetDlg& g = doc->m_dlgSensorSet;
    const bool present[5] = {true, true, true, true, false};
    // What the reader should deliver, not what is stored. Stored directions 0 and 1 come back
    // exchanged and 2 stays 2: gauge 1 goes from 0 to 1 and gauge 2 from 1 to 0. The absent gauge
    // 5 loses its stored enable.
    const int enable[5] = {1, 1, 1, 0, 0}, direction[5] = {1, 0, 2, 0, 0};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.m_bPresent[i], present[i]);
        EXPECT_EQ(g.m_bEnable[i], enable[i]);
        EXPECT_EQ(g.m_nDirection[i], direction[i]);
        // A gauge present but switched off keeps its readings and is not in use.
        EXPECT_EQ(rec().m_gaugeFlag[i], enable[i] ? 'T' : 'F');
        EXPECT_EQ(rec().m_inUse[i], enable[i] != 0);
        // Having data follows presence alone, while the flag and the in-use state also need the
        // enable. Gauge 4 is the case that separates them: it has data but reads 'F'.
        EXPECT_EQ(rec().m_hasData[i], present[i]);
        EXPECT_EQ(doc->m_bRunGaugeInUse[i], enable[i] != 0);
    }
    // Gauge 1 is stored with settle 1 and direction 0, gauge 2 with 0 and 1. Both bytes differ
    // between the two, so these lines do not show which one decides the kind.
    EXPECT_EQ(rec().m_gaugeKind[0], '2');
    EXPECT_EQ(rec().m_gaugeKind[1], '3');
    EXPECT_FLOAT_EQ(g.m_fSensorValue[7], 3.5f);
    EXPECT_FLOAT_EQ(g.m_fOverRange, 45.0f);

    // The ".VOK" tail carries no run state: the reader resets it.
    EXPECT_EQ(doc->m_nLoadSpeed, 50);
    EXPECT_EQ(doc->m_nTopUpSpeed, 30);
    EXPECT_EQ(s.m_nCommandVariant, 0);
    EXPECT_EQ(rec().m_version, 1);
    EXPECT_FALSE(doc->m_bPrevGeneration);
    // The record's snapshot follows the settings.
    EXPECT_FLOAT_EQ(rec().m_maxLoad, 3000.0f);
    // The record keeps its own copy of the settings, and the step and jack force must agree with
    // the dialogs checked above.
    EXPECT_FLOAT_EQ(rec().m_loadStep, 300.0f);
    EXPECT_EQ(rec().m_holdTime, 75);
    EXPECT_FLOAT_EQ(rec().m_jackForce, 2500.0f);
}

TEST_F(FileOrgTest, OrgTailCarriesTheRunState)
{
    // The mode passed to the parser has to match the tail that was built, because the tails differ
    // in length and the reading count sits right after them.
    ASSERT_EQ(parse(fullFixedPart(false).bytes(), false), 1);
    EXPECT_EQ(doc->m_dlgDataSet.m_nCommandVariant, 1);
    // The last of the 16 adjustments is 0.25 * 15 = 3.75; checking the last one also proves the
    // column's start and stride. The record must carry the same value.
    EXPECT_FLOAT_EQ(doc->m_fGaugeAdjust[15], 3.75f);
    EXPECT_FLOAT_EQ(rec().m_gaugeRun[15], 3.75f);
    EXPECT_EQ(doc->m_nStartMode, 1);
    EXPECT_EQ(doc->m_nTestRunFlag, 1);
    EXPECT_EQ(doc->m_nLoadSpeed, 70);
    EXPECT_EQ(doc->m_nTopUpSpeed, 40);
    EXPECT_EQ(doc->m_dlgInitSet.m_strDeviceNo, "DEV-ORG");
    EXPECT_EQ(doc->m_strArchiveNo, "ARCH-ORG");
}

TEST_F(FileOrgTest, HeaderTextGivesTheResultCode)
{
    struct Case { const char* header; bool vok; int result; };
    // The mode is part of the case: version 2.4.0 gives -3 in the \".VOK\" mode and is read in the
    // other. 4.3.0 gives -4 while 4.10.0 is read, so comparing the parts as plain numbers would
    // break a case. The prefix is accepted in lower case too, and \"QKI-\" is not taken for the
    // family that gives -1.
    const Case cases[] = {
        {"VOK-QK-4.2.5-20121105", true, 1},      {"VOK-QK-4.2.5-20121105", false, 1},
        {"VOK-QK-BT-4.2.5-20121105", true, 1},   {"vok-QK-3.2.5-20121105", true, 1},
        {"VOK-AB-4.2.5-20121105", true, -3},     {"VOK-QK-1.2.5-20121105", false, -3},
        {"VOK-QK-2.4.0-20121105", true, -3},     {"VOK-QK-2.4.0-20121105", false, 1},
        {"VOK-QK-4.3.0-20121105", true, -4},     {"VOK-QK-4.10.0-20121105", true, 1},
        {"VOK--4.2.5-20121105", true, -3},       {"VOK-QK-4.2.5", true, -3},
        {"QKIII-anything", true, -1},            {"qkiv", false, -1},
        {"something else", true, -2},            {"QKI-4.2.5", true, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // A new document for each header, so a result cannot depend on what an earlier case left
        // behind.
        auto d = freshDoc();
        CurrentFile f(c.vok, c.header);
        EXPECT_EQ(d->m_FileORG.ParseORGData(f.bytes(), d.get(), c.vok), c.result);
        if (c.result != 1) {
            EXPECT_TRUE(d->m_FileRecord.m_data.empty());
        }
    }
}

TEST_F(FileOrgTest, GenerationFollowsTheVersion)
{
    EXPECT_EQ(parse(CurrentFile(true, "VOK-QK-3.2.5-20121105").bytes()), 1);
    EXPECT_TRUE(doc->m_bPrevGeneration);
    auto d = freshDoc();
    // Set to true first, so the check below proves that the reader clears the flag and does not
    // just leave a default alone.
    d->m_bPrevGeneration = true;
    EXPECT_EQ(d->m_FileORG.ParseORGData(CurrentFile(true).bytes(), d.get(), true), 1);
    EXPECT_FALSE(d->m_bPrevGeneration);
}

TEST_F(FileOrgTest, ReadingsComeColumnByColumnWithTheReaderRules)
{
    std::vector<Row> rows(4);
    // The second value lies 0.004 above the first and is read as equal to it; the third lies 0.2
    // above and must survive.
    const float controls[4] = {100.0f, 100.004f, 100.2f, 200.0f};
    const float pressures[4] = {5.0f, -2.0f, 6.0f, 7.0f};
    for (int i = 0; i < 4; ++i) {
        rows[i].control = controls[i];
        rows[i].load = 10.0f * i + 1;
        rows[i].pressure = pressures[i];
        // Appends a single digit, so this form works for at most ten rows.
        rows[i].time = QByteArray("10:0") + char('0' + i) + ":00";
        // The whole part names the gauge and the hundredths the row, so a mix-up of rows and
        // columns is visible: gauge index 15 in row 3 is 15.03.
        for (int g = 0; g < 16; ++g)
            rows[i].gauge[g] = float(g) + 0.01f * i;
    }
    ASSERT_EQ(parse(CurrentFile().bytes(rows)), 1);
    const auto& data = rec().m_data;
    ASSERT_EQ(data.size(), 4u);
    EXPECT_FLOAT_EQ(data[0].control, 100.0f);
    EXPECT_FLOAT_EQ(data[1].control, 100.0f);  // within 0.005 of the previous one
    EXPECT_FLOAT_EQ(data[2].control, 100.2f);
    EXPECT_EQ(data[3].time, "10:03:00");
    EXPECT_FLOAT_EQ(data[3].load, 31.0f);
    EXPECT_FLOAT_EQ(data[0].pressure, 5.0f);
    EXPECT_FLOAT_EQ(data[1].pressure, -2.0f);   // none recorded: kept so, a save writes it back
    EXPECT_FLOAT_EQ(data[3].gauge[15], 15.03f);
    EXPECT_FLOAT_EQ(data[2].gauge[7], 7.02f);
    // One read has to fill all three lists to the same length.
    EXPECT_EQ(rec().m_savedData.size(), 4u);
    EXPECT_EQ(rec().m_allData.size(), 4u);

    // One pressure for every reading (the view takes it from the loads): read as stored.
    for (const float stored : {5.0f, -1.0f, 0.0f}) {
        // The rows are reused with only the pressure changed, and each round gets its own
        // document. The comparison is exact, as 5, -1 and 0 have exact float values and no
        // conversion is expected.
        auto d = freshDoc();
        for (auto& r : rows)
            r.pressure = stored;
        ASSERT_EQ(d->m_FileORG.ParseORGData(CurrentFile().bytes(rows), d.get(), true), 1);
        for (const auto& r : d->m_FileRecord.m_data)
            EXPECT_EQ(r.pressure, stored);
    }
}

TEST_F(FileOrgTest, LogKeepsKindsAndTimesAndDropsDisplacementEntries)
{
    std::vector<LogRow> log(3);
    log[0] = {1, QByteArray("max load"), "13:05:10", 1000.0f, 1200.0f};
    // The entry that must disappear stands in the middle, so the third entry moves up to index 1
    // and the checks below also show that the order is kept.
    log[1] = {0, QByteArray("L-WeiYi 3"), "13:06:00", 0.0f, 1.0f};
    log[2] = {0, gbk::encode(QStringLiteral("允许掉载值(补载下限)")), "14:00:01", 2.0f, 3.0f};
    ASSERT_EQ(parse(CurrentFile().bytes({}, log)), 1);
    ASSERT_EQ(rec().m_log.size(), 2u);
    const Log_Struct& e = rec().m_log[0];
    EXPECT_EQ(e.kind, 1);
    EXPECT_STREQ(e.text, "max load");
    // The file keeps only the time of day: the entry reads as today at that time.
    EXPECT_EQ(e.time.Format("%Y-%m-%d %H:%M:%S"),
              COleDateTime::GetCurrentTime().Format("%Y-%m-%d ") + "13:05:10");
    EXPECT_FLOAT_EQ(e.oldValue, 1000.0f);
    EXPECT_FLOAT_EQ(e.newValue, 1200.0f);
    EXPECT_EQ(gbk::decode(rec().m_log[1].text), QStringLiteral("允许掉载值(补载下限)"));
    EXPECT_EQ(rec().m_log[1].kind, 0);
}

TEST_F(FileOrgTest, StandardIndexRules)
{
    struct Case { int kind; const char* code; int index; int fast; int expected; };
    // Columns are test kind, stored code, stored index, fast-load byte and expected index. In the
    // first row the code wins over index 2 and gives 8; the last row has the same code with kind 1
    // and keeps index 1.
    const Case cases[] = {
        {0, "JGJ340-2015", 2, 0, 8},     // the stored code selects its entry
        {0, "DBJ15-60-2008", 5, 0, 5},   // keeps the stored index
        {0, "", 0, 1, 12},               // 0 with the fast-load byte is entry 12
        {0, "", 40, 0, 13},              // outside the list: the last (custom) entry
        {0, "", -3, 0, 13},
        {0, "UNKNOWN", 4, 0, 4},
        {1, "JGJ340-2015", 1, 0, 1},     // codes select only for kind 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto d = freshDoc();
        CurrentFile f;
        f.i32(40, c.kind);
        f.text(1329, 40, c.code);
        f.i32(734, c.index);
        f.u8(838, uint8_t(c.fast));
        ASSERT_EQ(d->m_FileORG.ParseORGData(f.bytes(), d.get(), true), 1);
        EXPECT_EQ(d->m_dlgDataSet.m_nStandard, c.expected);
        // The custom entry is the last one of the list for that kind, so its index is taken from
        // the list's size. For kind 0 the expected 13 makes that 14 entries.
        const int n = int(d->m_vecExp[c.kind].m_vecStandards.size());
        EXPECT_EQ(d->m_dlgDataSet.m_bCustomStandard, c.expected == n - 1);
    }
}

TEST_F(FileOrgTest, LoadStepWithoutAStoredValueAgreesWithTheLevelCount)
{
    CurrentFile f;
    // A maximum of 1000 over 5 levels gives a step of 200, which is also the first load. The step
    // field itself is set to 0, which the reader treats as no stored step.
    f.f32(714, 1000.0f);
    f.f32(718, 200.0f);
    f.i32(726, 5);
    f.f32(1369, 0.0f);
    ASSERT_EQ(parse(f.bytes()), 1);
    EXPECT_FLOAT_EQ(doc->m_dlgDataSet.m_fLoadStep, 200.0f);
    EXPECT_FLOAT_EQ(doc->m_dlgDataSet.m_fLoadCorrection, 20.0f);
}

TEST_F(FileOrgTest, PressureCoefficientAndLoadFactorAreTakenOnlyWhenSound)
{
    const float big = 1.0e10f;   // thousandths of it overflow a 32-bit count
    // Pairs of stored value and expected coefficient. Too large a value is brought down to the
    // limit, while a negative, NaN or infinite one becomes 0.
    const std::pair<float, float> coefficients[] = {
        {0.0703f, 0.0703f}, {big, CFileORG::kMaxPressureCoef}, {-2.0f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {std::numeric_limits<float>::infinity(), 0.0f}};
    for (auto [stored, taken] : coefficients) {
        SCOPED_TRACE(stored);
        CurrentFile f;
        f.f32(1009, stored);
        f.f32(1305, stored);   // the load factor the loads carry
        // Set again in every round because the document is shared: after the first round the ratio
        // would be 0.0703, and the unsound cases could no longer show that 1.5 is kept.
        doc->m_dlgDataSet.m_conversion.m_fMeanRatio = 1.5f;  // the settings' own ratio
        ASSERT_EQ(parse(f.bytes()), 1);
        EXPECT_EQ(doc->m_dlgDataSet.m_fPressureCoef, taken);
        EXPECT_EQ(doc->m_FileRecord.m_pressureCoef, taken);
        // An unsound factor is none: the loads carry 1 and the settings keep their ratio.
        const bool sound = std::isfinite(stored) && stored > 0;
        // Unlike the coefficient, the factor has no upper limit here: 1.0e10 is expected back
        // unchanged.
        EXPECT_EQ(doc->m_fLoadFactor, sound ? stored : 1.0f);
        EXPECT_EQ(doc->m_dlgDataSet.m_conversion.m_fMeanRatio, sound ? stored : 1.5f);
    }
}

TEST_F(FileOrgTest, DamagedCurrentFilesAreRefusedWithoutReadings)
{
    std::vector<Row> rows(3);
    std::vector<LogRow> log(2);
    const QByteArray good = CurrentFile().bytes(rows, log);
    // 1685 + 4 + 252 + 4 + 94 = 2039 bytes. Checking this first guards the offsets used below: the
    // log count sits at 1685 + 4 + 252 = 1941.
    ASSERT_EQ(good.size(), 1685 + 4 + 84 * 3 + 4 + 47 * 2);
    // Every truncation is refused and leaves no reading behind.
    for (qsizetype len = 1; len < good.size(); ++len) {
        auto d = freshDoc();
        const int result = d->m_FileORG.ParseORGData(good.left(len), d.get(), true);
        // Any code but 1 will do, since a cut inside the header text can give a different code
        // from one in the columns.
        ASSERT_NE(result, 1) << len;
        ASSERT_TRUE(d->m_FileRecord.m_data.empty()) << len;
    }
    struct Case { const char* what; int countAt; int32_t value; };
    // Each case changes one count and leaves the rest valid. After the reading count 350 bytes
    // remain, so 5 readings at 84 bytes need 420 and do not fit; 3 log entries need 141 where 94
    // remain.
    const Case cases[] = {
        {"readings beyond the file", 1685, 5},
        {"readings beyond the limit", 1685, 10000000},
        {"negative readings", 1685, -1},
        {"log beyond the file", 1685 + 4 + 84 * 3, 3},
        {"log beyond the limit", 1685 + 4 + 84 * 3, 100001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bad = good;
        putU32le(bad, c.countAt, uint32_t(c.value));
        auto d = freshDoc();
        EXPECT_EQ(d->m_FileORG.ParseORGData(bad, d.get(), true), 0);
        EXPECT_TRUE(d->m_FileRecord.m_data.empty());
    }
    // A negative log count counts as no entries.
    QByteArray noLog = CurrentFile().bytes(rows);
    // Treated differently from the reading count, where -1 refuses the file. No entry bytes follow
    // this count, so the file is complete and its three readings must be kept.
    putU32le(noLog, 1685 + 4 + 84 * 3, uint32_t(-5));
    EXPECT_EQ(parse(noLog), 1);
    EXPECT_EQ(rec().m_data.size(), 3u);
    EXPECT_TRUE(rec().m_log.empty());
}

TEST_F(FileOrgTest, UnopenableFileShowsTheReadersMessage)
{
    // Must exist before the call, so that the message is recorded in its list.
    ScriptedPrompt prompt;
    EXPECT_EQ(doc->m_FileORG.ParseORG(path("missing.VOK"), doc.get(), true), 0);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, QStringLiteral("不能打开文件!"));
    // The type also carries the button bits, so the mask picks out the icon before comparing.
    EXPECT_EQ(prompt.shown[0].type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
}
