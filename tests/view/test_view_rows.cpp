// Row and level commands of the detail table: deleting a reading or a level, inserting a
// reading or a generated level, the re-timing of the readings after them, the refusals and
// the undo step.

#include "editfixture.h"

#include "document/expguifan.h"
#include "platform/cnum.h"

namespace {

using V = CVOK_QKIVView;

// Lets expected times and cell texts be written as plain literals. Latin-1 is enough here because
// the literals passed in are made of digits, colons and points.
std::vector<QString> qs(std::initializer_list<const char*> list)
{
    std::vector<QString> v;
    for (const char* s : list) v.push_back(QString::fromLatin1(s));
    return v;
}

}  // namespace

// Readings start at grid row 2, below two header rows, so reading i sits at row i + 2. With three
// readings, rows 2 to 4 are valid, and -1, 1, 5 and 12 each miss a reading in a different way.
TEST_F(EditViewTest, RowCommandsRefuseWithoutASelectedReading)
{
    struct Case {
        int command;
        const char* message;
    };
    const Case cases[] = {
        {V::ID_DELETE_ROW, "请选择要删除的行"},
        {V::ID_DELETE_LEVEL, "请选择要删除的一级"},
        {V::ID_INSERT_ROW_BEFORE, "请选择插入点"},
        {V::ID_INSERT_ROW_AFTER, "请选择插入点"},
        {V::ID_INSERT_LEVEL_BEFORE, "请选择插入点"},
        {V::ID_INSERT_LEVEL_AFTER, "请选择插入点"},
    };
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}});
    openEditing();
    // Nothing selected, a header row, and an empty row below the three readings.
    for (int row : {-1, 1, 5, 12}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            runOnRows(row, row, c.command);
            EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message)) << row;
        }
    }
    // A refused command must leave the record alone and put nothing on the undo stack, or a later
    // undo would step back over a change that never happened.
    EXPECT_EQ(controls(), (std::vector<float>{0, 100, 100}));
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());

    // The commands belong to the detail table: with another table shown nothing happens.
    view->ShowTableTab(1);
    // Emptied so that the check below sees prompts from this one command. Row 3 would be a valid
    // reading if the detail table were shown, so the silence comes from the tab and not from the
    // row.
    prompt.shown.clear();
    runOnRows(3, 3, V::ID_DELETE_ROW);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(controls().size(), 3u);
}

TEST_F(EditViewTest, DeleteRowRemovesTheLowerOfTheSelectedRows)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}, {200, {1.0f}}});
    openEditing();
    // Rows 3 and 4 are readings 1 and 2. One reading goes, not both: reading 2 with gauge 0.75.
    runOnRows(3, 4, V::ID_DELETE_ROW);
    EXPECT_EQ(controls(), (std::vector<float>{0, 100, 200}));
    // Both 100 readings have the same control value, so the gauge tells which one survived.
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].gauge[0], 0.5f);
    EXPECT_EQ(cell(detail(), 4, 0), QStringLiteral("200"));
    // The table now ends one row earlier, and the row that held the last reading must be blanked
    // rather than keep its old text.
    EXPECT_EQ(cell(detail(), 5, 0), QString());
    EXPECT_EQ(doc->m_undo.m_vecOrder.size(), 1u);

    doc->OnUndo();
    EXPECT_EQ(controls(), (std::vector<float>{0, 100, 100, 200}));
    EXPECT_EQ(cell(detail(), 5, 0), QStringLiteral("200"));
}

// The level is the run of neighbouring readings with nearly equal control values. Row 4 is the
// reading at 100.05, and the reading at 100 before it goes too, so a difference of 0.05 does not
// start a new level.
TEST_F(EditViewTest, DeleteLevelRemovesTheRunAroundTheSelectedReading)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100.05f, {0.75f}}, {200, {1.0f}}, {200, {1.2f}}});
    openEditing();
    // Two header rows plus one row for each of the levels 0, 100 and 200.
    ASSERT_EQ(summary().GetRowCount(), 5);
    runOnRows(4, 4, V::ID_DELETE_LEVEL);
    EXPECT_EQ(controls(), (std::vector<float>{0, 200, 200}));
    // The zero-load reading before the level stays; the summary loses the level's row.
    EXPECT_EQ(doc->m_WorkRecord.m_ztable.size(), 2u);
    EXPECT_EQ(summary().GetRowCount(), 4);
    EXPECT_EQ(cell(detail(), 3, 0), QStringLiteral("200"));
}

