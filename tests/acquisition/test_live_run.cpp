// Whole live tests through the network library and a simulated box on a pseudo-terminal:
// the frames on the wire, the readings and their times in the record, and the saved file.

#include "test_livefixture.h"

#include "acquisition/locks.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using Commands = std::vector<std::string>;

// The rows of a record as the file holds them.
void expectSameRows(const std::vector<Data_Struct>& a, const std::vector<Data_Struct>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].control, b[i].control);
        EXPECT_EQ(a[i].time, b[i].time);
        EXPECT_EQ(a[i].load, b[i].load);
        EXPECT_EQ(a[i].gauge[0], b[i].gauge[0]);
        EXPECT_EQ(a[i].gauge[1], b[i].gauge[1]);
    }
}

} // namespace

TEST_F(LiveTest, WholeTestLoadsHoldsUnloadsAndSavesWhatTheBoxMeasured)
{
    startTest();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    EXPECT_TRUE(doc->m_bTestEnded);
    EXPECT_FALSE(doc->m_bTestRunning);

    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "values 300", "start", "hold",
                                    "values 150", "lower", "values 0", "lower"}));
    EXPECT_EQ(box->CoefficientThousandths(), 70);
    EXPECT_EQ(levels(), (std::vector<int>{200, 300, 150, 0}));
    // Each level's first row follows its minute-long readings exchange; the levels end stable
    // at 120 minutes, the unloading levels are held 60 and 180 minutes.
    EXPECT_EQ(rowMinutes(200.0f), (std::vector<int>{1, 5, 15, 30, 45, 60, 90, 120}));
    EXPECT_EQ(rowMinutes(300.0f), (std::vector<int>{1, 5, 15, 30, 45, 60, 90, 120}));
    EXPECT_EQ(rowMinutes(150.0f), (std::vector<int>{1, 15, 30, 60}));
    EXPECT_EQ(rowMinutes(0.0f), (std::vector<int>{1, 15, 30, 60, 90, 120, 150, 180}));

    // Every row holds what the box sent at its time: settlements from the zero readings.
    for (const Data_Struct& r : rows()) {
        SCOPED_TRACE(r.time.toStdString());
        SimDataBox::Reading sent;
        ASSERT_TRUE(box->ReadingAt(r.time, &sent));
        EXPECT_NEAR(r.gauge[0], sent.settlement[0], 0.003f);
        EXPECT_NEAR(r.gauge[1], sent.settlement[1], 0.003f);
    }
    const std::vector<Data_Struct> data = rows();
    EXPECT_NEAR(data.back().gauge[0], box->Readings().back().settlement[0], 0.003f);
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("恭喜,实验:P1,IP: 5成功结束")));

    const QString file = path(QStringLiteral("live.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CVOK_QKIVDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file));
    expectSameRows(reopened.m_WorkRecord.m_data.vector(), data);
}

TEST_F(LiveTest, PauseHoldsTheJackAndResumeLengthensTheRunningInterval)
{
    singleLevelScheme();
    holdRunAfter("hold", 7);
    startTest();
    ASSERT_TRUE(waitHeld());
    doc->OnPauseTest();
    ASSERT_TRUE(waitPaused());
    EXPECT_EQ(commands().back(), "hold");
    clock->Release();
    // The pause lasts two minutes; nothing goes to the box meanwhile.
    const size_t sent = box->Peer().Frames().size();
    clock->Advance(120000);
    EXPECT_EQ(box->Peer().Frames().size(), sent);
    doc->OnStartTest();
    EXPECT_TRUE(doc->m_bTestRunning);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    // The 15-minute reading comes two minutes late; the intervals after it are not lengthened.
    EXPECT_EQ(rowMinutes(200.0f), (std::vector<int>{1, 5, 17, 32, 47, 62, 92, 122}));
    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "hold", "values 0", "lower"}));
    const QStringList log = [&] {
        QStringList texts;
        for (const Log_Struct& entry : doc->m_FileRecord.m_log) texts << gbk::decode(entry.text);
        return texts;
    }();
    EXPECT_TRUE(log.contains(QStringLiteral("暂停实验")));
    EXPECT_TRUE(log.contains(QStringLiteral("恢复实验")));
}

