// Under a DBJ15-60-2008 standard the tables show the readings without each level's opening,
// yet every command changes the test's one set of readings: each command of the table runs on
// a DBJ15 test and on the same test under a standard without the filter, at the same reading,
// and both come out with the same readings, kept by a save and a reopen and by switching the
// standard away.

#include "editfixture.h"

#include "chart/dlg_change_hezai.h"
#include "chart/dlg_curve_move.h"
#include "chart/dlg_move_to.h"
#include "chart/graph.h"
#include "document/commandids.h"

#include <QFile>

class Dbj15CommandTest;

namespace {

using V = CVOK_QKIVView;

// The readings of a test, as compared.
std::vector<Data_Struct> readingsOf(const CTestRecord& r) { return r.m_allData.vector(); }

// Gauges 1 and 2 are in use, gauge 3 is the one a command may fill.
void expectSameReadings(const std::vector<Data_Struct>& got, const std::vector<Data_Struct>& want,
                        const std::string& what, int gauges = 3)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(what + " reading " + std::to_string(i));
        EXPECT_EQ(got[i].control, want[i].control);
        EXPECT_EQ(got[i].time, want[i].time);
        EXPECT_EQ(got[i].load, want[i].load);
        EXPECT_EQ(got[i].pressure, want[i].pressure);
        for (int g = 0; g < gauges; ++g) EXPECT_EQ(got[i].gauge[g], want[i].gauge[g]) << "gauge " << g;
    }
}

// Where a command names its reading in the other test: the reading the row shows, or the
// start of the row's level (the hidden opening under DBJ15).
enum class Map { reading, level };

struct Command {
    const char* name;
    int row;  // row of the readings under DBJ15 (0 = first reading)
    Map map;
    std::function<void(Dbj15CommandTest&, int row)> run;
};

}  // namespace

class Dbj15CommandTest : public EditViewTest {
protected:
    // Zero reading, a level of one reading, one of two, one of four, an unloading step of one
    // reading and the unloading to zero. Under DBJ15 the readings 1, 2, 4 and 8 are hidden.
    std::vector<Row> testRows(bool zeroStart) const
    {
        std::vector<Row> rows = {{0, {0.0f, 0.0f}},       {100, {0.5f, 0.6f}},  {200, {1.0f, 1.1f}},
                                 {200, {1.25f, 1.3f}},    {300, {2.0f, 2.1f}},  {300, {2.5f, 2.6f}},
                                 {300, {2.75f, 2.8f}},    {300, {3.0f, 3.1f}},  {150, {2.5f, 2.5f}},
                                 {0, {1.0f, 1.0f}},       {0, {0.75f, 0.75f}}};
        if (!zeroStart) rows.erase(rows.begin());
        return rows;
    }

    // A fresh document and view on the test, under DBJ15 or not.
    void build(bool dbj, bool zeroStart, bool fixedIntervals = true)
    {
        view.reset();
        doc = std::make_unique<CVOK_QKIVDoc>();
        setKind(0, {{0, 1}, {1, 1}});
        for (int i = 0; i < 3; ++i) doc->m_dlgSensorSet.m_bPresent[i] = true;
        selectDbj15(dbj);
        // Fixed intervals: a save leaves the scheme in the program's settings, which the next
        // document would start from.
        for (int i = 0; fixedIntervals && i < 9; ++i) {
            doc->m_dlgDataSet.m_nLoadInterval[i] = 5 + 5 * i;
            doc->m_dlgDataSet.m_nUnloadInterval[i] = 10 + 5 * i;
        }
        setRows(testRows(zeroStart));
        openEditing();
        prompt.answers.clear();
        prompt.shown.clear();
    }

    CTestRecord& rec() { return doc->m_WorkRecord; }

    // The commands run with their dialogs answered.
    void commitCell(int row, int col, const QString& text)
    {
        detail().SetItemText(row + 2, col, text);
        view->OnGridCellEdited(row + 2, col);
    }
    // The first gauge column, the load and the time column of the detail table.
    int gaugeColumn() const { return V::LeadCount(view->m_nColumnMode); }
    int loadColumn() const { return V::Lead(view->m_nColumnMode).load; }
    int timeColumn() const { return V::Lead(view->m_nColumnMode).time; }

