// The frame's run commands: the texts the document's update handlers give, the next-level
// load dialog and the frame's one alarm-sound dialog.
#include "apptestenv.h"

#include "acquisition/ui/nextloaddlg.h"
#include "acquisition/ui/warningdlg.h"
#include "document/commandids.h"
#include "platform/prompt.h"
#include "res/resource.h"
#include "view/vok_qkivview.h"

#include <QRadioButton>
#include <QTest>

#include <vector>

using namespace res;

namespace {

// Drives the frame's commands for a running test and watches what reaches the user: command texts,
// dialogs and beeps. Static runners take the place of the modal dialogs and static beepers the
// place of the sound, so each test records calls in its own locals. A command's enabled state is
// refreshed by UpdateCommandUI(), which has to run after the document's flags change and before
// Enabled() is asked. The runners are shared by the whole process, so TearDown clears them before
// the base fixture is taken down.
class FrameRunCommandsTest : public ShellTest {
protected:
    void TearDown() override
    {
        // The runners hold references to locals of the finished test. Left installed, they would
        // write through dangling references when a later test opens one of these dialogs.
        CNextLoadDlg::SetRunner({});
        CWarningDlg::SetRunner({});
        ShellTest::TearDown();
    }
    // A live acquisition test in the active window.
    CVOK_QKIVDoc* LiveDocument()
    {
        Start();
        CVOK_QKIVDoc* doc = Open(QStringLiteral("live.VOK"));
        if (doc) doc->m_bAcquisition = true;
        return doc;
    }
};

} // namespace

TEST_F(FrameRunCommandsTest, UpdatePassTakesTheDocumentsTextsAndLeavesOthersAlone)
{
    CVOK_QKIVDoc* doc = LiveDocument();
    ASSERT_NE(doc, nullptr);
    struct Case {
        int id;
        bool on;
        const char* text;
    };
    const Case cases[] = {
        {doccmd::ID_START_TEST, false, "开始实验"},
        {doccmd::ID_START_TEST, true, "继续实验"},
        {doccmd::ID_ADJUST_GAUGES, false, "调表"},
        {doccmd::ID_ADJUST_GAUGES, true, "调表结束"},
    };
    for (const Case& c : cases) {
        // Only the flag that belongs to the case's own command is raised, and the other is put
        // back to false, so no case inherits the state of the one before.
        doc->m_bStarted = c.id == doccmd::ID_START_TEST && c.on;
        // The && binds tighter than the ?:, so this reads as (id matches and on) ? 1 : 0.
        doc->m_bAdjusting = c.id == doccmd::ID_ADJUST_GAUGES && c.on ? 1 : 0;
        EXPECT_EQ(m_frame->CommandState(c.id).text, QString::fromUtf8(c.text)) << c.id << ' ' << c.on;
    }
    // A handler that sets no text keeps the action's own.
    m_frame->UpdateCommandUI();
    // Guards the first() calls below, which must not be made on an empty list.
    ASSERT_FALSE(m_frame->CommandActions(ID_NEXT_LOAD_STEP).isEmpty());
    EXPECT_EQ(m_frame->CommandActions(ID_NEXT_LOAD_STEP).first()->text(), QStringLiteral("设置下级荷载"));
    EXPECT_EQ(m_frame->CommandActions(ID_ALARM_SETTINGS).first()->text(), QStringLiteral("报警设置"));
}

TEST_F(FrameRunCommandsTest, NextLoadCommandOpensTheDialogOnlyForALiveTest)
{
    int runs = 0;
    QWidget* parent = nullptr;
    CNextLoadDlg::SetRunner([&](CNextLoadDlg& dlg) {
        ++runs;
        parent = dlg.parentWidget();
        return IDCANCEL;
    });
    CVOK_QKIVDoc* doc = LiveDocument();
    ASSERT_NE(doc, nullptr);
    m_frame->UpdateCommandUI();
    ASSERT_TRUE(Enabled(ID_NEXT_LOAD_STEP));
    m_frame->CommandActions(ID_NEXT_LOAD_STEP).first()->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(parent, m_frame);

    // A manual-record test, or no acquisition, has no next level to set.
    for (const auto& [acquisition, manual] : std::vector<std::pair<bool, bool>>{{true, true}, {false, false}}) {
        // Each pair breaks one condition: {true, true} is acquiring but manual, {false, false} is
        // not manual but not acquiring.
        doc->m_bAcquisition = acquisition;
        doc->m_bManualTest = manual;
        m_frame->UpdateCommandUI();
        EXPECT_FALSE(Enabled(ID_NEXT_LOAD_STEP)) << acquisition << manual;
        // Calls the frame directly, because trigger() on a disabled action does nothing. The
        // unchanged count thus shows that the command itself refuses, not just its grey action.
        m_frame->OnCommand(ID_NEXT_LOAD_STEP);
        EXPECT_EQ(runs, 1) << acquisition << manual;
    }
    doc->m_bManualTest = false;
}

