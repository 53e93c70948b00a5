// Commands the engineer gives between the samples of a live test, on the simulated box, with
// and without a restart of the program in between: none of them removes or overwrites a
// reading the run stored, the newest row stays the live one that the next sample replaces,
// and the live refresh of the tables shows what a full fill of the same record shows.

#include "liverun.h"
#include "scenariokit.h"

#include "acquisition/enterxiezai.h"
#include "chart/graph.h"
#include "document/appcontext.h"
#include "grid/gridctrl.h"
#include "grid/inplaceedit.h"
#include "record/fileorg.h"
#include "view/vok_qkivview.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

using namespace livescenario;

namespace {

std::vector<Data_Struct> readings(CVOK_QKIVDoc& doc)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    return doc.m_WorkRecord.m_data.vector();
}

void mouse(CGraph& g, QEvent::Type type, CPoint p, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p.x, p.y), g.mapToGlobal(QPointF(p.x, p.y)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&g, &e);
}

// Answers whatever dialog a command opens: its first entry field 1, then OK; `meanwhile`
// runs first, with the dialog open.
ModalScript* answerOne(std::function<void()> meanwhile = {})
{
    return new ModalScript([meanwhile](QWidget* dlg) {
        if (meanwhile) meanwhile();
        if (auto* edit = dlg->findChild<QLineEdit*>()) edit->setText(QStringLiteral("1"));
        if (auto* ok = dlg->findChild<QAbstractButton*>(QString::number(IDOK))) ok->click();
    });
}

// Every cell of a table's body rows, texts and text colours, as the user sees them.
QStringList bodyCells(const CGridCtrl& grid, int rows)
{
    QStringList cells;
    for (int r = 2; r < rows + 2 && r < grid.GetRowCount(); ++r)
        for (int c = 0; c < grid.GetColumnCount(); ++c)
            cells << QStringLiteral("%1,%2 %3 #%4").arg(r).arg(c).arg(grid.GetItemText(r, c)).arg(grid.GetItemFgColor(r, c), 0, 16);
    return cells;
}

// The stored readings of `before` (all but its live row) are in `now` as they were, or only
// their place and time when the command may change values; the last row of `now` is the
// newest: the live row.
void expectRunReadingsKept(const std::vector<Data_Struct>& before, const std::vector<Data_Struct>& now,
                           bool valuesMayChange)
{
    ASSERT_FALSE(before.empty());
    if (now.size() < before.size()) {
        ADD_FAILURE() << now.size() << " rows of " << before.size();
        return;
    }
    for (size_t i = 0; i + 1 < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(now[i].time, before[i].time);
        if (valuesMayChange) continue;
        EXPECT_EQ(now[i].control, before[i].control);
        EXPECT_EQ(now[i].gauge[0], before[i].gauge[0]);
        EXPECT_EQ(now[i].gauge[1], before[i].gauge[1]);
    }
    for (size_t i = 1; i < now.size(); ++i) EXPECT_LE(now[i - 1].time, now[i].time) << i;
}

// 200 kN and 400 kN, each level held two hours.
void twoLevels(CVOK_QKIVDoc& doc)
{
    doc.m_dlgDataSet.m_fLoadStep = 200.0f;
    doc.m_dlgDataSet.m_fMaxLoad = 400.0f;
}

