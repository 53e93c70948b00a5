// Generated unloading data and the re-timing command: load steps, readings per level, times,
// rebound, the refusals and the undo step.

#include "editfixture.h"

namespace {

using V = CVOK_QKIVView;

// Loading in five levels of 200 kN, two readings each, up to 1000 kN and 20 mm.
std::vector<Row> loadingTo1000()
{
    // With the zero reading this gives 11 rows. Level 3, for example, is 600 kN at 11.5 and then
    // 12 mm. At five minutes per row the last reading falls at 08:50, from which the unloading
    // times are counted.
    std::vector<Row> rows = {{0, {0}}};
    for (int l = 1; l <= 5; ++l) {
        rows.push_back({200.0f * float(l), {4.0f * float(l) - 0.5f}});
        rows.push_back({200.0f * float(l), {4.0f * float(l)}});
    }
    return rows;
}

}  // namespace

// The tests prepare a record, script the dialog's answer, send the command through OnCommand and
// then read the record itself. New readings follow the recorded ones, so they start at the index
// equal to the old size.
class UnloadTest : public EditViewTest {
protected:
    // The unloading dialog gets these texts typed into its edits, then OK.
    void answerUnloading(std::vector<std::pair<int, QString>> fields)
    {
        // The fields are captured by value because the callback runs after this function has
        // returned.
        onDialog = [fields](QDialog& d) {
            auto* dlg = qobject_cast<CXieZaiDialog*>(&d);
            // Any other dialog is cancelled, so a command that opens an unexpected one changes
            // nothing by accident.
            if (!dlg) return IDCANCEL;
            for (const auto& [id, text] : fields) dlg->Edit(id)->setText(text);
            dlg->accept();
            // The dialog may refuse the typed values in accept(). Its result then is not Accepted
            // and the command sees a cancel.
            return dlg->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        };
    }
};

TEST_F(UnloadTest, AddsEqualStepsWithTheScheduleAndALinearRebound)
{
    setKind(0, {{0, 1}});
    setRows(loadingTo1000());
    openEditing();
    ASSERT_NEAR(doc->m_WorkRecord.m_ztable.back().totalSettle, 20.0f, 0.001);
    answerUnloading({{CXieZaiDialog::IDC_MAX_REBOUND, QStringLiteral("5")}});
    view->OnCommand(V::ID_ADD_UNLOADING);
    ASSERT_EQ(dialogs, 1);

    const auto& d = doc->m_WorkRecord.m_data;
    // Four levels of three readings and a last one, at zero load, of eight: 11 + 12 + 8 = 31.
    ASSERT_EQ(d.size(), 11u + 4 * 3 + 8);
    // The largest load of 1000 is divided by five levels, so each step takes off 200.
    const float levels[5] = {800, 600, 400, 200, 0};
    size_t i = 11;
    for (int l = 0; l < 5; ++l) {
        const int count = l == 4 ? 8 : 3;
        for (int q = 0; q < count; ++q, ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(d[i].control, levels[l]);
            EXPECT_EQ(d[i].load, levels[l]);
            // 5 mm of the largest 20 mm come back in equal steps: 75 % remain at the end.
            EXPECT_NEAR(d[i].gauge[0], 20.0f - float(l + 1), 0.001);
            EXPECT_TRUE(std::isfinite(d[i].pressure));
            EXPECT_EQ(d[i].pressure, view->ConvertLoadToPressure(int(i)));
        }
    }
    // Each level starts 3 minutes (the fixed random part) after the previous level's hold of
    // 60 minutes; its readings follow the unloading intervals 15, 15, 30, ...
    const std::vector<QString> t = times();
    // The last loading reading is at 08:50, and 3 minutes later is 08:53. The next level starts 60
    // + 3 minutes after that, at 09:56.
    EXPECT_EQ(std::vector<QString>(t.begin() + 11, t.begin() + 14),
              (std::vector<QString>{QStringLiteral("08:53:00"), QStringLiteral("09:08:00"), QStringLiteral("09:23:00")}));
    EXPECT_EQ(t[14], QStringLiteral("09:56:00"));
    // The zero level starts after four such spans of 63 minutes, 08:53 plus 4 h 12 min, which is
    // 13:05. Its eight readings then end 180 minutes later.
    EXPECT_EQ(std::vector<QString>(t.begin() + 23, t.end()),
              (std::vector<QString>{QStringLiteral("13:05:00"), QStringLiteral("13:20:00"), QStringLiteral("13:35:00"),
                                    QStringLiteral("14:05:00"), QStringLiteral("14:35:00"), QStringLiteral("15:05:00"),
                                    QStringLiteral("15:35:00"), QStringLiteral("16:05:00")}));
    // The zero reading, five loading and five unloading levels make 11 entries. The summary grid
    // has two header rows more.
    EXPECT_EQ(doc->m_WorkRecord.m_ztable.size(), 11u);
    EXPECT_EQ(summary().GetRowCount(), 13);
    EXPECT_EQ(cell(detail(), 2 + 23, 0), QStringLiteral("0"));
    // Adding the data takes away the permission to add it again, and the command is greyed by it.
    EXPECT_FALSE(view->m_bCanAddUnload);
    V::CommandState st;
    view->UpdateCommand(V::ID_ADD_UNLOADING, st);
    EXPECT_FALSE(st.enabled);

    ASSERT_EQ(doc->m_undo.m_vecOrder.size(), 1u);
    doc->OnUndo();
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 11u);
}