TEST_F(FrameRunCommandsTest, AlarmSettingsRunTheFramesOneDialogAndKeepItsValues)
{
    std::vector<CWarningDlg*> shown;
    CWarningDlg::SetRunner([&](CWarningDlg& dlg) {
        shown.push_back(&dlg);
        // The first showing picks silent and confirms, the second only cancels. The mode checked
        // at the end can therefore only come from the first, and must survive the second.
        if (shown.size() == 1) {
            dlg.m_radioSilent->setChecked(true);
            dlg.OnOK();
            return IDOK;
        }
        return IDCANCEL;
    });
    Start();   // no document is needed
    m_frame->UpdateCommandUI();
    ASSERT_TRUE(Enabled(ID_ALARM_SETTINGS));
    m_frame->CommandActions(ID_ALARM_SETTINGS).first()->trigger();
    m_frame->CommandActions(ID_ALARM_SETTINGS).first()->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(shown[0], &m_frame->WarningDlg());
    EXPECT_EQ(shown[0]->parentWidget(), m_frame);
    EXPECT_EQ(m_frame->WarningDlg().m_nMode, CWarningDlg::kSilent);
}

TEST_F(FrameRunCommandsTest, AlarmFlasherSoundsTheFramesSettingsOnceTheDialogExists)
{
    std::vector<std::pair<int, int>> dialogBeeps, defaultBeeps;
    CWarningDlg::SetBeeper([&](int f, int d) { dialogBeeps.emplace_back(f, d); });
    // alarmBeeper() and alarmSound() return references to state shared by all views, so the old
    // values are kept here and put back at the end. The beepers installed here refer to this
    // test's vectors.
    const auto savedBeeper = CVOK_QKIVView::alarmBeeper();
    CVOK_QKIVView::alarmBeeper() = [&](int f, int d) { defaultBeeps.emplace_back(f, d); };
    ASSERT_NE(LiveDocument(), nullptr);
    CVOK_QKIVView* view = m_frame->GetActiveView();
    ASSERT_NE(view, nullptr);
    const CVOK_QKIVView::AlarmSound savedSound = CVOK_QKIVView::alarmSound();
    CVOK_QKIVView::alarmSound().duration = 50;
    const auto flash = [&] {
        ASSERT_EQ(view->OnAlarmFlashMessage(-1), 0);
        // The wait comes before the event delivery, so that whatever a flash posted is already
        // queued when sendPostedEvents() runs. The beep counts are read only after both.
        view->WaitForAlarmFlashes();
        QCoreApplication::sendPostedEvents();
    };

    // Before the alarm settings were ever opened: the view's own default.
    flash();
    EXPECT_EQ(defaultBeeps.size(), 1u);
    EXPECT_TRUE(dialogBeeps.empty());

    // The first use of WarningDlg() in this test. From here on a flash takes its frequency and
    // delay from the dialog and sounds through the dialog's beeper, not the view's.
    CWarningDlg& dlg = m_frame->WarningDlg();
    dlg.m_nFreq1 = 440;
    dlg.m_nDelay1 = 120;
    dlg.m_nFreq2 = 880;   // level 2 never sounds for an alarm
    flash();
    EXPECT_EQ(defaultBeeps.size(), 1u);
    EXPECT_EQ(dialogBeeps, (std::vector<std::pair<int, int>>{{440, 120}}));

    dlg.m_nMode = CWarningDlg::kSilent;
    flash();
    // The two are the earlier beeps, one default and one from the dialog. A beep by either route
    // in silent mode would make three.
    EXPECT_EQ(dialogBeeps.size() + defaultBeeps.size(), 2u) << "silent mode beeps not";

    CWarningDlg::SetBeeper({});
    CVOK_QKIVView::alarmBeeper() = savedBeeper;
    CVOK_QKIVView::alarmSound() = savedSound;
}
