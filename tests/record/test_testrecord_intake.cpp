// Live reading intake and its agreement with a full recalculation.

#include "test_recalc_fixture.h"

#include "platform/cnum.h"

#include <random>

namespace {

const bool kGauges12[16] = {true, true};

void expectSameRows(const CTestRecord& live, const CTestRecord& full, const std::string& where)
{
    SCOPED_TRACE(where);
    ASSERT_EQ(live.m_data.size(), full.m_data.size());
    EXPECT_EQ(live.m_average, full.m_average);
    EXPECT_EQ(live.m_increment, full.m_increment);
    EXPECT_EQ(live.m_inLevel, full.m_inLevel);
    ASSERT_EQ(live.m_xtable.size(), full.m_xtable.size());
    for (size_t i = 0; i < live.m_xtable.size(); ++i) {
        EXPECT_EQ(live.m_xtable[i].increment, full.m_xtable[i].increment) << i;
        EXPECT_EQ(live.m_xtable[i].average, full.m_xtable[i].average) << i;
        EXPECT_EQ(live.m_xtable[i].inLevel, full.m_xtable[i].inLevel) << i;
    }
    EXPECT_EQ(live.m_levelSettle, full.m_levelSettle);
    EXPECT_EQ(live.m_totalSettle, full.m_totalSettle);
    EXPECT_EQ(live.m_levelTime, full.m_levelTime);
    EXPECT_EQ(live.m_totalTime, full.m_totalTime);
    ASSERT_EQ(live.m_ztable.size(), full.m_ztable.size());
    for (size_t o = 0; o < live.m_ztable.size(); ++o) {
        EXPECT_EQ(live.m_ztable[o].load, full.m_ztable[o].load) << o;
        EXPECT_EQ(live.m_ztable[o].levelTime, full.m_ztable[o].levelTime) << o;
        EXPECT_EQ(live.m_ztable[o].totalTime, full.m_ztable[o].totalTime) << o;
        EXPECT_EQ(live.m_ztable[o].levelSettle, full.m_ztable[o].levelSettle) << o;
        EXPECT_EQ(live.m_ztable[o].totalSettle, full.m_ztable[o].totalSettle) << o;
    }
}

QString clock(int seconds)
{
    seconds %= 24 * 3600;
    return cnum::qformat("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace

TEST_F(RecordTest, IntakeProtocolFromTheFirstSample)
{
    CTestRecord& r = rec();
    // First call without append: one reading, every series a single 0.
    ASSERT_TRUE(r.AddReading(kGauges12, makeReading(0, "10:00:00", {1.0f, 2.0f}), false));
    ASSERT_EQ(r.m_data.size(), 1u);
    for (const std::vector<float>* v : {&r.m_increment, &r.m_inLevel, &r.m_average, &r.m_levelSettle,
                                        &r.m_totalSettle, &r.m_levelTime, &r.m_totalTime})
        EXPECT_EQ(*v, std::vector<float>{0.0f});
    ASSERT_EQ(r.m_ztable.size(), 1u);
    EXPECT_EQ(r.m_ztable[0].load, 0.0f);

    // Updating the single live reading replaces it.
    r.AddReading(kGauges12, makeReading(0, "10:00:00", {1.0f, 2.0f}), false);
    EXPECT_EQ(r.m_data.size(), 1u);

    // Fixing it: mean 1.5001 everywhere, level time 0, and an identical live copy.
    r.AddReading(kGauges12, makeReading(0, "10:00:00", {1.0f, 2.0f}), true);
    ASSERT_EQ(r.m_data.size(), 2u);
    EXPECT_EQ(r.m_average, (std::vector<float>{1.5001f, 1.5001f}));
    EXPECT_EQ(r.m_increment, (std::vector<float>{1.5001f, 1.5001f}));
    EXPECT_EQ(r.m_inLevel, (std::vector<float>{1.5001f, 1.5001f}));
    EXPECT_EQ(r.m_levelTime, std::vector<float>{0.0f});
    EXPECT_EQ(r.m_ztable.size(), 1u);
    EXPECT_EQ(r.m_data[1].gauge[1], 2.0f);

    // Two updates within the level started at 10:00:00.
    r.AddReading(kGauges12, makeReading(0, "10:00:00", {1.1f, 2.0f}), false);
    r.AddReading(kGauges12, makeReading(0, "10:02:01", {1.2f, 2.0f}), false);
    EXPECT_EQ(r.m_levelTime.back(), 3.0f);
    EXPECT_EQ(r.m_ztable.back().levelTime, 3);
    r.AddReading(kGauges12, makeReading(0, "10:02:01", {1.2f, 2.0f}), true);

    // An update at a new control load closes the level at the reading before the live entry.
    r.AddReading(kGauges12, makeReading(100, "10:10:00", {2.0f, 3.0f}), false);
    ASSERT_EQ(r.m_ztable.size(), 2u);
    EXPECT_EQ(r.m_ztable[0].load, 0.0f);
    EXPECT_EQ(r.m_ztable[0].levelTime, 3);
    EXPECT_EQ(r.m_ztable[1].load, 100.0f);
    EXPECT_EQ(r.m_ztable[1].levelTime, 0);
    EXPECT_EQ(r.m_ztable[1].totalTime, 0);
    EXPECT_EQ(r.m_levelSettle.size(), 2u);

    // Recording it: the level counts from the live sample that opened it until the reading
    // is fixed; from then on it begins at the first recorded reading.
    r.AddReading(kGauges12, makeReading(100, "10:14:00", {2.5f, 3.0f}), true);
    EXPECT_EQ(r.m_ztable.back().levelTime, 4);
    EXPECT_EQ(r.m_beginTime, QStringLiteral("10:14:00"));

    // Taking the live copy off again: the last summary row describes the last real reading.
    ASSERT_TRUE(r.RemoveLastReading());
    EXPECT_EQ(r.m_data.size(), 3u);
    EXPECT_EQ(r.m_ztable.back().load, 100.0f);
    EXPECT_EQ(r.m_ztable.back().levelTime, 0);
    EXPECT_EQ(r.m_ztable.back().totalTime, 3);
    EXPECT_EQ(r.m_ztable.back().totalSettle, 2.7501f);
}

TEST_F(RecordTest, RemoveLastReadingOnAnEmptyRecord)
{
    EXPECT_FALSE(rec().RemoveLastReading());
    EXPECT_TRUE(rec().m_data.empty());
    // A reading without any level entry: the reading goes, the answer is false.
    rec().InsertReadings(rec().m_data.size(), true, {makeReading(0, "", {})});
    rec().m_xtable.push_back({});
    EXPECT_FALSE(rec().RemoveLastReading());
    EXPECT_TRUE(rec().m_data.empty());
}

TEST_F(RecordTest, IntakeOnAStaleRecordDoesNotOverrun)
{
    // A record whose readings were deleted and not recalculated still has old rows.
    useGauge(0);
    load({makeReading(0, "", {0}), makeReading(100, "", {1}), makeReading(200, "", {2})});
    rec().Recalculate();
    rec().RemoveReadings(1, rec().m_data.size() - 1);
    rec().AddReading(kGauges12, makeReading(0, "09:00:00", {1, 1}), true);
    rec().AddReading(kGauges12, makeReading(0, "09:01:00", {2, 2}), false);
    EXPECT_EQ(rec().m_xtable.size(), rec().m_data.size());
    EXPECT_EQ(rec().m_average.size(), rec().m_data.size());
}

// Recording a test sample by sample gives, after every recorded reading, the rows that a full
// recalculation of the same readings gives.
TEST_F(RecordTest, LiveIntakeEqualsFullRecalculation)
{
    acquired();
    bool inUse[16] = {};
    for (int g : {0, 2, 5}) {
        useGauge(g);
        inUse[g] = true;
    }
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> step(0.0f, 0.3f);
    std::uniform_int_distribution<int> updates(0, 3);
    std::uniform_int_distribution<int> seconds(20, 400);
    // Loading to 600, then unloading; the clock starts before midnight.
    const float levels[] = {0, 100, 200, 300, 400, 500, 600, 400, 200, 0};
    int now = 23 * 3600 + 40 * 60;
    Data_Struct sample = makeReading(0, "", {});
    rec().AddReading(inUse, sample, false);
    for (float control : levels) {
        for (int r = 0; r < 6; ++r) {
            sample.control = control;
            for (int u = updates(gen); u >= 0; --u) {  // a few live samples, then the recording
                now += seconds(gen);
                sample.time = clock(now);
                for (int g = 0; g < 16; ++g)
                    sample.gauge[g] += step(gen);
                rec().AddReading(inUse, sample, false);
            }
            rec().AddReading(inUse, sample, true);

            CTestRecord live = rec();
            ASSERT_TRUE(live.RemoveLastReading());
            CTestRecord full = live;
            ASSERT_EQ(full.Recalculate(), 1);
            expectSameRows(live, full, cnum::format("level %.0f reading %d", control, r));
            if (HasFailure())
                return;
        }
    }
    EXPECT_EQ(rec().m_ztable.size(), 10u);
}