// Settlements recorded as negative values rebound toward zero as well: the dialog offers half
// the largest magnitude and 5 of its 20 mm come back.
TEST_F(UnloadTest, NegativeSettlementsReboundTowardZero)
{
    setKind(0, {{0, 1}});
    std::vector<Row> rows = loadingTo1000();
    // The sign flip makes the largest settlement -20 mm. Half its magnitude is offered as 10, and
    // the typed 5 mm lead from -19 at the first step to -15 at the last.
    for (Row& r : rows) r.gauges[0] = -r.gauges[0];
    setRows(rows);
    openEditing();
    float offered = 0.0f;
    onDialog = [&](QDialog& d) {
        auto* dlg = qobject_cast<CXieZaiDialog*>(&d);
        if (!dlg) return IDCANCEL;
        // The offer has to be read before the next line overwrites the edit.
        offered = dlg->Edit(CXieZaiDialog::IDC_MAX_REBOUND)->text().toFloat();
        dlg->Edit(CXieZaiDialog::IDC_MAX_REBOUND)->setText(QStringLiteral("5"));
        dlg->accept();
        return IDOK;
    };
    view->OnCommand(V::ID_ADD_UNLOADING);
    EXPECT_NEAR(offered, 10.0f, 0.001);
    const auto& d = doc->m_WorkRecord.m_data;
    ASSERT_EQ(d.size(), 11u + 4 * 3 + 8);
    EXPECT_NEAR(d[11].gauge[0], -19.0f, 0.001);
    EXPECT_NEAR(d.back().gauge[0], -15.0f, 0.001);
}

TEST_F(UnloadTest, NoSettlementMeansNoRebound)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {500, {0}}, {1000, {0}}});
    openEditing();
    answerUnloading({});
    view->OnCommand(V::ID_ADD_UNLOADING);
    const auto& d = doc->m_WorkRecord.m_data;
    ASSERT_GT(d.size(), 3u);
    // The comparison is exact: a record without settlement must get plain zeros, not a small
    // remainder.
    for (size_t i = 3; i < d.size(); ++i) EXPECT_EQ(d[i].gauge[0], 0.0f);
}

