// Full recalculation: groups, means, levels, both duration rules, summary rows, filtered view.

#include "test_recalc_fixture.h"

#include "platform/cnum.h"

#include <random>

namespace {

std::vector<float> loadsOf(const std::vector<Ztable_Struct>& rows)
{
    std::vector<float> loads;
    for (const Ztable_Struct& r : rows)
        loads.push_back(r.load);
    return loads;
}

std::vector<float> controlsOf(const std::vector<Data_Struct>& data)
{
    std::vector<float> c;
    for (const Data_Struct& d : data)
        c.push_back(d.control);
    return c;
}

} // namespace

TEST(RoundedMean, EqualsWhatFourDecimalFormattingShows)
{
    EXPECT_EQ(RoundedMean(1.23456f), 1.2347f);
    EXPECT_EQ(RoundedMean(0.0f), 0.0001f);
    // The fast rounding must give exactly the digits of "%.4f" read back, sign of zero included.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> wide(-500.0f, 500.0f);
    std::uniform_int_distribution<int> tenThousandths(-2000000, 2000000);
    for (int k = 0; k < 200000; ++k) {
        // Values near halfway points are the hard cases: x.xxxx5 minus the added 0.0001.
        const float mean = (k % 2 == 0) ? wide(gen)
                                        : float(tenThousandths(gen) / 10000.0 + 0.00005 - 0.0001);
        const float expected =
            static_cast<float>(cnum::atof(cnum::format("%.4f", double(mean) + 0.0001)));
        const float got = RoundedMean(mean);
        ASSERT_EQ(std::signbit(got), std::signbit(expected)) << mean;
        ASSERT_EQ(got, expected) << cnum::format("%.9g", mean);
    }
}

TEST(MinutesBetween, RoundsStartedMinutesUpAndCrossesMidnightOnce)
{
    struct Case { const char* begin; const char* end; int minutes; };
    const Case cases[] = {
        {"23:58:30", "00:01:00", 3}, {"10:00:00", "10:05:00", 5}, {"10:00:00", "10:02:01", 3},
        {"10:00:00", "10:00:00", 0}, {"10:00", "10:01:30", 2},  // missing seconds count as 0
        {"10:00:30", "10:00:00", 1},                             // C division of a negative span
    };
    for (const Case& c : cases)
        EXPECT_EQ(MinutesBetween(QString::fromLatin1(c.begin), QString::fromLatin1(c.end)), c.minutes)
            << c.begin << " -> " << c.end;
}

TEST_F(RecordTest, OrdinaryTestLevelsSettlementsAndSummaryRows)
{
    rec().m_testType = QStringLiteral("单桩竖向抗压");
    useGauge(0);
    useGauge(1);
    useGauge(2);
    doc->m_dlgSensorSet.m_bEnable[2] = FALSE;  // in use in the record but disabled: left out
    load({makeReading(0, "08:00:00", {0.0f, 0.0f, 9.0f}), makeReading(100, "08:05:00", {1.0f, 2.0f, 9.0f}),
          makeReading(100, "08:15:00", {1.5f, 2.5f, 9.0f}), makeReading(100, "08:30:00", {2.0f, 2.5f, 9.0f}),
          makeReading(200, "08:35:00", {3.0f, 4.0f, 9.0f}), makeReading(200, "08:45:00", {3.5f, 4.5f, 9.0f})});
    ASSERT_EQ(rec().Recalculate(), 1);

    const std::vector<float> average{0.0001f, 1.5001f, 2.0001f, 2.2501f, 3.5001f, 4.0001f};
    EXPECT_EQ(rec().m_average, average);
    ASSERT_EQ(rec().m_xtable.size(), 6u);
    EXPECT_EQ(rec().m_increment[0], 0.0001f);
    EXPECT_EQ(rec().m_increment[2], 2.0001f - 1.5001f);
    // A level's first reading counts from the previous level's last reading.
    EXPECT_EQ(rec().m_inLevel[1], 1.5001f - 0.0001f);
    EXPECT_EQ(rec().m_inLevel[3], rec().m_inLevel[2] + rec().m_increment[3]);
    EXPECT_EQ(rec().m_xtable[4].average, 3.5001f);
    EXPECT_EQ(rec().m_xtable[4].inLevel, rec().m_increment[4]);

    // Settlements at readings 0, 3 and 5.
    EXPECT_EQ(rec().m_levelSettle, (std::vector<float>{rec().m_inLevel[0], rec().m_inLevel[3], rec().m_inLevel[5]}));
    EXPECT_EQ(rec().m_totalSettle, (std::vector<float>{average[0], average[3], average[5]}));
    ASSERT_EQ(rec().m_ztable.size(), 3u);
    EXPECT_EQ(loadsOf(rec().m_ztable), (std::vector<float>{0, 100, 200}));
    EXPECT_EQ(rec().m_ztable[2].totalSettle, 4.0001f);

    // Schedule rule (a file opened from disk), default intervals 5, 10, 15, ...:
    // zero-load start 0 min, a three-reading level 5 + 10, a two-reading level 5.
    EXPECT_EQ(rec().m_levelTime, (std::vector<float>{0, 15, 5}));
    EXPECT_EQ(rec().m_totalTime, (std::vector<float>{0, 15, 20}));
    EXPECT_EQ(rec().m_ztable[1].levelTime, 15);
    EXPECT_EQ(rec().m_ztable[2].totalTime, 20);
    EXPECT_TRUE(rec().m_upXtable.empty());
    EXPECT_TRUE(rec().m_topXtable.empty());
    EXPECT_TRUE(rec().m_upZtable.empty());
}