TEST_F(LiveTest, DeclinedNextLevelPromptHoldsUntilTheEngineerResumes)
{
    std::atomic<int> asked{0};
    CEnterNextLoad::SetRunner([&](CEnterNextLoad&) { return ++asked == 1 ? int(IDCANCEL) : int(IDOK); });
    startTest(false);
    ASSERT_TRUE(waitPaused());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "hold"}));
    const int rowsAtPause = int(rows().size());
    clock->Advance(10 * 60000);
    doc->OnStartTest();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(asked, 1);   // 300 kN is the last level: the unloading prompt follows
    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "hold", "values 300", "start", "hold",
                                    "values 150", "lower", "values 0", "lower"}));
    const std::vector<Data_Struct> data = rows();
    // The held level kept its rows; the next level began after the ten minutes.
    const auto firstOf300 = std::find_if(data.begin(), data.end(), [](const Data_Struct& r) { return r.control == 300.0f; });
    ASSERT_NE(firstOf300, data.end());
    EXPECT_GE(int(firstOf300 - data.begin()), rowsAtPause - 1);
    const QTime lastOf200 = QTime::fromString((firstOf300 - 1)->time, QStringLiteral("hh:mm:ss"));
    EXPECT_GE(lastOf200.secsTo(QTime::fromString(firstOf300->time, QStringLiteral("hh:mm:ss"))), 600);
}

TEST_F(LiveTest, ProtectionPausesOnUnevenSettlementAndGoesOnOnceSwitchedOff)
{
    singleLevelScheme();
    box->SetGauge(0, {true, 0.001f, 8.0f, 0.0f});
    box->SetGauge(1, {true, 0.030f, 8.0f, 0.0f});
    // A slow pump: the readings taken every minute of the loading see the gauges.
    box->SetJack(0.5f, 0.0f, 1.0e6f);
    startTest(true, true);
    EXPECT_TRUE(doc->m_bProtection);
    ASSERT_TRUE(waitPaused());
    // The first in-loading reading finds the gauges 30 times apart: the jack holds mid-load.
    // The run tells it through the window thread, before or after it stands at its gate.
    EXPECT_TRUE(waitFor([&] { return m_prompt.texts().contains(QStringLiteral("保护开启,实验已暂停")); }));
    EXPECT_GE(alarms(1), 1);
    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold"}));
    EXPECT_LT(box->Load(), 200.0f);
    doc->OnProtectionOff();
    doc->OnStartTest();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    // Loading goes on from where it stood; the alarm still shows but pauses no more.
    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "start", "hold", "values 0", "lower"}));
    EXPECT_EQ(m_prompt.texts().count(QStringLiteral("保护开启,实验已暂停")), 1);
    EXPECT_GT(alarms(1), 1);
}

TEST_F(LiveTest, LeakingJackIsToppedUpWhileTheLevelIsHeld)
{
    singleLevelScheme();
    box->SetJack(2.0f, 0.25f, 1.0e6f);
    startTest();
    ASSERT_TRUE(waitEnd());
    // A quarter kN a minute: a top-up about every ten minutes of the two-hour level.
    EXPECT_GE(count("start"), 10);
    // The top-ups' exchanges stretch the cycles a little; the schedule holds.
    const std::vector<int> schedule{1, 5, 15, 30, 45, 60, 90, 120};
    const std::vector<int> minutes = rowMinutes(200.0f);
    ASSERT_EQ(minutes.size(), schedule.size());
    for (size_t i = 0; i < schedule.size(); ++i) EXPECT_NEAR(minutes[i], schedule[i], 1);
    for (const Data_Struct& r : rows()) {
        if (r.control != 200.0f) continue;
        SCOPED_TRACE(r.time.toStdString());
        EXPECT_GE(r.load, 198.0f - 0.1f);
        EXPECT_LE(r.load, 200.6f);
    }
}

TEST_F(LiveTest, PumpThatCannotReachTheLevelRaisesTheInsufficientPressureAlarm)
{
    singleLevelScheme();
    box->SetJack(2.0f, 0.0f, 150.0f);
    startTest();
    ASSERT_TRUE(waitFor([&] { return alarms(2) >= 1; }));
    EXPECT_TRUE(doc->m_bLevelLoadSet);
    EXPECT_GE(clock->NowMs(), 600000);
    // The pump is mended: the level is reached and the test goes on to its end.
    box->SetJack(2.0f, 0.0f, 1.0e6f);
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "values 0", "lower"}));
    EXPECT_EQ(levels(), (std::vector<int>{200, 0}));
}