// A live test of one 200 kN level on the box; the clock holds the run between samples so
// that each command lands at a known point of the test.
class ScenarioLiveEdits : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(s.started()); }
    void TearDown() override
    {
        CGraph::menuRunner() = nullptr;
        live.clock.Release();
        if (CVOK_QKIVDoc* doc = s.document()) doc->StopRunThread();
    }

    void newTest(std::function<void(CWizard&)> fill = {})
    {
        live.prepare();
        live.connectWired(s);
        doc = live.newTest(s, std::move(fill));
        ASSERT_NE(doc, nullptr) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    }
    void start()
    {
        ASSERT_EQ(startAutomatic(s), QStringLiteral("开始实验"));
        ASSERT_TRUE(doc->m_bTestRunning);
    }
    // Lets the run go on to its first sleep at or after `ms` of virtual time and waits
    // there, the view refreshing as its clock timer does.
    bool holdAt(qint64 ms)
    {
        live.clock.HoldAt(ms);
        const auto tick = [&] {
            if (CVOK_QKIVView* v = s.view()) v->OnTimer(0);
        };
        if (!pumpUntil([&] {
                tick();
                return live.clock.Held();
            }))
            return false;
        // The tick after the run's last reading before it waits.
        tick();
        return true;
    }
    bool nextSample() { return holdAt(live.clock.NowMs() + 60000); }

    // The program goes down with the test held and is started again: the restore command
    // opens the test's original record on its node.
    void reopenRestored()
    {
        const QString org = s.path(QStringLiteral("live.ORG"));
        doc->UpdateRecordHeader();
        ASSERT_EQ(doc->m_FileORG.SaveORG(org, doc, false), CFileORG::kSaved);
        doc->StopRunThread();
        live.clock.Release();
        s.prompts().answers = {IDYES, IDNO};
        s.closeActive();
        ASSERT_EQ(s.document(), nullptr);
        AfxGetAppContext().m_nRestoreRequest = 1;
        doc = s.open(org);
        ASSERT_NE(doc, nullptr) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(doc->m_bRestore);
        doc->m_bAcquisition = true;
        doc->m_nNodeAddress = kAddress;
        doc->m_pRunClock = std::shared_ptr<RunClock>(&live.clock, [](RunClock*) {});
    }
    // The restored test gets an edit of a finished row before the run goes on.
    void restart()
    {
        reopenRestored();
        if (HasFatalFailure()) return;
        editFinishedRow();
        start();
    }

    CVOK_QKIVView& view() { return *s.view(); }
    CGridCtrl& detail() { return *view().DetailGrid(); }
    int gaugeColumn() { return CVOK_QKIVView::LeadCount(view().m_nColumnMode); }

    void editFinishedRow()
    {
        detail().SetItemText(3, gaugeColumn(), QStringLiteral("0.77"));
        view().OnGridCellEdited(3, gaugeColumn());
    }
    // A cell of the live row edited as far as the table lets the user.
    void editLiveRow()
    {
        const int row = int(readings(*doc).size()) + 1;
        if (!detail().IsCellEditable(row, 0)) return;
        detail().SetItemText(row, 0, QStringLiteral("150"));
        view().OnGridCellEdited(row, 0);
    }
    // A left click on a point of a chart (the newest but `back`), the mouse left over it.
    CGraph& selectPoint(int chart, size_t back)
    {
        view().ShowCurveTab(chart);
        view().OnTimer(0);
        CGraph& g = *s.chart(chart);
        g.repaint();
        const auto& points = chart == 2 ? g.m_vecTimeSettle : g.m_vecQs;
        EXPECT_GT(points.size(), back);
        CPoint at;
        if (points.size() > back && g.PointPixel(points[points.size() - 1 - back], false, at)) {
            mouse(g, QEvent::MouseButtonPress, at, Qt::LeftButton);
            mouse(g, QEvent::MouseButtonRelease, at, Qt::NoButton);
            mouse(g, QEvent::MouseMove, at, Qt::NoButton);
        }
        EXPECT_EQ(g.m_bPointSelected, 1) << "chart " << chart;
        EXPECT_EQ(g.m_bOverSelection, 1) << "chart " << chart;
        m_at = at;
        return g;
    }
    // A chart's popup item chosen on the selected point, if the popup lets the user.
    void chartItem(int chart, int id, size_t back = 0, std::function<void()> meanwhile = {})
    {
        CGraph& g = selectPoint(chart, back);
        CGraph::menuRunner() = [id](CGraph&, const std::vector<CGraph::MenuItem>& items, QPoint) {
            for (const CGraph::MenuItem& item : items)
                if (item.id == id && item.enabled) return id;
            return 0;
        };
        std::unique_ptr<ModalScript> dialog(answerOne(std::move(meanwhile)));
        g.OnRButtonDown(0, m_at);
        CGraph::menuRunner() = nullptr;
    }
    // A table popup item chosen on a finished row, if the popup lets the user.
    void tableItem(int id)
    {
        view().ShowTableTab(0);
        detail().SetFocusCell(3, gaugeColumn());
        auto& runner = CVOK_QKIVView::popupRunner();
        const auto saved = runner;
        runner = [id](QMenu& menu, QPoint) {
            for (QAction* a : menu.actions())
                if (a->data().toInt() == id && a->isEnabled()) return id;
            return 0;
        };
        std::unique_ptr<ModalScript> dialog(answerOne());
        view().OnGridContextMenu(0, QPoint(10, 10));
        runner = saved;
    }
    void command(int id)
    {
        std::unique_ptr<ModalScript> dialog(answerOne());
        s.trigger(id);
    }

    // Every reading the run stored is in the saved file, which holds what the record holds.
    void expectSavedAsRecorded()
    {
        const QString file = s.path(QStringLiteral("saved.VOK"));
        ASSERT_TRUE(doc->OnSaveDocument(file));
        CVOK_QKIVDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(file));
        const std::vector<Data_Struct> now = readings(*doc);
        const std::vector<Data_Struct> saved = reopened.m_WorkRecord.m_data.vector();
        ASSERT_EQ(saved.size(), now.size());
        for (size_t i = 0; i < now.size(); ++i) {
            EXPECT_EQ(saved[i].time, now[i].time) << i;
            EXPECT_EQ(saved[i].gauge[0], now[i].gauge[0]) << i;
        }
    }

    LiveRun live;
    scenario::Scenario s;
    CVOK_QKIVDoc* doc = nullptr;
    CPoint m_at;
};