TEST_F(RecordTest, ScheduleRuleSumsIntervalsAndRepeatsTheNinth)
{
    setIntervals({5, 10, 15, 15, 15, 30, 30, 30, 30}, {15, 15, 30, 30, 30, 30, 30, 30, 30});
    useGauge(0);
    std::vector<Data_Struct> data;
    for (int r = 0; r < 4; ++r)
        data.push_back(makeReading(100, "00:00:00", {float(r)}));
    for (int r = 0; r < 12; ++r)
        data.push_back(makeReading(200, "00:00:00", {float(r)}));
    for (int r = 0; r < 3; ++r)
        data.push_back(makeReading(100, "00:00:00", {float(r)}));  // unloading: its own list
    rec().ReplaceReadings(data);
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(rec().m_levelTime, (std::vector<float>{30, 240, 30}));
    EXPECT_EQ(rec().m_ztable[1].totalTime, 270);
}

TEST_F(RecordTest, NearlyEqualNeighbouringLoadsAreOneLevelForDurations)
{
    useGauge(0);
    load({makeReading(100.0f, "", {1}), makeReading(100.0f, "", {2}), makeReading(100.05f, "", {3}),
          makeReading(100.05f, "", {4}), makeReading(200.0f, "", {5})});
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(rec().m_levelSettle.size(), 3u);
    EXPECT_EQ(rec().m_levelTime.size(), 2u);
    // The summary follows the durations and takes its settlements by index.
    ASSERT_EQ(rec().m_ztable.size(), 2u);
    EXPECT_EQ(rec().m_ztable[0].load, 100.0f);
    EXPECT_EQ(rec().m_ztable[0].totalSettle, rec().m_totalSettle[0]);
    EXPECT_EQ(rec().m_ztable[1].load, 100.05f);
    EXPECT_EQ(rec().m_ztable[1].totalSettle, rec().m_totalSettle[1]);
}

TEST_F(RecordTest, ObservationRuleForAnAcquiredTest)
{
    acquired();
    useGauge(0);
    load({makeReading(100, "23:58:30", {1}), makeReading(100, "00:01:00", {2}),
          makeReading(200, "10:00:00", {3}), makeReading(200, "10:05:00", {4}),
          makeReading(300, "10:06:00", {5})});
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(rec().m_levelTime, (std::vector<float>{3, 5, 0}));
    EXPECT_EQ(rec().m_totalTime, (std::vector<float>{3, 8, 8}));

    // A manual-record test is an acquisition document that keeps the schedule rule.
    doc->m_bManualTest = true;
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(rec().m_levelTime, (std::vector<float>{5, 5, 0}));
}