    // The chart's level index of the level holding row, as the Q-s chart counts them.
    int levelOf(int row)
    {
        int level = 0;
        for (int i = 1; i <= row; ++i)
            if (rec().m_data[size_t(i)].control != rec().m_data[size_t(i - 1)].control) ++level;
        return level;
    }
    void chart(int row, int command, std::function<int(QDialog&)> answer)
    {
        const CGraph::DialogRunner saved = CGraph::dialogRunner();
        CGraph::dialogRunner() = std::move(answer);
        CGraph& g = view->Graph(0);
        g.m_nSelIndex = levelOf(row);
        g.OnCommand(command);
        CGraph::dialogRunner() = saved;
    }

    static std::vector<Command> commands();

    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Runs the command on both tests and compares them: after the command, after a save and
    // a reopen, and after switching the DBJ15 test's standard away.
    void runBoth(const Command& c, bool zeroStart)
    {
        const std::string what = std::string(c.name) + (zeroStart ? "" : " (no zero reading)");
        SCOPED_TRACE(what);
        build(true, zeroStart);
        ASSERT_TRUE(rec().m_bFiltered);
        const size_t otherRow = c.map == Map::reading ? rec().FullIndex(size_t(c.row)) : rec().LevelStartIndex(size_t(c.row));
        c.run(*this, c.row);
        const std::vector<Data_Struct> dbj = readingsOf(rec());
        const QString saved = file("dbj15.VOK");
        ASSERT_TRUE(doc->OnSaveDocument(saved));
        {
            CVOK_QKIVDoc reopened;
            ASSERT_TRUE(reopened.OnOpenDocument(saved));
            EXPECT_TRUE(reopened.IsDBJ15Standard());
            expectSameReadings(readingsOf(reopened.m_WorkRecord), dbj, what + ", reopened");
        }
        selectDbj15(false);
        rec().RecalculateAll();
        EXPECT_FALSE(rec().m_bFiltered);
        expectSameReadings(rec().m_data.vector(), dbj, what + ", standard switched away");

        build(false, zeroStart);
        ASSERT_FALSE(rec().m_bFiltered);
        c.run(*this, int(otherRow));
        expectSameReadings(readingsOf(rec()), dbj, what + ", against the test without the filter");
    }
};

namespace {

int answerWith(QDialog& d, float value)
{
    if (auto* load = dynamic_cast<CDlg_Change_Hezai*>(&d)) load->m_fLoad = value;
    if (auto* move = dynamic_cast<CDlg_curve_move*>(&d)) move->m_fOffset = value;
    if (auto* to = dynamic_cast<CDlg_Move_To*>(&d)) to->m_fSettle = value;
    return IDOK;
}

}  // namespace

