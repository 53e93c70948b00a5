// The record's small operations: construction, header parsing, gauge counts, log, copying.

#include "test_recalc_fixture.h"

#include "platform/gbk.h"

// Checks the record one operation at a time by reading its fields directly. The header tests fill
// the raw lines by hand and then call ParseHeader, which turns them into typed fields. Most tests
// build a record without a document, while the gauge count and the copy use the RecordTest
// fixture, since they need the document's sensor settings or its pointer.
TEST(TestRecord, ConstructionLeavesAnEmptyRecord)
{
    CTestRecord record(nullptr);
    EXPECT_TRUE(record.m_data.empty());
    EXPECT_TRUE(record.m_ztable.empty());
    EXPECT_TRUE(record.m_log.empty());
    EXPECT_EQ(record.m_version, 0);
    // The kind is a character code: '0', not a zero byte, marks a channel without a gauge.
    for (char kind : record.m_gaugeKind)
        EXPECT_EQ(kind, '0');
    EXPECT_FALSE(record.m_bFiltered);
    EXPECT_TRUE(record.m_allData.empty());
}

TEST(TestRecord, ParseHeaderCellsFromTheLines)
{
    CTestRecord r(nullptr);
    const QString lines[15] = {
        QStringLiteral("  工程 甲 "), QStringLiteral("P-12 二号"), QStringLiteral("实验经纬度 113.250000 22.500000"),
        QStringLiteral("2024-05-06"), QStringLiteral("3000"), QStringLiteral("25.50"), QStringLiteral("800.00abc"),
        QStringLiteral("J-1"), QStringLiteral("W1 W2"), QStringLiteral("0.50"), QStringLiteral("检测 中心"),
        QStringLiteral("传感器表 T T F"), QStringLiteral("自平衡     0.07"), QStringLiteral("1000.00 100.00"),
        QStringLiteral("S-9           12")};
    // ParseHeader takes the lines and the flags from the record itself, so both must be in place
    // before the call.
    for (int i = 0; i < 15; ++i)
        r.m_head[i] = lines[i];
    for (int i = 0; i < 16; ++i)
        r.m_gaugeFlag[i] = i < 2 ? 'T' : 'F';
    r.ParseHeader();
    EXPECT_EQ(r.m_head[0], QStringLiteral("工程"));  // the line itself is cut to its first word
    EXPECT_EQ(r.m_projectName, QStringLiteral("工程"));
    EXPECT_EQ(r.m_pileNo, QStringLiteral("P-12"));
    EXPECT_EQ(r.m_testDate, QStringLiteral("2024-05-06"));
    EXPECT_EQ(r.m_designCapacity, 3000.0f);
    EXPECT_EQ(r.m_pileLength, 25.5f);
    // The number ends at the first character that cannot belong to it: 800.00abc gives 800.
    EXPECT_EQ(r.m_pileDiameter, 800.0f);
    EXPECT_EQ(r.m_gaugeNos, QStringLiteral("W1 W2"));
    EXPECT_EQ(r.m_plateArea, 0.5f);
    EXPECT_EQ(r.m_testingUnit, QStringLiteral("检测"));
    EXPECT_EQ(r.m_gaugeTable, QStringLiteral("传感器表 T T F"));
    // m_head[2] holds a label and two numbers; the label is skipped and the numbers follow as
    // longitude, then latitude.
    EXPECT_EQ(r.m_longitude, 113.25f);
    EXPECT_EQ(r.m_latitude, 22.5f);
    EXPECT_EQ(r.m_testType, QStringLiteral("自平衡"));
    EXPECT_EQ(r.m_pressureCoef, 0.07f);
    EXPECT_EQ(r.m_pressureSensorNo, QStringLiteral("S-9"));
    EXPECT_TRUE(r.m_inUse[0] && r.m_inUse[1]);
    for (int i = 2; i < 16; ++i)
        EXPECT_FALSE(r.m_inUse[i]) << i;
}

TEST(TestRecord, ParseHeaderOfEmptyAndBlankFreeLines)
{
    CTestRecord r(nullptr);
    r.m_head[12] = QStringLiteral("自平衡");
    r.m_head[14] = QStringLiteral("S-9");
    r.ParseHeader();
    EXPECT_EQ(r.m_head[0], QStringLiteral("无"));
    EXPECT_EQ(r.m_projectName, QStringLiteral("无"));
    // Type and coefficient share m_head[12] and are split at the blanks. Without a blank the type
    // stays empty and the coefficient 0, whereas the sensor number in m_head[14] is then taken
    // whole.
    EXPECT_EQ(r.m_testType, QString());
    EXPECT_EQ(r.m_pressureCoef, 0.0f);
    EXPECT_EQ(r.m_pressureSensorNo, QStringLiteral("S-9"));
    EXPECT_EQ(r.m_longitude, 0.0f);
    EXPECT_EQ(r.m_designCapacity, 0.0f);
}

