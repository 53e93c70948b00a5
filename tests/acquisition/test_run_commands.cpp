// The run-control commands of a live test and their update rules, and the run dialogs.

#include "test_runfixture.h"

#include "acquisition/dlgspeedset.h"
#include "acquisition/ui/nextloaddlg.h"
#include "acquisition/senseresult.h"
#include "acquisition/startexptypedlg.h"
#include "acquisition/ui/warningdlg.h"
#include "document/cmdui.h"
#include "document/commandids.h"
#include "platform/cnum.h"
#include "platform/gbk.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

bool enabled(CVOK_QKIVDoc& doc, int id, QString* text = nullptr)
{
    CCmdUI ui(id);
    EXPECT_TRUE(doc.OnUpdateCmdUI(&ui));
    if (text) *text = ui.m_strText;
    return ui.m_bEnabled;
}

} // namespace

TEST_F(RunTest, UpdateRulesFollowTheRunState)
{
    using namespace doccmd;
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
    const int ids[5] = {ID_START_TEST, ID_PAUSE_TEST, ID_NEXT_LEVEL, ID_ADJUST_GAUGES, ID_STOP_TEST};
    for (const State& s : states) {
        SCOPED_TRACE(s.name);
        doc->m_bStarted = s.started;
        doc->m_bTestRunning = s.running;
        doc->m_bTestEnded = s.ended;
        doc->m_bAdjusting = s.adjusting;
        doc->m_bGaugesFixed = s.begun;
        m_app.m_nUserLevel = s.level;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(enabled(*doc, ids[i]), s.expected[i]) << ids[i];
    }
    QString text;
    doc->m_bStarted = false;
    enabled(*doc, ID_START_TEST, &text);
    EXPECT_EQ(text, QStringLiteral("开始实验"));
    doc->m_bStarted = true;
    enabled(*doc, ID_START_TEST, &text);
    EXPECT_EQ(text, QStringLiteral("继续实验"));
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
    doc->m_runGate.Suspend();
    doc->m_nPausedSeconds = 0;
    doc->m_tPauseStart = clock->TimeOfDay();
    clock->Advance(90000);
    doc->OnStartTest();
    EXPECT_TRUE(doc->m_bTestRunning);
    EXPECT_FALSE(doc->m_runGate.IsSuspended());
    EXPECT_EQ(doc->m_nPausedSeconds, 90);
    EXPECT_EQ(doc->m_bStartPending, 1);
    ASSERT_FALSE(doc->m_FileRecord.m_log.empty());
    EXPECT_EQ(gbk::decode(QByteArray(doc->m_FileRecord.m_log.back().text)), QStringLiteral("恢复实验"));
}

TEST_F(RunTest, StartDialogChoosesModeAndProtection)
{
    CStartExpTypeDlg::SetRunner([](CStartExpTypeDlg& dlg) {
        EXPECT_TRUE(dlg.m_radioAutomatic->isChecked());
        EXPECT_TRUE(dlg.m_radioProtectionOff->isChecked());
        dlg.m_radioManual->click();
        dlg.m_radioProtectionOn->setChecked(true);
        dlg.OnOK();
        return int(IDOK);
    });
    doc->CreateRunThread();
    doc->m_bAutomatic = 1;
    box->onReadings = [this](FakeBox&) { doc->RequestRunStop(); };
    doc->OnStartTest();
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
    doc->AddReading(doc->m_bRunGaugeInUse.data(), r, false);
    doc->OnNextLevel();
    doc->JoinRunHelpers();
    EXPECT_EQ(doc->m_nTargetLoad, 950);
    EXPECT_EQ(doc->m_nLevelLoad, 950);
    EXPECT_EQ(doc->m_bLevelLoadSet, 1);
    EXPECT_EQ(doc->m_lNextLevelPending, 0);
    EXPECT_EQ(box->Log(), (std::vector<std::string>{"control 5", "values 950", "control 3"}));
    // The reading of the step stays; the live row already carries the new level.
    ASSERT_EQ(doc->m_WorkRecord.m_data.size(), 2u);
    EXPECT_EQ(doc->m_WorkRecord.m_data[0].control, 900.0f);
    EXPECT_EQ(doc->m_WorkRecord.m_data[1].control, 950.0f);
}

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
    QCoreApplication::processEvents();
    EXPECT_EQ(view.count(QStringLiteral(" 2 0").prepend(doc->m_dlgInitSet.m_strPileNo).prepend(QStringLiteral("OnSensorState "))), 1);
}