struct Command {
    const char* name;
    bool valuesMayChange;   // an edit of finished readings that a run allows
    std::function<void(ScenarioLiveEdits&)> give;
    std::function<void(ScenarioLiveEdits&)> before = {};   // what the engineer did samples earlier
};

class ScenarioLiveEditsTable : public ScenarioLiveEdits, public ::testing::WithParamInterface<bool> {
protected:
    static void undo(ScenarioLiveEdits& t) { t.command(res::ID_EDIT_UNDO); }
    static std::vector<Command> commands()
    {
        std::vector<Command> table = {
            {"撤销 after a chart click", false, undo, [](ScenarioLiveEdits& t) { t.selectPoint(0, 0); }},
            {"撤销 after a cell edit", true, undo, [](ScenarioLiveEdits& t) { t.editFinishedRow(); }},
            {"重做", false, [](ScenarioLiveEdits& t) { t.command(doccmd::ID_REDO); }},
            {"删除本级 on the running level", false, [](ScenarioLiveEdits& t) { t.chartItem(0, CGraph::ID_DELETE_LEVEL); }},
            {"删除本级 on s-lgQ", false, [](ScenarioLiveEdits& t) { t.chartItem(1, CGraph::ID_DELETE_LEVEL); }},
            {"更改荷载值", false, [](ScenarioLiveEdits& t) { t.chartItem(0, CGraph::ID_CHANGE_LOAD); }},
            {"删除本次读数", false, [](ScenarioLiveEdits& t) { t.chartItem(2, CGraph::ID_DELETE_READING, 1); }},
            {"曲线反向", false, [](ScenarioLiveEdits& t) { t.chartItem(2, CGraph::ID_REVERSE_CURVE); }},
            {"曲线平移", false, [](ScenarioLiveEdits& t) { t.chartItem(0, CGraph::ID_SHIFT_CURVE); }},
            {"移动到, a sample while its dialog is open", true, [](ScenarioLiveEdits& t) {
                 t.chartItem(2, CGraph::ID_MOVE_TO, 1, [&t] { EXPECT_TRUE(t.nextSample()); });
             }},
            {"标记", false, [](ScenarioLiveEdits& t) { t.chartItem(0, CGraph::ID_MARK); }},
            {"清除标记", false, [](ScenarioLiveEdits& t) { t.chartItem(0, CGraph::ID_CLEAR_MARKS); }},
            {"a cell of the live row", false, [](ScenarioLiveEdits& t) { t.editLiveRow(); }},
            {"a cell of a finished row", true, [](ScenarioLiveEdits& t) { t.editFinishedRow(); }},
            {"数据设置", true, [](ScenarioLiveEdits& t) { t.command(doccmd::ID_DATA_SETTINGS); }},
        };
        for (int id : {int(CVOK_QKIVView::ID_EDIT_UNDO), int(CVOK_QKIVView::ID_INSERT_ROW_BEFORE),
                       int(CVOK_QKIVView::ID_INSERT_ROW_AFTER), int(CVOK_QKIVView::ID_DELETE_ROW),
                       int(CVOK_QKIVView::ID_MULTIPLY_FOLLOWING), int(CVOK_QKIVView::ID_ADD_FOLLOWING),
                       int(CVOK_QKIVView::ID_NORMALISE_LOAD), int(CVOK_QKIVView::ID_INVERT_DISPLACEMENT),
                       int(CVOK_QKIVView::ID_DELETE_LEVEL), int(CVOK_QKIVView::ID_INSERT_LEVEL_BEFORE),
                       int(CVOK_QKIVView::ID_INSERT_LEVEL_AFTER), int(CVOK_QKIVView::ID_SHIFT_CURVE),
                       int(CVOK_QKIVView::ID_ADD_UNLOADING)}) {
            table.push_back({"a table popup item", false, [id](ScenarioLiveEdits& t) { t.tableItem(id); }});
            table.push_back({"a bulk command", false, [id](ScenarioLiveEdits& t) { t.command(id); }});
        }
        return table;
    }
};

}  // namespace

