// The run thread against a simulated box on a virtual clock: the level schedule, pauses,
// the overload guard, a whole test with electric unloading, stops at checkpoints and while
// a prompt waits, and a restored test going on in its level.

#include "test_runfixture.h"

#include "acquisition/testrun.h"
#include "platform/windowthread.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

namespace {

bool contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

} // namespace

TEST_F(RunTest, HeldLevelIsReadOnItsScheduleAndStopsAtACheckpoint)
{
    doc->m_dlgDataSet.m_fMaxLoad = 200.0f;
    // Settling 0.2 mm every 30 minutes: the level never becomes stable.
    box->gauge = [](int, float, qint64 ms) { return float(ms / 1800000) * 0.2f; };
    box->onReadings = [this](FakeBox&) {
        if (clock->NowMs() > 255LL * 60000) doc->RequestRunStop();
    };
    start();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(doc->m_nRunExitCode, 11);
    std::vector<int> minutes = rowMinutes(200.0f);
    ASSERT_GE(minutes.size(), 12u);
    minutes.resize(12);
    EXPECT_EQ(minutes, (std::vector<int>{0, 5, 15, 30, 45, 60, 90, 120, 150, 180, 210, 240}));
    EXPECT_EQ(box->Log().front(), "setup");
    EXPECT_TRUE(contains(box->Log(), "values 200"));
    // Each stored reading carries the oil pressure the conversion gives its load.
    bool loaded = false;
    for (const Data_Struct& r : doc->m_WorkRecord.m_data) {
        EXPECT_FLOAT_EQ(r.pressure, doc->LoadToOilPressure(r.load));
        loaded = loaded || r.pressure > 0.0f;
    }
    EXPECT_TRUE(loaded);
}

TEST_F(RunTest, PauseLengthensTheRunningInterval)
{
    doc->m_dlgDataSet.m_fMaxLoad = 200.0f;
    box->gauge = [](int, float, qint64 ms) { return float(ms / 1800000) * 0.2f; };
    std::atomic<bool> paused{false};
    qint64 levelStart = 0;
    box->onReadings = [&](FakeBox&) {
        if (!doc->m_bLevelLoadSet && levelStart == 0) levelStart = clock->NowMs();
        // Seven minutes into the level, as the pause command does.
        if (levelStart && !paused && clock->NowMs() - levelStart > 7 * 60000) {
            paused = true;
            doc->m_runGate.Suspend();
            doc->m_bTestRunning = false;
            doc->m_tPauseStart = clock->TimeOfDay();
        }
        if (clock->NowMs() - levelStart > 40LL * 60000 && levelStart) doc->RequestRunStop();
    };
    start();
    // The pause lasts two minutes from the moment the run waits at its gate.
    ASSERT_TRUE(pumpUntil([&] { return paused && !doc->m_bTestRunning && doc->m_runGate.IsHolding(); }));
    clock->Advance(120000);
    doc->ResumeTest();
    ASSERT_TRUE(waitEnd());
    const std::vector<int> minutes = rowMinutes(200.0f);
    ASSERT_GE(minutes.size(), 4u);
    EXPECT_EQ(minutes[1], 5);
    EXPECT_EQ(minutes[2], 17);   // 15 + the 2 minutes of the pause
    EXPECT_EQ(minutes[3], 32);   // the next interval is not lengthened again
}

TEST_F(RunTest, APauseBeforeTheStartHasReturnedHolds)
{
    // The window thread is slow to return from the start: the run is already going and
    // pauses at its first reading, as a protection pause does. The run outlives this body
    // until the fixture stops it: the callback keeps what it uses.
    auto paused = std::make_shared<std::atomic<bool>>(false);
    box->onReadings = [this, paused](FakeBox&) {
        if (paused->exchange(true)) return;
        doc->m_runGate.Suspend();
        doc->m_bTestRunning = false;
    };
    doc->CreateRunThread();
    doc->m_hRunThread->Resume();
    ASSERT_TRUE(pumpUntil([&] { return doc->m_runGate.IsHolding(); }));
    doc->StartAutomatic();
    // The start does not undo the pause: the run stays at its gate until resumed.
    EXPECT_TRUE(doc->m_runGate.IsSuspended());
    doc->ResumeTest();
    EXPECT_FALSE(doc->m_runGate.IsSuspended());
    ASSERT_TRUE(pumpUntil([&] { return !doc->m_runGate.IsHolding(); }));
}