TEST_F(LiveTest, PileGivingWayRaisesTheSettlementAlarmOnTheSecondLevel)
{
    for (int ch = 0; ch < 2; ++ch) box->SetGauge(ch, {true, 0.005f, 8.0f, 0.0f, 200.0f, 0.12f});
    // Held once the second level is reached: the first level raised no alarm.
    holdRunAfter("values 300", 0);
    startTest();
    ASSERT_TRUE(waitHeld());
    EXPECT_EQ(alarms(0), 0);
    clock->Release();
    ASSERT_TRUE(waitEnd());
    // 12 mm on the second level against 1 mm on the first, 13 mm in all: alarm, no pause.
    EXPECT_GE(alarms(0), 1);
    EXPECT_EQ(alarms(1), 0);
    EXPECT_EQ(levels(), (std::vector<int>{200, 300, 150, 0}));
    const std::vector<Data_Struct> data = rows();
    const auto last300 = std::find_if(data.rbegin(), data.rend(), [](const Data_Struct& r) { return r.control == 300.0f; });
    EXPECT_NEAR(last300->gauge[0], 13.0f, 0.1f);
}

TEST_F(LiveTest, FastMethodEndsEachLevelAfterItsHoldingTime)
{
    doc->m_dlgDataSet.m_bFastLoad = 1;
    doc->m_dlgDataSet.m_nHoldTime = 60;
    // Creeping gauges never settle: only the holding time ends the levels.
    for (int ch = 0; ch < 2; ++ch) box->SetGauge(ch, {true, 0.01f, 8.0f, 0.01f});
    startTest();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(rowMinutes(200.0f), (std::vector<int>{1, 5, 15, 30, 45, 60}));
    EXPECT_EQ(rowMinutes(300.0f), (std::vector<int>{1, 5, 15, 30, 45, 60}));
    EXPECT_EQ(levels(), (std::vector<int>{200, 300, 150, 0}));
}

TEST_F(LiveTest, ManualUnloadingWaitsForTheEngineerToLetTheLoadDown)
{
    singleLevelScheme();
    doc->m_dlgDataSet.m_nUnloadLevels = 2;
    unloadManually();
    box->SetHandValve(true);
    startTest();
    ASSERT_TRUE(waitEnd());
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("当前控载值为100,请手动卸载到该值")));
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("当前控载值为0,请手动卸载到该值")));
    // No lowering control: the box is only told the load values.
    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "values 100", "values 0"}));
    EXPECT_EQ(levels(), (std::vector<int>{200, 100, 0}));
    EXPECT_EQ(rowMinutes(100.0f), (std::vector<int>{1, 15, 30, 60}));
    for (const Data_Struct& r : rows()) {
        if (r.control != 100.0f) continue;
        EXPECT_LE(r.load, 102.1f);
    }
}

TEST_F(LiveTest, AnEmptyADSpanIsToldOnceAndTheUnloadingGoesOn)
{
    const QString told = QStringLiteral("设置传感器错误!压力传感器的A/D上限与下限相同，荷载按原系数换算，请检查换算设置。");
    for (const bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual unloading" : "electric unloading");
        TearDown();
        SetUp();
        m_prompt.shown.clear();
        singleLevelScheme();
        // The unloading sets the coefficient of its load from the calibration.
        CConversionDlg& c = doc->m_dlgDataSet.m_conversion;
        c.m_nCalPairs = 1;
        c.m_fCalStress[0] = 500.0f;
        c.m_fCalPa[0] = 25.0f;
        if (manual) {
            unloadManually();
            box->SetHandValve(true);
        }
        holdRunAfter("hold", 20);
        startTest();
        ASSERT_TRUE(waitHeld());
        // The range the run converts with turns empty while the level is held.
        doc->m_nAdHigh = doc->m_nAdLow;
        clock->Release();
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(doc->m_nRunExitCode, 0);
        EXPECT_EQ(m_prompt.texts().count(told), 1);
        EXPECT_EQ(levels(), (std::vector<int>{200, 0}));
    }
}

TEST_F(LiveTest, ATestWithoutAnADSpanDoesNotStart)
{
    doc->m_nAdHigh = doc->m_nAdLow;
    startTest();
    EXPECT_TRUE(m_prompt.texts().contains(
        QStringLiteral("压力传感器的A/D上限不大于下限，荷载无法换算，实验无法开始，请检查换算设置!")));
    EXPECT_FALSE(doc->m_bTestRunning);
    EXPECT_TRUE(commands().empty() || commands() == Commands{"setup"});
}

TEST_F(LiveTest, LineFaultsMidLevelLoseNoReading)
{
    struct Case {
        const char* name;
        SimDataBox::Answering how;
    };
    for (const Case c : {Case{"box silent", SimDataBox::Answering::kSilent},
                         Case{"garbage on the line", SimDataBox::Answering::kGarbage}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        singleLevelScheme();
        // Twenty minutes into the level the next twelve requests go unanswered: four
        // readings exchanges of three tries fail.
        holdRunAfter("hold", 20);
        startTest();
        ASSERT_TRUE(waitHeld());
        box->Fail(c.how, 12);
        clock->Release();
        ASSERT_TRUE(waitEnd());
        EXPECT_EQ(doc->m_nRunExitCode, 0);
        EXPECT_GE(alarms(3), 1);
        EXPECT_EQ(rowMinutes(200.0f), (std::vector<int>{1, 5, 15, 30, 45, 60, 90, 120}));
        EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "values 0", "lower"}));
    }
}

