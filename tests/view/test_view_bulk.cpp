// Bulk value commands of the main view: add to and multiply every following value, the
// displacement inversion, the load normalisation, the time offset and the unloading-state
// test, with their refusals and undo steps.

#include "editfixture.h"

namespace {

using V = CVOK_QKIVView;

}  // namespace

// Minutes and seconds are added with their carries and the result is taken within one day.
// 01:10:00 less 130 minutes is one hour before midnight, so 23:00:00; 00:05:00 less 10 minutes and
// plus 75 seconds passes 23:55:00 and ends at 23:56:15. An empty time counts as midnight.
TEST(ViewTimeOffset, AddsWithCarriesAndWraps)
{
    struct Case {
        const char* time;
        int minutes, seconds;
        const char* expected;
    };
    const Case cases[] = {
        {"08:58:30", 5, 0, "09:03:30"},
        {"00:05:00", -10, 0, "23:55:00"},
        {"23:40:00", 90, 0, "01:10:00"},
        {"08:20:50", 0, 75, "08:22:05"},
        {"10:30:00", -30, 0, "10:00:00"},
        {"01:10:00", -130, 0, "23:00:00"},
        // Seconds carry after a borrow too, never "23:55:75".
        {"00:05:00", -10, 75, "23:56:15"},
        // A time without its leading zero is read by its separators, not past its end.
        {"8:20:05", 5, 0, "08:25:05"},
        {"", 5, 0, "00:05:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(V::AddToTime(QString::fromLatin1(c.time), c.minutes, c.seconds), QString::fromLatin1(c.expected));
    }
}

// The bool chooses adding (true) or subtracting (false) the minutes. Six digits are read without
// separators, so 082000 plus 45 minutes is 09:05:00, and the result has colons either way. A text
// of seven characters, which AddToTime accepts, yields ERROR here, as does an empty one.
TEST(ViewTimeOffset, ShiftTimeTextTakesSixOrEightCharacters)
{
    EXPECT_EQ(V::ShiftTimeText(QStringLiteral("082000"), true, 45), QStringLiteral("09:05:00"));
    EXPECT_EQ(V::ShiftTimeText(QStringLiteral("23:50:10"), true, 20), QStringLiteral("00:10:10"));
    EXPECT_EQ(V::ShiftTimeText(QStringLiteral("08:20:59"), true, 0), QStringLiteral("08:20:59"));
    EXPECT_EQ(V::ShiftTimeText(QStringLiteral("00:10:00"), false, 20), QStringLiteral("23:50:00"));
    EXPECT_EQ(V::ShiftTimeText(QStringLiteral("8:20:05"), true, 5), QStringLiteral("ERROR"));
    EXPECT_EQ(V::ShiftTimeText(QString(), true, 5), QStringLiteral("ERROR"));
}

// Two header rows precede the readings in the detail table, so table row r shows reading r - 2:
// the focus on row 3 starts the change at reading 1 and leaves reading 0 alone. Table row 4 then
// shows reading 2, 1.25 + 0.5 = 1.75.
TEST_F(EditViewTest, AddToGaugeColumnChangesTheFocusedAndLaterReadingsOnly)
{
    setKind(0, {{0, 1}, {1, 1}});
    setRows({{0, {0, 0}}, {100, {1.0f, 1.1f}}, {100, {1.25f, 1.3f}}, {200, {2.0f, 2.1f}}});
    openEditing();
    answerAddAfter(QStringLiteral("0.5"));
    runAt(3, 5, V::ID_ADD_FOLLOWING);

    EXPECT_EQ(promptSeen, QStringLiteral("请输入要加的数(mm):"));
    const auto& d = doc->m_WorkRecord.m_data;
    // Columns follow the view's gauge order, not the channel number, so the channel behind column
    // 5 is looked up before its stored values are checked.
    const int ch = view->GaugeOrder()[0];
    const int other = view->GaugeOrder()[1];
    EXPECT_FLOAT_EQ(d[0].gauge[ch], 0.0f);
    EXPECT_FLOAT_EQ(d[1].gauge[ch], 1.5f);
    EXPECT_FLOAT_EQ(d[2].gauge[ch], 1.75f);
    EXPECT_FLOAT_EQ(d[3].gauge[ch], 2.5f);
    EXPECT_FLOAT_EQ(d[3].gauge[other], other == 1 ? 2.1f : 2.0f);
    EXPECT_EQ(cell(detail(), 4, 5), QStringLiteral("1.75"));
    // The recomputed mean follows.
    EXPECT_NEAR(doc->m_WorkRecord.m_ztable.back().totalSettle, (2.5f + (other == 1 ? 2.1f : 2.0f)) / 2, 0.001);
    // Three readings changed, but the command must leave a single undo step, so that one undo
    // restores them all, in the record and in the table.
    EXPECT_EQ(doc->m_undo.m_vecOrder.size(), 1u);
    EXPECT_TRUE(prompt.shown.empty());

    doc->OnUndo();
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[3].gauge[ch], 2.0f);
    EXPECT_EQ(cell(detail(), 4, 5), QStringLiteral("1.25"));
}