TEST_F(RunTest, DetectShowsTheFoundGaugesOrTheFailure)
{
    bool checked[16] = {};
    bool anyEnabled = false;
    CSenseResult::SetRunner([&](CSenseResult& dlg) {
        for (int g = 0; g < 16; ++g) {
            checked[g] = dlg.m_btnGauge[size_t(g)]->isChecked();
            anyEnabled = anyEnabled || dlg.m_btnGauge[size_t(g)]->isEnabled();
        }
        return int(IDOK);
    });
    doc->OnDetect();
    CSenseResult::SetRunner(nullptr);
    EXPECT_TRUE(checked[0]);
    EXPECT_TRUE(checked[5]);
    EXPECT_FALSE(checked[1]);
    EXPECT_FALSE(anyEnabled);
    box->failDetect = true;
    doc->OnDetect();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("IP为:05的节点连接异常"));
}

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
        dlg.OnInitDialog();
        EXPECT_EQ(dlg.m_comboLoad->count(), 9);
        dlg.m_checkLoad->setChecked(c.load);
        dlg.m_checkTopUp->setChecked(c.topUp);
        dlg.m_comboLoad->setEditText(QString::fromLatin1(c.loadText));
        dlg.m_comboTopUp->setEditText(QString::fromLatin1(c.topUpText));
        m_prompt.shown.clear();
        dlg.OnOK();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(m_prompt.lastText(), QString::fromUtf8(c.message));
        }
    }
    CDlgSpeedSet::SetRunner([](CDlgSpeedSet& dlg) {
        EXPECT_EQ(dlg.m_comboLoad->currentText(), QStringLiteral("30"));
        dlg.m_checkLoad->setChecked(true);
        dlg.m_comboLoad->setEditText(QStringLiteral("70"));
        dlg.OnOK();
        return int(IDOK);
    });
    // Not started: the speeds are kept, nothing goes to the box.
    doc->OnSpeedSet();
    EXPECT_EQ(doc->m_nLoadSpeed, 70);
    EXPECT_TRUE(box->Log().empty());
    doc->m_nLoadSpeed = 30;
    doc->m_bStarted = true;
    doc->m_nLevelLoad = 400;
    doc->OnSpeedSet();
    CDlgSpeedSet::SetRunner(nullptr);
    EXPECT_EQ(box->Log(), (std::vector<std::string>{"values 400"}));
}

TEST_F(RunTest, NextLoadDialogRefusesAndSetsTheNextStep)
{
    doc->m_dlgDataSet.m_fMaxLoad = 1000.0f;
    doc->m_nLevelLoad = 300;
    int defaultShown = 0;
    bool refused = false;
    CNextLoadDlg::SetRunner([&](CNextLoadDlg& dlg) {
        defaultShown = cnum::atoi(dlg.m_editDefault->text());
        EXPECT_FALSE(dlg.m_editMax->isEnabled());
        dlg.m_editNext->setText(QStringLiteral("300"));   // not above the current level
        dlg.OnOK();
        refused = dlg.result() != QDialog::Accepted && m_prompt.lastText() == QStringLiteral("下级荷载值应当大于当前荷载");
        dlg.m_editNext->setText(QStringLiteral("450"));
        dlg.OnOK();
        return dlg.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
    });
    CNextLoadDlg dlg;
    EXPECT_TRUE(SetNextLevelLoad(*doc, dlg));
    EXPECT_EQ(defaultShown, 400);
    EXPECT_TRUE(refused);
    EXPECT_EQ(doc->m_nTargetLoad, 350);
    EXPECT_TRUE(doc->m_bStepUnclamped);

    doc->m_nLevelLoad = 950;
    CNextLoadDlg near;
    CNextLoadDlg::SetRunner([](CNextLoadDlg&) { return int(IDCANCEL); });
    SetNextLevelLoad(*doc, near);
    EXPECT_EQ(near.m_nDefaultNextLoad, 1000);
    doc->m_nLevelLoad = 1000;
    EXPECT_FALSE(SetNextLevelLoad(*doc, near));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("这已经是最后一级,无法进行下级荷载设置"));
    CNextLoadDlg::SetRunner(nullptr);
}

TEST(RunDialogs, UnloadingPromptReportsManualUnlessElectricIsChosen)
{
    CEnterXieZai declined;
    declined.m_radioElectric->setChecked(true);
    declined.reject();
    EXPECT_EQ(declined.m_bManual, 1);
    CEnterXieZai electric;
    electric.m_radioElectric->setChecked(true);
    electric.OnOK();
    EXPECT_EQ(electric.m_bManual, 0);
    EXPECT_EQ(electric.m_nUnloadMode, 1);
}

TEST(RunDialogs, AlarmSoundSettingsEnableTheBeeperRowsOnlyForTheBoard)
{
    std::vector<std::pair<int, int>> beeps;
    CWarningDlg::SetBeeper([&](int f, int d) { beeps.emplace_back(f, d); });
    CWarningDlg dlg;
    dlg.m_nMode = CWarningDlg::kSilent;
    dlg.m_nFreq1 = 50;     // below the slider's range
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.m_radioSilent->isChecked());
    EXPECT_FALSE(dlg.m_sliderFreq1->isEnabled());
    EXPECT_FALSE(dlg.m_btnListen2->isEnabled());
    EXPECT_EQ(dlg.m_sliderFreq1->value(), CWarningDlg::kSliderMin);
    dlg.m_radioBoard->click();
    EXPECT_TRUE(dlg.m_sliderDelay2->isEnabled());
    EXPECT_TRUE(dlg.m_btnListen1->isEnabled());
    dlg.m_sliderFreq2->setValue(5000);
    dlg.m_sliderDelay2->setValue(300);
    dlg.m_btnListen2->click();
    EXPECT_EQ(beeps, (std::vector<std::pair<int, int>>{{1000, 300}}));
    // Cancel keeps the frame's values; OK takes the dialog's.
    dlg.reject();
    EXPECT_EQ(dlg.m_nMode, CWarningDlg::kSilent);
    dlg.SoundAlarm();
    EXPECT_EQ(beeps.size(), 1u);
    dlg.m_radioBoard->click();
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nMode, CWarningDlg::kBoard);
    EXPECT_EQ(dlg.m_nFreq2, 1000);
    EXPECT_EQ(dlg.m_nFreq1, 100);
    dlg.SoundAlarm();
    EXPECT_EQ(beeps.back(), (std::pair<int, int>{100, 1000}));
    CWarningDlg::SetBeeper(nullptr);
}
