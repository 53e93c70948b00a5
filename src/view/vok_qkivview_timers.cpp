// The view's timers, the notices of its tables, charts, document and application, the edit
// popup of the detail table and the status-alarm indicators with their flasher.
#include "view/vok_qkivview.h"
#include "acquisition/ui/warningdlg.h"

#include "document/appcontext.h"
#include "document/cmdui.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "platform/tone.h"
#include "record/testrecord.h"
#include "view/viewframe.h"
#include "platform/windowthread.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace {

// Ties the view to what reaches it while it runs: timer ticks, picks in tables and charts, the
// edit popup, level changes and alarm requests. Tables and charts exchange selections by index,
// and the chart-click path adds two header rows to reach the grid row. An alarm request starts a
// worker thread that only waits and posts, so lamps and sound are handled on the window thread.
// Both sides share AlarmLink, whose view pointer is set in ConnectNotifications and cleared under
// its lock on closing. From then on posts are dropped and waits end at once.
constexpr int kTimerClock = 0, kTimerReadings = 1, kTimerMouseTick = 111;

struct AlarmIndicatorDef {
    int id;
    // UTF-8 text, so it is converted with QString::fromUtf8 wherever it is shown.
    const char* label;
};
// The position in this array is the alarm kind that SetAlarmPicture and AlarmFlashThread use.
// Reordering the entries would pair a lamp with the wrong label and flash pattern.
const AlarmIndicatorDef kIndicators[CVOK_QKIVView::kAlarmKinds] = {
    {CVOK_QKIVView::IDC_ALARM_SETTLE, "沉降超值"},  {CVOK_QKIVView::IDC_ALARM_UNEVEN, "沉降不均"},
    {CVOK_QKIVView::IDC_ALARM_PRESSURE, "压力不足"}, {CVOK_QKIVView::IDC_ALARM_COMM, "通讯出错"},
    {CVOK_QKIVView::IDC_ALARM_GPRS, "GPRS中断"},
};

// The edit popup as menu 129 holds it: 0 is a separator.
struct PopupItem {
    int id;
    const char* text;
};
// Serves twice in OnGridContextMenu: its ids are the commands whose states are computed, and its
// texts make up the popup when the frame offers no menu to copy.
const PopupItem kEditPopup[] = {
    {CVOK_QKIVView::ID_EDIT_UNDO, "撤销(&U)"},
    {0, nullptr},
    {CVOK_QKIVView::ID_INSERT_ROW_BEFORE, "在此行之前插入一行(&I)"},
    {CVOK_QKIVView::ID_INSERT_ROW_AFTER, "在此行之后插入一行"},
    {CVOK_QKIVView::ID_DELETE_ROW, "删除当前行(&C)"},
    {0, nullptr},
    {CVOK_QKIVView::ID_INSERT_LEVEL_BEFORE, "在此级之前插入一级"},
    {CVOK_QKIVView::ID_INSERT_LEVEL_AFTER, "在此级之后插入一级"},
    {CVOK_QKIVView::ID_DELETE_LEVEL, "删除当前级"},
    {0, nullptr},
    {CVOK_QKIVView::ID_MULTIPLY_FOLLOWING, "以后全乘"},
    {CVOK_QKIVView::ID_ADD_FOLLOWING, "以后全加"},
    {CVOK_QKIVView::ID_NORMALISE_LOAD, "压力归准"},
    {CVOK_QKIVView::ID_INVERT_DISPLACEMENT, "位移取反"},
    {CVOK_QKIVView::ID_SHIFT_CURVE, "曲线平移"},
    {CVOK_QKIVView::ID_ADD_UNLOADING, "添加卸载数据"},
    {CVOK_QKIVView::ID_START_GENERATE, "开始生成"},
};

