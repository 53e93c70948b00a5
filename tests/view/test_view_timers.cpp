// The view's timers, the table edit popup, the notices of tables and charts, the log tab by
// user level and the alarm flasher with its busy flags.

#include "hanglimit.h"
#include "viewfixture.h"

#include "document/cmdui.h"
#include "document/commandids.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QElapsedTimer>
#include <QTest>

#include <map>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Replaces the flasher's sound and timing for one test and counts the beeps.
struct FlashScript {
    // The saved copies are taken in the initializer list, before the body overwrites the shared
    // settings. Only duration and mode change, so the frequency a test sees in a beep is the
    // view's own.
    FlashScript(int duration, int mode = 2)
        : savedSound(CVOK_QKIVView::alarmSound()), savedPause(CVOK_QKIVView::alarmPassPauseMs()),
          savedBeeper(CVOK_QKIVView::alarmBeeper())
    {
        CVOK_QKIVView::alarmSound().duration = duration;
        CVOK_QKIVView::alarmSound().mode = mode;
        CVOK_QKIVView::alarmPassPauseMs() = 20;
        // The beeper captures this object by address, so each flash must have ended before the
        // script leaves scope. Tests call flashesShown or close the view first.
        CVOK_QKIVView::alarmBeeper() = [this](int f, int d) { beeps.emplace_back(f, d); };
    }
    ~FlashScript()
    {
        CVOK_QKIVView::alarmSound() = savedSound;
        CVOK_QKIVView::alarmPassPauseMs() = savedPause;
        CVOK_QKIVView::alarmBeeper() = savedBeeper;
    }
    CVOK_QKIVView::AlarmSound savedSound;
    int savedPause;
    std::function<void(int, int)> savedBeeper;
    std::vector<std::pair<int, int>> beeps;
};

// Captures the popup's items and answers with a command.
struct PopupScript {
    explicit PopupScript(int answer) : saved(CVOK_QKIVView::popupRunner())
    {
        // The runner stands in for showing the menu: its return value is the id of the chosen
        // command, and 0 chooses nothing.
        CVOK_QKIVView::popupRunner() = [this, answer](QMenu& menu, QPoint) {
            ++shown;
            for (QAction* a : menu.actions())
                if (!a->isSeparator()) enabled[a->data().toInt()] = a->isEnabled();
            return answer;
        };
    }
    ~PopupScript() { CVOK_QKIVView::popupRunner() = saved; }
    CVOK_QKIVView::PopupRunner saved;
    int shown = 0;
    std::map<int, bool> enabled;
};

int picture(CVOK_QKIVView& v, int kind) { return v.AlarmIndicator(kind)->property("picture").toInt(); }

// Every flasher of the view has ended and what it posted has been shown.
void flashesShown(CVOK_QKIVView& v)
{
    // The order matters: waiting first means every lamp change has been posted, and only then does
    // sending the posted events deliver them all. The other way round, a late change could stay in
    // the queue and picture() would still read the old lamp.
    v.WaitForAlarmFlashes();
    QCoreApplication::sendPostedEvents();
}

}  // namespace

// Each test opens the view on the same eleven readings and calls its handlers directly, with the
// timer number, grid index or alarm kind as argument, so no real timer or mouse takes part.
class ViewNoticeTest : public ViewTest {
protected:
    // A compression test: three loading levels of three readings, then one unloading level.
    void openRunningOrNot(bool running)
    {
        setKind(0, {{0, 1}, {1, 1}});
        setRows({{100, {0.1f, 0.1f}}, {100, {0.2f, 0.2f}}, {100, {0.3f, 0.3f}},
                 {200, {0.5f, 0.5f}}, {200, {0.6f, 0.6f}}, {200, {0.7f, 0.7f}},
                 {300, {1.0f, 1.0f}}, {300, {1.2f, 1.2f}}, {300, {1.3f, 1.3f}},
                 {150, {1.1f, 1.1f}}, {150, {1.0f, 1.0f}}});
        // The run flags are set after the rows and before open(), so that the view's first update
        // already sees them. setRows has marked the document as opened from a file, and that stays
        // so even for a running test.
        doc->m_bAcquisition = running;
        doc->m_bStarted = running;
        open();
    }
};

