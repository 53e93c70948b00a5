// The chart popup: which items a chart offers, and the data-edit, move-to, mark and picture
// commands behind them.

#include "interactionhost.h"

#include "chart/dlg_change_hezai.h"
#include "chart/dlg_curve_move.h"
#include "chart/dlg_mark.h"
#include "chart/dlg_move_to.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Item states of a popup as a string: one letter per item, E enabled, g greyed, | separator.
QString states(const std::vector<CGraph::MenuItem>& items)
{
    QString s;
    for (const CGraph::MenuItem& i : items) s += i.id == 0 ? QChar('|') : i.enabled ? QChar('E') : QChar('g');
    return s;
}

// Returns a copy of the first gauge's values in reading order, so a test can hold the state before
// a command and compare it with the record afterwards.
std::vector<float> gauge0(const CTestRecord& r)
{
    std::vector<float> out;
    for (const Data_Struct& d : r.m_data) out.push_back(d.gauge[0]);
    return out;
}

} // namespace

// Drives BuildContextMenu straight from a table, without opening a popup. The return value says
// whether the chart has a popup at all, the letter string checks the state of each item, and the
// last item's text checks the wording for the test kind.
TEST(ChartMenu, ItemsByChartTabsKindAndHover)
{
    InteractionHost host;
    host.compressionTest();
    struct Case {
        int id, tabs, kind;
        bool over, marks;
        const char* expected;  // empty: no popup
        const char* picture;
    };
    // The first three rows separate two conditions. Without hover the first group is all grey;
    // with hover most of it wakes up. The fourth item after the separator is enabled in the second
    // row, the one with a mark, and stays grey in the third, which has hover but no mark.
    // "gggg|ggggE" is a popup where just the picture item can be chosen.
    const Case cases[] = {
        {CGraph::kQs, 6, 0, false, false, "gggg|EEEgE", "保存Q-s曲线到图片"},
        {CGraph::kQs, 6, 0, true, true, "EgEE|EEEEE", "保存Q-s曲线到图片"},
        {CGraph::kQs, 4, 3, true, false, "EgEE|gEEgE", "保存Q-s曲线到图片"},
        {CGraph::kSlgQ, 6, 2, true, false, "EgEE|EEggE", "保存δ-lgU曲线到图片"},
        {CGraph::kSlgt, 6, 1, true, false, "gEgE|EEggE", "保存δ-lgt曲线到图片"},
        {CGraph::kSt, 4, 3, true, false, "gggg|ggggE", "保存等效Q-s曲线到图片"},
        {CGraph::kSt, 6, 0, true, false, "", ""},
        {CGraph::kQt, 7, 3, true, false, "", ""},
        {CGraph::kLgQLgs, 6, 0, true, false, "", ""},
        {CGraph::kEquivQs, 7, 0, true, false, "", ""},
        {CGraph::kEquivQs, 7, 3, true, false, "gggg|ggggE", "保存等效Q-s曲线到图片"},
    };
    for (const Case& c : cases) {
        host.tabs = c.tabs;
        host.doc().m_dlgInitSet.m_nTestType = c.kind;
        CGraph& g = host.chart(c.id);
        // The hover flag is set directly, so the table needs no mouse position or laid-out curve.
        g.m_bOverSelection = c.over ? 1 : 0;
        // The same chart serves several rows, so a mark left by an earlier row would enable the
        // mark-dependent item in the next one.
        g.m_marks.clear();
        if (c.marks) g.m_marks.push_back({100, 1, QStringLiteral("a")});
        std::vector<CGraph::MenuItem> items;
        const bool shown = g.BuildContextMenu(items);
        EXPECT_EQ(shown, *c.expected != 0) << c.id << " tabs " << c.tabs;
        // A refused popup has no items to compare, and items.back() on an empty vector would be
        // undefined.
        if (!shown) continue;
        EXPECT_EQ(states(items), QString::fromLatin1(c.expected)) << c.id << " tabs " << c.tabs;
        EXPECT_EQ(items.back().text, QString::fromUtf8(c.picture));
    }
    // Kind 5 with load unit 1 (kPa) changes the wording on the same chart: the picture item speaks
    // of a p-s curve instead of a Q-s curve.
    host.doc().m_dlgInitSet.m_nTestType = 5;
    host.doc().m_dlgInitSet.m_nLoadUnit = 1;
    host.tabs = 6;
    std::vector<CGraph::MenuItem> items;
    ASSERT_TRUE(host.chart(CGraph::kQs).BuildContextMenu(items));
    EXPECT_EQ(items.back().text, QStringLiteral("保存p-s曲线到图片"));
}