TEST_F(LiveTest, RestoredTestInItsUnloadingGoesOnWithTheNextUnloadingLevel)
{
    holdRunAfter("values 150", 20);
    startTest();
    ASSERT_TRUE(waitHeld());
    // The program goes down twenty minutes into the first unloading level; the original
    // record of the test is what it leaves behind.
    const QString org = path(QStringLiteral("live.ORG"));
    doc->UpdateRecordHeader();
    ASSERT_EQ(doc->m_FileORG.SaveORG(org, doc.get(), false), CFileORG::kSaved);
    clock->Release();
    doc->StopRunThread();
    doc->AttachView(nullptr);
    doc.reset();
    const size_t sentBefore = commands().size();
    EXPECT_NEAR(box->Load(), 150.0f, 0.6f);

    // The restore-project command opens it and binds it to its node.
    m_app.m_nRestoreRequest = 1;
    doc = std::make_unique<CVOK_QKIVDoc>();
    doc->m_pRunClock = clock;
    doc->AttachView(&view);
    ASSERT_TRUE(doc->OnOpenDocument(org));
    ASSERT_TRUE(doc->m_bRestore);
    EXPECT_EQ(doc->m_bUnloading, 1);
    doc->m_bAcquisition = true;
    doc->m_nNodeAddress = kAddress;
    const std::vector<Data_Struct> restored = rows();
    startTest();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(doc->m_nRunExitCode, 0);

    // The level it stood in is not entered again: the next one is the last, 0 kN.
    const std::vector<std::string> all = commands();
    EXPECT_EQ(Commands(all.begin() + long(sentBefore), all.end()), (Commands{"setup", "values 0", "lower"}));
    EXPECT_EQ(box->CoefficientThousandths(), 70);
    EXPECT_EQ(levels(), (std::vector<int>{200, 300, 150, 0}));
    EXPECT_EQ(rowMinutes(0.0f), (std::vector<int>{1, 15, 30, 60, 90, 120, 150, 180}));
    // The rows the record held go on unchanged, up to its trailing live row.
    const std::vector<Data_Struct> data = rows();
    ASSERT_GT(data.size(), restored.size());
    for (size_t i = 0; i + 1 < restored.size(); ++i) {
        EXPECT_EQ(data[i].time, restored[i].time);
        EXPECT_EQ(data[i].gauge[0], restored[i].gauge[0]);
    }
    // The displacements go on from the record's last row: what the gauges moved while the
    // program was down is taken into the zero readings, one offset for the rest of the test.
    std::vector<float> offsets;
    for (const Data_Struct& r : data) {
        SimDataBox::Reading sent;
        if (r.control != 0.0f || !box->ReadingAt(r.time, &sent)) continue;
        offsets.push_back(r.gauge[0] - sent.settlement[0]);
    }
    ASSERT_FALSE(offsets.empty());
    for (float offset : offsets) EXPECT_NEAR(offset, offsets.front(), 0.003f);
}

TEST_F(LiveTest, VanishedPortIsOpenedAgainAndTheTestGoesOn)
{
    singleLevelScheme();
    holdRunAfter("hold", 20);
    startTest();
    ASSERT_TRUE(waitHeld());
    box->Unplug();
    ASSERT_TRUE(waitFor([] { return NetGetOpenState() == 0; }));
    // For a minute the run's exchanges fail on the closed line; then the engineer opens the
    // port again.
    clock->HoldAt(clock->NowMs() + 60000);
    ASSERT_TRUE(waitHeld());
    EXPECT_GE(alarms(3), 1);
    box->Replug();
    {
        std::lock_guard<std::mutex> lock(g_csNetwork);
        ASSERT_EQ(NetOpen(box->Path().c_str(), 4800, 0, 8, 1), kNetDone);
    }
    ASSERT_TRUE(waitFor([] { return NetGetOpenState() == 1; }));
    box->CountLineFromNow();
    clock->Release();
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(doc->m_nRunExitCode, 0);
    EXPECT_EQ(rowMinutes(200.0f), (std::vector<int>{1, 5, 15, 30, 45, 60, 90, 120}));
    EXPECT_EQ(commands(), (Commands{"setup", "values 200", "start", "hold", "values 0", "lower"}));
}