std::vector<Command> Dbj15CommandTest::commands()
{
    return {
    {"gauge cell", 3, Map::reading, [](Dbj15CommandTest& t, int row) { t.commitCell(row, t.gaugeColumn(), QStringLiteral("7.77")); }},
    {"load cell", 1, Map::reading, [](Dbj15CommandTest& t, int row) { t.commitCell(row, t.loadColumn(), QStringLiteral("333")); }},
    {"time cell", 2, Map::reading, [](Dbj15CommandTest& t, int row) { t.commitCell(row, t.timeColumn(), QStringLiteral("09:59:00")); }},
    {"control load of a level of two", 1, Map::level, [](Dbj15CommandTest& t, int row) { t.commitCell(row, 0, QStringLiteral("250")); }},
    {"control load of a level of four", 2, Map::level, [](Dbj15CommandTest& t, int row) { t.commitCell(row, 0, QStringLiteral("350")); }},
    {"以后全加 on a gauge", 2, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.answerAddAfter(QStringLiteral("0.5"));
         t.runAt(row + 2, t.gaugeColumn(), V::ID_ADD_FOLLOWING);
     }},
    {"以后全乘 on the load", 1, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.answerAddAfter(QStringLiteral("2"));
         t.runAt(row + 2, t.loadColumn(), V::ID_MULTIPLY_FOLLOWING);
     }},
    {"以后全加 on the time", 3, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.answerAddAfter(QStringLiteral("5"));
         t.runAt(row + 2, t.timeColumn(), V::ID_ADD_FOLLOWING);
     }},
    {"位移取反", 0, Map::reading, [](Dbj15CommandTest& t, int) { t.view->OnCommand(V::ID_INVERT_DISPLACEMENT); }},
    {"荷载取整", 0, Map::reading, [](Dbj15CommandTest& t, int) { t.view->OnCommand(V::ID_NORMALISE_LOAD); }},
    {"retime", 0, Map::reading, [](Dbj15CommandTest& t, int) { t.view->OnCommand(V::ID_RETIME_READINGS); }},
    {"delete a reading", 3, Map::reading, [](Dbj15CommandTest& t, int row) { t.runOnRows(row + 2, row + 2, V::ID_DELETE_ROW); }},
    {"delete a level of four", 3, Map::reading, [](Dbj15CommandTest& t, int row) { t.runOnRows(row + 2, row + 2, V::ID_DELETE_LEVEL); }},
    {"delete a level of two", 1, Map::reading, [](Dbj15CommandTest& t, int row) { t.runOnRows(row + 2, row + 2, V::ID_DELETE_LEVEL); }},
    {"insert a reading before", 2, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.prompt.answers = {IDNO};
         t.runOnRows(row + 2, row + 2, V::ID_INSERT_ROW_BEFORE);
     }},
    {"insert a reading after, retimed", 4, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.prompt.answers = {IDYES};
         t.runOnRows(row + 2, row + 2, V::ID_INSERT_ROW_AFTER);
     }},
    {"insert a level before", 2, Map::level, [](Dbj15CommandTest& t, int row) { t.runOnRows(row + 2, row + 2, V::ID_INSERT_LEVEL_BEFORE); }},
    {"gauge corrections", 0, Map::reading, [](Dbj15CommandTest& t, int) {
         const float before[16] = {};
         const float after[16] = {0.25f, -0.5f};
         t.view->ApplyGaugeCorrections(before, after);
     }},
    {"位移传感器设置 filling a new gauge", 0, Map::reading, [](Dbj15CommandTest& t, int) {
         CVOK_QKIVDoc::SetSettingsDialogRunner([](CVOK_QKIVDoc& d, int) {
             d.m_dlgSensorSet.m_bEnable[2] = TRUE;
             d.m_dlgSensorSet.m_bSource[2][0] = true;
             d.m_dlgSensorSet.m_bSource[2][1] = true;
             return int(IDOK);
         });
         t.doc->OnCmdMsg(doccmd::ID_SENSOR_SETTINGS);
         CVOK_QKIVDoc::SetSettingsDialogRunner(nullptr);
         ASSERT_TRUE(t.rec().m_hasData[2]);
     }},
    {"load factor", 0, Map::reading, [](Dbj15CommandTest& t, int) { t.doc->ApplyLoadFactor(1.1f); }},
    {"更改荷载值", 2, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.chart(row, CGraph::ID_CHANGE_LOAD, [](QDialog& d) { return answerWith(d, 340.0f); });
     }},
    {"曲线平移", 0, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.chart(row, CGraph::ID_SHIFT_CURVE, [](QDialog& d) { return answerWith(d, 0.25f); });
     }},
    {"曲线反向", 0, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.chart(row, CGraph::ID_REVERSE_CURVE, [](QDialog& d) { return answerWith(d, 0); });
     }},
    {"移到 on a level", 2, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.chart(row, CGraph::ID_MOVE_TO, [](QDialog& d) { return answerWith(d, 4.0f); });
     }},
    {"删除级 on the chart", 2, Map::reading, [](Dbj15CommandTest& t, int row) {
         t.chart(row, CGraph::ID_DELETE_LEVEL, [](QDialog& d) { return answerWith(d, 0); });
     }},
    {"undo of a control load", 2, Map::level, [](Dbj15CommandTest& t, int row) {
         t.commitCell(row, 0, QStringLiteral("350"));
         t.doc->OnUndo();
     }},
};
}

TEST_F(Dbj15CommandTest, EveryCommandChangesTheOneSetOfReadings)
{
    for (bool zeroStart : {true, false})
        for (const Command& c : commands()) {
            // Without the zero reading the rows shift by one: the first row is a level's.
            Command shifted = c;
            if (!zeroStart && shifted.row > 0) --shifted.row;
            runBoth(shifted, zeroStart);
            if (HasFatalFailure()) return;
        }
}