// The frame's alarm-sound dialog, only once the frame has made it.
const CWarningDlg* frameWarningDlg()
{
    CViewFrame* frame = CViewFrame::MainFrame();
    return frame ? frame->findChild<CWarningDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The application's busy flags of the alarm kinds (a view without the application, in tests
// or as a lone window, has the default context's).
std::shared_ptr<AlarmBusyFlags> alarmBusy() { return AfxGetAppContext().m_pAlarmBusy; }

QPixmap alarmPixmap(int picture)
{
    // 146 is the quiet lamp, 144 the lit one.
    QPixmap pm(16, 16);
    // A new QPixmap holds undefined pixels, so it must be cleared before the round lamp is drawn
    // on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(picture == CVOK_QKIVView::IDB_ALARM_ON ? QColor(230, 30, 30) : QColor(40, 170, 60));
    // The circle runs from 1.5 to 14.5, which leaves the one-pixel outline inside the 16-pixel
    // picture.
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return pm;
}

// Runs fn on the window thread while the view still exists.
template <typename Fn>
void postToView(const std::shared_ptr<CVOK_QKIVView::AlarmLink>& link, Fn fn)
{
    // The lock is held over both the test and the post, so Close cannot clear the pointer between
    // them and let the view go away.
    std::lock_guard<std::mutex> guard(link->lock);
    if (CVOK_QKIVView* view = link->view)
        PostToWindowThread(view, [view, fn] { fn(view); });
}

}  // namespace

// A pause on the worker thread that closing the view cuts short. The lock is released while it
// sleeps, so other flashers can still post, and the predicate sends an accidental wake-up back to
// sleep.
void CVOK_QKIVView::AlarmLink::Wait(int ms)
{
    if (ms <= 0) return;
    std::unique_lock<std::mutex> guard(lock);
    wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return view == nullptr; });
}

// Clears the pointer first, then wakes the sleepers, then joins them. Waking before clearing would
// find the predicate still false, and the join would then last as long as the remaining pauses.
void CVOK_QKIVView::AlarmLinkOwner::Close()
{
    {
        std::lock_guard<std::mutex> guard(link->lock);
        link->view = nullptr;
    }
    // The lock must be free by now: a woken flasher takes it again to leave its wait, and joining
    // while holding it would deadlock.
    link->wake.notify_all();
    JoinAll();
}

// Takes over a flasher and runs it on its own thread. The list has no lock of its own, so Start,
// Close and JoinAll belong on one thread.
void CVOK_QKIVView::AlarmLinkOwner::Start(std::function<void()> flasher)
{
    // Threads that have finished are joined and dropped at each start, which keeps the list from
    // growing over a long test. The join hardly waits, because the flag is set as the thread's
    // last step.
    std::erase_if(m_flashers, [](Flasher& f) {
        if (!f.ended->load()) return false;
        f.thread.join();
        return true;
    });
    // The flag is shared because the list entry may move when the list grows or shrinks while the
    // thread still has to write to it.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([flasher = std::move(flasher), ended] {
        flasher();
        *ended = true;
    });
    m_flashers.push_back({std::move(thread), std::move(ended)});
}

// Joining has to come before clear, since destroying a thread object that is still joinable
// terminates the program.
void CVOK_QKIVView::AlarmLinkOwner::JoinAll()
{
    for (Flasher& f : m_flashers) f.thread.join();
    m_flashers.clear();
}

// One set of sound defaults for all views, created on first use; OnAlarmFlashMessage reads it
// before looking for the frame's dialog.
CVOK_QKIVView::AlarmSound& CVOK_QKIVView::alarmSound()
{
    static AlarmSound sound;
    return sound;
}

// Held as a replaceable function. An empty one is allowed and makes no sound, as AlarmFlashThread
// tests it before the call.
std::function<void(int, int)>& CVOK_QKIVView::alarmBeeper()
{
    static std::function<void(int, int)> beeper = [](int f, int d) { tone::Beep(f, d); };
    return beeper;
}

// Milliseconds between the two passes of kinds 3 and 4. A flasher reads it once at its start, so a
// change affects only later alarms.
int& CVOK_QKIVView::alarmPassPauseMs()
{
    static int ms = 1000;
    return ms;
}

// Shows the popup and returns the chosen command number, or 0 when it is dismissed. It is
// replaceable, so a choice can be supplied without a menu on screen.
CVOK_QKIVView::PopupRunner& CVOK_QKIVView::popupRunner()
{
    static PopupRunner runner = [](QMenu& menu, QPoint pos) {
        QAction* a = menu.exec(pos);
        return a ? a->data().toInt() : 0;
    };
    return runner;
}