TEST_F(RunTest, OverloadGuardHoldsAgainAboveEachMark)
{
    doc->m_dlgDataSet.m_fFirstLoad = 300.0f;
    doc->m_dlgDataSet.m_fMaxLoad = 300.0f;
    const float loads[] = {305.0f, 311.0f, 311.0f, 312.5f, 312.5f};
    std::atomic<int> held{-1};
    box->onReadings = [&](FakeBox& b) {
        if (doc->m_bLevelLoadSet) return;
        const int i = ++held;
        if (i < 5) b.loadOverride = [load = loads[i]] { return load; };
        else doc->RequestRunStop();
    };
    start();
    ASSERT_TRUE(waitEnd());
    const std::vector<std::string> log = box->Log();
    // The hold that ends the loading, then one for 311 and one for 312.5.
    EXPECT_EQ(std::count(log.begin(), log.end(), "control 5"), 3);
    EXPECT_EQ(doc->m_nOverloadMark, 313);
}

TEST_F(RunTest, WholeTestLoadsEachLevelUnloadsElectricallyAndEnds)
{
    CEnterXieZai::SetRunner([](CEnterXieZai& dlg) {
        dlg.ChooseUnloadMode(CEnterXieZai::kElectric);
        return int(IDOK);
    });
    start();
    ASSERT_TRUE(waitEnd(60000));
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    EXPECT_TRUE(doc->m_bTestEnded);
    EXPECT_FALSE(doc->m_bTestRunning);
    std::vector<std::string> targets;
    for (const std::string& e : box->Log())
        if (e.rfind("values", 0) == 0) targets.push_back(e);
    EXPECT_EQ(targets, (std::vector<std::string>{"values 200", "values 300", "values 150", "values 0"}));
    EXPECT_TRUE(contains(box->Log(), "control 4"));
    // Loading levels end when stable: 0 .. 120 minutes by the standard method.
    EXPECT_EQ(rowMinutes(200.0f), (std::vector<int>{0, 5, 15, 30, 45, 60, 90, 120}));
    EXPECT_EQ(rowMinutes(150.0f), (std::vector<int>{0, 15, 30, 60}));
    // The last level is held 180 minutes; the live row is gone at the end.
    EXPECT_EQ(rowMinutes(0.0f), (std::vector<int>{0, 15, 30, 60, 90, 120, 150, 180}));
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("恭喜,实验:P1,IP: 5成功结束")));
}

TEST_F(RunTest, StopDuringLoadingStoresNothingMore)
{
    box->rate = 5.0f;
    size_t rowsAtStop = 0;
    box->onPressure = [&](FakeBox& b) {
        if (b.Load() >= 100.0f && !doc->m_bStopRun) {
            rowsAtStop = doc->m_WorkRecord.m_data.size();
            doc->RequestRunStop();
        }
    };
    start();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(doc->m_nRunExitCode, 11);
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), rowsAtStop);
    EXPECT_FALSE(contains(box->Log(), "control 5"));
}