// Direction 1 counts as down, 0 as up and 2 as neither, so {1, 1, 2} gives two down and none up.
// The answer is true only with a gauge on both sides. The other test type counts kind '2' as down
// and '3' as up, and answers false even with 2 and 1.
TEST_F(RecordTest, UpAndDownGaugesCountOnlyInASelfBalancedTest)
{
    struct Case { const char* kind; int directions[3]; bool inUse[3]; bool both; int down, up; };
    const Case cases[] = {
        {"自平衡", {1, 1, 2}, {true, true, true}, false, 2, 0},
        {"自平衡", {1, 0, 2}, {true, true, true}, true, 1, 1},
        {"自平衡", {1, 0, 2}, {true, false, true}, false, 1, 0},
        {"单桩竖向抗压", {1, 0, 1}, {true, true, true}, false, 2, 1},  // counted by kind letters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        rec().m_testType = QString::fromUtf8(c.kind);
        for (int g = 0; g < 3; ++g) {
            useGauge(g, c.directions[g], c.directions[g] == 0 ? '3' : '2');
            rec().m_inUse[g] = c.inUse[g];
        }
        // Starting at -1 shows an output that the call left unwritten, which a start at 0 would
        // hide.
        int down = -1, up = -1;
        EXPECT_EQ(rec().CountUpDownGauges(down, up), c.both);
        EXPECT_EQ(rec().HasUpAndDownGauges(), c.both);
        EXPECT_EQ(down, c.down);
        EXPECT_EQ(up, c.up);
    }
    // A disabled gauge does not count in a self-balanced test.
    rec().m_testType = QStringLiteral("自平衡");
    useGauge(0, 1);
    useGauge(1, 0);
    // Gauge 1 is the only one pointing up, so switching it off leaves one side empty although its
    // m_inUse is still set.
    doc->m_dlgSensorSet.m_bEnable[1] = FALSE;
    EXPECT_FALSE(rec().HasUpAndDownGauges());
}

TEST(TestRecord, SetChannelsInUseTakesNonZeroFlags)
{
    CTestRecord r(nullptr);
    int flags[16] = {1, 0, -1, 2};
    r.SetChannelsInUse(flags);
    EXPECT_TRUE(r.m_inUse[0]);
    EXPECT_FALSE(r.m_inUse[1]);
    EXPECT_TRUE(r.m_inUse[2]);
    EXPECT_TRUE(r.m_inUse[3]);
    EXPECT_FALSE(r.m_inUse[15]);
}

TEST(TestRecord, AddLogStoresCodePageTextCutOnACharacter)
{
    CTestRecord r(nullptr);
    const COleDateTime before = COleDateTime::GetCurrentTime();
    r.AddLog({1, QStringLiteral("允许掉载值(补载下限)"), 2.0f, 3.5f});
    ASSERT_EQ(r.m_log.size(), 1u);
    const Log_Struct& log = r.m_log[0];
    EXPECT_EQ(log.kind, 1);
    EXPECT_EQ(QByteArray(log.text), gbk::encode(QStringLiteral("允许掉载值(补载下限)")));
    // Nine Chinese characters take two bytes each and the two brackets one each: 20 bytes.
    EXPECT_EQ(std::strlen(log.text), 20u);
    EXPECT_EQ(log.oldValue, 2.0f);
    EXPECT_EQ(log.newValue, 3.5f);
    // m_dt counts days, so 1e-6 allows for a little under a tenth of a second.
    EXPECT_GE(log.time.m_dt, before.m_dt - 1e-6);

    // 16 Chinese characters are 32 bytes: 15 fit, no half character is stored.
    r.AddLog({0, QString(16, QChar(0x8868)), 0, 0});
    EXPECT_EQ(std::strlen(r.m_log[1].text), 30u);
    EXPECT_EQ(gbk::decode(r.m_log[1].text), QString(15, QChar(0x8868)));
    // Single-byte letters pin the limit at exactly 30 bytes; with two-byte characters a limit of
    // 31 would also end at 30.
    r.AddLog({0, QString(31, QLatin1Char('a')), 0, 0});
    EXPECT_EQ(std::strlen(r.m_log[2].text), 30u);
}

TEST_F(RecordTest, CopyTakesLogFlagsRowsAndDocument)
{
    useGauge(0);
    load({makeReading(0, "", {0}), makeReading(100, "", {1})});
    rec().Recalculate();
    rec().AddLog({0, QStringLiteral("表1"), 1, 2});
    // Built without a document, so the pointer checked below can only have come from the
    // assignment.
    CTestRecord copy(nullptr);
    copy = rec();
    EXPECT_EQ(copy.m_pDoc, doc.get());
    EXPECT_EQ(copy.m_log.size(), 1u);
    EXPECT_STREQ(copy.m_log[0].text, rec().m_log[0].text);
    // The control loads 0 and 100 form one level each.
    EXPECT_EQ(copy.m_ztable.size(), 2u);
    EXPECT_EQ(copy.m_allData.size(), 2u);
    EXPECT_TRUE(copy.m_inUse[0]);
}