// Replaces the popup with a function that returns an item id as if the user had picked it.
// Returning the id of a greyed item shows that OnRButtonDown checks the state again before it runs
// a command.
TEST(ChartMenu, RightClickRunsOnlyAnEnabledChoice)
{
    InteractionHost host;
    host.compressionTest();
    CGraph& g = host.chart(CGraph::kQs);
    int shownItems = 0;
    CGraph::menuRunner() = [&](CGraph&, const std::vector<CGraph::MenuItem>& items, QPoint) {
        shownItems = int(items.size());
        return int(CGraph::ID_DELETE_LEVEL);  // greyed: the mouse is not over a selection
    };
    const size_t before = host.record().m_data.size();
    g.OnRButtonDown(0, {10, 10});
    // Ten entries are four items, the separator and five items, so the separator is handed to the
    // runner as well.
    EXPECT_EQ(shownItems, 10);
    EXPECT_EQ(host.record().m_data.size(), before);
    // Reset to 0 so that the next check can tell a runner that was not called from one that was:
    // this chart has no popup for the test, so the count must stay 0.
    shownItems = 0;
    host.chart(CGraph::kSt).OnRButtonDown(0, {10, 10});
    EXPECT_EQ(shownItems, 0);
    // The runner is reached through the class, not through one chart, and the lambda refers to
    // locals of this test. Left in place, it would be called by later tests with dangling
    // references.
    CGraph::menuRunner() = nullptr;
}

// Reversing negates the gauges in use and the settlements of the table, and toggles the view flag.
// A second reversal must therefore bring back the starting state.
TEST(ChartCommands, ReverseTwiceRestoresValuesAndTheViewFlag)
{
    InteractionHost host;
    host.compressionTest();
    host.record().m_data.edit()[0].gauge[5] = 7.0f;  // a gauge not in use keeps its sign
    const std::vector<float> g0 = gauge0(host.record());
    const float total = host.record().m_ztable[1].totalSettle;
    CGraph& g = host.chart(CGraph::kQs);
    g.OnReverseCurve();
    EXPECT_EQ(host.m_bCurveReversed, 1);
    EXPECT_EQ(host.record().m_data[1].gauge[0], -g0[1]);
    EXPECT_EQ(host.record().m_data[0].gauge[5], 7.0f);
    EXPECT_EQ(host.record().m_ztable[1].totalSettle, -total);
    // A reversal puts its snapshot in m_vecView, whereas the commands that edit readings, such as
    // the shift below, put theirs in m_vecData.
    EXPECT_EQ(host.doc().m_undo.m_vecView.size(), 1u);
    g.OnReverseCurve();
    EXPECT_EQ(host.m_bCurveReversed, 0);
    // Exact comparison is right here: changing the sign of a float twice loses nothing, unlike
    // adding and subtracting an offset.
    EXPECT_EQ(gauge0(host.record()), g0);
    EXPECT_EQ(host.record().m_ztable[1].totalSettle, total);
}