TEST_F(EditViewTest, DeleteLevelKeepsTheOnlyLoadingLevelBeforeUnloading)
{
    setKind(0, {{0, 1}});
    setRows({{100, {0.5f}}, {100, {0.75f}}, {200, {1.0f}}, {50, {0.8f}}});
    openEditing();
    // Row 2 is the first reading of level 100. Removing that level would leave 200 followed
    // directly by the unloading reading at 50, and this is refused with the record unchanged.
    runOnRows(2, 2, V::ID_DELETE_LEVEL);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("不能删除最后一级加载数据!"));
    EXPECT_EQ(controls().size(), 4u);
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());

    // A record of a single level may lose it.
    setRows({{100, {0.5f}}, {100, {0.75f}}});
    // The view is already open and setRows has replaced the record beneath it, so the tables are
    // refreshed before a row number is used again.
    view->ExchangeTableData(true);
    runOnRows(3, 3, V::ID_DELETE_LEVEL);
    EXPECT_TRUE(doc->m_WorkRecord.m_data.empty());
    doc->OnUndo();
    EXPECT_EQ(controls().size(), 2u);
}

TEST_F(EditViewTest, InsertRowBeforeRetimesFromTheInsertionPoint)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}, {100, {0.9f}}});
    openEditing();
    // A copy, not a reference: the insertion shifts the vector's elements, and the new reading is
    // compared with the values from before the command.
    const Data_Struct selected = doc->m_WorkRecord.m_data[2];
    runOnRows(4, 4, V::ID_INSERT_ROW_BEFORE);

    EXPECT_EQ(prompt.lastText(), QStringLiteral("是否要自动更新插入点以及插入点之后的绝对时间?"));
    EXPECT_EQ(prompt.shown.back().type, unsigned(MB_YESNO | MB_ICONQUESTION));
    const auto& d = doc->m_WorkRecord.m_data;
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(d[2].control, selected.control);
    EXPECT_EQ(d[2].load, selected.load);
    EXPECT_EQ(d[2].pressure, selected.pressure);
    EXPECT_EQ(d[2].gauge[0], 0.0f);
    EXPECT_FLOAT_EQ(d[3].gauge[0], 0.75f);
    // The level's second reading, then the loading intervals 10 and 15 after it.
    EXPECT_EQ(times(), qs({"08:00:00", "08:05:00", "08:10:00", "08:20:00", "08:35:00"}));
    // Grid row 4 stays selected but now shows the new reading. The graph's index counts from the
    // first reading, so the same reading is 2 there.
    EXPECT_EQ(detail().GetSelectedCellRange().GetMinRow(), 4);
    EXPECT_EQ(view->Graph(2).m_nSelIndex, 2);
    EXPECT_EQ(view->Graph(2).m_bPointSelected, 1);
    EXPECT_EQ(cell(detail(), 4, 5), QStringLiteral("0.00"));

    doc->OnUndo();
    EXPECT_EQ(times(), qs({"08:00:00", "08:05:00", "08:10:00", "08:15:00"}));
}