void CVOK_QKIVView::ConnectNotifications()
{
    // Flashers reach the view only through this pointer, so it has to be set before an alarm can
    // show or sound.
    m_alarmLink.link->view = this;
    connect(&m_timer0, &QTimer::timeout, this, [this] { OnTimer(kTimerClock); });
    connect(&m_timer1, &QTimer::timeout, this, [this] { OnTimer(kTimerReadings); });
    connect(&m_timer111, &QTimer::timeout, this, [this] { OnTimer(kTimerMouseTick); });
    for (CGraph* g : m_graph) {
        // These connections are not marked unique. A second call of this method would deliver each
        // click twice and add another set of lamps.
        connect(g, &CGraph::graphPointClick, this, &CVOK_QKIVView::OnGraphPointClick);
        // The curve is asked for when the signal arrives, not when connecting, because a chart may
        // have changed what it draws.
        connect(g, &CGraph::graphReadout, this, [this, g](float x, float y) { OnGraphReadout(g->DrawnCurve(), x, y); });
    }
    if (CViewFrame* frame = CViewFrame::MainFrame())
        connect(frame, &CViewFrame::accessLevelChanged, this, &CVOK_QKIVView::OnUserLevelChanged);

    // The status-alarm panel: five indicators in a row, each with its label.
    for (int k = 0; k < kAlarmKinds; ++k) {
        auto* lamp = new QLabel(m_groupAlarms);
        lamp->setObjectName(QString::number(kIndicators[k].id));
        // Each kind takes 110 pixels: kind 2 has its lamp at x = 230 and its label at x = 250.
        lamp->setGeometry(10 + 110 * k, 22, 16, 16);
        lamp->setToolTip(QString::fromUtf8(kIndicators[k].label));
        auto* text = new QLabel(QString::fromUtf8(kIndicators[k].label), m_groupAlarms);
        text->setGeometry(30 + 110 * k, 20, 80, 20);
        m_alarmIndicator[k] = lamp;
        // Comes after the pointer is stored, since SetAlarmPicture paints only the lamp it finds
        // in m_alarmIndicator.
        SetAlarmPicture(k, IDB_ALARM_NORMAL);
    }
}

void CVOK_QKIVView::ConnectTableNotifications()
{
    // Grids not yet created are skipped, and the unique connections let this run again after
    // another table is built without doubling the notices of the earlier ones.
    for (CGridCtrl* g : {m_pDetailGrid, m_pSummaryGrid, m_pLogGrid}) {
        if (!g) continue;
        connect(g, &CGridCtrl::rowHighlighted, this, &CVOK_QKIVView::OnGridRowHighlight, Qt::UniqueConnection);
        connect(g, &CGridCtrl::contextMenuRequested, this, &CVOK_QKIVView::OnGridContextMenu,
                Qt::UniqueConnection);
    }
}

// ---------------------------------------------------------------- timers

std::pair<size_t, int> CVOK_QKIVView::ReadingsShape() const
{
    // The mutex is recursive, so a caller that already holds the record lock can call this too.
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    const ReadingArray& data = m_pDocument->m_WorkRecord.m_data;
    int longest = 0;
    int run = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        // Counts readings since the last level start. If 400 to 800 starts a level, the loads 400,
        // 400, 800, 800, 800 count 1, 2, 1, 2, 3 and the result is {5, 3}; an empty record gives
        // {0, 0}.
        run = i > 0 && !StartsLevel(data[i - 1].control, data[i].control) ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return {data.size(), longest};
}

bool CVOK_QKIVView::TablesFollowTheRun() const
{
    const CVOK_QKIVDoc* doc = m_pDocument;
    // A manual record's generator refreshes its charts and tables itself.
    return doc && doc->m_bAcquisition && doc->m_bStarted && !doc->m_bManualTest;
}