TEST_P(ScenarioLiveEditsTable, NoCommandBetweenSamplesLosesAReadingTheRunStored)
{
    newTest();
    twoLevels(*doc);
    start();
    ASSERT_TRUE(holdAt(5 * 60000));
    if (GetParam()) {
        restart();
        ASSERT_TRUE(nextSample());
    }
    for (const Command& c : commands()) {
        SCOPED_TRACE(c.name);
        if (c.before) {
            // The run stores readings of its own after what the engineer did.
            const size_t stored = readings(*doc).size();
            c.before(*this);
            while (readings(*doc).size() < stored + 2) ASSERT_TRUE(nextSample());
        }
        const std::vector<Data_Struct> before = readings(*doc);
        c.give(*this);
        ASSERT_TRUE(nextSample());
        expectRunReadingsKept(before, readings(*doc), c.valuesMayChange);
        expectSavedAsRecorded();
    }
}

INSTANTIATE_TEST_SUITE_P(ScenarioLiveEdits, ScenarioLiveEditsTable, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AfterARestart" : "InOneRun"; });

// A restored test not yet started takes an edit; once the run goes on, 撤销 is not offered
// and takes nothing back.
TEST_F(ScenarioLiveEdits, UndoAfterARestartKeepsTheReadingsTheRunStored)
{
    newTest();
    start();
    ASSERT_TRUE(holdAt(20 * 60000));
    restart();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(nextSample());
    const std::vector<Data_Struct> before = readings(*doc);
    EXPECT_FALSE(s.enabled(res::ID_EDIT_UNDO));
    s.trigger(res::ID_EDIT_UNDO);
    doc->OnUndo();
    EXPECT_EQ(readings(*doc).size(), before.size());
    expectSavedAsRecorded();
}

// The chart's level items on the running level, the second one: the finished level keeps
// every reading and the next sample replaces the live row, not the last stored reading.
TEST_F(ScenarioLiveEdits, LevelItemsOnTheRunningLevelKeepTheFinishedLevel)
{
    newTest();
    twoLevels(*doc);
    start();
    ASSERT_TRUE(holdAt(130 * 60000));
    ASSERT_EQ(readings(*doc).back().control, 400.0f);
    for (const int chart : {0, 1}) {
        for (const int id : {int(CGraph::ID_DELETE_LEVEL), int(CGraph::ID_CHANGE_LOAD)}) {
            SCOPED_TRACE(testing::Message() << "chart " << chart << ", item " << id);
            const std::vector<Data_Struct> before = readings(*doc);
            chartItem(chart, id);
            ASSERT_TRUE(nextSample());
            expectRunReadingsKept(before, readings(*doc), false);
        }
    }
    expectSavedAsRecorded();
}

// However the table grows during the run, the newest row is not editable and the finished
// rows are.
TEST_F(ScenarioLiveEdits, LiveRowStaysLockedAsTheTableGrows)
{
    newTest();
    start();
    const int firstRows = [&] {
        EXPECT_TRUE(nextSample());
        return detail().GetRowCount();
    }();
    int grown = 0;
    while (grown < 2) {
        ASSERT_TRUE(nextSample());
        const int n = int(readings(*doc).size());
        if (detail().GetRowCount() > firstRows) ++grown;
        SCOPED_TRACE(n);
        for (int c = 0; c < gaugeColumn() + 1; ++c) {
            if (c == CVOK_QKIVView::Lead(view().m_nColumnMode).interval) continue;
            EXPECT_FALSE(detail().IsCellEditable(n + 1, c)) << c;
            EXPECT_FALSE(detail().IsCellEditable(n + 2, c)) << c;
        }
        EXPECT_TRUE(detail().IsCellEditable(n, 0));
        EXPECT_TRUE(detail().IsCellEditable(n, gaugeColumn()));
        if (HasFatalFailure() || ::testing::Test::HasFailure()) return;
    }
}

// A self-balanced test with both gauge groups for a virtual hour: at every sample the live
// refresh shows what a full fill of the same record shows, cell by cell, while the engineer
// presses 撤销 and the chart's items; the saved file holds every reading.
TEST_F(ScenarioLiveEdits, SelfBalancedHourLiveRefreshEqualsTheFullFill)
{
    live.box.SetGauge(1, {true, 0.006f, 8.0f, 0.0f});
    newTest([](CWizard& w) {
        w.m_initPage.m_nTestType = 3;
        w.m_initPage.m_strTestType = QStringLiteral("自平衡");
        for (int g : {0, 1}) w.m_sensorPage.m_bEnable[g] = 1;
        w.m_sensorPage.m_nDirection[0] = 0;
        w.m_sensorPage.m_nDirection[1] = 1;
    });
    ASSERT_TRUE(doc->m_bRunGaugeInUse[1]);
    start();
    ASSERT_TRUE(nextSample());
    ASSERT_TRUE(doc->m_WorkRecord.HasUpAndDownGauges());
    const int items[] = {CGraph::ID_DELETE_LEVEL, CGraph::ID_REVERSE_CURVE, CGraph::ID_SHIFT_CURVE,
                         CGraph::ID_CHANGE_LOAD, CGraph::ID_MARK};
    std::vector<Data_Struct> before = readings(*doc);
    for (int minute = 0; live.clock.NowMs() < 3600000; ++minute) {
        SCOPED_TRACE(minute);
        ASSERT_TRUE(nextSample());
        expectRunReadingsKept(before, readings(*doc), false);
        view().OnTimer(0);
        const int n = int(readings(*doc).size());
        const QStringList liveDetail = bodyCells(detail(), n);
        const QStringList liveSummary = bodyCells(*view().SummaryGrid(), int(doc->m_WorkRecord.m_ztable.size()));
        view().ExchangeTableData(true);
        EXPECT_EQ(liveDetail, bodyCells(detail(), n));
        EXPECT_EQ(liveSummary, bodyCells(*view().SummaryGrid(), int(doc->m_WorkRecord.m_ztable.size())));
        if (HasFailure()) return;
        before = readings(*doc);
        command(res::ID_EDIT_UNDO);
        chartItem(minute % 2 ? 0 : 2, items[minute % 5]);
    }
    expectSavedAsRecorded();
}

// Cells edited while a restored test starts: the run reads the record only under its lock
// (ThreadSanitizer, scripts/test-threads, reports any other read).
TEST_F(ScenarioLiveEdits, EditsWhileARestoredTestStarts)
{
    newTest();
    start();
    ASSERT_TRUE(holdAt(20 * 60000));
    reopenRestored();
    if (HasFatalFailure()) return;
    const size_t restored = readings(*doc).size();
    start();
    for (int i = 0; i < 200 && readings(*doc).size() <= restored + 1; ++i) {
        detail().SetItemText(3, gaugeColumn(), QString::number(0.5 + 0.01 * (i % 10)));
        view().OnGridCellEdited(3, gaugeColumn());
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(nextSample());
    EXPECT_GT(readings(*doc).size(), restored);
}

namespace {

// The columns a value is typed into on a running test.
enum class Typed { gauge, load, time, control };

int columnOf(const CVOK_QKIVView& v, Typed column)
{
    switch (column) {
    case Typed::gauge: return CVOK_QKIVView::LeadCount(v.m_nColumnMode);
    case Typed::load: return CVOK_QKIVView::Lead(v.m_nColumnMode).load;
    case Typed::time: return CVOK_QKIVView::Lead(v.m_nColumnMode).time;
    case Typed::control: break;
    }
    return 0;
}

// The text typed in a pass over the columns, a new value each pass.
QString typedText(Typed column, int pass)
{
    switch (column) {
    case Typed::gauge: return QString::number(7.77 + 0.01 * pass, 'f', 2);
    case Typed::load: return QString::number(333 + pass);
    case Typed::time: return QStringLiteral("07:59:%1").arg(30 + pass);
    case Typed::control: break;
    }
    return QString::number(250 + 10 * pass);
}

void store(Typed column, const QString& text, Data_Struct& d)
{
    const float v = float(text.toDouble());
    switch (column) {
    case Typed::gauge: d.gauge[0] = v; break;
    case Typed::load: d.load = v; break;
    case Typed::time: d.time = text; break;
    case Typed::control: d.control = v; break;
    }
}

// The rows of the table as the record lays them out now: the full-set reading of each.
std::vector<size_t> shownReadings(CVOK_QKIVDoc& doc)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    std::vector<size_t> shown(doc.m_WorkRecord.m_data.size());
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = doc.m_WorkRecord.FullIndex(i);
    return shown;
}

std::vector<Data_Struct> allReadings(CVOK_QKIVDoc& doc)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    return doc.m_WorkRecord.m_allData.vector();
}

bool filtered(CVOK_QKIVDoc& doc)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    return doc.m_WorkRecord.m_bFiltered;
}