// The first shift is a real edit and the second a shift by zero. The counters run on through both,
// so the second set of expectations is read against the first.
TEST(ChartCommands, ShiftAddsToInUseGaugesAndZeroPushesNoUndo)
{
    InteractionHost host;
    host.compressionTest();
    host.record().m_data.edit()[2].gauge[3] = 9.0f;
    const std::vector<float> g0 = gauge0(host.record());
    CGraph& g = host.chart(CGraph::kQs);
    // host.answer plays the user: it receives the dialog the command opened, fills in its members
    // and returns the button. The cast must name the dialog class that this command opens, since
    // static_cast checks nothing at run time.
    host.answer = [](QDialog& d) {
        static_cast<CDlg_curve_move&>(d).m_fOffset = 2.5f;
        return IDOK;
    };
    g.OnShiftCurve();
    for (size_t k = 0; k < g0.size(); ++k) EXPECT_FLOAT_EQ(host.record().m_data[k].gauge[0], g0[k] + 2.5f);
    // Gauge 3 is not in use, so its 9.0 must come through the shift unchanged.
    EXPECT_EQ(host.record().m_data[2].gauge[3], 9.0f);
    EXPECT_EQ(host.doc().m_undo.m_vecData.size(), 1u);
    EXPECT_EQ(host.layouts, 1);
    // The shift changes the readings behind all the charts, so each one has to fit its axes again,
    // not just the chart that ran the command.
    for (const auto& c : host.charts) EXPECT_EQ(c->m_bRescale, 1);

    host.answer = [](QDialog& d) {
        static_cast<CDlg_curve_move&>(d).m_fOffset = 0.0f;
        return IDOK;
    };
    g.OnShiftCurve();
    EXPECT_EQ(host.doc().m_undo.m_vecData.size(), 1u);
    EXPECT_EQ(host.layouts, 2);  // still recomputed and laid out
}

// Deleting the last point would leave m_nSelIndex one past the end, so the command has to step it
// back to the new last point.
TEST(ChartCommands, DeleteReadingMovesTheSelectionOffTheEnd)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kSlgt);
    CGraph& g = host.chart(CGraph::kSlgt);
    const int last = int(g.m_vecTimeSettle.size()) - 1;
    // Makes sure that enough points exist for the selection to move back to a real point after the
    // deletion.
    ASSERT_GT(last, 1);
    g.m_nSelIndex = last;
    const size_t n = host.record().m_data.size();
    g.OnDeleteReading();
    EXPECT_EQ(host.record().m_data.size(), n - 1);
    EXPECT_EQ(g.m_nSelIndex, last - 1);

    // A chart with a single point keeps the data (the snapshot was pushed already).
    host.setReadings({{100, 1.0f}});
    g.m_pRecord = &host.record();
    host.layout(CGraph::kSlgt);
    g.m_nSelIndex = 0;
    g.OnDeleteReading();
    EXPECT_EQ(host.record().m_data.size(), 1u);
}

// LevelSearch turns a level index into the index of its first reading and the number of its
// readings. Because the same load can occur in both loading and unloading, the load alone does not
// identify a level, and the phase argument decides which readings may match.
TEST(ChartCommands, LevelSearchChoosesThePhaseOfTheLevel)
{
    InteractionHost host;
    // 200 occurs in loading (readings 2, 3) and in unloading (reading 8).
    host.compressionTest();
    const CGraph& g = host.chart(CGraph::kQs);
    const CGraph::LevelReadings loading = g.LevelSearch(1, CGraph::kDipAllowance, false);
    EXPECT_EQ(loading.first, 2);
    EXPECT_EQ(loading.count, 2);
    const CGraph::LevelReadings unloading = g.LevelSearch(4, CGraph::kDipAllowance, false);
    EXPECT_EQ(unloading.first, 8);
    EXPECT_EQ(unloading.count, 1);
    // Loading phase only: the unloading level finds its load among the loading readings.
    const CGraph::LevelReadings loadingOnly = g.LevelSearch(4, CGraph::kLoadingPhase, false);
    EXPECT_EQ(loadingOnly.first, 2);
    // A level index beyond the table yields a count of 0, so callers can test the count before
    // using first.
    EXPECT_EQ(g.LevelSearch(99, CGraph::kDipAllowance, false).count, 0);
}

