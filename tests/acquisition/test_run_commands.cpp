// The run-control commands of a live test and their update rules, and the records of the
// run dialogs.

#include "test_runfixture.h"

#include "acquisition/dlgspeedset.h"
#include "acquisition/senseresult.h"
#include "acquisition/startexptypedlg.h"
#include "document/cmdui.h"
#include "document/commandids.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Sends one command id through the document's update handler on a fresh CCmdUI and returns the
// enabled flag left there. The document must also claim the command. Pass text to read the caption
// the handler set.
bool enabled(CVOK_QKIVDoc& doc, int id, QString* text = nullptr)
{
    CCmdUI ui(id);
    EXPECT_TRUE(doc.OnUpdateCmdUI(&ui));
    if (text) *text = ui.m_strText;
    return ui.m_bEnabled;
}

} // namespace

// Writes the state flags directly instead of running commands, so the update rules are tested
// apart from the code that normally changes these flags.
TEST_F(RunTest, UpdateRulesFollowTheRunState)
{
    using namespace doccmd;
    // One full state of the document and the answer of each run command in it. begun is stored in
    // m_bGaugesFixed and level in m_nUserLevel.
    struct State {
        const char* name;
        bool started, running, ended, adjusting, begun;
        int level;
        // start, pause, next, adjust, stop
        bool expected[5];
    };
    const State states[] = {
        {"connected", false, false, false, false, false, 2, {true, false, false, true, false}},
        {"running", true, true, false, false, true, 2, {false, true, true, true, true}},
        {"paused", true, false, false, false, true, 2, {true, false, false, true, true}},
        {"ended", true, false, true, false, true, 2, {false, false, false, true, false}},
        {"adjusting", true, true, false, true, true, 2, {false, false, false, true, false}},
        {"running, lowest user level", true, true, false, false, true, 0, {false, true, false, false, true}},
    };
    // The order must match the columns of State::expected, as the same index i picks the command
    // and its expected answer.
    const int ids[5] = {ID_START_TEST, ID_PAUSE_TEST, ID_NEXT_LEVEL, ID_ADJUST_GAUGES, ID_STOP_TEST};
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        // Each row sets all five flags and the user level, so no row depends on what the one
        // before it left behind.
        doc->m_bStarted = s.started;
        doc->m_bTestRunning = s.running;
        doc->m_bTestEnded = s.ended;
        doc->m_bAdjusting = s.adjusting;
        doc->m_bGaugesFixed = s.begun;
        m_app.m_nUserLevel = s.level;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(enabled(*doc, ids[i]), s.expected[i]) << ids[i];
    }
    // From here the document keeps the state of the last table row. The caption of the start
    // command follows m_bStarted alone here: m_bTestRunning is still true, yet the text changes
    // from start to continue.
    QString text;
    doc->m_bStarted = false;
    enabled(*doc, ID_START_TEST, &text);
    EXPECT_EQ(text, QStringLiteral("开始实验"));
    doc->m_bStarted = true;
    enabled(*doc, ID_START_TEST, &text);
    EXPECT_EQ(text, QStringLiteral("继续实验"));
    // One command both opens and closes the adjustment, so its caption must turn to the closing
    // text while m_bAdjusting is set.
    doc->m_bAdjusting = 1;
    enabled(*doc, ID_ADJUST_GAUGES, &text);
    EXPECT_EQ(text, QStringLiteral("调表结束"));
    // A manual-record test has no run commands; protection switches by its state.
    doc->m_bManualTest = true;
    EXPECT_FALSE(enabled(*doc, ID_STOP_TEST));
    EXPECT_TRUE(enabled(*doc, ID_PROTECTION_ON));
    EXPECT_FALSE(enabled(*doc, ID_PROTECTION_OFF));
    doc->m_bAcquisition = false;
    EXPECT_FALSE(enabled(*doc, ID_DETECT));
}

// With no gauge in use the start prompts and leaves the test both started and ended. The second
// half calls the same handler on a paused test, where it must resume instead of beginning anew.
TEST_F(RunTest, StartWithoutGaugesEndsAtOnceAndSecondStartResumes)
{
    doc->m_bRunGaugeInUse.fill(false);
    EXPECT_TRUE(doc->OnCmdMsg(doccmd::ID_START_TEST));
    EXPECT_EQ(m_prompt.lastText(),
              QStringLiteral("未连接传感器，实验无法开始，请连接上至少一个传感器并重新组网开始实验"));
    EXPECT_TRUE(doc->m_bTestEnded);
    EXPECT_TRUE(doc->m_bStarted);

    // A started, paused test: the start command resumes and logs it.
    doc->m_bTestEnded = false;
    // Closing the gate and noting m_tPauseStart by hand puts the document in the paused state that
    // OnStartTest resumes from.
    doc->m_runGate.Suspend();
    doc->m_nPausedSeconds = 0;
    doc->m_tPauseStart = clock->TimeOfDay();
    // 90000 ms on the virtual clock are the 90 s expected in m_nPausedSeconds. The clock has to
    // move after the pause start is noted, or the pause would count as 0.
    clock->Advance(90000);
    doc->OnStartTest();
    EXPECT_TRUE(doc->m_bTestRunning);
    EXPECT_FALSE(doc->m_runGate.IsSuspended());
    EXPECT_EQ(doc->m_nPausedSeconds, 90);
    EXPECT_EQ(doc->m_bStartPending, 1);
    ASSERT_FALSE(doc->m_FileRecord.m_log.empty());
    // The log keeps its text as GBK bytes, so it is decoded before the comparison.
    EXPECT_EQ(gbk::decode(QByteArray(doc->m_FileRecord.m_log.back().text)), QStringLiteral("恢复实验"));
}