TEST_F(EditViewTest, InsertRowAfterKeepsTheSelectedValuesFirst)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}, {200, {1.0f}}});
    openEditing();

    // No re-timing: the selected reading keeps its time, the new one below shows 00:00:00.
    prompt.answers = {IDNO};
    runOnRows(3, 3, V::ID_INSERT_ROW_AFTER);
    // This refers to the record's own vector, so it still shows the current readings after the
    // undo and the second insertion below.
    const auto& d = doc->m_WorkRecord.m_data;
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(times(), qs({"08:00:00", "08:05:00", "00:00:00", "08:10:00", "08:15:00"}));
    EXPECT_FLOAT_EQ(d[1].gauge[0], 0.5f);
    EXPECT_EQ(d[2].gauge[0], 0.0f);
    EXPECT_EQ(d[2].control, 100.0f);
    EXPECT_EQ(view->Graph(2).m_nSelIndex, 2);
    EXPECT_EQ(cell(detail(), 4, 1), QStringLiteral("00:00:00"));
    doc->OnUndo();

    // Re-timed: the selected reading opens its level, so the new reading's place starts the
    // level 3 minutes after the zero reading, and the schedule follows from there.
    prompt.answers = {IDYES};
    runOnRows(3, 3, V::ID_INSERT_ROW_AFTER);
    ASSERT_EQ(d.size(), 5u);
    // Level 100 now covers indices 1 to 3: it opens at 08:03, then adds 5 and 10 minutes. The
    // reading at 200 opens a level of its own, 3 minutes after 08:18.
    EXPECT_EQ(times(), qs({"08:00:00", "08:03:00", "08:08:00", "08:18:00", "08:21:00"}));
    EXPECT_FLOAT_EQ(d[1].gauge[0], 0.5f);
    EXPECT_EQ(d[2].gauge[0], 0.0f);
    EXPECT_FLOAT_EQ(d[3].gauge[0], 0.75f);
    EXPECT_EQ(detail().GetSelectedCellRange().GetMaxRow(), 4);
}

TEST_F(EditViewTest, InsertLevelBeforeTakesTheMeanOfTheNeighbouringLevels)
{
    struct Case {
        std::vector<float> controls;
        // Grid row to select, two more than the reading's index. Rows 3 and 4 of the second and
        // third cases lie in the same level and must give the same result.
        int row;
        float expected;
        // Index in the record where the first generated reading is expected: the start of the
        // selected level, even if a later reading of it was selected.
        int at;
    };
    const Case cases[] = {
        {{0, 200, 200, 400, 400}, 5, 300, 3},
        {{0, 250, 250}, 3, 125, 1},
        {{0, 250, 250}, 4, 125, 1},
        // Between 300 and 301 the new level is 300, which the re-timing treats as the level before continued.
        {{0, 300, 301, 301}, 5, 300, 2},
    };
    setKind(0, {{0, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::vector<Row> rows;
        // Loaded readings get a nonzero gauge, which sets them apart from the generated ones,
        // whose gauges are zero.
        for (float v : c.controls) rows.push_back({v, {v / 100}});
        setRows(rows);
        if (!view) openEditing();
        view->ExchangeTableData(true);
        runOnRows(c.row, c.row, V::ID_INSERT_LEVEL_BEFORE);
        const auto& d = doc->m_WorkRecord.m_data;
        // A generated loading level has eight readings, so the reading that was at c.at is found
        // eight places further down.
        ASSERT_EQ(d.size(), c.controls.size() + 8);
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(d[size_t(c.at + k)].control, c.expected);
            EXPECT_EQ(d[size_t(c.at + k)].load, c.expected);
            EXPECT_EQ(d[size_t(c.at + k)].gauge[0], 0.0f);
        }
        EXPECT_EQ(d[size_t(c.at + 8)].control, c.controls[size_t(c.at)]);
        EXPECT_EQ(cell(detail(), c.at + 2, 0), cnum::qformat("%.0f", double(c.expected)));
        EXPECT_EQ(view->Graph(2).m_nSelIndex, c.at);
    }
}

TEST_F(EditViewTest, InsertLevelBeforeRetimesAndAveragesTheOilPressure)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {200, {1}}, {200, {1.2f}}, {400, {2}}, {400, {2.2f}}});
    openEditing();
    runOnRows(5, 5, V::ID_INSERT_LEVEL_BEFORE);
    const auto& d = doc->m_WorkRecord.m_data;
    ASSERT_EQ(d.size(), 13u);
    // Pressures of the first loads above (400: 40) and below (0: 0) the new 300.
    EXPECT_FLOAT_EQ(d[3].pressure, 20.0f);
    // The new level opens 3 minutes after 08:10, and its readings follow at 5, 10, 15, 15, 15, 30
    // and 30 minutes. The old 400 level then starts again with 3 and 5 minutes, at 10:16 and
    // 10:21.
    EXPECT_EQ(times(), qs({"08:00:00", "08:05:00", "08:10:00", "08:13:00", "08:18:00", "08:28:00", "08:43:00",
                           "08:58:00", "09:13:00", "09:43:00", "10:13:00", "10:16:00", "10:21:00"}));
    EXPECT_EQ(doc->m_WorkRecord.m_ztable.size(), 4u);
    EXPECT_EQ(summary().GetRowCount(), 6);
    // The eight new readings and the re-timing count as a single undo step.
    EXPECT_EQ(doc->m_undo.m_vecOrder.size(), 1u);
    doc->OnUndo();
    EXPECT_EQ(controls(), (std::vector<float>{0, 200, 200, 400, 400}));

    // Before the zero level of loading there is nothing to insert.
    runOnRows(2, 2, V::ID_INSERT_LEVEL_BEFORE);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("加载的零级之前不能插入级！"));
    EXPECT_EQ(controls().size(), 5u);
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
}