TEST_F(EditViewTest, AddToLoadColumnKeepsEveryOtherValueExact)
{
    setKind(0, {{0, 1}});
    // Control loads and loads carry decimals that the table rounds away. If the command read the
    // rows back from their texts, 100.4 would return as 100 and the control checks below would
    // fail.
    setRows({{0, {0}}, {100.4f, {0.5f}, 100.4f}, {100.4f, {0.75f}, 100.6f}, {200.25f, {1.0f}, 200.25f}});
    openEditing();
    answerAddAfter(QStringLiteral("10"));
    runAt(3, 4, V::ID_ADD_FOLLOWING);

    EXPECT_EQ(promptSeen, QStringLiteral("请输入要加的数(kN):"));
    const auto& d = doc->m_WorkRecord.m_data;
    EXPECT_FLOAT_EQ(d[0].load, 0.0f);
    EXPECT_FLOAT_EQ(d[1].load, 110.4f);
    EXPECT_FLOAT_EQ(d[2].load, 110.6f);
    EXPECT_FLOAT_EQ(d[3].load, 210.25f);
    // Values of other columns are not taken back through their rounded texts.
    EXPECT_FLOAT_EQ(d[1].control, 100.4f);
    EXPECT_FLOAT_EQ(d[3].control, 200.25f);
    EXPECT_FLOAT_EQ(d[2].gauge[0], 0.75f);
    // The cell shows the rounded load while the record keeps 110.4.
    EXPECT_EQ(cell(detail(), 3, 4), QStringLiteral("110"));
}

// In kPa the table shows the stored kN divided by the plate area: 100 / 0.5 = 200. A factor needs
// no conversion, so doubling stores 200 kN and shows 400 kPa.
TEST_F(EditViewTest, MultiplyLoadColumnInKpaDoublesShownAndStoredLoads)
{
    setKind(5, {{0, 1}});
    doc->m_dlgInitSet.m_nLoadUnit = 1;
    doc->m_dlgInitSet.m_fPlateArea = 0.5f;
    setRows({{0, {0}}, {100, {0.5f}}, {150, {0.75f}}});
    openEditing();
    ASSERT_EQ(cell(detail(), 3, 4), QStringLiteral("200"));
    answerAddAfter(QStringLiteral("2"));
    runAt(3, 4, V::ID_MULTIPLY_FOLLOWING);

    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].load, 200.0f);
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[2].load, 300.0f);
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[0].load, 0.0f);
    EXPECT_EQ(cell(detail(), 3, 4), QStringLiteral("400"));
    EXPECT_EQ(cell(detail(), 4, 4), QStringLiteral("600"));
}

// A summand, unlike a factor, is in the shown unit and has to be converted before it is stored: 20
// kPa on an area of 0.5 is 10 kN, so 100 becomes 110 and the cell shows 110 / 0.5 = 220.
TEST_F(EditViewTest, AddToKpaLoadColumnAddsShownUnits)
{
    setKind(5, {{0, 1}});
    doc->m_dlgInitSet.m_nLoadUnit = 1;
    doc->m_dlgInitSet.m_fPlateArea = 0.5f;
    setRows({{0, {0}}, {100, {0.5f}}});
    openEditing();
    answerAddAfter(QStringLiteral("20"));
    runAt(3, 4, V::ID_ADD_FOLLOWING);
    EXPECT_EQ(promptSeen, QStringLiteral("请输入要加的数(kPa):"));
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].load, 110.0f);
    EXPECT_EQ(cell(detail(), 3, 4), QStringLiteral("220"));
}