// The dialog's numbers and the document's flags do not run the same way: m_nStartType 0 gives
// m_bAutomatic 0, but m_nProtection 0 gives m_bProtection 1.
TEST_F(RunTest, StartDialogChoosesModeAndProtection)
{
    CStartExpTypeDlg::SetRunner([](CStartExpTypeDlg& dlg) {
        // Shown: automatic, protection off; chosen: manual, protection on.
        EXPECT_EQ(dlg.m_nStartType, 1);
        EXPECT_EQ(dlg.m_nProtection, 1);
        dlg.m_nStartType = 0;
        dlg.m_nProtection = 0;
        return int(IDOK);
    });
    doc->CreateRunThread();
    doc->m_bAutomatic = 1;
    // Asks the run to stop at its first readings, since only the start itself is examined here.
    box->onReadings = [this](FakeBox&) { doc->RequestRunStop(); };
    doc->OnStartTest();
    // The runner is set on the class, not on one dialog, so it is cleared to keep it from
    // answering dialogs opened later.
    CStartExpTypeDlg::SetRunner(nullptr);
    EXPECT_EQ(doc->m_bAutomatic, 0);
    EXPECT_EQ(doc->m_bProtection, 1);
    EXPECT_TRUE(doc->m_bGaugesFixed);
    EXPECT_TRUE(doc->m_bStarted);
    EXPECT_EQ(doc->m_nTargetLoad, 200);
    ASSERT_FALSE(doc->m_WorkRecord.m_data.empty());
    EXPECT_EQ(doc->m_WorkRecord.m_data.front().control, 200.0f);
    EXPECT_EQ(box->Log().front(), "setup");
}

// At 950 of 950 the command only prompts. From 900 a whole step would pass the maximum, so the new
// target becomes 950.
TEST_F(RunTest, NextLevelIsCutToTheMaximumAndRefusedAtIt)
{
    CDataSetDlg& s = doc->m_dlgDataSet;
    s.m_fMaxLoad = 950.0f;
    doc->m_nLevelLoad = 950;
    doc->OnNextLevel();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("这已是最后一级，无法进入下一级!"));

    doc->m_nLevelLoad = 900;
    doc->m_nTargetLoad = 900;
    doc->m_bTestRunning = true;
    Data_Struct r;
    r.control = 900.0f;
    r.time = QStringLiteral("08:00:00");
    // Storing a reading also leaves a live copy behind it, so the record holds two rows before the
    // level changes.
    doc->AddReading(doc->m_bRunGaugeInUse.data(), r, false);
    doc->OnNextLevel();
    // The box is addressed from a helper, so it must be joined before the pending flag and the box
    // log are checked.
    doc->JoinRunHelpers();
    EXPECT_EQ(doc->m_nTargetLoad, 950);
    EXPECT_EQ(doc->m_nLevelLoad, 950);
    EXPECT_EQ(doc->m_bLevelLoadSet, 1);
    EXPECT_EQ(doc->m_lNextLevelPending, 0);
    // The order matters: the box is put on hold with control 5 before the new target is written,
    // and control 3 follows the target.
    EXPECT_EQ(box->Log(), (std::vector<std::string>{"control 5", "values 950", "control 3"}));
    // The reading of the step stays; the live row already carries the new level.
    ASSERT_EQ(doc->m_WorkRecord.m_data.size(), 2u);
    EXPECT_EQ(doc->m_WorkRecord.m_data[0].control, 900.0f);
    EXPECT_EQ(doc->m_WorkRecord.m_data[1].control, 950.0f);
}