TEST_F(RunTest, CloseWhileTheRunWaitsForAPromptCancelsThePrompt)
{
    struct Case {
        const char* name;
        bool lossPrompt;
    };
    for (const Case c : {Case{"next-level prompt", false}, Case{"gauge-loss prompt", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::atomic<bool> shown{false};
        CEnterNextLoad::SetRunner([&](CEnterNextLoad&) {
            shown = true;
            return int(IDOK);
        });
        // The window thread answers nothing from here on: what the run posts stays posted.
        // The question is asked once more work is posted than this count.
        std::atomic<int> askedAbove{PendingWindowThreadWork()};
        if (c.lossPrompt) {
            askedAbove = std::numeric_limits<int>::max();
            box->onReadings = [&](FakeBox& b) {
                if (doc->m_bLevelLoadSet || b.readings <= 3 || b.gauge2Lost) return;
                b.gauge2Lost = true;
                // The loss is told to the view first, then asked about.
                askedAbove = PendingWindowThreadWork() + 1;
            };
        } else {
            doc->m_bAutomatic = 0;
        }
        const auto asked = [&] {
            QElapsedTimer t;
            t.start();
            while (PendingWindowThreadWork() <= askedAbove)
                if (t.elapsed() > hanglimit::Ms(60000)) return false;
            return true;
        };
        doc->CreateRunThread();
        doc->StartBoxRun();
        // The stop comes while the run waits for the answer: no prompt shows.
        ASSERT_TRUE(asked());
        QElapsedTimer closing;
        closing.start();
        doc->StopRunThread();
        // A stop that waited for the answer would never end.
        EXPECT_LT(closing.elapsed(), hanglimit::Ms(30000));
        EXPECT_EQ(doc->m_nRunExitCode, 11);
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown);
        EXPECT_FALSE(m_prompt.texts().contains(QStringLiteral("2号传感器丢失,是否继续实验，是继续，否终止实验")));
    }
}

TEST_F(RunTest, RestoredTestGoesOnWithItsLevelSchedule)
{
    const char* times[] = {"09:00:00", "09:05:00", "09:15:00", "09:15:00"};
    for (const char* t : times) {
        Data_Struct r;
        r.control = 200.0f;
        r.time = QString::fromLatin1(t);
        r.gauge[0] = 2.0f;
        doc->m_WorkRecord.InsertReadings(doc->m_WorkRecord.m_data.size(), true, {r});
        doc->m_FileRecord.InsertReadings(doc->m_FileRecord.m_data.size(), true, {r});
    }
    doc->m_bRestore = true;
    doc->m_nTargetLoad = 200;
    doc->m_dlgDataSet.m_fMaxLoad = 200.0f;
    box->SetLoad(200.0f);
    box->gauge = [](int, float, qint64 ms) { return 2.0f + float(ms / 1800000) * 0.2f; };
    box->onReadings = [this](FakeBox&) {
        if (clock->NowMs() > 40LL * 60000) doc->RequestRunStop();
    };
    doc->CreateRunThread();
    doc->StartBoxRun();
    ASSERT_TRUE(waitEnd());
    // Three intervals were taken: the next reading, in place of the old live row, is the
    // fourth, 15 minutes on.
    const ReadingArray& data = doc->m_WorkRecord.m_data;
    ASSERT_GE(data.size(), 5u);
    const QTime restart(8, 0, 0);
    EXPECT_EQ((restart.secsTo(QTime::fromString(data[3].time, QStringLiteral("hh:mm:ss"))) + 30) / 60, 15);
    // The stored displacement goes on: the zero reading absorbs the last stored value.
    EXPECT_NEAR(data[3].gauge[0], 2.0f, 1e-4f);
}

TEST_F(RunTest, ThirdSpeedIsSentInOneWordFrameWithinItsLimits)
{
    struct Case { int speed; std::string sent; };
    for (const Case& c : {Case{30, "word 30"}, Case{5, "word 10"}, Case{250, "word 100"}}) {
        box->log.clear();
        doc->m_nPromptSpeed = c.speed;
        EXPECT_EQ(PromptSpeedThread(doc.get()), 0);
        ASSERT_EQ(box->log.size(), 1u);
        EXPECT_EQ(box->log[0], c.sent);
    }
    box->failWord = true;
    EXPECT_EQ(PromptSpeedThread(doc.get()), -1);
}

// The window copies the growing record under the record lock and draws from the copy after
// the lock; the copy shares its readings with the record, so no later sample may reach them.
TEST(RecordCopiesDuringARecording, KeepTheReadingsTheyWereTakenWith)
{
    CVOK_QKIVDoc doc;
    doc.m_bAcquisition = true;
    const bool inUse[16] = {true};
    constexpr int kReadings = 3000;
    std::atomic<bool> done{false};
    std::thread run([&] {
        for (int i = 0; i < kReadings; ++i) {
            Data_Struct r;
            r.control = float(100 * (1 + i / 100));
            r.time = QStringLiteral("10:00:00");
            r.gauge[0] = float(i);
            doc.AddReading(inUse, r, false);
            doc.AddReading(inUse, r, true);
        }
        done = true;
    });
    auto recorded = [&] {
        std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
        return doc.m_WorkRecord.m_data.size();
    };
    int copies = 0;
    while (!done || copies == 0) {
        CTestRecord copy(&doc);
        {
            std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
            copy = doc.m_WorkRecord;
        }
        ++copies;
        const size_t taken = copy.m_data.size();
        // The run goes on past the copy before it is looked at.
        while (!done && recorded() < taken + 3) std::this_thread::yield();
        const ReadingArray& data = copy.m_data;
        ASSERT_EQ(data.size(), taken);
        // Reading i holds gauge value i; the newest one may still be the live copy of the last.
        for (size_t i = 0; i + 1 < data.size(); ++i) ASSERT_EQ(data[i].gauge[0], float(i)) << i;
    }
    run.join();
    EXPECT_EQ(doc.m_WorkRecord.m_data.size(), size_t(kReadings) + 1);
    EXPECT_EQ(doc.m_FileRecord.m_data.size(), size_t(kReadings) + 1);
}