TEST(ChartCommands, DeleteUnloadingLevelKeepsTheLoadingReadingsOfTheSameLoad)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kQs);
    CGraph& g = host.chart(CGraph::kQs);
    ASSERT_EQ(g.m_vecQs.size(), 6u);
    g.m_nSelIndex = 4;  // the unloading 200 kN level
    g.OnDeleteLevel();
    const ReadingArray& d = host.record().m_data;
    // One of ten readings goes: reading 8, the unloading 200 kN. The former reading 9 with load 0
    // moves up to index 8, which the last check confirms. The assertion also guards the indexing
    // below.
    ASSERT_EQ(d.size(), 9u);
    EXPECT_EQ(d[2].control, 200.0f);
    EXPECT_EQ(d[3].control, 200.0f);
    EXPECT_EQ(d[8].control, 0.0f);
}

// The new load goes into both control and load of the level's readings. Matching on the old load
// alone would also rewrite reading 8, which has 200 kN in the unloading phase.
TEST(ChartCommands, ChangeLoadMovesOnlyThatLevel)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kQs);
    CGraph& g = host.chart(CGraph::kQs);
    g.m_nSelIndex = 1;
    float shown = 0.0f;
    host.answer = [&](QDialog& d) {
        auto& dlg = static_cast<CDlg_Change_Hezai&>(d);
        // The preset value is noted before it is overwritten, which shows that the dialog opened
        // with the load of the selected level.
        shown = dlg.m_fLoad;
        dlg.m_fLoad = 240.0f;
        return IDOK;
    };
    g.OnChangeLoad();
    EXPECT_EQ(shown, 200.0f);
    const ReadingArray& d = host.record().m_data;
    EXPECT_EQ(d[2].control, 240.0f);
    EXPECT_EQ(d[3].load, 240.0f);
    EXPECT_EQ(d[8].control, 200.0f);  // the unloading level of the same load stays
    EXPECT_EQ(d[4].control, 300.0f);
    EXPECT_EQ(host.doc().m_undo.m_vecData.size(), 1u);
}

// The dialog shows and takes the load in the chart's unit: on a 2 m² plate in kPa the
// 200 kN level shows 100 and a typed 120 stores 240 kN.
TEST(ChartCommands, ChangeLoadTalksInTheChartsUnit)
{
    struct Case {
        int loadUnit;
        float shown, typed;
        const char* unit;
    };
    for (const Case& c : {Case{0, 200.0f, 240.0f, "kN"}, Case{1, 100.0f, 120.0f, "kPa"}}) {
        SCOPED_TRACE(c.unit);
        InteractionHost host;
        host.compressionTest();
        host.doc().m_dlgInitSet.m_nLoadUnit = c.loadUnit;
        host.doc().m_dlgInitSet.m_fPlateArea = 2.0f;
        host.layout(CGraph::kQs);
        CGraph& g = host.chart(CGraph::kQs);
        g.m_nSelIndex = 1;
        float shown = 0.0f;
        QStringList labels;
        host.answer = [&](QDialog& d) {
            auto& dlg = static_cast<CDlg_Change_Hezai&>(d);
            shown = dlg.m_fLoad;
            // The labels are collected while the command still has the dialog open. The later
            // contains() compares whole strings, so the unit must stand in a label of its own.
            for (const QLabel* l : dlg.findChildren<QLabel*>()) labels << l->text();
            dlg.m_fLoad = c.typed;
            return IDOK;
        };
        g.OnChangeLoad();
        EXPECT_FLOAT_EQ(shown, c.shown);
        EXPECT_TRUE(labels.contains(QString::fromLatin1(c.unit))) << labels.join(',').toStdString();
        const ReadingArray& d = host.record().m_data;
        EXPECT_FLOAT_EQ(d[2].control, 240.0f);
        EXPECT_FLOAT_EQ(d[3].load, 240.0f);
        // The table row must follow the readings: 120 kPa on 2 m² is stored as 240 kN here too,
        // not as the typed number.
        EXPECT_FLOAT_EQ(host.record().m_ztable[1].load, 240.0f);
        EXPECT_FLOAT_EQ(d[4].control, 300.0f);
    }
}