TEST_F(ViewNoticeTest, TimerOneWarnsOnceAboutLongLevelsAndClearsTheFlag)
{
    openRunningOrNot(false);
    doc->m_bOver500Readings = 1;
    view->OnTimer(1);
    // The first tick shows the notice and sets the flag to 0. The second tick finds 0 and shows
    // nothing, so the count of prompts stays at 1.
    EXPECT_EQ(prompt.texts(), QStringList{u("该实验有单级数据的条数超过500条！")});
    EXPECT_EQ(doc->m_bOver500Readings, 0);
    view->OnTimer(1);
    EXPECT_EQ(prompt.shown.size(), 1u);
}

TEST_F(ViewNoticeTest, MouseTickTimerReachesTheFourMainChartsOnly)
{
    openRunningOrNot(false);
    // All seven charts start from 0, so a 1 afterwards can only come from the tick: charts 0 to 3
    // get it, 4 to 6 keep their 0.
    for (int i = 0; i < 7; ++i) view->Graph(i).m_bMouseTick = 0;
    view->OnTimer(111);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(view->Graph(i).m_bMouseTick, i < 4 ? 1 : 0) << i;
}

TEST_F(ViewNoticeTest, ClockTimerHandsTheRecordToTheChartsOnlyWhileATestRuns)
{
    openRunningOrNot(false);
    // Opening the view may have given the charts a record. Clearing it makes the null check below
    // prove that an idle tick hands over nothing, though it does update the clock.
    for (int i = 0; i < 7; ++i) view->Graph(i).SetData(nullptr);
    view->OnTimer(0);
    EXPECT_FALSE(view->ClockLabel()->text().isEmpty());
    EXPECT_EQ(view->Graph(0).m_pRecord, nullptr);

    doc->m_bAcquisition = true;
    doc->m_bStarted = true;
    view->OnTimer(0);
    // The run thread appends to the record meanwhile: the charts draw a copy of each tick.
    const size_t readings = doc->m_WorkRecord.m_data.size();
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(view->Graph(i).m_pRecord, nullptr) << i;
        EXPECT_NE(view->Graph(i).m_pRecord, &doc->m_WorkRecord) << i;
        EXPECT_EQ(view->Graph(i).m_pRecord->m_data.size(), readings) << i;
    }
    Data_Struct reading{};
    reading.load = 500.0f;
    // The new reading goes into the working record alone. The charts' copy still has 11 readings
    // here and reaches 12 with the next tick.
    doc->AddReading(doc->m_WorkRecord.m_inUse, reading, true);
    EXPECT_EQ(view->Graph(0).m_pRecord->m_data.size(), readings);
    view->OnTimer(0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(view->Graph(i).m_pRecord->m_data.size(), readings + 1) << i;
}