void CVOK_QKIVView::OnTimer(int id)
{
    CVOK_QKIVDoc* doc = m_pDocument;
    switch (id) {
    case kTimerClock:
        OnTimer0();
        if (doc && doc->m_bAcquisition && doc->m_bStarted) {
            // The chart data is handed over for a manual test as well; only the repaint and the
            // live rows below depend on TablesFollowTheRun.
            SetChartData(&doc->m_WorkRecord);
            if (TablesFollowTheRun()) {
                RepaintCharts();
                RefreshLiveDetailRows();
                RefreshLiveSummaryRows();
            }
        }
        break;
    case kTimerReadings: {
        CViewFrame* frame = CViewFrame::MainFrame();
        // Without a frame the view stands alone and counts as active. With one, an inactive view
        // keeps its flag and warns once it is active.
        const bool active = frame ? frame->GetActiveView() == this : true;
        if (active && doc && doc->m_bOver500Readings) {
            // The charts find the long level at every paint; a warning the user has seen
            // comes back only once the readings changed.
            const std::pair<size_t, int> readings = ReadingsShape();
            if (readings != m_over500Warned) {
                // Remembered before the message is shown, so the same size and longest level do
                // not raise it again.
                m_over500Warned = readings;
                // Stopped so that no further tick arrives while the message is up; afterwards the
                // timer runs with a ten-second interval.
                m_timer1.stop();
                Message(QStringLiteral("该实验有单级数据的条数超过500条！"));
                m_timer1.start(10000);
            }
            // Cleared even when the warning was held back, as the next paint sets it again if the
            // long level is still there.
            doc->m_bOver500Readings = 0;
        }
        break;
    }
    case kTimerMouseTick:
        for (int i = 0; i < 4; ++i) m_graph[size_t(i)]->m_bMouseTick = 1;
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- table edit popup

bool CVOK_QKIVView::CommandEnabled(int id)
{
    CommandState state;
    // The view answers first, then the document. A command that neither of them handles counts as
    // enabled.
    if (UpdateCommand(id, state)) return state.enabled;
    CCmdUI ui(id);
    return !m_pDocument || !m_pDocument->OnUpdateCmdUI(&ui) || ui.m_bEnabled;
}

void CVOK_QKIVView::OnGridContextMenu(UINT /*flags*/, QPoint screenPos)
{
    // All three grids send this notice, but the edit commands belong to the detail table, so the
    // other tabs get no popup.
    if (!m_bTableTabShown[0] || !m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;

    // The frame's edit popup: position 2 when it has more than five items, else position 1.
    QMenu* source = nullptr;
    if (CViewFrame* frame = CViewFrame::MainFrame()) {
        const QList<QAction*> bar = frame->menuBar()->actions();
        QMenu* second = bar.size() > 2 ? bar[2]->menu() : nullptr;
        QMenu* first = bar.size() > 1 ? bar[1]->menu() : nullptr;
        // The result may still be null when the bar is short or the entry has no menu; the popup
        // is then built from kEditPopup.
        source = second && second->actions().size() > 5 ? second : first;
    }

    // The items take the states the main menu's update pass gives them: one rule for both,
    // also for what a run greys.
    std::map<int, bool> enabled;
    for (const PopupItem& item : kEditPopup)
        if (item.id) enabled[item.id] = CommandEnabled(item.id);

    // The states stay on the frame's items; the popup shown is a copy that only reports the
    // choice, so a command never runs twice.
    QMenu popup(this);
    if (source) {
        for (QAction* a : source->actions()) {
            if (a->isSeparator()) {
                popup.addSeparator();
                continue;
            }
            // An action without a command number yields 0, which is taken below as no choice.
            const int id = a->data().toInt();
            // Only commands listed in kEditPopup get a new state; other items of the frame's menu
            // keep the one they have.
            if (auto it = enabled.find(id); it != enabled.end()) a->setEnabled(it->second);
            QAction* copy = popup.addAction(a->text());
            copy->setData(id);
            copy->setEnabled(a->isEnabled());
        }
    } else {
        for (const PopupItem& item : kEditPopup) {
            if (!item.id) {
                popup.addSeparator();
                continue;
            }
            QAction* a = popup.addAction(QString::fromUtf8(item.text));
            a->setData(item.id);
            auto it = enabled.find(item.id);
            a->setEnabled(it == enabled.end() || it->second);
        }
    }

    const int chosen = popupRunner()(popup, screenPos);
    if (chosen == 0) return;
    // Undo and the start of generation are the document's commands; the rest go through the view's
    // own dispatch.
    switch (chosen) {
    case ID_EDIT_UNDO: doc->OnUndo(); break;
    case ID_START_GENERATE: doc->OnCmdMsg(chosen); break;
    default: OnCommand(chosen); break;
    }
}

// ---------------------------------------------------------------- alarm indicators

QLabel* CVOK_QKIVView::AlarmIndicator(int kind) const
{
    return kind >= 0 && kind < kAlarmKinds ? m_alarmIndicator[kind] : nullptr;
}

void CVOK_QKIVView::SetAlarmPicture(int kind, int picture)
{
    if (kind < 0 || kind >= kAlarmKinds) return;
    // The picture number is kept even when there is no lamp to paint, so the recorded state does
    // not depend on the panel.
    m_bmpAlarm[kind] = picture;
    if (QLabel* lamp = m_alarmIndicator[kind]) {
        lamp->setPixmap(alarmPixmap(picture));
        lamp->setProperty("picture", picture);
    }
}

void CVOK_QKIVView::ResetAlarmIndicators()
{
    for (int k = 0; k < kAlarmKinds; ++k) SetAlarmPicture(k, IDB_ALARM_NORMAL);
}

// Starts one flash and returns 0, or returns 1 without doing anything while the same kind is still
// flashing.
int CVOK_QKIVView::OnAlarmFlashMessage(int kind)
{
    std::shared_ptr<AlarmBusyFlags> busy = alarmBusy();
    // Only kinds 0..9 have a busy flag; a sound-only request is never held back.
    const bool guarded = kind >= 0 && kind < int(busy->size());
    // Testing and setting the flag is one atomic step, so two requests at the same moment cannot
    // both start a flasher.
    if (guarded && (*busy)[size_t(kind)].exchange(true)) return 1;

    // The thread owns this record and deletes it at its end. The shared link and flags inside it
    // stay alive until then, whatever happens to the view.
    auto* record = new AlarmFlash_Struct;
    record->view = m_alarmLink.link;
    if (guarded) record->busy = std::move(busy);
    const AlarmSound& sound = alarmSound();
    record->frequency = sound.frequency;
    record->duration = sound.duration;
    record->kind = kind;
    record->silent = sound.mode == 0;
    // Once the frame has its alarm-sound dialog, its level-1 settings replace the defaults.
    if (const CWarningDlg* dlg = frameWarningDlg()) {
        // Copied before the thread starts, so the worker itself never reads the dialog's fields.
        record->frequency = dlg->m_nFreq1;
        record->duration = dlg->m_nDelay1;
        record->silent = dlg->m_nMode == CWarningDlg::kSilent;
    }

    m_alarmLink.Start([record] { AlarmFlashThread(record); });
    return 0;
}

// Body of a flasher thread: plays the pattern of the kind, frees the kind's busy flag and deletes
// the record. Closing the view shortens the waits but not these last steps.
int CVOK_QKIVView::AlarmFlashThread(AlarmFlash_Struct* record)
{
    if (!record) return -1;
    const int kind = record->kind;
    const auto show = [record, kind](int picture) {
        // Kind and picture are captured by value because the posted call may run after the record
        // has been deleted.
        postToView(record->view, [kind, picture](CVOK_QKIVView* v) { v->SetAlarmPicture(kind, picture); });
    };
    const auto sound = [record] {
        if (!record->silent) {
            const int f = record->frequency, d = record->duration;
            postToView(record->view, [f, d](CVOK_QKIVView*) {
                // Looked up again on the window thread, so a dialog made since the request is
                // used. The copied frequency and duration serve only the beeper.
                if (const CWarningDlg* dlg = frameWarningDlg()) dlg->SoundAlarm();
                else if (alarmBeeper()) alarmBeeper()(f, d);
            });
        }
        // Waits even when silent, because this is also how long the lamp stays lit.
        record->view->Wait(record->duration);
    };
    const int between = alarmPassPauseMs();
    switch (kind) {
    // A request for sound alone: no lamp changes and, being outside the guarded range, no busy
    // flag is held.
    case -1:
        sound();
        break;
    case 0:
    case 1:
    case 2:
        show(IDB_ALARM_ON);
        sound();
        show(IDB_ALARM_NORMAL);
        break;
    case 3:
        // With a duration of 200 and a pause of 1000 the lamp is lit for 200 ms, quiet for 1000
        // and lit for 200 again, about 1400 ms in all.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass) record->view->Wait(between);
            show(IDB_ALARM_ON);
            sound();
            show(IDB_ALARM_NORMAL);
        }
        break;
    case 4:
        for (int pass = 0; pass < 2; ++pass) {
            if (pass) record->view->Wait(between);
            show(IDB_ALARM_ON);
            show(IDB_ALARM_NORMAL);
        }
        // The lit GPRS lamp stays until the frame resets it.
        show(IDB_ALARM_ON);
        break;
    default:
        break;
    }
    // Released after the last picture is posted, so a new flash of this kind cannot mix its
    // pictures with this one's. The flag pointer is null for unguarded kinds.
    if (record->busy) (*record->busy)[size_t(record->kind)] = false;
    delete record;
    return 0;
}

// ---------------------------------------------------------------- table and chart notices

void CVOK_QKIVView::OnGridRowHighlight(int table, int index)
{
    m_groupReadout->setTitle(QStringLiteral("当前高亮"));
    // The first reading or level has index 0 and shows as 1; on the log tab the same index shows
    // as 2.
    m_readout->setText(cnum::qformat("行号:  %d", m_bTableTabShown[2] ? index + 2 : index + 1));

    CVOK_QKIVDoc* doc = m_pDocument;
    // The readout above is updated in every case; only the link to the charts needs an open
    // document and a tab other than the log.
    if (!doc || m_tabTables->currentIndex() == 2 || !doc->m_bOpened || m_bTableOnly) return;
    if (doc->m_bAcquisition && !doc->m_bStarted) return;

    const CTestRecord& rec = doc->m_WorkRecord;
    if (table == 0) {
        ShowCurveTab(2);
        CGraph* g = m_graph[2];
        const int n = int(rec.m_data.size());
        // While a test runs, its newest reading gets no mark and clears the earlier one.
        if (doc->m_bStarted && index >= n - 1) {
            g->m_bPointSelected = 0;
            g->update();
            return;
        }
        if (index >= n || index < 0) return;
        if (index == 0 || rec.m_data[size_t(index)].control != rec.m_data[size_t(index - 1)].control) {
            g->m_bPointSelected = 0;
        } else {
            // Readings of the unloading phase leave the selection as it is.
            int i = 0;
            while (i + 1 < n - 1 && rec.m_data[size_t(i + 1)].control >= rec.m_data[size_t(i)].control) ++i;
            // Here i is the last reading before the load first falls. For 400, 400, 800, 800, 400,
            // 400 it is 3: index 3 is marked, while index 5 leaves the chart's selection alone.
            if (index <= i) {
                g->m_bPointSelected = 1;
                g->m_nSelIndex = index;
            }
        }
        g->update();
        return;
    }

    if (m_tabCurves->currentIndex() == 1) {
        const int k = doc->m_dlgInitSet.m_nTestType;
        // The second curve tab stays in front only for test kinds 0 and 3; the others go back to
        // the first.
        ShowCurveTab(k == 0 || k == 3 ? 1 : 0);
    } else {
        ShowCurveTab(0);
    }
    const int m = int(rec.m_ztable.size());
    CGraph* qs = m_graph[0];
    CGraph* slgq = m_graph[1];
    // The level still in progress is treated like the newest reading above: both charts lose their
    // mark.
    if (doc->m_bStarted && index >= m - 1) {
        qs->m_bPointSelected = 0;
        slgq->m_bPointSelected = 0;
        qs->update();
        slgq->update();
        return;
    }
    qs->m_bPointSelected = 1;
    qs->m_nSelIndex = index;
    qs->update();
    // A level past the chart's loading points cannot be marked there, so its mark is cleared while
    // the first chart keeps its own.
    if (index < slgq->m_nLoadingCount) {
        slgq->m_bPointSelected = 1;
        slgq->m_nSelIndex = index;
    } else {
        slgq->m_bPointSelected = 0;
    }
    slgq->update();
}

void CVOK_QKIVView::OnGraphPointClick(int table, int index)
{
    // A negative index stops a debug build here; a release build leaves at the test below.
    Q_ASSERT(index >= 0);
    if (!m_pDocument || !m_pDocument->m_bOpened || index < 0) return;
    // Point 0 belongs to grid row 2, below the two header rows.
    const CCellID cell(index + 2, 1);
    if (table == 0) {
        ShowTableTab(0);
        if (m_pDetailGrid && cell.row < m_pDetailGrid->GetRowCount()) {
            m_pDetailGrid->SelectRows(cell);
            m_pDetailGrid->ScrollToRow(index);
        }
    } else if (table == 1) {
        ShowTableTab(1);
        if (m_pSummaryGrid && cell.row < m_pSummaryGrid->GetRowCount()) m_pSummaryGrid->SelectRows(cell);
    }
}

void CVOK_QKIVView::OnGraphReadout(int curve, float x, float y)
{
    m_groupReadout->setTitle(QStringLiteral("鼠标指针"));
    // Only the unit text depends on this; the values are printed as the chart delivered them.
    const bool kPa = LoadInKPa();
    const double px = x, py = y;
    // The units follow the curve the reading chart draws, whichever control draws it.
    QString text;
    switch (curve) {
    case CGraph::kQs:
    case CGraph::kSlgQ:
    case CGraph::kLgQLgs:
    case CGraph::kEquivQs:
        text = cnum::qformat(kPa ? "%.1f (kPa)\n\r%.2f (mm)" : "%.1f (kN)\n\r%.2f (mm)", px, py);
        break;
    case CGraph::kSlgt:
    case CGraph::kSt:
        text = cnum::qformat("%.0f (min)\n\r%.2f (mm)", px, py);
        break;
    case CGraph::kQt:
        text = cnum::qformat(kPa ? "%.1f (kPa)\n\r%.0f (min)" : "%.1f (kN)\n\r%.0f (min)", px, py);
        break;
    default:
        // An unlisted curve leaves the text empty, which clears the previous readout.
        break;
    }
    m_readout->setText(text);
}

void CVOK_QKIVView::OnSensorState(const QString& pileNo, int state, int gauge)
{
    // Climbs to the MDI window holding this view and brings it to the front. A view outside an MDI
    // area runs off the top of the chain and changes nothing.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
            break;
        }
    }
    // Queued, so the frame acts after this call has returned. The pile number is captured by copy,
    // and Qt drops the call if the frame is destroyed first.
    if (CViewFrame* frame = CViewFrame::MainFrame())
        QMetaObject::invokeMethod(frame, [frame, pileNo, state, gauge] { frame->OnSensorState(pileNo, state, gauge); },
                                  Qt::QueuedConnection);
}