// Move-to takes a target settlement and shifts the readings by the difference from the old value.
// On the time chart one reading moves, on the Q-s chart the whole level.
TEST(ChartCommands, MoveToOnTheTimeChartAndInOneGaugeMode)
{
    InteractionHost host;
    host.compressionTest();
    // A second gauge is brought into use in both the record and the sensor settings, then given a
    // value and recalculated before the layout, so that the curve already includes it when its old
    // value is read.
    host.record().m_inUse[1] = true;
    host.doc().m_dlgSensorSet.m_bEnable[1] = 1;
    host.record().m_data.edit()[3].gauge[1] = 2.5f;
    host.record().Recalculate();
    host.layout(CGraph::kSlgt);
    CGraph& t = host.chart(CGraph::kSlgt);
    t.m_nSelIndex = 3;
    const float old = t.m_vecTimeSettle[3].y;
    const float g0 = host.record().m_data[3].gauge[0], g1 = host.record().m_data[3].gauge[1];
    host.answer = [&](QDialog& d) {
        static_cast<CDlg_Move_To&>(d).m_fSettle = old + 1.5f;
        return IDOK;
    };
    t.OnMoveTo();
    // Each gauge in use moves by the full 1.5 mm rather than by a share of it, so the differences
    // between the gauges are kept.
    EXPECT_NEAR(host.record().m_data[3].gauge[0], g0 + 1.5f, 1e-3);
    EXPECT_NEAR(host.record().m_data[3].gauge[1], g1 + 1.5f, 1e-3);
    EXPECT_EQ(host.doc().m_undo.m_vecData.size(), 1u);

    // One gauge on the Q-s chart: a negative target becomes 0.01 mm for the level's end.
    host.layout(CGraph::kQs);
    CGraph& q = host.chart(CGraph::kQs);
    q.m_nChannel = 0;
    // The layout is repeated after m_nChannel changes, so the command starts from a chart laid out
    // for one gauge.
    host.layout(CGraph::kQs);
    q.m_nSelIndex = 0;
    const float first = host.record().m_data[0].gauge[0], end = host.record().m_data[1].gauge[0];
    host.answer = [](QDialog& d) {
        static_cast<CDlg_Move_To&>(d).m_fSettle = -3.0f;
        return IDOK;
    };
    q.OnMoveTo();
    EXPECT_NEAR(host.record().m_data[1].gauge[0], 0.01f, 1e-6);
    // The limit of 0.01 applies to the level's last reading. The reading before it takes the same
    // difference, 0.01 - end, so the shape within the level is kept and that reading may end up
    // below 0.01.
    EXPECT_NEAR(host.record().m_data[0].gauge[0], first + (0.01f - end), 1e-4);
    EXPECT_GE(host.axisFits, 1);
}

namespace {

// A preload of 200 kN, a dip to 100 kN, then 200 and 300 kN and the unloading.
void dipTest(InteractionHost& host)
{
    host.compressionTest();
    host.setReadings({{200, 1.0f}, {200, 1.2f}, {100, 1.1f}, {100, 1.15f}, {200, 1.6f}, {200, 1.8f},
                      {300, 2.5f}, {300, 2.8f}, {200, 2.6f}, {0, 1.0f}});
    // The tests below depend on this dip being recognised. A failed ASSERT leaves just this
    // helper; the calling test carries on.
    ASSERT_TRUE(host.doc().IsInitialLoadDip(-1));
    host.layout(CGraph::kQs);
}

std::vector<float> controlsOf(const CTestRecord& r)
{
    std::vector<float> out;
    for (const Data_Struct& d : r.m_data) out.push_back(d.control);
    return out;
}

} // namespace

