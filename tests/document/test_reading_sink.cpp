// The document's reading sink: both record copies, the removal order, the record lock.

#include "record/test_recalc_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Wraps a single gauge value as the whole gauge list, so a reading differs from the next in load,
// time and gauge 0 alone.
Data_Struct sinkReading(float control, const char* time, float gauge)
{
    return makeReading(control, time, {gauge});
}

class ReadingSinkTest : public RecordTest {
protected:
    // The initialiser sets channel 0; the other fifteen become false.
    const bool inUse[16] = {true};
};

} // namespace

TEST_F(ReadingSinkTest, ReadingsGoIntoBothCopies)
{
    // The four calls leave three readings: a true call adds one, while a false call adds one on an
    // empty record and otherwise reuses the last place.
    doc->AddReading(inUse, sinkReading(0, "10:00:00", 1.0f), false);
    doc->AddReading(inUse, sinkReading(0, "10:00:00", 1.0f), true);
    doc->AddReading(inUse, sinkReading(100, "10:03:00", 2.0f), false);
    doc->AddReading(inUse, sinkReading(100, "10:04:30", 2.5f), true);
    for (const CTestRecord* r : {&doc->m_WorkRecord, &doc->m_FileRecord}) {
        ASSERT_EQ(r->m_data.size(), 3u);
        ASSERT_EQ(r->m_ztable.size(), 2u);
        EXPECT_EQ(r->m_ztable[1].load, 100.0f);
        // Index 1 holds the 2.5 stored at 10:04:30, not the 2.0 it replaced.
        EXPECT_EQ(r->m_average[1], 2.5001f);
        EXPECT_TRUE(r->m_inUse[0]);
    }
}

TEST_F(ReadingSinkTest, RemovalTakesTheLiveCopyOffBothAndAsksForARedraw)
{
    QSignalSpy redraw(doc.get(), &CVOK_QKIVDoc::readingsChanged);
    // On an empty record the removal returns false yet still signals once.
    EXPECT_FALSE(doc->RemoveLastReading());
    EXPECT_EQ(redraw.count(), 1);

    doc->AddReading(inUse, sinkReading(0, "10:00:00", 1.0f), false);
    doc->AddReading(inUse, sinkReading(0, "10:00:00", 1.0f), true);
    doc->AddReading(inUse, sinkReading(0, "10:02:00", 1.5f), true);
    EXPECT_TRUE(doc->RemoveLastReading());
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 2u);
    EXPECT_EQ(doc->m_FileRecord.m_data.size(), 2u);
    // The live reading goes, leaving 10:00 and 10:02: two minutes on the level.
    EXPECT_EQ(doc->m_WorkRecord.m_ztable.back().levelTime, 2);
    EXPECT_EQ(redraw.count(), 2);
}

// A worker writes readings while the window thread reads the record under the same lock:
// the reader never sees the rows out of step with the readings.
TEST_F(ReadingSinkTest, WorkerWritesWhileTheWindowReadsUnderTheLock)
{
    std::atomic<bool> done{false};
    std::thread worker([&] {
        Data_Struct d = sinkReading(0, "08:00:00", 0.0f);
        doc->AddReading(inUse, d, false);
        for (int i = 0; i < 3000; ++i) {
            // Integer division gives steps of 100: i = 0..99 yields 0 and i = 2999 yields 2900, so
            // 30 levels.
            d.control = float(i / 100 * 100);
            d.gauge[0] += 0.01f;
            doc->AddReading(inUse, d, false);
            doc->AddReading(inUse, d, true);
        }
        done = true;
    });
    int checks = 0;
    // The second condition forces one check even when the worker finishes first.
    while (!done || checks == 0) {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        const CTestRecord& r = doc->m_WorkRecord;
        ASSERT_EQ(r.m_xtable.size(), r.m_data.size());
        ASSERT_EQ(r.m_average.size(), r.m_data.size());
        ASSERT_EQ(r.m_levelSettle.size(), r.m_ztable.size());
        ++checks;
    }
    worker.join();
    // The first call adds one reading and each of the 3000 passes one more.
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 3001u);
    EXPECT_EQ(doc->m_FileRecord.m_ztable.size(), 30u);
}