TEST_F(ViewNoticeTest, EditPopupStatesFollowTheRunAndTheTest)
{
    openRunningOrNot(false);
    {
        // The braces end each script before the next begins, so the runner is put back in order
        // and the counts and states start empty.
        PopupScript popup(0);
        view->ShowTableTab(1);
        view->OnGridContextMenu(0, QPoint(10, 10));
        EXPECT_EQ(popup.shown, 0) << "no popup on the summary table";
        view->ShowTableTab(0);
        view->OnGridContextMenu(0, QPoint(10, 10));
        ASSERT_EQ(popup.shown, 1);
        EXPECT_FALSE(popup.enabled[CVOK_QKIVView::ID_EDIT_UNDO]) << "nothing to undo yet";
        EXPECT_TRUE(popup.enabled[CVOK_QKIVView::ID_INVERT_DISPLACEMENT]);
        EXPECT_FALSE(popup.enabled[CVOK_QKIVView::ID_START_GENERATE]);
        EXPECT_TRUE(popup.enabled[CVOK_QKIVView::ID_INSERT_LEVEL_AFTER]);
        EXPECT_EQ(popup.enabled.size(), 14u);
    }
    {
        PopupScript popup(0);
        doc->m_dlgInitSet.m_nTestType = 3;
        // One saved step is enough to enable undo, while kind 3 takes the inversion of the
        // displacement away. The kind is put back to 0 below, because the checks that follow use
        // the same document.
        doc->SaveUndo(0);
        view->OnGridContextMenu(0, QPoint(10, 10));
        EXPECT_FALSE(popup.enabled[CVOK_QKIVView::ID_INVERT_DISPLACEMENT]) << "self-balanced";
        EXPECT_TRUE(popup.enabled[CVOK_QKIVView::ID_EDIT_UNDO]);
        doc->m_dlgInitSet.m_nTestType = 0;
    }
    // While the run holds the readings (started, or restored and not yet started) nothing is
    // offered, and the main menu's update handlers grey the same items.
    doc->m_bAcquisition = true;
    // Both passes keep the acquisition flag set and swap the started and restored flags, so either
    // one together with acquisition must disable all 14 items.
    for (const bool restoredOnly : {false, true}) {
        SCOPED_TRACE(restoredOnly ? "restored, not started" : "started");
        doc->m_bStarted = !restoredOnly;
        doc->m_bRestore = restoredOnly;
        PopupScript popup(0);
        view->OnGridContextMenu(0, QPoint(10, 10));
        ASSERT_EQ(popup.enabled.size(), 14u);
        for (auto [id, on] : popup.enabled) {
            EXPECT_FALSE(on) << id;
            CVOK_QKIVView::CommandState state;
            // Undo has one id in the popup and another among the document's commands, so it is
            // translated here. The other ids are used as they are.
            CCmdUI ui(id == CVOK_QKIVView::ID_EDIT_UNDO ? int(doccmd::ID_UNDO) : id);
            // The view is asked first. When it does not know the command, the comma expression
            // lets the document's handler fill in ui and then yields the state found there.
            const bool menu = view->UpdateCommand(ui.m_nID, state) ? state.enabled
                                                                  : (doc->OnUpdateCmdUI(&ui), ui.m_bEnabled);
            EXPECT_FALSE(menu) << id;
        }
    }
}

TEST_F(ViewNoticeTest, EditPopupRunsTheChosenCommandOnce)
{
    openRunningOrNot(false);
    ASSERT_EQ(doc->SaveUndo(0), 0);
    // The change from 0.1 to 9.0 comes after the undo step was saved. Choosing undo in the popup
    // must bring back 0.1 and use up the only step.
    doc->m_WorkRecord.ChangeReading(0, [&](Data_Struct& changed) { changed.gauge[0] = 9.0f; });
    PopupScript popup(CVOK_QKIVView::ID_EDIT_UNDO);
    view->OnGridContextMenu(0, QPoint(10, 10));
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[0].gauge[0], 0.1f);
}

// The selection carries over from step to step, so the order of the steps counts: the unloading
// reading at index 10 keeps index 8 only because the step before selected it.
TEST_F(ViewNoticeTest, RowHighlightSelectsTheReadingOnTheSlgtChart)
{
    openRunningOrNot(false);
    CGraph& slgt = view->Graph(2);
    struct Step {
        const char* name;
        int index;
        bool selected;
        int selIndex;
    };
    // Readings 0..8 load, 9 and 10 unload.
    const std::vector<Step> steps = {
        {"inside a loading level", 4, true, 4},
        {"the first reading of a level clears", 6, false, 4},
        {"inside the last loading level", 8, true, 8},
        {"an unloading reading leaves the selection", 10, true, 8},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        view->OnGridRowHighlight(0, s.index);
        EXPECT_EQ(slgt.m_bPointSelected != 0, s.selected);
        // The index is compared only while a point is selected. The 4 given for the clearing step
        // is therefore not checked.
        if (s.selected) {
            EXPECT_EQ(slgt.m_nSelIndex, s.selIndex);
        }
        EXPECT_TRUE(slgt.isEnabled()) << "the s-lgt tab is shown";
    }
    auto* readout = view->findChild<QLabel*>(QString::number(CVOK_QKIVView::IDC_READOUT));
    auto* box = view->findChild<QGroupBox*>(QString::number(CVOK_QKIVView::IDC_GROUP_READOUT));
    // The read-out counts rows from 1, so the last highlighted index 10 shows as 11.
    EXPECT_EQ(readout->text(), u("行号:  11"));
    EXPECT_EQ(box->title(), u("当前高亮"));
}