TEST_F(RecordTest, UpliftTestUsesEveryGaugeInUseAsOneGroup)
{
    rec().m_testType = QStringLiteral("单桩竖向抗拔");
    useGauge(0, 0, '3');
    useGauge(1, 1, '2');
    int down = 0, up = 0;
    EXPECT_FALSE(rec().CountUpDownGauges(down, up));
    EXPECT_EQ(down, 1);
    EXPECT_EQ(up, 1);
    load({makeReading(0, "", {0, 0}), makeReading(50, "", {1.0f, 3.0f})});
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(rec().m_average[1], 2.0001f);
    EXPECT_TRUE(rec().m_upAverage.empty());
    EXPECT_TRUE(rec().m_upZtable.empty());
    EXPECT_TRUE(rec().m_topAverage.empty());
}

TEST_F(RecordTest, PlateTestKeepsLoadsInKilonewton)
{
    rec().m_testType = QStringLiteral("浅层平板");
    rec().m_plateArea = 0.5f;
    useGauge(0);
    useGauge(3);
    load({makeReading(0, "", {0, 0, 0, 0}), makeReading(40, "", {0.5f, 0, 0, 1.5f}),
          makeReading(40, "", {1.0f, 0, 0, 2.0f})});
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(loadsOf(rec().m_ztable), (std::vector<float>{0, 40}));
    EXPECT_EQ(rec().m_ztable[1].totalSettle, 1.5001f);
    EXPECT_EQ(rec().m_ztable[1].levelSettle, (1.0001f - 0.0001f) + (1.5001f - 1.0001f));
}

TEST_F(RecordTest, SelfBalancedWithBothDirectionsHasThreeGroups)
{
    rec().m_testType = QStringLiteral("自平衡");
    useGauge(0, 1);  // downward
    useGauge(1, 1);
    useGauge(2, 0);  // upward
    useGauge(3, 2);  // pile top
    EXPECT_TRUE(rec().HasUpAndDownGauges());
    load({makeReading(0, "", {0, 0, 0, 0}), makeReading(100, "", {1.0f, 2.0f, 0.5f, 3.0f}),
          makeReading(100, "", {2.0f, 3.0f, 0.75f, 4.0f}), makeReading(200, "", {4.0f, 5.0f, 1.0f, 6.0f})});
    ASSERT_EQ(rec().Recalculate(), 1);

    EXPECT_EQ(rec().m_average, (std::vector<float>{0.0001f, 1.5001f, 2.5001f, 4.5001f}));
    EXPECT_EQ(rec().m_upAverage, (std::vector<float>{0.0001f, 0.5001f, 0.7501f, 1.0001f}));
    EXPECT_EQ(rec().m_topAverage, (std::vector<float>{0.0001f, 3.0001f, 4.0001f, 6.0001f}));
    ASSERT_EQ(rec().m_upXtable.size(), 4u);
    EXPECT_EQ(rec().m_upXtable[2].increment, 0.7501f - 0.5001f);
    ASSERT_EQ(rec().m_upZtable.size(), 3u);
    EXPECT_EQ(rec().m_upZtable[1].load, 100.0f);
    EXPECT_EQ(rec().m_upZtable[1].totalSettle, 0.7501f);
    EXPECT_EQ(rec().m_upZtable[1].levelTime, rec().m_ztable[1].levelTime);
    EXPECT_EQ(rec().m_topLevelSettle.size(), 3u);

    // Pile-top detail rows: unrounded means; the level base is taken only after reading 0,
    // at the last reading of a level.
    ASSERT_EQ(rec().m_topXtable.size(), 4u);
    const float x[] = {float(0.0 + 0.0001), float(3.0 + 0.0001), float(4.0 + 0.0001), float(6.0 + 0.0001)};
    EXPECT_EQ(rec().m_topXtable[0].inLevel, x[0]);
    EXPECT_EQ(rec().m_topXtable[1].inLevel, x[1]);  // full mean: no base at reading 0
    EXPECT_EQ(rec().m_topXtable[2].increment, x[2] - x[1]);
    EXPECT_EQ(rec().m_topXtable[3].inLevel, x[3] - x[2]);
    EXPECT_EQ(rec().m_topXtable[3].average, x[3]);
}