// Column 1 holds the times and takes the number as minutes. The last reading passes midnight,
// 23:58:00 plus 5 giving 00:03:00, and the reading above the focus keeps its time.
TEST_F(EditViewTest, AddToTimeColumnShiftsTheFollowingTimes)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}, -1, "08:50:00"}, {100, {0.5f}, -1, "08:58:30"}, {100, {0.75f}, -1, "23:58:00"}});
    openEditing();
    answerAddAfter(QStringLiteral("5"));
    runAt(3, 1, V::ID_ADD_FOLLOWING);
    EXPECT_EQ(promptSeen, QStringLiteral("请输入要加的数(min):"));
    EXPECT_EQ(times(), (std::vector<QString>{QStringLiteral("08:50:00"), QStringLiteral("09:03:30"),
                                             QStringLiteral("00:03:00")}));
    EXPECT_EQ(cell(detail(), 3, 1), QStringLiteral("09:03:30"));

    // Whole minutes only: -10.7 subtracts 10.
    answerAddAfter(QStringLiteral("-10.7"));
    // Row 2 is the first reading, so this time every reading shifts; 08:50:00 was untouched by the
    // first command and becomes 08:40:00. The second command adds its own undo step.
    runAt(2, 1, V::ID_ADD_FOLLOWING);
    EXPECT_EQ(times().front(), QStringLiteral("08:40:00"));
    EXPECT_EQ(doc->m_undo.m_vecOrder.size(), 2u);
}

TEST_F(EditViewTest, FollowingCommandsRefuseWithoutAPointOrOnAFixedColumn)
{
    struct Case {
        int row, col, command;
        const char* message;
    };
    // Column 1 refuses only multiplying, since a time can be shifted but not scaled. The three
    // readings fill table rows 2 to 4, so row 1 is a header and row 10 lies below the data; both
    // get the same message as no focus at all.
    const Case cases[] = {
        {-1, -1, V::ID_ADD_FOLLOWING, "请选择加入点"},
        {-1, -1, V::ID_MULTIPLY_FOLLOWING, "请选择乘入点"},
        {3, 0, V::ID_ADD_FOLLOWING, "该列不可执行\"以后全加\"操作"},
        {3, 0, V::ID_MULTIPLY_FOLLOWING, "该列不可执行\"以后全乘\"操作"},
        {3, 1, V::ID_MULTIPLY_FOLLOWING, "该列不可执行\"以后全乘\"操作"},
        {3, 2, V::ID_ADD_FOLLOWING, "该列不可执行\"以后全加\"操作"},
        {3, 3, V::ID_ADD_FOLLOWING, "该列不可执行\"以后全加\"操作"},
        {3, 6, V::ID_ADD_FOLLOWING, "该列不可执行\"以后全加\"操作"},
        // Header rows and the empty rows below the readings hold no value.
        {1, 5, V::ID_ADD_FOLLOWING, "请选择加入点"},
        {10, 5, V::ID_MULTIPLY_FOLLOWING, "请选择乘入点"},
    };
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}});
    openEditing();
    // An answer is ready on purpose: a command that got as far as its dialog would change the
    // data, and the dialog count of zero below shows that the refusal comes first.
    answerAddAfter(QStringLiteral("2"));
    const ReadingArray before = doc->m_WorkRecord.m_data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The flags are cleared before each run, so a value of 1 afterwards can only come from
        // that command.
        for (CGraph* g : view->m_graph) g->m_bRescale = 0;
        runAt(c.row, c.col, c.command);
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message));
        // The refusals do not redraw the charts either.
        EXPECT_EQ(view->Graph(0).m_bRescale, 0);
    }
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(doc->m_WorkRecord.m_data[i].load, before[i].load);
        EXPECT_EQ(doc->m_WorkRecord.m_data[i].gauge[0], before[i].gauge[0]);
    }
}