// A finished row (not the first, not the live one) that shows another reading than the one
// of its place, the filter having hidden one before it; for a control load the last such row
// that opens a level before the running one. 0 when there is none.
size_t rowAfterAHiddenReading(const std::vector<size_t>& rows, const std::vector<Data_Struct>& all, bool opensLevel)
{
    const float running = all.back().control;
    for (size_t i = rows.size() - 2; i > 0; --i) {
        if (rows[i] == i) break;
        if (!opensLevel) return i;
        if (rows[i - 1] + 1 != rows[i] && all[rows[i]].control != running) return i;
    }
    return 0;
}

}  // namespace

// A DBJ15 test runs with levels of 100, 200 and 300 kN. An edit shows the table filtered; a
// sample then takes the record out of its filtered view while the table, until the view's next
// tick, still shows the filtered rows. A value typed there reaches the reading its row showed,
// the hidden opening with it for a control load; and so it does with no sample in between.
TEST_F(ScenarioLiveEdits, AValueTypedBetweenASampleAndTheTickReachesTheReadingItsRowShowed)
{
    newTest([](CWizard& w) {
        w.m_initPage.m_nTestType = 0;
        w.m_dataPage.m_nStandard = 2;  // "DBJ15-60-2008快速"
    });
    doc->m_dlgDataSet.m_fFirstLoad = 100.0f;
    doc->m_dlgDataSet.m_fLoadStep = 100.0f;
    doc->m_dlgDataSet.m_fMaxLoad = 300.0f;
    ASSERT_TRUE(doc->IsDBJ15Standard());
    start();
    const auto atLoad = [&](float control) {
        const std::vector<Data_Struct> all = allReadings(*doc);
        return std::count_if(all.begin(), all.end(), [&](const Data_Struct& d) { return d.control == control; });
    };
    while (atLoad(300.0f) < 3) {
        ASSERT_TRUE(nextSample());
        ASSERT_TRUE(doc->m_bTestRunning) << "the run ended before its third level";
    }

    int pass = 0;
    for (const bool sampleFirst : {true, false}) {
        for (const Typed column : {Typed::gauge, Typed::load, Typed::time, Typed::control}) {
            ++pass;
            SCOPED_TRACE(testing::Message() << "column " << int(column) << (sampleFirst ? ", a sample first" : ", no sample"));
            // An edit of the first row: the record is filtered again and the table shows it so.
            detail().SetItemText(2, gaugeColumn(), QString::number(0.5 + 0.01 * pass, 'f', 2));
            view().OnGridCellEdited(2, gaugeColumn());
            ASSERT_TRUE(filtered(*doc));
            const std::vector<size_t> rows = shownReadings(*doc);
            std::vector<Data_Struct> expected = allReadings(*doc);
            const size_t row = rowAfterAHiddenReading(rows, expected, column == Typed::control);
            ASSERT_GT(row, 0u) << "no row after a hidden reading";
            const size_t reading = rows[row];
            const QString text = typedText(column, pass);
            if (column == Typed::control) {
                // The level from its hidden opening on.
                const float level = expected[reading].control;
                for (size_t j = reading - 1; j < expected.size() && expected[j].control == level; ++j)
                    store(column, text, expected[j]);
            } else {
                store(column, text, expected[reading]);
            }

            if (sampleFirst) {
                // The run goes on to its next sample; the view's clock gets no tick meanwhile.
                do {
                    live.clock.HoldAt(live.clock.NowMs() + 60000);
                    QElapsedTimer waited;
                    waited.start();
                    while (!live.clock.Held()) {
                        ASSERT_LT(waited.elapsed(), hanglimit::Ms(kLiveStepMs));
                        QThread::msleep(1);
                    }
                } while (filtered(*doc));
            }
            ASSERT_EQ(view().DetailRowReading(int(row) + 2), reading) << "the row shows its reading until the tick";
            detail().SetItemText(int(row) + 2, columnOf(view(), column), text);
            view().OnGridCellEdited(int(row) + 2, columnOf(view(), column));

            // The run's live reading may have moved on; every finished one is as expected.
            const std::vector<Data_Struct> now = allReadings(*doc);
            ASSERT_GE(now.size(), expected.size());
            for (size_t j = 0; j + 1 < expected.size(); ++j) {
                SCOPED_TRACE(testing::Message() << "reading " << j << ", typed into the row of reading " << reading);
                EXPECT_EQ(now[j].control, expected[j].control);
                EXPECT_EQ(now[j].load, expected[j].load);
                EXPECT_EQ(now[j].time, expected[j].time);
                EXPECT_EQ(now[j].gauge[0], expected[j].gauge[0]);
            }
            if (HasFailure()) return;
        }
    }
}