TEST_F(UnloadTest, CustomUnloadingLoadsCountFromTheStepsPresent)
{
    setKind(0, {{0, 1}});
    // One unloading step (500 to 300) lies in the record already.
    setRows({{0, {0}}, {500, {2}}, {300, {1.5f}}, {600, {3}}});
    doc->m_dlgDataSet.m_nUnloadLevels = 3;
    doc->m_dlgDataSet.m_bCustomLoads = 1;
    // The step from 500 to 300 already uses up slot 0, so slot 1 gives the first new level. Of
    // three levels two are left, 400 with three readings and 0 with eight.
    doc->m_dlgDataSet.m_fCustomUnload[1] = 400;
    openEditing();
    answerUnloading({});
    view->OnCommand(V::ID_ADD_UNLOADING);
    const std::vector<float> c = controls();
    EXPECT_EQ(std::vector<float>(c.begin() + 4, c.end()),
              (std::vector<float>{400, 400, 400, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The cases share one document and one view, so everything a case changes has to be set again at
// the top of the next pass.
TEST_F(UnloadTest, RefusalsLeaveTheRecordAndTheUndoStackAlone)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* message;  // nullptr: stops silently
        // With 0 the command stops before its dialog opens. With 1 the dialog was shown and the
        // refusal or cancel came afterwards.
        int dialogs;
    };
    const Case cases[] = {
        {"unloading present",
         [this] { setRows({{0, {0}}, {500, {2}}, {300, {1.5f}}}); },
         "检测到已存在卸载数据，不能执行此操作！若您执行了其它操作，请将文件保存关闭后再打开,或删除已有的卸载数据，重新操作！", 0},
        {"manual record",
         [this] {
             doc->m_bOpened = false;
             doc->m_bAcquisition = true;
             doc->m_bManualTest = true;
             view->m_bCanAddUnload = false;
         },
         "手动记录时不能执行此操作！", 0},
        {"no level left",
         [this] {
             // The record ends in loading, so it is not refused for its unloading data. The one
             // step present uses up the single level allowed, and the command stops without a
             // message.
             setRows({{0, {0}}, {500, {2}}, {300, {1.5f}}, {600, {3}}});
             doc->m_dlgDataSet.m_nUnloadLevels = 1;
         },
         nullptr, 0},
        {"cancelled", [this] { onDialog = nullptr; }, nullptr, 1},
        {"custom load above the loading",
         [this] {
             doc->m_dlgDataSet.m_bCustomLoads = 1;
             doc->m_dlgDataSet.m_fCustomUnload[0] = 2000;
         },
         "您自定义卸载的首级卸载值大于当前数据加载的最大值，不能完成此操作，请补全加载级数据！", 1},
        {"no levels typed",
         [this] { answerUnloading({{CXieZaiDialog::IDC_LEVELS, QStringLiteral("0")}}); },
         "卸载分级必须大于0！", 1},
    };
    setKind(0, {{0, 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRows(loadingTo1000());
        doc->m_dlgDataSet.m_nUnloadLevels = 5;
        doc->m_dlgDataSet.m_bCustomLoads = 0;
        doc->m_dlgDataSet.m_fCustomUnload[0] = -1;
        // The view is opened once, after the first rows are in place, and later passes only
        // exchange the record under it.
        if (!view) openEditing();
        doc->m_bAcquisition = doc->m_bManualTest = false;
        answerUnloading({});
        prompt.shown.clear();
        dialogs = 0;
        c.prepare();
        // The comparison copy is taken after prepare(), which may replace the rows.
        const std::vector<float> before = controls();
        view->OnCommand(V::ID_ADD_UNLOADING);
        EXPECT_EQ(dialogs, c.dialogs);
        if (c.message) {
            EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(prompt.shown.empty());
        }
        EXPECT_EQ(controls(), before);
        EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
    }
}

// A record of one loading level that starts at its first reading gets its unloading data;
// custom loads above that level are still refused.
TEST_F(UnloadTest, ARecordOfOneLevelFromItsFirstReadingIsUnloaded)
{
    setKind(0, {{0, 1}});
    setRows({{500, {1}}, {500, {2}}, {500, {2.5f}}});
    doc->m_dlgDataSet.m_nUnloadLevels = 2;
    doc->m_dlgDataSet.m_bCustomLoads = 0;
    openEditing();
    answerUnloading({});
    view->OnCommand(V::ID_ADD_UNLOADING);
    ASSERT_EQ(dialogs, 1);
    EXPECT_TRUE(prompt.shown.empty()) << prompt.lastText().toStdString();
    std::vector<float> unloading;
    for (size_t i = 3; i < doc->m_WorkRecord.m_data.size(); ++i) unloading.push_back(doc->m_WorkRecord.m_data[i].control);
    ASSERT_FALSE(unloading.empty());
    // Two levels from 500 give 250 and then 0. The single loading level has to count although no
    // zero reading comes before it.
    EXPECT_EQ(unloading.front(), 250.0f);
    EXPECT_EQ(unloading.back(), 0.0f);

    doc->OnUndo();
    doc->m_dlgDataSet.m_bCustomLoads = 1;
    doc->m_dlgDataSet.m_fCustomUnload[0] = 600;
    // The first run cleared this flag. It is set again so that the command gets as far as the
    // check of the custom loads, where 600 is above the recorded 500.
    view->m_bCanAddUnload = true;
    view->OnCommand(V::ID_ADD_UNLOADING);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("您自定义卸载的首级卸载值大于当前数据加载的最大值，不能完成此操作，请补全加载级数据！"));
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 3u);
}

// The first reading of a level keeps its time and the later ones are set from it. In the 100
// level, 08:03 stays and the intervals of 5 and 10 minutes give 08:08 and 08:18. The unloading
// level uses 15 minutes, from 09:00 to 09:15.
TEST_F(UnloadTest, RetimingFollowsTheScheduleFromEachLevelsFirstTime)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}, -1, "08:00:00"}, {100, {1}, -1, "08:03:00"}, {100, {1}, -1, "08:09:00"},
             {100, {1}, -1, "08:11:00"}, {199.9f, {2}, -1, "08:20:00"}, {200, {2}, -1, "08:30:00"},
             {200, {2}, -1, "08:31:00"}, {50, {1}, -1, "09:00:00"}, {50, {1}, -1, "09:01:00"}});
    openEditing();
    view->OnCommand(V::ID_RETIME_READINGS);
    // 199.9 and 200.0 are two levels: the comparison is exact.
    const std::vector<QString> expected = {
        QStringLiteral("08:00:00"), QStringLiteral("08:03:00"), QStringLiteral("08:08:00"),
        QStringLiteral("08:18:00"), QStringLiteral("08:20:00"), QStringLiteral("08:30:00"),
        QStringLiteral("08:35:00"), QStringLiteral("09:00:00"), QStringLiteral("09:15:00")};
    EXPECT_EQ(times(), expected);
    // Reading 8 lies in grid row 10, below two header rows, so the table has been refreshed along
    // with the record.
    EXPECT_EQ(cell(detail(), 10, 1), QStringLiteral("09:15:00"));
    // Every time after a level's first is rewritten: one undo step brings them back.
    ASSERT_EQ(doc->m_undo.m_vecOrder.size(), 1u);
    doc->OnUndo();
    EXPECT_EQ(times()[2], QStringLiteral("08:09:00"));
}

// The readings added carry the measured-load factor the recorded ones carry.
TEST_F(UnloadTest, AddedReadingsCarryTheLoadFactor)
{
    setKind(0, {{0, 1}});
    setRows(loadingTo1000());
    doc->m_fLoadFactor = 1.05f;
    openEditing();
    answerUnloading({{CXieZaiDialog::IDC_MAX_REBOUND, QStringLiteral("5")}});
    view->OnCommand(V::ID_ADD_UNLOADING);
    ASSERT_EQ(dialogs, 1);
    const auto& d = doc->m_WorkRecord.m_data;
    ASSERT_GT(d.size(), 11u);
    // The control load stays without the factor: the first added level has a control of 800 and a
    // load of 840.
    for (size_t i = 11; i < d.size(); ++i) EXPECT_FLOAT_EQ(d[i].load, d[i].control * 1.05f) << i;
}
