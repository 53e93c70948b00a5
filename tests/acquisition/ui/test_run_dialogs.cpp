// The run dialogs on their records: what each shows of its record, what it takes back and
// when, the program's install that makes the records' DoModal open them, and the dialogs of
// the window side alone (next-level load, alarm sound).

#include "acquisition/test_runfixture.h"
#include "app/modalscript.h"

#include "acquisition/ui/enternextloaddialog.h"
#include "acquisition/ui/enterxiezaidialog.h"
#include "acquisition/ui/nextloaddlg.h"
#include "acquisition/ui/rundialogs.h"
#include "acquisition/ui/senseresultdialog.h"
#include "acquisition/ui/speedsetdialog.h"
#include "acquisition/ui/startexptypedialog.h"
#include "acquisition/ui/warningdlg.h"
#include "platform/cnum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Looks up a dialog's controls by id and plays the user's part to check when each dialog writes to
// its record: at a click, with OK alone, or whichever button closes it. The direct tests work on
// dialogs that are not opened, calling their init, click and close methods in turn. The installed
// tests go through DoModal, with a script answering the modal window. The last two tests replace
// the next-load dialog's runner and the alarm's beeper, static hooks that they remove again at the
// end.
template <class Control>
Control* control(QWidget* dialog, int id)
{
    auto* found = dialog->findChild<Control*>(QString::number(id));
    EXPECT_NE(found, nullptr) << id;
    return found;
}

void click(QWidget* dialog, int id)
{
    if (auto* button = control<QAbstractButton>(dialog, id)) button->click();
}

} // namespace

TEST(RunDialogs, StartDialogShowsTheRecordAndTakesProtectionOnlyWithOk)
{
    CStartExpTypeDlg record;   // automatic, protection off
    CStartExpTypeDialog dlg(record);
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.m_radioAutomatic->isChecked());
    EXPECT_TRUE(dlg.m_radioProtectionOff->isChecked());
    dlg.m_radioManual->click();
    // The start type goes to the record at the click, before the dialog is closed; 0 is manual.
    EXPECT_EQ(record.m_nStartType, 0);
    // Protection counts the other way round, 0 for on and 1 for off, and waits for OK: the reject
    // leaves 1, the OK after it writes 0.
    dlg.m_radioProtectionOn->setChecked(true);
    dlg.reject();
    EXPECT_EQ(record.m_nProtection, 1);
    dlg.OnOK();
    EXPECT_EQ(record.m_nProtection, 0);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);

    CStartExpTypeDlg manual;
    manual.m_nStartType = 0;
    manual.m_nProtection = 0;
    CStartExpTypeDialog shown(manual);
    shown.OnInitDialog();
    EXPECT_TRUE(shown.m_radioManual->isChecked());
    EXPECT_TRUE(shown.m_radioProtectionOn->isChecked());
}

TEST(RunDialogs, DetectionResultShowsTheFoundGaugesDisabledWithOkAlone)
{
    CSenseResult record;
    record.m_bDetected[0] = record.m_bDetected[5] = true;
    CSenseResultDialog dlg(record);
    dlg.OnInitDialog();
    for (int g = 0; g < 16; ++g) {
        SCOPED_TRACE(g);
        QCheckBox* box = control<QCheckBox>(&dlg, CSenseResult::kGaugeIds[size_t(g)]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("%1#").arg(g + 1));
        EXPECT_EQ(box->isChecked(), g == 0 || g == 5);
        EXPECT_FALSE(box->isEnabled());
    }
    // isHidden tells whether the button itself was hidden; isVisible would be false in any case
    // here, as the dialog is not shown.
    EXPECT_TRUE(control<QPushButton>(&dlg, IDCANCEL)->isHidden());
    EXPECT_EQ(control<QPushButton>(&dlg, IDOK)->text(), QStringLiteral("确定"));
}