// The view's clock refreshes the tables of a running test every second. A cell the engineer
// has opened meanwhile stays open with what was typed, over samples and ticks, and Enter puts
// the value on the reading its row showed when it was opened.
class ScenarioLiveOpenEdit : public ScenarioLiveEdits {
public:
    void typeOverTheRun(int standard)
    {
        newTest([standard](CWizard& w) {
            w.m_initPage.m_nTestType = 0;
            w.m_dataPage.m_nStandard = standard;
        });
        start();
        while (readings(*doc).size() < 6) ASSERT_TRUE(nextSample());
        // An edit first, so that a DBJ15 table shows its filtered rows.
        editFinishedRow();
        const int row = 4;
        const size_t reading = view().DetailRowReading(row);
        detail().StartCellEdit(row, gaugeColumn(), gridvk::VK_LBUTTON);
        CInPlaceEdit* editor = detail().GetInPlaceEdit();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("7.77"));
        for (int i = 0; i < 2; ++i) ASSERT_TRUE(nextSample());
        ASSERT_EQ(detail().GetInPlaceEdit(), editor) << "the clock closed the open edit";
        EXPECT_EQ(editor->text(), QStringLiteral("7.77"));
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(allReadings(*doc)[reading].gauge[0], 7.77f);
        ASSERT_TRUE(nextSample());
        EXPECT_EQ(allReadings(*doc)[reading].gauge[0], 7.77f);
    }
};

TEST_F(ScenarioLiveOpenEdit, Unfiltered) { typeOverTheRun(0); }
TEST_F(ScenarioLiveOpenEdit, Dbj15) { typeOverTheRun(2); }  // "DBJ15-60-2008快速"