// A refused stop must change nothing: the test still runs, its gate is open and the stop command
// stays enabled for another try.
TEST_F(RunTest, StopThatTheBoxDoesNotTakeLeavesTheTestStoppable)
{
    doc->m_bGaugesFixed = true;
    doc->m_bTestRunning = true;
    box->failControls = true;
    doc->OnStopTest();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("连接出错"));
    EXPECT_FALSE(doc->m_bTestEnded);
    EXPECT_TRUE(doc->m_bTestRunning);
    EXPECT_FALSE(doc->m_runGate.IsSuspended());
    EXPECT_TRUE(enabled(*doc, doccmd::ID_STOP_TEST));

    box->failControls = false;
    Data_Struct r;
    doc->AddReading(doc->m_bRunGaugeInUse.data(), r, false);
    // The first call stores a row and its live copy, this one only refreshes the live copy. That
    // makes two rows, of which the stop removes the live one.
    doc->AddReading(doc->m_bRunGaugeInUse.data(), r, true);
    doc->OnStopTest();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("实验已成功停止!"));
    EXPECT_TRUE(doc->m_bTestEnded);
    EXPECT_TRUE(doc->m_runGate.IsSuspended());
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 1u);   // the live row is gone
    EXPECT_EQ(box->Log().back(), "control 13");
    doc->OnStopTest();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("实验已经结束"));
}

// The first call notes the gauge readings, the second shifts each zero by the change since then:
// 1.0 + (3.5 - 1.0) = 3.5. The displacement, reading minus zero, stays 0 although the gauge was
// moved.
TEST_F(RunTest, GaugeAdjustmentShiftsTheZeroReadings)
{
    doc->m_fGaugeZero[0] = 1.0f;
    box->SetLoad(100.0f);   // gauge 1 reads 1.0
    doc->OnAdjustGauges();
    EXPECT_EQ(doc->m_bAdjusting, 1);
    box->SetLoad(350.0f);   // the gauge was moved: it reads 3.5
    doc->OnAdjustGauges();
    EXPECT_EQ(doc->m_bAdjusting, 0);
    EXPECT_NEAR(doc->m_fGaugeZero[0], 3.5f, 1e-5f);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("调表成功,请继续实验!"));
    // The view is told through the event queue, so the queue is run before the calls are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.count(QStringLiteral(" 2 0").prepend(doc->m_dlgInitSet.m_strPileNo).prepend(QStringLiteral("OnSensorState "))), 1);
}

TEST_F(RunTest, DetectShowsTheFoundGaugesOrTheFailure)
{
    bool shown[16] = {};
    // The flags are copied out inside the runner because the dialog is out of reach once OnDetect
    // has returned.
    CSenseResult::SetRunner([&](CSenseResult& dlg) {
        std::copy(std::begin(dlg.m_bDetected), std::end(dlg.m_bDetected), shown);
        return int(IDOK);
    });
    doc->OnDetect();
    CSenseResult::SetRunner(nullptr);
    EXPECT_TRUE(shown[0]);
    EXPECT_TRUE(shown[5]);
    EXPECT_FALSE(shown[1]);
    box->failDetect = true;
    doc->OnDetect();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("IP为:05的节点连接异常"));
}

// Validity is checked before the gap, and only for a ticked speed. In the unticked case "abc"
// counts as 10, as PercentFromText gives it, and 10 - 5 is below the required gap of 10.
TEST_F(RunTest, SpeedsAreCheckedStoredAndSentWithTheLevelLoad)
{
    struct Case {
        const char* name;
        bool load, topUp;
        const char *loadText, *topUpText;
        const char* message;   // nullptr: accepted
    } cases[] = {
        {"gap too small", true, true, "30", "30", "加载速度至少应该比补载速度大10"},
        {"invalid loading", true, false, "0", "20", "加载速度输入不合法"},
        {"invalid top-up", false, true, "50", "101", "补载速度输入不合法"},
        {"unticked text is not checked", false, true, "abc", "5", "加载速度至少应该比补载速度大10"},
        {"accepted", true, true, "60", "5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDlgSpeedSet dlg;
        dlg.m_bLoadSpeed = c.load;
        dlg.m_bTopUpSpeed = c.topUp;
        dlg.m_strLoadSpeed = QString::fromLatin1(c.loadText);
        dlg.m_strTopUpSpeed = QString::fromLatin1(c.topUpText);
        EXPECT_EQ(dlg.CheckSpeeds(), c.message ? QString::fromUtf8(c.message) : QString());
    }
    CDlgSpeedSet::SetRunner([](CDlgSpeedSet& dlg) {
        EXPECT_EQ(dlg.m_strLoadSpeed, QStringLiteral("30"));
        dlg.m_bLoadSpeed = 1;
        dlg.m_strLoadSpeed = QStringLiteral("70");
        return int(IDOK);
    });
    // Not started: the speeds are kept, nothing goes to the box.
    doc->OnSpeedSet();
    EXPECT_EQ(doc->m_nLoadSpeed, 70);
    EXPECT_TRUE(box->Log().empty());
    // Back to 30, because the runner expects the dialog to open with that speed each time.
    doc->m_nLoadSpeed = 30;
    doc->m_bStarted = true;
    doc->m_nLevelLoad = 400;
    doc->OnSpeedSet();
    CDlgSpeedSet::SetRunner(nullptr);
    // On a started test the speeds travel in the same frame as the load, so the current level load
    // of 400 is sent again with them.
    EXPECT_EQ(box->Log(), (std::vector<std::string>{"values 400"}));
}