TEST(RunDialogs, SpeedDialogOffersTheSpeedsAndStaysOpenOnARefusedEntry)
{
    ScriptedPrompt prompt;
    CDlgSpeedSet record;
    record.m_strLoadSpeed = QStringLiteral("30");
    record.m_strTopUpSpeed = QStringLiteral("20");
    record.m_bTopUpSpeed = 1;
    CSpeedSetDialog dlg(record);
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.m_comboLoad->count(), 9);
    EXPECT_EQ(dlg.m_comboLoad->itemText(0), QStringLiteral("20"));
    EXPECT_EQ(dlg.m_comboLoad->itemText(8), QStringLiteral("100"));
    EXPECT_EQ(dlg.m_comboLoad->currentText(), QStringLiteral("30"));
    EXPECT_FALSE(dlg.m_checkLoad->isChecked());
    EXPECT_TRUE(dlg.m_checkTopUp->isChecked());
    EXPECT_TRUE(dlg.m_checkPrompt->isHidden());

    dlg.m_checkLoad->setChecked(true);
    // The box also takes typed speeds. Against the top-up speed of 20 this one is 5 ahead, less
    // than the required 10, so OK is refused.
    dlg.m_comboLoad->setEditText(QStringLiteral("25"));
    dlg.OnOK();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("加载速度至少应该比补载速度大10"));
    dlg.m_comboTopUp->setEditText(QStringLiteral("x"));
    dlg.OnOK();
    EXPECT_EQ(prompt.lastText(), QStringLiteral("补载速度输入不合法"));
    // 25 - 15 = 10 is exactly the smallest difference allowed, so this OK passes.
    dlg.m_comboTopUp->setEditText(QStringLiteral("15"));
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(record.m_bLoadSpeed, 1);
    EXPECT_EQ(record.m_strLoadSpeed, QStringLiteral("25"));
    EXPECT_EQ(record.m_strTopUpSpeed, QStringLiteral("15"));
}

// Both ways of closing write the check box to the record, so a tick made before answering No
// counts as well.
TEST(RunDialogs, NextLevelQuestionTakesTheCheckBoxWhicheverButtonCloses)
{
    CEnterNextLoad record;
    CEnterNextLoadDialog dlg(record);
    EXPECT_EQ(dlg.windowTitle(), appTitle());
    EXPECT_EQ(control<QPushButton>(&dlg, IDOK)->text(), QStringLiteral("是"));
    EXPECT_EQ(control<QPushButton>(&dlg, IDCANCEL)->text(), QStringLiteral("否"));
    dlg.m_checkAutoNext->setChecked(true);
    dlg.reject();
    EXPECT_EQ(record.m_bAutoNext, 1);
    dlg.m_checkAutoNext->setChecked(false);
    dlg.accept();
    EXPECT_EQ(record.m_bAutoNext, 0);
}

TEST(RunDialogs, UnloadingPromptReportsManualUnlessElectricIsChosen)
{
    CEnterXieZai declinedRecord;
    CEnterXieZaiDialog declined(declinedRecord);
    declined.m_radioElectric->setChecked(true);
    // Refusing the prompt reports manual even with the electric button checked; electric needs
    // both that choice and OK.
    declined.reject();
    EXPECT_EQ(declinedRecord.m_bManual, 1);
    CEnterXieZai electricRecord;
    CEnterXieZaiDialog electric(electricRecord);
    electric.m_radioElectric->setChecked(true);
    electric.OnOK();
    EXPECT_EQ(electricRecord.m_bManual, 0);
    EXPECT_EQ(electricRecord.m_nUnloadMode, 1);
}

class InstalledRunDialogs : public ::testing::Test {
protected:
    void SetUp() override { installRunDialogs(); }
    // The runners are static, so without this they would stay set for later tests in the same
    // program.
    void TearDown() override
    {
        CStartExpTypeDlg::SetRunner(nullptr);
        CSenseResult::SetRunner(nullptr);
        CDlgSpeedSet::SetRunner(nullptr);
        CEnterNextLoad::SetRunner(nullptr);
        CEnterXieZai::SetRunner(nullptr);
    }
};