// The load of 200 kN occurs three times: level 0 (readings 0, 1), level 2 (readings 4, 5) and
// level 4 (reading 8). Each block picks level 2 and expects the other two to stay as they were,
// which a search by load alone could not achieve. Every block builds its own host, so no edit
// carries over.
TEST(ChartCommands, LevelCommandsAfterAnInitialDipChangeTheChosenLevelOnly)
{
    {
        SCOPED_TRACE("delete level");
        InteractionHost host;
        dipTest(host);
        CGraph& g = host.chart(CGraph::kQs);
        g.m_nSelIndex = 2;   // the second 200 kN level, after the dip
        g.OnDeleteLevel();
        // Readings 4 and 5 are gone, while the 200 kN preload and the 200 kN unloading reading
        // remain.
        EXPECT_EQ(controlsOf(host.record()), (std::vector<float>{200, 200, 100, 100, 300, 300, 200, 0}));
    }
    {
        SCOPED_TRACE("change load");
        InteractionHost host;
        dipTest(host);
        CGraph& g = host.chart(CGraph::kQs);
        g.m_nSelIndex = 2;
        host.answer = [](QDialog& d) {
            static_cast<CDlg_Change_Hezai&>(d).m_fLoad = 250.0f;
            return IDOK;
        };
        g.OnChangeLoad();
        EXPECT_EQ(controlsOf(host.record()), (std::vector<float>{200, 200, 100, 100, 250, 250, 300, 300, 200, 0}));
    }
    {
        SCOPED_TRACE("move to");
        InteractionHost host;
        dipTest(host);
        CGraph& g = host.chart(CGraph::kQs);
        g.m_nSelIndex = 2;
        const std::vector<float> before = gauge0(host.record());
        const float old = g.m_vecQs[2].y;
        host.answer = [&](QDialog& d) {
            static_cast<CDlg_Move_To&>(d).m_fSettle = old + 1.0f;
            return IDOK;
        };
        g.OnMoveTo();
        const std::vector<float> after = gauge0(host.record());
        // Only readings 4 and 5 belong to the chosen level, so they alone are expected to move by
        // 1.0 mm; all others must match their old values.
        for (size_t k = 0; k < after.size(); ++k)
            EXPECT_NEAR(after[k], before[k] + (k == 4 || k == 5 ? 1.0f : 0.0f), 1e-4) << k;
    }
}

// A move of 0.05 mm is still written to the reading, from 2.00 to 2.05, but leaves no entry on the
// undo stack.
TEST(ChartCommands, SmallMovePushesNoSnapshot)
{
    InteractionHost host;
    host.compressionTest();
    host.layout(CGraph::kSlgt);
    CGraph& t = host.chart(CGraph::kSlgt);
    t.m_nSelIndex = 2;
    const float old = t.m_vecTimeSettle[2].y;
    host.answer = [&](QDialog& d) {
        static_cast<CDlg_Move_To&>(d).m_fSettle = old + 0.05f;
        return IDOK;
    };
    t.OnMoveTo();
    EXPECT_TRUE(host.doc().m_undo.m_vecData.empty());
    EXPECT_NEAR(host.record().m_data[2].gauge[0], 2.05f, 1e-3);
}