TEST_F(ViewNoticeTest, RowHighlightOfTheLastLevelOfARunningTestClearsBothLoadCharts)
{
    openRunningOrNot(true);
    const int levels = int(doc->m_WorkRecord.m_ztable.size());
    // With at least three levels, index 1 is not the last level. Otherwise the first highlight
    // would already hit the level that clears the selection.
    ASSERT_GE(levels, 3);
    view->OnGridRowHighlight(1, 1);
    EXPECT_EQ(view->Graph(0).m_bPointSelected, 1);
    EXPECT_EQ(view->Graph(0).m_nSelIndex, 1);
    // The second load chart marks a point only when it has more than one loading level, so the
    // expected value is taken from its own count.
    EXPECT_EQ(view->Graph(1).m_bPointSelected, view->Graph(1).m_nLoadingCount > 1 ? 1 : 0);
    view->OnGridRowHighlight(1, levels - 1);
    EXPECT_EQ(view->Graph(0).m_bPointSelected, 0);
    EXPECT_EQ(view->Graph(1).m_bPointSelected, 0);
}

// The read-out's units are those of the curve the chart under the mouse draws, on every tab
// of every layout: on the self-balanced layout of four tabs the s-t chart draws the equivalent
// Q-s curve, and the equivalent chart draws nothing but on the layout of seven.
TEST_F(ViewNoticeTest, ReadoutUnitsFollowTheCurveTheChartDraws)
{
    // Each text is what 1234.56 and 5.678 become: loads keep one decimal (1234.6), minutes none
    // (1235 or 6) and millimetres two (5.68).
    const char* loadMm = "1234.6 (kN)\n\r5.68 (mm)";
    const char* timeMm = "1235 (min)\n\r5.68 (mm)";
    const char* loadMin = "1234.6 (kN)\n\r6 (min)";
    struct Layout {
        const char* name;
        int kind;
        std::vector<std::pair<int, int>> gauges;
        bool auxCurves;
        std::vector<const char*> byTab;
    };
    // The length of byTab is also the expected number of tabs: three for plain layouts, four for
    // the self-balanced one with both gauge directions, and six or seven with the auxiliary
    // curves.
    const Layout layouts[] = {
        {"compression", 0, {{0, 1}, {1, 1}}, false, {loadMm, loadMm, timeMm}},
        {"compression, auxiliary curves", 0, {{0, 1}, {1, 1}}, true, {loadMm, loadMm, timeMm, timeMm, loadMin, loadMm}},
        {"uplift, auxiliary curves", 1, {{0, 0}, {1, 0}}, true, {loadMm, loadMm, timeMm, timeMm, loadMin, loadMm}},
        {"self-balanced, one way", 3, {{0, 1}, {1, 1}}, false, {loadMm, loadMm, timeMm}},
        {"self-balanced", 3, {{0, 0}, {1, 1}}, false, {loadMm, loadMm, timeMm, loadMm}},
        {"self-balanced, auxiliary curves", 3, {{0, 0}, {1, 1}}, true,
         {loadMm, loadMm, timeMm, timeMm, loadMin, loadMm, loadMm}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        setKind(l.kind, l.gauges);
        setLevels(4, 3);
        open();
        if (l.auxCurves) view->OnAuxCurves();
        auto* readout = view->findChild<QLabel*>(QString::number(CVOK_QKIVView::IDC_READOUT));
        // This has to stop the test, since the loop below indexes byTab by the view's tab count.
        ASSERT_EQ(view->GetCurveTabCount(), int(l.byTab.size()));
        for (const int unit : {0, 1}) {
            doc->m_dlgInitSet.m_nLoadUnit = unit;
            for (int tab = 0; tab < view->GetCurveTabCount(); ++tab) {
                SCOPED_TRACE(testing::Message() << "tab " << tab << (unit ? ", kPa" : ""));
                view->ShowCurveTab(tab);
                // Neighbouring tabs often expect the same text. Without clearing, a chart that
                // wrote nothing would pass on the text of the tab before it.
                readout->clear();
                // The tab shows chart `tab`; its mouse moves read as it draws.
                emit view->Graph(tab).graphReadout(1234.56f, 5.678f);
                QString text = u(l.byTab[size_t(tab)]);
                // Unit 1 changes only the name of the load unit. The number stays the same, as in
                // 1234.6 (kPa), and texts without a load are unaffected.
                if (unit) text.replace(QStringLiteral("(kN)"), QStringLiteral("(kPa)"));
                EXPECT_EQ(readout->text().toStdString(), text.toStdString());
            }
        }
    }
}

TEST_F(ViewNoticeTest, ChartPointClickSelectsTheTableRow)
{
    openRunningOrNot(false);
    view->ShowTableTab(1);
    view->OnGraphPointClick(0, 3);
    EXPECT_TRUE(view->m_bTableTabShown[0]);
    // Two header rows lie above the data in both tables, so point 3 of the first chart is grid row
    // 5 and point 2 of the second is grid row 4. The click also brings the matching table tab to
    // the front.
    EXPECT_EQ(view->DetailGrid()->GetSelectedCellRange().GetMinRow(), 5);
    view->OnGraphPointClick(1, 2);
    EXPECT_TRUE(view->m_bTableTabShown[1]);
    EXPECT_EQ(view->SummaryGrid()->GetSelectedCellRange().GetMinRow(), 4);

    doc->m_bOpened = false;
    // A click on the first chart would switch to the detail table, as above. With the opened flag
    // off, the summary table stays in front.
    view->OnGraphPointClick(0, 1);
    EXPECT_TRUE(view->m_bTableTabShown[1]) << "only for a test opened from a file";
}

TEST_F(ViewNoticeTest, LogTabFollowsTheUserLevel)
{
    openRunningOrNot(false);
    m_app.m_nUserLevel = 2;
    view->OnUserLevelChanged();
    EXPECT_EQ(view->TableTabs()->count(), 3);
    // A second call at the same level must not add another log tab.
    view->OnUserLevelChanged();
    EXPECT_EQ(view->TableTabs()->count(), 3);
    m_app.m_nUserLevel = 1;
    view->OnUserLevelChanged();
    EXPECT_EQ(view->TableTabs()->count(), 2);

    // The chord at level 1 keeps the tabs but offers the log export.
    view->ToggleLogTab();
    EXPECT_EQ(view->TableTabs()->count(), 2);
    CVOK_QKIVView::CommandState st;
    ASSERT_TRUE(view->UpdateCommand(CVOK_QKIVView::ID_EXPORT_LOG, st));
    EXPECT_TRUE(st.enabled);
}

TEST_F(ViewNoticeTest, AlarmOfABusyKindIsDroppedUntilItsFlashEnds)
{
    openRunningOrNot(true);
    FlashScript script(60);
    // The return value 0 means the flash was started and 1 that it was dropped. The second call
    // has to arrive while the first flash still runs.
    EXPECT_EQ(view->OnAlarmFlashMessage(2), 0);
    EXPECT_EQ(view->OnAlarmFlashMessage(2), 1);
    EXPECT_EQ(view->OnAlarmFlashMessage(1), 0) << "another kind flashes at the same time";
    flashesShown(*view);
    // Kinds 2 and 1 beep once each and the dropped request adds nothing, which makes two.
    EXPECT_EQ(script.beeps.size(), 2u);
    EXPECT_EQ(view->OnAlarmFlashMessage(2), 0);
    flashesShown(*view);
    EXPECT_EQ(picture(*view, 2), CVOK_QKIVView::IDB_ALARM_NORMAL);
}

TEST_F(ViewNoticeTest, AlarmKindsEndWithTheirPictures)
{
    openRunningOrNot(true);
    struct Case {
        int kind;
        int endPicture;
        size_t beeps;
    };
    // Kind 3 beeps twice, and kind 4 makes no sound and leaves its lamp on until
    // ResetAlarmIndicators puts it back.
    const std::vector<Case> cases = {{0, CVOK_QKIVView::IDB_ALARM_NORMAL, 1},
                                     {3, CVOK_QKIVView::IDB_ALARM_NORMAL, 2},
                                     {4, CVOK_QKIVView::IDB_ALARM_ON, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new script for each case starts with no beeps, so the counts do not add up over the
        // cases.
        FlashScript script(30);
        ASSERT_EQ(view->OnAlarmFlashMessage(c.kind), 0);
        flashesShown(*view);
        EXPECT_EQ(picture(*view, c.kind), c.endPicture);
        EXPECT_EQ(script.beeps.size(), c.beeps);
        for (auto [f, d] : script.beeps) {
            EXPECT_EQ(f, 1000);
            EXPECT_EQ(d, 30);
        }
    }
    view->ResetAlarmIndicators();
    EXPECT_EQ(picture(*view, 4), CVOK_QKIVView::IDB_ALARM_NORMAL);

    FlashScript soundOnly(30);
    EXPECT_EQ(view->OnAlarmFlashMessage(-1), 0);
    EXPECT_EQ(view->OnAlarmFlashMessage(-1), 0) << "sound-only requests have no busy flag";
    flashesShown(*view);
    EXPECT_EQ(soundOnly.beeps.size(), 2u);
    for (int k = 0; k < CVOK_QKIVView::kAlarmKinds; ++k) EXPECT_EQ(picture(*view, k), CVOK_QKIVView::IDB_ALARM_NORMAL);
    EXPECT_EQ(CVOK_QKIVView::AlarmFlashThread(nullptr), -1);
}

TEST_F(ViewNoticeTest, SilentAlarmKeepsTheLampLitForTheDuration)
{
    openRunningOrNot(true);
    FlashScript script(3000, 0);
    ASSERT_EQ(view->OnAlarmFlashMessage(1), 0);
    // The wait handles events for up to 2500 ms, less than the 3000 ms flash, so the lamp has to
    // be seen lit while the flash is still running.
    QTRY_COMPARE_WITH_TIMEOUT(picture(*view, 1), int(CVOK_QKIVView::IDB_ALARM_ON), 2500);
    flashesShown(*view);
    EXPECT_EQ(picture(*view, 1), CVOK_QKIVView::IDB_ALARM_NORMAL);
    EXPECT_TRUE(script.beeps.empty());
}

TEST_F(ViewNoticeTest, ViewClosedDuringAFlashIsNotTouched)
{
    openRunningOrNot(true);
    // A flash of a minute: the view that goes ends its waits and joins its thread.
    FlashScript script(60000);
    ASSERT_EQ(view->OnAlarmFlashMessage(3), 0);
    QElapsedTimer closing;
    closing.start();
    view.reset();
    // Without ending its waits, the closing view would hold up this thread for the whole minute.
    EXPECT_LT(closing.elapsed(), hanglimit::Ms(5000));
    QCoreApplication::sendPostedEvents();
    // No flasher is left: the kind's busy flag is free again for the next view.
    open();
    EXPECT_EQ(view->OnAlarmFlashMessage(3), 0);
    // The view has to go before the script does. At the end of the test the script is destroyed
    // ahead of TearDown, while the new flash could still use its beeper.
    view.reset();
}

TEST_F(ViewNoticeTest, AChartEditDuringARunChangesTheRecordAndTheCopyTheChartsDraw)
{
    openRunningOrNot(true);
    view->OnTimer(0);
    const CTestRecord* drawn = view->Graph(0).m_pRecord;
    ASSERT_NE(drawn, &doc->m_WorkRecord);
    // Reversing the curve turns the 0.2 of reading 1 into -0.2 in the record and in the copy. The
    // chart's pointer stays the same, so the copy is changed in place.
    view->Graph(0).OnReverseCurve();
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].gauge[0], -0.2f);
    EXPECT_EQ(view->Graph(0).m_pRecord, drawn);
    EXPECT_FLOAT_EQ(drawn->m_data[1].gauge[0], -0.2f);
    // Undo would put back readings over what the run stores: it is not offered meanwhile,
    // and the next tick's copy still shows the edit.
    EXPECT_FALSE(doc->CanUndo());
    // Undo is called although it is not offered, to show that the call itself leaves the -0.2
    // alone while the run lasts.
    doc->OnUndo();
    view->OnTimer(0);
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].gauge[0], -0.2f);
    // The pointer is read from the chart again, since a tick may replace the copy that drawn
    // points to.
    EXPECT_FLOAT_EQ(view->Graph(0).m_pRecord->m_data[1].gauge[0], -0.2f);
}