TEST_F(EditViewTest, FollowingCommandsOutsideTheDetailTabOrCancelledOnlyRedrawTheCharts)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}});
    openEditing();
    // Expects unchanged data and no undo step, yet a rescale mark on all seven charts. That is the
    // difference from the refusals, which leave the marks alone.
    auto runExpectingNoChange = [&](int command) {
        for (CGraph* g : view->m_graph) g->m_bRescale = 0;
        runAt(3, 5, command);
        EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].gauge[0], 0.5f);
        EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
        for (int i = 0; i < 7; ++i) EXPECT_EQ(view->Graph(i).m_bRescale, 1) << i;
    };
    // Cancelled.
    runExpectingNoChange(V::ID_ADD_FOLLOWING);
    // No answer is set yet, so the fixture cancels the dialog but still counts it.
    EXPECT_EQ(dialogs, 1);
    // Adding 0 leaves no undo step.
    answerAddAfter(QStringLiteral("0"));
    runExpectingNoChange(V::ID_ADD_FOLLOWING);
    EXPECT_EQ(dialogs, 2);
    // The summary table shown: no dialog at all.
    view->ShowTableTab(1);
    runExpectingNoChange(V::ID_MULTIPLY_FOLLOWING);
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(EditViewTest, InversionNegatesTheGaugesInUseAndUndoRestoresTheFlag)
{
    setKind(0, {{0, 1}, {1, 1}});
    setRows({{0, {0, 0}}, {100, {1.0f, 1.5f}}, {200, {2.0f, 3.0f}}});
    // Channel 7 is outside the kind set above. Its value must survive the inversion, which shows
    // that only gauges in use are negated.
    doc->m_WorkRecord.ChangeReading(2, [&](Data_Struct& changed) { changed.gauge[7] = 4.0f; });  // a gauge not in use
    openEditing();
    const float mean = doc->m_WorkRecord.m_xtable[2].average;
    const float total = doc->m_WorkRecord.m_ztable.back().totalSettle;

    view->OnCommand(V::ID_INVERT_DISPLACEMENT);
    // A reference to the live record, so the checks after the second inversion see the new values
    // without fetching it again.
    const CTestRecord& r = doc->m_WorkRecord;
    EXPECT_EQ(view->m_bCurveReversed, 1);
    EXPECT_FLOAT_EQ(r.m_data[2].gauge[0], -2.0f);
    EXPECT_FLOAT_EQ(r.m_data[2].gauge[1], -3.0f);
    EXPECT_FLOAT_EQ(r.m_data[2].gauge[7], 4.0f);
    EXPECT_FLOAT_EQ(r.m_xtable[2].average, -mean);
    // Mean and total are derived from the gauges, so they must change sign along with them.
    EXPECT_FLOAT_EQ(r.m_ztable.back().totalSettle, -total);
    // A zero stays a plain zero in the table.
    EXPECT_EQ(cell(detail(), 2, 5), QStringLiteral("0.00"));
    EXPECT_EQ(cell(detail(), 4, 5).left(1), QStringLiteral("-"));

    view->OnCommand(V::ID_INVERT_DISPLACEMENT);
    EXPECT_EQ(view->m_bCurveReversed, 0);
    EXPECT_FLOAT_EQ(r.m_data[2].gauge[0], 2.0f);
    EXPECT_FLOAT_EQ(r.m_xtable[2].average, mean);

    // Each inversion is its own undo step. The first undo takes back the second inversion,
    // returning to the negated values with the flag at 1; the next one restores the original
    // state. Flag and values must move together, or the view would misreport the direction of the
    // curve.
    doc->OnUndo();
    EXPECT_EQ(view->m_bCurveReversed, 1);
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[2].gauge[0], -2.0f);
    doc->OnUndo();
    EXPECT_EQ(view->m_bCurveReversed, 0);
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[2].gauge[0], 2.0f);
}