// The new load depends on where the selected level lies. Between two levels it is their mean: 300
// for 200 and 400, 250 for 500 and 0. After the highest loading level it is a custom load above
// that level if the list offers one, and 1100 for 1000 otherwise. Loading gets eight readings,
// unloading four.
TEST_F(EditViewTest, InsertLevelAfterByPhase)
{
    struct Case {
        const char* name;
        std::vector<float> controls;
        int row;
        float customLoad;  // first custom loading load, -1 unset
        float expected;
        int count;
        int at;
        float secondCustomLoad = -1;
    };
    const Case cases[] = {
        // The last loading level, unloading follows: 200 above it.
        {"last loading", {0, 500, 500, 1000, 1000, 500, 500, 0}, 5, -1, 1100, 8, 5},
        {"custom above all", {0, 500, 500, 1000, 1000, 500, 500, 0}, 5, 1500, 1500, 8, 5},
        {"still loading", {0, 500, 500, 1000, 1000}, 6, -1, 1100, 8, 5},
        // Inside the loading sequence a custom load above every level does not apply.
        {"mid loading", {0, 200, 200, 400, 400}, 3, 1500, 300, 8, 3},
        {"unloading", {0, 1000, 1000, 500, 500, 0}, 5, -1, 250, 4, 5},
        // The custom list ends at its first unset entry: what follows is no load.
        {"custom after the list's end", {0, 500, 500, 1000, 1000, 500, 500, 0}, 5, -1, 1100, 8, 5, 1500},
    };
    setKind(0, {{0, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both entries are written on each pass because the document lives on between cases; a
        // 1500 left from an earlier case would change the expected load.
        doc->m_dlgDataSet.m_fCustomLoad[0] = c.customLoad;
        doc->m_dlgDataSet.m_fCustomLoad[1] = c.secondCustomLoad;
        std::vector<Row> rows;
        for (float v : c.controls) rows.push_back({v, {v / 100}});
        setRows(rows);
        if (!view) openEditing();
        view->ExchangeTableData(true);
        runOnRows(c.row, c.row, V::ID_INSERT_LEVEL_AFTER);
        const auto& d = doc->m_WorkRecord.m_data;
        ASSERT_EQ(d.size(), c.controls.size() + size_t(c.count));
        for (int k = 0; k < c.count; ++k) {
            EXPECT_EQ(d[size_t(c.at + k)].control, c.expected);
        }
        // In the "still loading" case the level is appended at the end, so there is no reading
        // behind it to compare.
        if (size_t(c.at) < c.controls.size()) {
            EXPECT_EQ(d[size_t(c.at + c.count)].control, c.controls[size_t(c.at)]);
        }
    }
}

TEST_F(EditViewTest, InsertLevelAfterTheZeroOfUnloadingIsRefused)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {500, {1}}, {500, {1.2f}}, {0, {0.5f}}});
    openEditing();
    runOnRows(5, 5, V::ID_INSERT_LEVEL_AFTER);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("卸载的零级之后不能插入级！"));
    EXPECT_EQ(controls().size(), 4u);
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
}