TEST_F(RecordTest, SelfBalancedWithoutUpwardGaugesLeavesOutOnlyThePileTop)
{
    rec().m_testType = QStringLiteral("自平衡");
    useGauge(0, 1);
    useGauge(1, 1);
    useGauge(3, 2);
    EXPECT_FALSE(rec().HasUpAndDownGauges());
    load({makeReading(0, "", {0, 0, 0, 0}), makeReading(100, "", {1.0f, 2.0f, 0, 9.0f})});
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(rec().m_average[1], 1.5001f);
    EXPECT_TRUE(rec().m_upAverage.empty());
    EXPECT_TRUE(rec().m_upXtable.empty());
    EXPECT_EQ(rec().m_topAverage[1], 9.0001f);
    EXPECT_EQ(rec().m_topXtable.size(), 2u);
}

TEST_F(RecordTest, NoGaugeSelectedGivesFiniteMeans)
{
    load({makeReading(0, "", {}), makeReading(100, "", {5.0f})});
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(rec().m_average, (std::vector<float>{0.0001f, 0.0001f}));
    EXPECT_EQ(rec().m_increment[1], 0.0f);
}

TEST_F(RecordTest, RecalculateAllWithoutReadingsKeepsTheTables)
{
    useGauge(0);
    load({makeReading(0, "", {0}), makeReading(100, "", {1})});
    ASSERT_EQ(rec().RecalculateAll(), 1);
    rec().ReplaceReadings({});
    EXPECT_EQ(rec().RecalculateAll(), 0);
    EXPECT_EQ(rec().m_ztable.size(), 2u);
    EXPECT_EQ(rec().m_xtable.size(), 2u);
    // Recalculate itself empties the derived members.
    EXPECT_EQ(rec().Recalculate(), 0);
    EXPECT_TRUE(rec().m_ztable.empty());
    EXPECT_TRUE(rec().m_levelTime.empty());
}

TEST_F(RecordTest, OlderLayoutParsesItsHeaderLinesFirst)
{
    rec().m_version = 0;
    rec().m_head[12] = QStringLiteral("自平衡     0.07");
    for (int i = 0; i < 16; ++i)
        rec().m_gaugeFlag[i] = i < 2 ? 'T' : 'F';
    doc->m_dlgSensorSet.m_bEnable[0] = doc->m_dlgSensorSet.m_bEnable[1] = TRUE;
    load({makeReading(0, "", {1.0f, 2.0f, 7.0f})});
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_TRUE(rec().IsSelfBalanced());
    EXPECT_EQ(rec().m_average[0], 1.5001f);
    EXPECT_EQ(rec().m_topAverage.size(), 1u);
}

// The DBJ15-60-2008 view, driven through the record's own filter state.
TEST_F(RecordTest, FilteredViewDropsEachLevelsOpeningReading)
{
    useGauge(0);
    load({makeReading(0, "", {0}), makeReading(100, "", {1}), makeReading(100, "", {2}),
          makeReading(100, "", {3}), makeReading(200, "", {4}), makeReading(200, "", {5})});
    ASSERT_EQ(rec().Recalculate(), 1);  // takes the full set
    ASSERT_EQ(rec().m_allData.size(), 6u);
    EXPECT_FALSE(rec().m_bFiltered);

    // A record last recalculated under such a standard returns to the full set.
    rec().m_bFiltered = true;
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_FALSE(rec().m_bFiltered);
    EXPECT_EQ(rec().m_data.size(), 6u);
}