void CVOK_QKIVView::OnUserLevelChanged()
{
    if (AfxGetAppContext().m_nUserLevel == 2) {
        // The count is tested because the notice can come again at the same level and must not add
        // a second log tab.
        if (m_tabTables->count() < 3) m_tabTables->insertTab(2, QStringLiteral("日志记录"));
    } else if (m_tabTables->count() > 2) {
        m_tabTables->removeTab(2);
        // The log belongs to the higher level: the table of the tab the strip now selects
        // takes its place.
        if (m_bTableTabShown[2]) ShowTableTab(m_tabTables->currentIndex());
    }
}

// ---------------------------------------------------------------- commands

bool CVOK_QKIVView::OnNotifyCommand(int id)
{
    // Returning false tells the caller that the command is not one of these and still needs a
    // handler.
    switch (id) {
    case ID_FILE_PRINT: OnFilePrint(); return true;
    case ID_FILE_PRINT_PREVIEW: OnFilePrintPreview(); return true;
    default: return false;
    }
}

bool CVOK_QKIVView::UpdateNotifyCommand(int id, CommandState& state)
{
    // Lists the same commands as OnNotifyCommand and has to stay in step with it; both get a
    // default state whatever the document holds.
    switch (id) {
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
        state = CommandState();
        return true;
    default:
        return false;
    }
}