// Each record's DoModal opens its window on the record: the window shows the record and
// the user's answer comes back in it.
TEST_F(InstalledRunDialogs, RecordsOpenTheirWindowsAndGetTheAnswers)
{
    CStartExpTypeDlg start;
    CSenseResult sense;
    sense.m_bDetected[2] = true;
    CDlgSpeedSet speeds;
    speeds.m_strLoadSpeed = QStringLiteral("30");
    CEnterNextLoad next;
    next.m_bAutoNext = 1;
    CEnterXieZai unload;
    unload.m_nUnloadMode = CEnterXieZai::kElectric;
    // run opens the window, answer plays the user while it is open, and expected is what DoModal
    // returns for the closing button.
    struct Case {
        const char* name;
        std::function<int()> run;
        int idd;
        QString title;
        std::function<void(QWidget*)> answer;
        int expected;
    } cases[] = {
        {"start", [&] { return start.DoModal(); }, CStartExpTypeDlg::IDD, QStringLiteral("开始实验"),
         [](QWidget* d) {
             EXPECT_TRUE(control<QRadioButton>(d, CStartExpTypeDlg::IDC_AUTOMATIC)->isChecked());
             click(d, CStartExpTypeDlg::IDC_MANUAL);
             click(d, CStartExpTypeDlg::IDC_PROTECTION_ON);
             click(d, IDOK);
         },
         IDOK},
        {"detection", [&] { return sense.DoModal(); }, CSenseResult::IDD, QStringLiteral("侦测结果"),
         [](QWidget* d) {
             EXPECT_TRUE(control<QCheckBox>(d, CSenseResult::kGaugeIds[2])->isChecked());
             click(d, IDOK);
         },
         IDOK},
        {"speeds", [&] { return speeds.DoModal(); }, CDlgSpeedSet::IDD, QStringLiteral("速度设置"),
         [](QWidget* d) {
             EXPECT_EQ(control<QComboBox>(d, CDlgSpeedSet::IDC_LOAD_SPEED)->currentText(), QStringLiteral("30"));
             click(d, CDlgSpeedSet::IDC_LOAD_SPEED_ON);
             control<QComboBox>(d, CDlgSpeedSet::IDC_LOAD_SPEED)->setEditText(QStringLiteral("70"));
             click(d, IDOK);
         },
         IDOK},
        {"next level", [&] { return next.DoModal(); }, CEnterNextLoad::IDD, appTitle(),
         [](QWidget* d) {
             EXPECT_TRUE(control<QCheckBox>(d, CEnterNextLoad::IDC_AUTO_NEXT)->isChecked());
             // Closed with Cancel, yet the value checked at the end is still 1, because the box is
             // left ticked and either button takes it.
             click(d, IDCANCEL);
         },
         IDCANCEL},
        {"unloading", [&] { return unload.DoModal(); }, CEnterXieZai::IDD, QStringLiteral("卸载确认"),
         [](QWidget* d) {
             EXPECT_TRUE(control<QRadioButton>(d, CEnterXieZai::IDC_ELECTRIC)->isChecked());
             click(d, CEnterXieZai::IDC_MANUAL);
             click(d, IDOK);
         },
         IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script has to exist before c.run(), which blocks until the answer has closed the
        // window.
        ModalScript script([&c](QWidget* d) {
            EXPECT_EQ(d->objectName(), QString::number(c.idd));
            c.answer(d);
        });
        EXPECT_EQ(c.run(), c.expected);
        EXPECT_EQ(script.title, c.title);
    }
    EXPECT_EQ(start.m_nStartType, 0);
    EXPECT_EQ(start.m_nProtection, 0);
    EXPECT_EQ(speeds.m_bLoadSpeed, 1);
    EXPECT_EQ(speeds.m_strLoadSpeed, QStringLiteral("70"));
    EXPECT_EQ(next.m_bAutoNext, 1);
    EXPECT_EQ(unload.m_nUnloadMode, CEnterXieZai::kManual);
    EXPECT_EQ(unload.m_bManual, 1);
}

TEST_F(RunTest, NextLoadDialogRefusesAndSetsTheNextStep)
{
    doc->m_dlgDataSet.m_fMaxLoad = 1000.0f;
    doc->m_nLevelLoad = 300;
    // The runner plays the dialog from inside SetNextLevelLoad, so what it sees is carried out in
    // these two captured variables and checked afterwards.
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
    // Level 300 plus the fixture's load step of 100.
    EXPECT_EQ(defaultShown, 400);
    EXPECT_TRUE(refused);
    // The entered 450 less one load step of 100, so that adding a normal step to this target
    // arrives at 450.
    EXPECT_EQ(doc->m_nTargetLoad, 350);
    EXPECT_TRUE(doc->m_bStepUnclamped);

    // 950 + 100 would pass the maximum of 1000, so the offered load is cut to 1000. The default is
    // worked out even though the runner cancels.
    doc->m_nLevelLoad = 950;
    CNextLoadDlg near;
    CNextLoadDlg::SetRunner([](CNextLoadDlg&) { return int(IDCANCEL); });
    SetNextLevelLoad(*doc, near);
    EXPECT_EQ(near.m_nDefaultNextLoad, 1000);
    doc->m_nLevelLoad = 1000;
    EXPECT_FALSE(SetNextLevelLoad(*doc, near));
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("这已经是最后一级,无法进行下级荷载设置"));
    // RunTest::TearDown does not clear this runner, so the test does it here.
    CNextLoadDlg::SetRunner(nullptr);
}