// Under this standard the unloading count is the number of intervals needed for their sum to reach
// the unloading time. For 45 the sums 15 and 30 fall short and 60 reaches it, giving 3. A time
// beyond 90 stays at 4, and the loading count does not react.
TEST_F(EditViewTest, GeneratedUnloadingLevelsFollowTheDbj15UnloadingTime)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}});
    openEditing();
    EXPECT_EQ(view->GeneratedLevelReadings(false), 8);
    EXPECT_EQ(view->GeneratedLevelReadings(true), 4);
    selectDbj15(true);
    CExpGuiFan& standard = doc->m_vecExp[0].m_vecStandards[size_t(doc->m_dlgDataSet.m_nStandard)];
    struct Case {
        int unloadTime, expected;
    };
    // Unloading intervals 15, 15, 30, 30: sums 15, 30, 60, 90.
    for (const Case c : {Case{15, 1}, Case{30, 2}, Case{45, 3}, Case{90, 4}, Case{500, 4}}) {
        standard.m_nFast[CExpGuiFan::kUnloadTime] = c.unloadTime;
        EXPECT_EQ(view->GeneratedLevelReadings(true), c.expected) << c.unloadTime;
        EXPECT_EQ(view->GeneratedLevelReadings(false), 8);
    }
}

TEST_F(EditViewTest, RetimingKeepsSevenCharacterLevelBasesAsZeroTimes)
{
    setKind(0, {{0, 1}});
    setRows({{100, {0.5f}, -1, "8:00:00"}, {100, {0.6f}, -1, "08:05:00"}, {100, {0.7f}, -1, "08:10:00"}});
    openEditing();
    CTestRecord& rec = doc->m_WorkRecord;
    // Called directly, so no insertion or question takes part. The level's first time "8:00:00"
    // lacks the leading zero; it stays as it is, while the two times counted from it become
    // 00:00:00.
    view->RetimeFollowingReadings(&rec, 2, 1, QString(), rec.m_data[0]);
    EXPECT_EQ(times(), qs({"8:00:00", "00:00:00", "00:00:00"}));
}

namespace {

// Answers yes and notes the detail table's gauge column while the question is up.
class TableWatchingPrompt : public IPrompt {
public:
    // Installs itself as the current prompt and keeps the one it replaces, which the destructor
    // puts back when the test's scope ends.
    explicit TableWatchingPrompt(CGridCtrl* grid) : m_grid(grid), m_previous(setPrompt(this)) {}
    ~TableWatchingPrompt() override { setPrompt(m_previous); }
    int MessageBox(const QString&, const QString&, unsigned) override
    {
        // Rows 2 to 6 are the five readings there are once one has been inserted into four; column
        // 5 holds the gauge.
        for (int r = 2; r < 7; ++r) seen.push_back(m_grid->GetItemText(r, 5));
        return IDYES;
    }
    QString GetOpenFileName(const FileChoice&) override { return QString(); }
    QString GetSaveFileName(const FileChoice&) override { return QString(); }
    std::vector<QString> seen;

private:
    CGridCtrl* m_grid;
    IPrompt* m_previous;
};

}  // namespace

TEST_F(EditViewTest, WhileTheInsertQuestionIsUpTheRowsBelowTheNewOneHaveMovedDown)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}, {100, {0.9f}}});
    openEditing();
    // Created after openEditing because it needs the open view's grid.
    TableWatchingPrompt watcher(view->DetailGrid());
    runOnRows(4, 4, V::ID_INSERT_ROW_BEFORE);
    // The new reading belongs at row 4, so 0.75 and 0.90 must already show at rows 5 and 6 before
    // the question is answered.
    EXPECT_EQ(watcher.seen, qs({"0.00", "0.50", "", "0.75", "0.90"}));
}