// The load is overwritten by the control load with its decimals cut off, not rounded: 1999.7 gives
// 1999 whether the load was 1950 or 2003. The pressure is not recomputed.
TEST_F(EditViewTest, NormalisationTruncatesTheControlLoadIntoTheLoad)
{
    setKind(0, {{0, 1}});
    setRows({{-0.4f, {0}, 5.0f}, {1999.7f, {0.5f}, 1950.0f}, {1999.7f, {0.75f}, 2003.0f}});
    openEditing();
    const float pressure = doc->m_WorkRecord.m_data[1].pressure;
    view->OnCommand(V::ID_NORMALISE_LOAD);
    const auto& d = doc->m_WorkRecord.m_data;
    EXPECT_EQ(d[0].load, 0.0f);
    // Truncating -0.4 gives a negative zero, which compares equal to 0, so only the sign bit shows
    // whether it was turned into a plain zero.
    EXPECT_FALSE(std::signbit(d[0].load));
    EXPECT_EQ(d[1].load, 1999.0f);
    EXPECT_EQ(d[2].load, 1999.0f);
    EXPECT_EQ(d[1].pressure, pressure);
    EXPECT_EQ(cell(detail(), 3, 4), QStringLiteral("1999"));
    ASSERT_EQ(doc->m_undo.m_vecOrder.size(), 1u);
    doc->OnUndo();
    EXPECT_EQ(doc->m_WorkRecord.m_data[1].load, 1950.0f);
}

TEST_F(EditViewTest, UnloadingStateFollowsTheLastChangeOfControlLoad)
{
    struct Case {
        std::vector<float> controls;
        bool expected;
    };
    const Case cases[] = {
        {{100, 200, 200, 150, 150}, false},
        {{100, 200, 200}, true},
        {{100}, true},
        {{100, 100.05f, 100.0f}, true},
        {{0, 300, 200, 250}, true},
    };
    setKind(0, {{0, 1}});
    for (const Case& c : cases) {
        std::vector<Row> rows;
        for (float v : c.controls) rows.push_back({v, {0}});
        setRows(rows);
        // The view is opened once, with the first case; later cases only replace the rows, so the
        // check has to read the record anew at each call.
        if (!view) openEditing();
        EXPECT_EQ(view->CheckUnloadingState(), c.expected);
        EXPECT_EQ(view->m_bCanAddUnload, c.expected);
    }
    // A document without an opened test keeps the flag as it was.
    view->m_bCanAddUnload = true;
    // These rows fall from 100 to 50 and would give false in an opened test. The true result
    // therefore shows that the check stopped before looking at them.
    setRows({{100, {0}}, {50, {0}}});
    doc->m_bOpened = false;
    EXPECT_TRUE(view->CheckUnloadingState());
}

TEST_F(EditViewTest, EditingCommandsAreReachableThroughTheViewsCommandEntry)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}});
    openEditing();
    V::CommandState st;
    // The return value tells whether the view itself decides the command's state; st is meaningful
    // only when it is true.
    ASSERT_TRUE(view->UpdateCommand(V::ID_ADD_UNLOADING, st));
    EXPECT_TRUE(st.enabled);
    // The document decides the others.
    EXPECT_FALSE(view->UpdateCommand(V::ID_DELETE_ROW, st));
    for (int id : {V::ID_DELETE_ROW, V::ID_ADD_FOLLOWING, V::ID_INVERT_DISPLACEMENT, V::ID_NORMALISE_LOAD,
                   V::ID_RETIME_READINGS, V::ID_INSERT_ROW_BEFORE, V::ID_DELETE_LEVEL, V::ID_INSERT_LEVEL_BEFORE,
                   V::ID_MULTIPLY_FOLLOWING, V::ID_ADD_UNLOADING, V::ID_INSERT_ROW_AFTER, V::ID_INSERT_LEVEL_AFTER}) {
        // Focus and selection are cleared before every command because earlier ones may have moved
        // them. A command counts as handled even when it only refuses for lack of a row, and any
        // dialog is cancelled by the fixture.
        view->DetailGrid()->SetFocusCell(-1, -1);
        view->DetailGrid()->ClearSelection();
        EXPECT_TRUE(view->OnCommand(id)) << id;
    }
    // An unknown id must come back as false, so that the caller can tell it was not handled.
    EXPECT_FALSE(view->OnCommand(12345));

    // The control load now falls at the end, from 100 to 50, so adding an unloading level is no
    // longer offered.
    setRows({{0, {0}}, {100, {0.5f}}, {50, {0.4f}}});
    ASSERT_TRUE(view->UpdateCommand(V::ID_ADD_UNLOADING, st));
    EXPECT_FALSE(st.enabled);
}