TEST(RunDialogs, AlarmSoundSettingsEnableTheBeeperRowsOnlyForTheBoard)
{
    std::vector<std::pair<int, int>> beeps;
    // Records frequency and duration instead of making a sound. It refers to the local vector, so
    // it has to be removed before the test ends.
    CWarningDlg::SetBeeper([&](int f, int d) { beeps.emplace_back(f, d); });
    CWarningDlg dlg;
    dlg.m_nMode = CWarningDlg::kSilent;
    dlg.m_nFreq1 = 50;     // below the slider's range
    dlg.OnInitDialog();
    EXPECT_TRUE(dlg.m_radioSilent->isChecked());
    EXPECT_FALSE(dlg.m_sliderFreq1->isEnabled());
    EXPECT_FALSE(dlg.m_btnListen2->isEnabled());
    // 50 is raised to the slider's lower end, which is 100 as the check after OK shows.
    EXPECT_EQ(dlg.m_sliderFreq1->value(), CWarningDlg::kSliderMin);
    dlg.m_radioBoard->click();
    EXPECT_TRUE(dlg.m_sliderDelay2->isEnabled());
    EXPECT_TRUE(dlg.m_btnListen1->isEnabled());
    // Beyond the upper end: the slider stops at 1000, which is what the listen button then plays.
    dlg.m_sliderFreq2->setValue(5000);
    dlg.m_sliderDelay2->setValue(300);
    // Listen plays the slider values at once, without OK having stored them.
    dlg.m_btnListen2->click();
    EXPECT_EQ(beeps, (std::vector<std::pair<int, int>>{{1000, 300}}));
    // Cancel keeps the frame's values; OK takes the dialog's.
    dlg.reject();
    EXPECT_EQ(dlg.m_nMode, CWarningDlg::kSilent);
    // The mode is still silent after the cancel, so no beep is added to the one from the listen
    // button.
    dlg.SoundAlarm();
    EXPECT_EQ(beeps.size(), 1u);
    dlg.m_radioBoard->click();
    dlg.OnOK();
    EXPECT_EQ(dlg.m_nMode, CWarningDlg::kBoard);
    EXPECT_EQ(dlg.m_nFreq2, 1000);
    EXPECT_EQ(dlg.m_nFreq1, 100);
    dlg.SoundAlarm();
    // The alarm's last beep is the first row's: the raised frequency of 100 with that row's
    // duration, which the test leaves at its start value.
    EXPECT_EQ(beeps.back(), (std::pair<int, int>{100, 1000}));
    CWarningDlg::SetBeeper(nullptr);
}