// Marks are checked against the axis ranges in the chart's unit, while the mark itself holds its
// load in kN.
TEST(ChartMarks, LimitsUnitsAndUndo)
{
    InteractionHost host;
    host.compressionTest();
    CGraph& g = host.chart(CGraph::kQs);
    // The axis ends are set by hand, so the limits in the table do not depend on what a layout
    // would choose for the data.
    g.m_fLoadAxisMax = 400.0f;
    g.m_fSettleAxisMax = 10.0f;
    struct Case {
        float load, settle;
        bool kept;
    };
    // Each refused row breaks a single limit: load too small, settlement too small, load beyond
    // 400, settlement beyond 10. The last row stays inside all of them.
    const Case cases[] = {{0.5f, 2.0f, false}, {100.0f, 0.005f, false}, {401.0f, 2.0f, false},
                          {100.0f, 10.5f, false}, {100.0f, 2.0f, true}};
    for (const Case& c : cases) {
        g.m_marks.clear();
        host.answer = [&](QDialog& d) {
            auto& m = static_cast<CDlg_Mark&>(d);
            m.m_fLoad = c.load;
            m.m_fSettle = c.settle;
            m.m_strText = QStringLiteral("极限");
            return IDOK;
        };
        g.OnMark();
        EXPECT_EQ(g.m_marks.size(), c.kept ? 1u : 0u) << c.load << " " << c.settle;
    }
    // In kPa with a plate of 0.5 m² an axis of 400 kPa takes loads up to 200 kN.
    host.doc().m_dlgInitSet.m_nLoadUnit = 1;
    host.doc().m_dlgInitSet.m_fPlateArea = 0.5f;
    bool kPaSeen = false;
    // 200 kN on 0.5 m² is 400 kPa, exactly the end of the axis, and is kept. 201 kN is 402 kPa and
    // is refused, so the upper limit is inclusive.
    for (float load : {200.0f, 201.0f}) {
        g.m_marks.clear();
        host.answer = [&](QDialog& d) {
            auto& m = static_cast<CDlg_Mark&>(d);
            kPaSeen = m.m_bKPa && m.m_fArea == 0.5f;
            m.m_fLoad = load;
            m.m_fSettle = 2.0f;
            return IDOK;
        };
        g.OnMark();
        EXPECT_EQ(g.m_marks.size(), load <= 200.0f ? 1u : 0u) << load;
    }
    EXPECT_TRUE(kPaSeen);

    // Two marks and one undo leave the first.
    host.doc().m_dlgInitSet.m_nLoadUnit = 0;
    g.m_marks.clear();
    // Starts from an empty undo stack, so the undo below can only step back over the marks placed
    // in this last part.
    host.doc().m_undo = CUndoStack_Struct();
    for (float load : {100.0f, 150.0f}) {
        host.answer = [&](QDialog& d) {
            static_cast<CDlg_Mark&>(d).m_fLoad = load;
            static_cast<CDlg_Mark&>(d).m_fSettle = 2.0f;
            return IDOK;
        };
        g.OnMark();
    }
    ASSERT_EQ(g.m_marks.size(), 2u);
    // The undo is called on the document, yet it must reach the chart's marks: the 150 kN mark
    // goes and the 100 kN mark stays.
    host.doc().OnUndo();
    ASSERT_EQ(g.m_marks.size(), 1u);
    EXPECT_EQ(g.m_marks[0].load, 100.0f);
    g.OnClearMarks();
    EXPECT_TRUE(g.m_marks.empty());
}

// Saves three times with two scripted file names. The answers are used in order, so the third save
// finds none left and counts as cancelled, though its file dialog was still asked for.
TEST(ChartPictures, SavedBitmapNameAndSize)
{
    InteractionHost host;
    host.compressionTest();
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    CGraph& g = host.chart(CGraph::kSlgQ);
    host.doc().m_dlgInitSet.m_nTestType = 2;
    prompt.fileAnswers = {dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b.BMP"))};
    g.OnSaveSlgQPicture();
    ASSERT_EQ(prompt.fileChoices.size(), 1u);
    EXPECT_EQ(prompt.fileChoices[0].fileName, QStringLiteral("δ-lgU曲线"));
    EXPECT_EQ(prompt.fileChoices[0].defaultExt, QStringLiteral("bmp"));
    EXPECT_EQ(g.m_bSavePicture, 0);
    // The scripted name was "a" without an ending; the file is looked up as a.bmp because the
    // command adds it.
    QImage saved(dir.filePath(QStringLiteral("a.bmp")));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(400, 600));

    g.OnSaveSlgQPicture();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b.BMP"))));
    // Cancel writes nothing and clears the flag.
    g.OnSaveSlgQPicture();
    EXPECT_EQ(g.m_bSavePicture, 0);
    EXPECT_EQ(prompt.fileChoices.size(), 3u);
}

