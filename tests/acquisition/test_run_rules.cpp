// The run's judgement rules and the speed texts, as tables of cases.

#include "acquisition/dlgspeedset.h"
#include "acquisition/testrunrules.h"

#include <gtest/gtest.h>

using namespace testrun;

namespace {

// Minutes between the readings of a level. Summed up, readings 0 to 9 fall at 0, 5, 15, 30, 45,
// 60, 90, 120, 150 and 180 minutes.
const int kDefaultIntervals[9] = {5, 10, 15, 15, 15, 30, 30, 30, 30};

std::vector<Data_Struct> levels(std::initializer_list<float> controls)
{
    std::vector<Data_Struct> data;
    for (float c : controls) {
        Data_Struct r;
        r.control = c;
        data.push_back(r);
    }
    return data;
}

} // namespace

// The means are half an hour apart, so each is compared with the one two places before it. A
// change above the limit sets the count back to 0, and counting ends once the wanted number is
// reached.
TEST(RunRules, StableHoursCountOneHourChangesAndRestart)
{
    EXPECT_EQ(StableHours({10.00f, 10.08f, 10.12f, 10.15f}, 0.1f, 2), 1);        // 0.12, then 0.07
    EXPECT_EQ(StableHours({10.00f, 10.08f, 10.12f, 10.15f, 10.16f}, 0.1f, 2), 2); // 0.04 ends it
    EXPECT_EQ(StableHours({10.0f, 10.0f, 10.05f, 10.3f, 10.3f}, 0.1f, 2), 0);     // restarted at 0.3
    EXPECT_EQ(StableHours({10.0f, 10.0f}, 0.1f, 2), 0);                           // fewer than 3 means
}

// A reading is picked when its elapsed time is a multiple of 30 minutes, the start excepted.
// Reading 4 at 45 minutes is skipped; with steps of ten minutes readings 3, 6 and 9 fall on 30, 60
// and 90.
TEST(RunRules, HalfHourReadingsFollowTheLevelSchedule)
{
    std::vector<int> picked;
    for (int n = 0; n < 10; ++n)
        if (IsHalfHourReading(n, kDefaultIntervals)) picked.push_back(n);
    EXPECT_EQ(picked, (std::vector<int>{3, 5, 6, 7, 8, 9}));
    const int tens[9] = {10, 10, 10, 10, 10, 10, 10, 10, 10};
    picked.clear();
    for (int n = 0; n < 10; ++n)
        if (IsHalfHourReading(n, tens)) picked.push_back(n);
    EXPECT_EQ(picked, (std::vector<int>{3, 6, 9}));

    // Newest first; the live row (newest) is left out; gauge 2 reads 0 and does not count.
    std::vector<Data_Struct> level(9);
    for (int i = 0; i < 9; ++i) {
        // Stored in reverse, so each row's gauge value equals its reading number. Reading 8 would
        // be picked too, but it is the live row.
        level[size_t(8 - i)].gauge[0] = float(i);
        level[size_t(8 - i)].gauge[2] = 100.0f;
    }
    // Index 2 reads 100 but is not present. Averaging it in would turn the first mean from 3 into
    // 51.5.
    const char present[16] = {1, 1, 0};
    EXPECT_EQ(HalfHourMeans(level, present, kDefaultIntervals), (std::vector<float>{3.0f, 5.0f, 6.0f, 7.0f}));
}

TEST(RunRules, UnevenSettlementAndRatioAlarms)
{
    const char present[16] = {1, 1};
    const float zero[16] = {};
    const float values[16] = {0.12f, 0.0f};
    EXPECT_TRUE(UnevenSettlement(present, values, zero, 10.0f));   // 0.0 counts as 0.01: ratio 12
    EXPECT_FALSE(UnevenSettlement(present, values, zero, 12.5f));
    const char none[16] = {};
    EXPECT_FALSE(UnevenSettlement(none, values, zero, 10.0f));

    // Settlement of this level is 12 - 10 = 2.0 and of the one before 10 - 9.6 = 0.4, a ratio of
    // 5. The last argument is a depth that must be exceeded: 12 against 12 raises no alarm.
    const float now[16] = {12.0f, 12.0f};
    const float previous[16] = {10.0f, 10.0f};
    const float before[16] = {9.6f, 9.6f};
    EXPECT_EQ(SettlementRatio(present, now, nullptr, nullptr, 5.0f, 10.0f), RatioCheck::kFine);  // first level
    EXPECT_EQ(SettlementRatio(present, now, previous, before, 5.0f, 10.0f), RatioCheck::kAlarm);  // 2.0 / 0.4
    EXPECT_EQ(SettlementRatio(present, now, previous, before, 5.0f, 12.0f), RatioCheck::kFine);   // not deep enough
    EXPECT_EQ(SettlementRatio(present, now, previous, previous, 5.0f, 10.0f), RatioCheck::kAlarm); // no settlement before
    EXPECT_EQ(SettlementRatio(none, now, previous, before, 5.0f, 10.0f), RatioCheck::kNoGauges);
}

TEST(RunRules, LevelsTargetsAndRestoredPlaces)
{
    // 300.05 still belongs to the 300 level, so small deviations in the stored load do not split a
    // level.
    const std::vector<Data_Struct> data = levels({200, 200, 300, 300.05f, 300});
    EXPECT_EQ(LevelFirst(data, 4), 2);
    EXPECT_EQ(PreviousLevelLast(data), 1);
    EXPECT_EQ(PreviousLevelLast(levels({200, 200})), -1);

    // 900 + 100 is cut to the maximum of 950 unless the last argument lifts that limit.
    EXPECT_EQ(NextTarget(900, 100.0f, 950.0f, false), 950);
    EXPECT_EQ(NextTarget(900, 100.0f, 950.0f, true), 1000);
    EXPECT_EQ(NextTarget(300, 100.0f, 1000.0f, false), 400);

    // The peak is 1000, so 800 and 600 are two unloading levels with a step of 1000 - 800 = 200.
    const UnloadPlace place = RestoredUnloadPlace(levels({800, 1000, 1000, 800, 800, 600, 600}));
    EXPECT_EQ(place.load, 600);
    EXPECT_EQ(place.step, 200);
    EXPECT_EQ(place.level, 2);
    // Three rows at 200 enclose two intervals.
    EXPECT_EQ(RestoredLevelSteps(levels({100, 200, 200, 200})), 2);
}

// Unreadable text and 0 fall back to 10, and values above 100 are cut to 100. Validity is judged
// on the text itself, so a usable number does not mean the input was valid.
TEST(RunRules, SpeedTexts)
{
    const struct {
        const char* text;
        int percent;
        bool valid;
    } cases[] = {
        {"abc", 10, false}, {"250", 100, false}, {"5", 5, true}, {"0", 10, false},
        {"101", 100, false}, {"100", 100, true}, {"", 10, false}, {"30", 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentFromText(QString::fromLatin1(c.text)), c.percent);
        EXPECT_EQ(IsValidPercent(QString::fromLatin1(c.text)), c.valid);
    }
}