TEST_F(RecordTest, DBJ15StandardFiltersAndSwitchingBackRestores)
{
    doc->m_dlgInitSet.m_nTestType = 0;
    const int dbj = findStandard(true);
    const int other = findStandard(false);
    if (dbj < 0 || other < 0)
        GTEST_SKIP() << "no DBJ15-60-2008 standard for single-pile compression";
    setIntervals({5, 10, 15, 15, 15, 30, 30, 30, 30}, {15, 15, 30, 30, 30, 30, 30, 30, 30});
    useGauge(0);
    doc->m_dlgDataSet.m_nStandard = dbj;
    load({makeReading(0, "", {0}), makeReading(100, "", {1}), makeReading(100, "", {2}),
          makeReading(100, "", {3}), makeReading(200, "", {4}), makeReading(200, "", {5})});
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_TRUE(rec().m_bFiltered);
    ASSERT_EQ(rec().m_data.size(), 4u);
    EXPECT_EQ(controlsOf(rec().m_data.vector()), (std::vector<float>{0, 100, 100, 200}));
    EXPECT_EQ(rec().m_data[1].gauge[0], 2.0f);  // readings 0, 2, 3 and 5 are kept
    EXPECT_EQ(rec().m_data[3].gauge[0], 5.0f);
    // The first kept reading of a level stands at the first interval.
    EXPECT_EQ(rec().m_levelTime, (std::vector<float>{0, 5 + 10, 5}));

    doc->m_dlgDataSet.m_nStandard = other;
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_FALSE(rec().m_bFiltered);
    EXPECT_EQ(rec().m_data.size(), 6u);

    // Back under the standard, an unloading to a load of 0.01 or less starts at 0 minutes and
    // a first reading at or above 0.001 starts at the first loading interval.
    doc->m_dlgDataSet.m_nStandard = dbj;
    load({makeReading(100, "", {1}), makeReading(100, "", {2}), makeReading(100, "", {3}),
          makeReading(50, "", {2}), makeReading(50, "", {2}), makeReading(50, "", {2}),
          makeReading(0, "", {1}), makeReading(0, "", {1})});
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(controlsOf(rec().m_data.vector()), (std::vector<float>{100, 100, 50, 50, 0, 0}));
    EXPECT_EQ(rec().m_levelTime, (std::vector<float>{5 + 10, 15 + 15, 0 + 15}));
}

// A test recorded live or made new never went through a reader: its readings in use are the
// whole test, and no recalculation under a DBJ15-60-2008 standard may empty it.
TEST_F(RecordTest, Dbj15ViewOfARecordedTestKeepsEveryReading)
{
    const int dbj = findStandard(true);
    const int other = findStandard(false);
    if (dbj < 0 || other < 0)
        GTEST_SKIP() << "no DBJ15-60-2008 standard for single-pile compression";
    useGauge(0);
    doc->m_dlgDataSet.m_nStandard = dbj;
    bool inUse[16] = {true};
    const auto record = [&](float control, const char* time, float gauge) {
        rec().AddReading(inUse, makeReading(control, time, {gauge}), false);
        rec().AddReading(inUse, makeReading(control, time, {gauge}), true);
    };
    record(0, "08:00:00", 0);
    record(100, "08:10:00", 1);
    record(100, "08:20:00", 2);
    record(200, "08:30:00", 3);
    ASSERT_EQ(rec().m_data.size(), 5u);  // with the live copy

    ASSERT_EQ(rec().RecalculateAll(), 1);
    EXPECT_TRUE(rec().m_bFiltered);
    EXPECT_EQ(controlsOf(rec().m_data.vector()), (std::vector<float>{0, 100, 200}));
    EXPECT_EQ(controlsOf(rec().m_allData.vector()), (std::vector<float>{0, 100, 100, 200, 200}));

    // Samples that arrive under the filtered view join the full set, and a second
    // recalculation (the next settings command) loses none of them.
    record(200, "08:40:00", 4);
    record(300, "08:50:00", 5);
    rec().RemoveLastReading();
    ASSERT_EQ(rec().RecalculateAll(), 1);
    const ReadingArray full = rec().m_allData;
    ASSERT_EQ(full.size(), 6u);
    for (size_t i = 0; i < full.size(); ++i)
        EXPECT_EQ(full[i].gauge[0], float(i)) << i;

    doc->m_dlgDataSet.m_nStandard = other;
    ASSERT_EQ(rec().RecalculateAll(), 1);
    EXPECT_EQ(rec().m_data.size(), 6u);
}

// Edits made under another standard are part of the full set the filter starts from.
TEST_F(RecordTest, EditsBeforeSwitchingToDbj15Survive)
{
    const int dbj = findStandard(true);
    const int other = findStandard(false);
    if (dbj < 0 || other < 0)
        GTEST_SKIP() << "no DBJ15-60-2008 standard for single-pile compression";
    doc->m_dlgDataSet.m_nStandard = other;
    useGauge(0);
    load({makeReading(0, "", {0}), makeReading(100, "", {1}), makeReading(100, "", {2})});
    ASSERT_EQ(rec().Recalculate(), 1);
    rec().ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] = 1.5f; });
    doc->m_dlgDataSet.m_nStandard = dbj;
    ASSERT_EQ(rec().Recalculate(), 1);
    EXPECT_EQ(rec().m_allData.at(1).gauge[0], 1.5f);
}