// A picture is laid out at another size by the same chart object that serves the screen. The
// screen geometry must be back afterwards, or the cursor read-out would convert pixels with the
// picture's scale.
TEST(ChartPictures, APictureLeavesTheScreenAxesAndTheReadOut)
{
    InteractionHost host;
    host.compressionTest();
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    CGraph& g = host.chart(CGraph::kQs);
    host.layout(CGraph::kQs, 700, 500);
    // These are copies taken before any picture is made. The pixel p is also computed from the
    // screen layout, so that it can be turned back into values at the end.
    const CRect plot = g.m_rcPlot;
    const int lenX = g.m_nAxisLenX, lenY = g.m_nAxisLenY, divY = g.m_nDivY;
    const CPoint p = host.pixelOf(CGraph::kQs, g.m_vecQs[2]);
    // The 400 x 600 picture and the report picture lay the chart out in their own terms.
    prompt.fileAnswers = {dir.filePath(QStringLiteral("qs.bmp"))};
    g.OnSaveQsPicture();
    g.m_bReportPicture = 1;
    g.OnPaint();
    g.m_bReportPicture = 0;
    EXPECT_EQ(g.m_rcPlot, plot);
    EXPECT_EQ(g.m_nAxisLenX, lenX);
    EXPECT_EQ(g.m_nAxisLenY, lenY);
    EXPECT_EQ(g.m_nDivY, divY);
    g.CursorValues(p);
    // Pixels are whole numbers, so the value read back is close but not equal. One percent of the
    // axis is allowed, for example 4 on an axis that ends at 400.
    EXPECT_NEAR(g.m_fCursorX, g.m_vecQs[2].x, 0.01f * g.m_fLoadAxisMax);
    EXPECT_NEAR(g.m_fCursorY, g.m_vecQs[2].y, 0.01f * g.m_fSettleAxisMax);
}

// A failed save must produce one message that names the file. The message count runs on over both
// saves, so a count still at 1 after the second shows that a successful save says nothing.
TEST(ChartPictures, AFolderThatCannotTakeThePictureIsTold)
{
    InteractionHost host;
    host.compressionTest();
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    CGraph& g = host.chart(CGraph::kQs);
    // A folder that is not there stands for a read-only folder or a full disk.
    const QString file = dir.filePath(QStringLiteral("missing/qs.bmp"));
    prompt.fileAnswers = {file, dir.filePath(QStringLiteral("qs.bmp"))};
    g.OnSaveQsPicture();
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_EQ(prompt.texts().size(), 1) << prompt.texts().join('|').toStdString();
    // The path is compared with native separators because that is the form shown to the user; on
    // Windows these are backslashes.
    EXPECT_TRUE(prompt.texts()[0].contains(QDir::toNativeSeparators(file))) << prompt.texts()[0].toStdString();

    g.OnSaveQsPicture();   // a folder that takes it: nothing more is said
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("qs.bmp"))));
    EXPECT_EQ(prompt.texts().size(), 1);
}

// A picture name that ends in ".bmp" in any case keeps its name; another gets ".bmp" added.
TEST(ChartPictures, APictureNameKeepsItsBitmapEndingInAnyCase)
{
    InteractionHost host;
    host.compressionTest();
    QTemporaryDir dir;
    ScriptedPrompt prompt;
    CGraph& g = host.chart(CGraph::kQs);
    // Another ending is not replaced: w.png becomes w.png.bmp. The four stems differ, so no
    // picture overwrites another.
    const std::pair<const char*, const char*> cases[] = {{"x.BMP", "x.BMP"}, {"y.Bmp", "y.Bmp"}, {"z", "z.bmp"}, {"w.png", "w.png.bmp"}};
    for (const auto& [typed, written] : cases) {
        prompt.fileAnswers = {dir.filePath(QString::fromLatin1(typed))};
        g.OnSaveQsPicture();
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(written)))) << typed;
    }
    // Exactly four files also rules out extra ones, such as an x.BMP.bmp written beside x.BMP.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}