// A test only looked at is unchanged: it asks nothing on closing and saves the same bytes,
// its level of one reading and its hidden openings included.
TEST_F(Dbj15CommandTest, ATestOnlyLookedAtSavesTheSameBytes)
{
    build(true, true, false);
    const std::vector<Data_Struct> all = readingsOf(rec());
    ASSERT_EQ(all.size(), testRows(true).size()) << "every reading, the level of one reading too";
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Saved by the program once, the file is then opened, looked at and saved again.
    QString from = file("made.VOK");
    ASSERT_TRUE(doc->OnSaveDocument(from));
    for (const char* name : {"first.VOK", "second.VOK"}) {
        CVOK_QKIVDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(from));
        ASSERT_TRUE(opened.m_WorkRecord.m_bFiltered);
        ASSERT_LT(opened.m_WorkRecord.m_data.size(), all.size());
        expectSameReadings(readingsOf(opened.m_WorkRecord), all, name, 2);
        EXPECT_FALSE(opened.HasUnsavedChanges()) << name;
        const QString to = file(name);
        ASSERT_TRUE(opened.OnSaveDocument(to));
        from = to;
    }
    EXPECT_TRUE(bytesOf(file("first.VOK")) == bytesOf(file("second.VOK")));
}

// Pastes onto the rows of the DBJ15 test: every field reaches the reading its row showed when
// the user pasted, whatever the paste's earlier fields did to the rows (a control load that
// joins two levels shows a hidden opening, one that loads the zero level hides its first
// reading). The same paste onto the same readings of the test without the filter, an empty
// line for each reading the filter hid, gives the same readings.
TEST_F(Dbj15CommandTest, APasteReachesTheReadingsItsRowsShowed)
{
    struct Paste {
        const char* name;
        int row;  // row of the readings under DBJ15
        int col;
        std::vector<const char*> lines;
    };
    // Columns: control load, time, interval, oil pressure, load, 表1, 表2.
    const Paste pastes[] = {
        {"a control load joining the level before, and a gauge", 1, 0, {"100\t\t\t\t\t7.77"}},
        {"a join, then the next level's control load and gauge", 1, 0, {"100\t\t\t\t\t7.77", "350\t\t\t\t\t8.88"}},
        {"a join that shows the level's opening, gauges below", 2, 0,
         {"200\t\t\t\t\t4.41", "\t\t\t\t\t4.44", "\t\t\t\t\t4.47"}},
        {"the zero level loaded, which hides its first reading", 5, 0, {"50\t\t\t\t\t0.31\t0.32", "\t\t\t\t\t0.33"}},
        {"a level's one cell takes the first of its fields", 2, 0, {"350\t\t\t\t222", "360", "370\t\t\t\t\t2.7"}},
        {"times, loads and gauges across levels", 0, 1,
         {"08:01:00\t\t\t111", "08:16:00\t\t\t222\t1.23", "08:26:00\t\t\t333\t3.33\t3.34"}},
    };
    for (const Paste& p : pastes) {
        SCOPED_TRACE(p.name);
        build(true, true);
        ASSERT_EQ(view->m_nColumnMode, 3);
        const std::vector<Data_Struct> original = readingsOf(rec());
        QStringList plain;
        const size_t first = rec().FullIndex(size_t(p.row));
        for (size_t k = 0, previous = first; k < p.lines.size(); ++k) {
            const size_t reading = rec().FullIndex(size_t(p.row) + k);
            for (size_t hidden = previous + 1; hidden < reading; ++hidden) plain << QString();
            plain << QString::fromUtf8(p.lines[k]);
            previous = reading;
        }
        QStringList lines;
        for (const char* line : p.lines) lines << QString::fromUtf8(line);
        EXPECT_TRUE(detail().PasteText(p.row + 2, p.col, lines.join(QLatin1Char('\n'))));
        const std::vector<Data_Struct> dbj = readingsOf(rec());
        EXPECT_TRUE(prompt.shown.empty()) << prompt.texts().join(QLatin1Char('|')).toStdString();

        build(false, true);
        EXPECT_TRUE(detail().PasteText(int(first) + 2, p.col, plain.join(QLatin1Char('\n'))));
        const std::vector<Data_Struct> unfiltered = readingsOf(rec());
        ASSERT_EQ(unfiltered.size(), original.size());
        EXPECT_FALSE(std::equal(unfiltered.begin(), unfiltered.end(), original.begin(),
                                [](const Data_Struct& a, const Data_Struct& b) { return a.gauge[0] == b.gauge[0] && a.control == b.control && a.load == b.load; }))
            << "the paste changed nothing";
        expectSameReadings(dbj, unfiltered, p.name);
    }
}
