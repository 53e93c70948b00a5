// Undo by kind: snapshots are taken only on a change, undone newest first across kinds,
// and withdrawn only by the call that pushed them.

#include "docfixture.h"
#include "test_undo_fakeview.h"

#include "document/cmdui.h"
#include "document/commandids.h"

namespace {

// Each test works on a document holding the five standard readings, with the fake view attached.
// The usual course is to push a snapshot with SaveUndo, change the live values directly, call
// OnUndo and compare. SaveUndo returns 0 when it pushed something and 1 when it did not. The
// newest snapshot is the last entry of m_vecOrder.
class UndoTest : public DocumentTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the document lives wholly inside
        // its lifetime.
        DocumentTest::SetUp();
        doc = std::make_unique<CVOK_QKIVDoc>();
        addReadings(*doc);
        doc->AttachView(&view);
    }
    void TearDown() override
    {
        // The document holds a pointer to view. Members are destroyed in reverse order of
        // declaration, which would end view before doc, so the document is released here while the
        // view still exists.
        doc.reset();
        DocumentTest::TearDown();
    }

    // This is a live reference into the record, not a snapshot. A test that needs the old readings
    // after a change has to copy them first.
    const RecordReadings& data() const { return doc->m_WorkRecord.m_data; }
    // A change of the readings, made through the record.
    void change(const std::function<void(std::vector<Data_Struct>&)>& edit)
    {
        // The edit works on a copy of all readings, which then replaces the whole set in one call,
        // so the record never sees a half-edited list.
        std::vector<Data_Struct> all = doc->m_WorkRecord.m_allData.vector();
        edit(all);
        doc->m_WorkRecord.ReplaceReadings(std::move(all));
    }
    // Kinds appear here as numbers, oldest first: 0 readings, 1 project information, 2 data
    // settings, 4 sensors, 8 view, 16 chart axes, 32 marks.
    const std::vector<int>& order() const { return doc->m_undo.m_vecOrder; }

    std::unique_ptr<CVOK_QKIVDoc> doc;
    FakeDocView view;
};

// A second SaveUndo with nothing changed must return 1 and leave the stack at one entry, or the
// user would have to undo several times to see any effect.
TEST_F(UndoTest, SnapshotIsTakenOnlyWhenTheReadingsDifferExactly)
{
    EXPECT_EQ(doc->SaveUndo(kUndoData), 0);
    EXPECT_EQ(doc->SaveUndo(kUndoData), 1);
    EXPECT_EQ(doc->m_undo.m_vecData.size(), 1u);

    // Corrections far below the old 0.01 tolerance, and the oil pressure, are real changes.
    struct Case { const char* what; std::function<void(Data_Struct&)> edit; };
    const Case cases[] = {
        {"gauge by 0.005", [](Data_Struct& r) { r.gauge[1] += 0.005f; }},
        {"load by 0.01", [](Data_Struct& r) { r.load += 0.01f; }},
        {"control by 0.001", [](Data_Struct& r) { r.control += 0.001f; }},
        {"pressure", [](Data_Struct& r) { r.pressure += 1.0f; }},
        {"time", [](Data_Struct& r) { r.time = QStringLiteral("10:05:01"); }},
    };
    // The count starts at the one snapshot pushed above. The edits to reading 2 pile up, and each
    // SaveUndo makes the edited state the new baseline, so each case is compared with the case
    // before it and adds exactly one entry.
    size_t expected = 1;
    for (const Case& c : cases) {
        doc->m_WorkRecord.ChangeReading(2, c.edit);
        EXPECT_FALSE(doc->IsDataUndoCurrent()) << c.what;
        EXPECT_EQ(doc->SaveUndo(kUndoData), 0) << c.what;
        EXPECT_EQ(doc->m_undo.m_vecData.size(), ++expected) << c.what;
    }
    // Here the remaining readings are all equal and only the count differs, which must also count
    // as a change.
    change([](std::vector<Data_Struct>& all) { all.pop_back(); });
    EXPECT_EQ(doc->SaveUndo(kUndoData), 0);
}

// With no snapshot to compare against, "current" has to be false; otherwise the first SaveUndo of
// a kind would be skipped and its first change could not be undone.
TEST_F(UndoTest, ComparisonsOfAnEmptyStackAreFalse)
{
    EXPECT_FALSE(doc->IsDataUndoCurrent());
    EXPECT_FALSE(doc->IsProjectInfoUndoCurrent());
    EXPECT_FALSE(doc->IsSetUndoCurrent());
    EXPECT_FALSE(doc->IsSensorUndoCurrent());
    EXPECT_FALSE(doc->IsViewUndoCurrent());
    EXPECT_FALSE(doc->IsGraphUndoCurrent());
    EXPECT_FALSE(doc->IsMarkUndoCurrent());
    for (int kind : {0, 1, 2, 4, 8, 16, 32}) EXPECT_EQ(doc->SaveUndo(kind), 0) << kind;
    // Kind 8 pushes two entries, a 0 for the readings and then the 8. It does so even though the 0
    // pushed at the start still matches the readings, because undoing a view takes its own pair
    // off the stack.
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 4, 0, 8, 16, 32}));
    for (int kind : {0, 1, 2, 4, 8, 16, 32}) EXPECT_EQ(doc->SaveUndo(kind), 1) << kind;
}

TEST_F(UndoTest, UndoOfADeletionRestoresTheReadingsAndGrowsTheTables)
{
    const std::vector<Data_Struct> before = data().vector();
    ASSERT_EQ(doc->SaveUndo(kUndoData), 0);
    // Readings 1, 2 and 3 are removed, so two of the five remain. The undo must grow the tables by
    // 5 - 2 = 3 rows, the first number in the ResizeTables call checked below.
    change([](std::vector<Data_Struct>& all) { all.erase(all.begin() + 1, all.begin() + 4); });
    doc->m_WorkRecord.RecalculateAll();

    doc->OnUndo();
    ASSERT_EQ(data().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(data()[i].control, before[i].control);
        EXPECT_EQ(data()[i].time, before[i].time);
        EXPECT_EQ(data()[i].gauge[1], before[i].gauge[1]);
    }
    // Both the order list and the kind's own stack must shrink together; a leftover in either
    // would pair later entries with the wrong snapshot.
    EXPECT_TRUE(order().empty());
    EXPECT_TRUE(doc->m_undo.m_vecData.empty());
    // Controls 0, 100, 100, 200, 200: two load changes.
    EXPECT_EQ(view.count(QStringLiteral("ResizeTables 3 2")), 1);
    EXPECT_EQ(view.chartRecord, &doc->m_WorkRecord);
    EXPECT_EQ(doc->m_WorkRecord.m_xtable.size(), before.size());
    EXPECT_TRUE(view.calls.indexOf(QStringLiteral("RepaintSummaryGrid"))
                < view.calls.indexOf(QStringLiteral("RepaintDetailGrid")));
}

// Five readings before and five after leave the row count alone, so only values need to be put
// back: gauge 0 of reading 3 goes from 9.0 to its earlier 0.75.
TEST_F(UndoTest, UndoOfAnEditThatKeepsTheCountDoesNotResizeTheTables)
{
    doc->SaveUndo(kUndoData);
    doc->m_WorkRecord.ChangeReading(3, [](Data_Struct& r) { r.gauge[0] = 9.0f; });
    doc->OnUndo();
    EXPECT_EQ(data()[3].gauge[0], 0.75f);
    EXPECT_FALSE(view.calls.join(' ').contains(QStringLiteral("ResizeTables")));
}

TEST_F(UndoTest, ViewUndoRestoresDirectionAndReadingsAndConsumesTwoEntries)
{
    doc->SaveUndo(kUndoGraph);
    // This change comes after the axis snapshot and is not part of the view snapshot, so the first
    // undo must leave it and the second must bring back 0.
    view.loadMax[0] = 500.0f;
    ASSERT_EQ(doc->SaveUndo(kUndoView), 0);
    EXPECT_EQ(order(), (std::vector<int>{16, 0, 8}));
    view.m_bCurveReversed = 1;
    // The sign flip goes with the reversed direction. Restoring one without the other would leave
    // the readings and the curve at odds, which is why a single undo takes both the 8 and the 0
    // beneath it.
    doc->m_WorkRecord.ChangeAllReadings([](Data_Struct& r) { r.gauge[0] = -r.gauge[0]; });

    doc->OnUndo();
    EXPECT_EQ(view.m_bCurveReversed, 0);
    EXPECT_EQ(data()[4].gauge[0], 1.0f);
    EXPECT_EQ(order(), (std::vector<int>{16}));
    EXPECT_TRUE(doc->m_undo.m_vecView.empty());
    // Counted before the second undo, since undoing the axes repaints this chart as well.
    EXPECT_EQ(view.count(QStringLiteral("RepaintChart 6")), 1);

    doc->OnUndo();   // the chart snapshot taken before them
    EXPECT_EQ(view.loadMax[0], 0.0f);
    EXPECT_TRUE(order().empty());
}

TEST_F(UndoTest, ViewSnapshotIsRetakenWhenOnlyTheReadingsChanged)
{
    doc->SaveUndo(kUndoView);
    doc->m_WorkRecord.ChangeReading(1, [](Data_Struct& r) { r.gauge[0] = 3.0f; });
    // The direction alone matches; the readings the snapshot would restore do not.
    EXPECT_EQ(doc->SaveUndo(kUndoView), 0);
    // The second pair is pushed whole, although the direction in the first 8 still matches, so
    // each 8 keeps a 0 directly below it.
    EXPECT_EQ(order(), (std::vector<int>{0, 8, 0, 8}));
}

TEST_F(UndoTest, ChartUndoRestoresTheSixChartsAxisMaxima)
{
    for (int c = 0; c < 7; ++c) {
        view.loadMax[size_t(c)] = 100.0f + c;
        view.settleMax[size_t(c)] = 10.0f + c;
    }
    doc->SaveUndo(kUndoGraph);
    EXPECT_EQ(doc->SaveUndo(kUndoGraph), 1);
    // Chart 5 holds 15.0 here. Floats near 15 lie about 0.000001 apart, so adding 0.0001 gives a
    // different value, and an exact comparison must notice it.
    view.settleMax[5] += 0.0001f;
    EXPECT_FALSE(doc->IsGraphUndoCurrent());
    // These values match neither the snapshot nor the defaults, so a maximum that the undo missed
    // shows up as 1 or 2. No snapshot is taken of them.
    for (int c = 0; c < 7; ++c) {
        view.loadMax[size_t(c)] = 1.0f;
        view.settleMax[size_t(c)] = 2.0f;
    }
    doc->OnUndo();
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(view.loadMax[size_t(c)], 100.0f + c);
        EXPECT_EQ(view.settleMax[size_t(c)], 10.0f + c);
    }
    // The seventh chart is not kept.
    EXPECT_EQ(view.loadMax[6], 1.0f);
    // All seven charts are repainted once, including the one whose maxima were left as they were.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(view.count(QStringLiteral("RepaintChart %1").arg(c)), 1);
}

TEST_F(UndoTest, MarkUndoKeepsTheRemainingMarksWithTheirTexts)
{
    view.marks.push_back({100.0f, 1.5f, QStringLiteral("起点")});
    // The snapshot holds the list with one mark. Undo puts that list back as a whole, so the
    // second mark disappears and the first keeps its position and text.
    doc->SaveUndo(kUndoMark);
    view.marks.push_back({200.0f, 2.5f, QStringLiteral("拐点")});
    doc->OnUndo();
    ASSERT_EQ(view.marks.size(), 1u);
    EXPECT_EQ(view.marks[0].load, 100.0f);
    EXPECT_EQ(view.marks[0].displacement, 1.5f);
    EXPECT_EQ(view.marks[0].text, QStringLiteral("起点"));
    EXPECT_EQ(view.count(QStringLiteral("RepaintChart 0")), 1);
}

TEST_F(UndoTest, KindsAreUndoneNewestFirst)
{
    CSensorSetDlg& g = doc->m_dlgSensorSet;
    CDataSetDlg& s = doc->m_dlgDataSet;
    doc->SaveUndo(kUndoSet);
    // The snapshot comes before the change, so it holds the old value 2. The same order, save and
    // then edit, is used for the other two kinds.
    s.m_nStableCount = 7;
    doc->SaveUndo(kUndoData);
    doc->m_WorkRecord.ChangeReading(0, [](Data_Struct& r) { r.gauge[0] = 4.0f; });
    doc->SaveUndo(kUndoSensor);
    g.m_fOverRange = 80.0f;
    ASSERT_EQ(order(), (std::vector<int>{2, 0, 4}));

    doc->OnUndo();
    EXPECT_EQ(g.m_fOverRange, 50.0f);
    // Undoing the sensor entry must not reach into the readings: the 4.0 set earlier stays until
    // its own entry is undone.
    EXPECT_EQ(data()[0].gauge[0], 4.0f);
    doc->OnUndo();
    EXPECT_EQ(data()[0].gauge[0], 0.0f);
    EXPECT_EQ(s.m_nStableCount, 7);
    doc->OnUndo();
    EXPECT_EQ(s.m_nStableCount, 2);
    EXPECT_TRUE(order().empty());

    // Nothing left: nothing happens and nothing is shown.
    view.calls.clear();
    doc->OnUndo();
    EXPECT_TRUE(view.calls.isEmpty());
    EXPECT_TRUE(m_prompt.shown.empty());
}

TEST_F(UndoTest, SensorUndoRestoresGaugesRecordFlagsAndShiftsTheTablesBack)
{
    CSensorSetDlg& g = doc->m_dlgSensorSet;
    doc->SaveUndo(kUndoSensor);
    // A threshold change far below the old 0.1 tolerance is a change.
    g.m_fOverRange = 50.05f;
    EXPECT_FALSE(doc->IsSensorUndoCurrent());
    g.m_bEnable[9] = TRUE;
    g.m_bSettlement[0] = false;
    g.m_nDirection[2] = 0;   // compared in every kind, since undo restores it
    // The gauge value goes from 0 to 0.5. Undo passes 0.5 as the old value and 0 as the new one,
    // so the net table shift is 0 - 0.5 = -0.5.
    g.m_fSensorValue[1] = 0.5f;
    // The record keeps its own copy of which gauges are in use. It is set here by hand to match
    // the dialog, and the undo has to reset both.
    doc->m_WorkRecord.m_inUse[9] = true;

    doc->OnUndo();
    EXPECT_EQ(g.m_fOverRange, 50.0f);
    EXPECT_EQ(g.m_bEnable[9], FALSE);
    EXPECT_TRUE(g.m_bSettlement[0]);
    EXPECT_EQ(g.m_nDirection[2], 1);
    EXPECT_EQ(g.m_fSensorValue[1], 0.0f);
    EXPECT_FALSE(doc->m_WorkRecord.m_inUse[9]);
    EXPECT_EQ(doc->m_WorkRecord.m_gaugeFlag[9], 'F');
    EXPECT_EQ(doc->m_WorkRecord.m_gaugeFlag[0], 'T');
    EXPECT_EQ(doc->m_WorkRecord.m_gaugeKind[0], '2');
    EXPECT_FLOAT_EQ(view.shift[1], -0.5f);
    EXPECT_EQ(doc->m_WorkRecord.m_head[11].mid(4, 2), QStringLiteral(" T"));
}

TEST_F(UndoTest, ProjectUndoRestoresKindRecordHeaderAndGauges)
{
    CInitSetDlg& p = doc->m_dlgInitSet;
    p.m_strTestType = CExp::KindNames()[CExp::kCompression];
    p.m_strProjectName = QStringLiteral("一号楼");
    for (int i = 0; i < 16; ++i) doc->m_WorkRecord.m_gaugeKind[i] = '2';
    // The record's header is brought into step with the dialog before the snapshot, so the state
    // to return to is consistent.
    doc->UpdateRecordHeader();
    doc->SaveUndo(kUndoProjectInfo);
    const int standardsOfKind0 = doc->m_dlgDataSet.m_nStandard;

    p.m_strProjectName = QStringLiteral("二号楼");
    p.m_nTestType = CExp::kUplift;
    p.m_strTestType = CExp::KindNames()[CExp::kUplift];
    p.m_fDesignCapacity = 1000.004f;
    // The gauge kinds and settlement flags are changed along with the test kind. They have no
    // sensor snapshot of their own here, so the project undo alone must bring them back.
    for (int i = 0; i < 16; ++i) {
        doc->m_WorkRecord.m_gaugeKind[i] = '3';
        doc->m_dlgSensorSet.m_bSettlement[i] = false;
    }
    doc->m_WorkRecord.m_testType = p.m_strTestType;
    doc->UpdateRecordHeader();

    doc->OnUndo();
    EXPECT_EQ(p.m_nTestType, CExp::kCompression);
    EXPECT_EQ(p.m_strProjectName, QStringLiteral("一号楼"));
    EXPECT_EQ(p.m_fDesignCapacity, 0.0f);
    EXPECT_EQ(doc->m_WorkRecord.m_testType, CExp::KindNames()[CExp::kCompression]);
    EXPECT_EQ(doc->m_WorkRecord.m_head[0], QStringLiteral("一号楼"));
    EXPECT_EQ(doc->m_FileRecord.m_head[0], QStringLiteral("一号楼"));
    EXPECT_EQ(doc->m_WorkRecord.m_gaugeKind[5], '2');
    EXPECT_TRUE(doc->m_dlgSensorSet.m_bSettlement[5]);
    EXPECT_EQ(doc->m_dlgDataSet.m_nStandard, standardsOfKind0);
    EXPECT_EQ(doc->m_nCurveFamily, 0);
    EXPECT_GE(view.count(QStringLiteral("ApplyTestKind")), 1);
}

TEST_F(UndoTest, ProjectUndoKeepsTheUnitItRestores)
{
    CInitSetDlg& p = doc->m_dlgInitSet;
    // A kN kind with the unit chosen as kPa: selecting the kind's standard would give kN.
    p.m_nLoadUnit = 1;
    p.m_nLoadUnitChoice = 0;
    doc->SaveUndo(kUndoProjectInfo);
    p.m_nTestType = CExp::kShallowPlate;
    p.m_strTestType = CExp::KindNames()[CExp::kShallowPlate];
    // Changed away from the saved 1, so the final check passes only if the undo writes the unit
    // back and the restored kind's default does not overwrite it.
    p.m_nLoadUnit = 0;
    doc->OnUndo();
    EXPECT_EQ(p.m_nTestType, CExp::kCompression);
    EXPECT_EQ(p.m_nLoadUnit, 1);
}

TEST_F(UndoTest, DataSettingsUndoRestoresConversionPressuresAndVariantButNotTheUnit)
{
    CDataSetDlg& s = doc->m_dlgDataSet;
    // This is a global, so it is given a known value first; what another test left in it must not
    // decide the result.
    g_nCommandVariant = 0;
    doc->SaveUndo(kUndoSet);
    const float slope = s.m_conversion.m_fOilSlope;
    const float pressure = data()[2].pressure;
    s.m_conversion.m_fOilSlope = slope + 0.25f;
    EXPECT_FALSE(doc->IsSetUndoCurrent());
    // Only a settings snapshot was pushed, so the readings have no entry of their own. The
    // pressures must come back as part of undoing the settings, together with the conversion they
    // depend on.
    doc->m_WorkRecord.ChangeAllReadings([](Data_Struct& r) { r.pressure = -1.0f; });
    s.m_nLoadInterval[4] = 20;
    s.m_bShowPressure = 0;
    g_nCommandVariant = 1;
    doc->m_dlgInitSet.m_nLoadUnit = 1;   // changed in the project information meanwhile

    doc->OnUndo();
    EXPECT_EQ(s.m_conversion.m_fOilSlope, slope);
    EXPECT_EQ(s.m_nLoadInterval[4], 15);
    EXPECT_EQ(s.m_bShowPressure, 1);
    EXPECT_EQ(g_nCommandVariant, 0);
    EXPECT_EQ(data()[2].pressure, pressure);
    EXPECT_EQ(doc->m_dlgInitSet.m_nLoadUnit, 1);
    EXPECT_GE(view.count(QStringLiteral("UpdateTableLayout")), 1);
}

// The unit takes part in the comparison although undoing the settings does not restore it. A
// changed unit therefore makes the next SaveUndo push a new snapshot.
TEST_F(UndoTest, SetSnapshotIsNotCurrentAfterTheUnitChanged)
{
    doc->SaveUndo(kUndoSet);
    EXPECT_TRUE(doc->IsSetUndoCurrent());
    doc->m_dlgInitSet.m_nLoadUnit = 1;
    EXPECT_FALSE(doc->IsSetUndoCurrent());
    EXPECT_EQ(doc->SaveUndo(kUndoSet), 0);
}

TEST_F(UndoTest, WithdrawTouchesOnlyTheCallersOwnSnapshot)
{
    CDataSetDlg& s = doc->m_dlgDataSet;
    doc->SaveUndo(kUndoSet);
    s.m_nHoldTime = 90;

    // Nothing pushed (the readings equal their newest snapshot): the settings stay.
    doc->SaveUndo(kUndoData);
    // The ticket remembers whether its own call pushed anything. Without that, withdrawing after a
    // skipped push would throw away an entry belonging to someone else.
    const CUndoTicket unchanged = doc->BeginUndo(kUndoData);
    EXPECT_FALSE(unchanged.pushed);
    doc->SaveUndo(kUndoSet);   // s changed: a second settings snapshot on top
    EXPECT_FALSE(doc->WithdrawUndo(unchanged));
    EXPECT_EQ(order(), (std::vector<int>{2, 0, 2}));

    // A snapshot that others followed stays too.
    doc->m_WorkRecord.ChangeReading(0, [](Data_Struct& r) { r.gauge[0] = 1.0f; });
    const CUndoTicket mine = doc->BeginUndo(kUndoData);
    ASSERT_TRUE(mine.pushed);
    // The mark entry lands on top of the caller's snapshot, giving 2, 0, 2, 0, 32. Withdrawing
    // from the middle is refused; once the undo has taken off the 32, the same ticket works.
    doc->SaveUndo(kUndoMark);
    EXPECT_FALSE(doc->WithdrawUndo(mine));
    EXPECT_EQ(order().size(), 5u);
    doc->OnUndo();
    EXPECT_TRUE(doc->WithdrawUndo(mine));
    EXPECT_EQ(order(), (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(s.m_nHoldTime, 90);
}

TEST_F(UndoTest, WithoutAViewUndoStillRestoresTheRecord)
{
    doc->AttachView(nullptr);
    doc->SaveUndo(kUndoData);
    change([](std::vector<Data_Struct>& all) { all.pop_back(); });
    // Four readings are left at this point, and the view entry brings its own readings snapshot of
    // those four. Undoing it therefore keeps the count at 4, and only the first entry leads back
    // to five.
    doc->SaveUndo(kUndoView);
    doc->SaveUndo(kUndoMark);
    doc->SaveUndo(kUndoGraph);
    for (int i = 0; i < 3; ++i) doc->OnUndo();
    EXPECT_EQ(data().size(), 4u);
    EXPECT_EQ(order().size(), 1u);
    doc->OnUndo();
    EXPECT_EQ(data().size(), 5u);
    EXPECT_TRUE(order().empty());
}

TEST_F(UndoTest, UndoIsEnabledWhileEntriesRemainAndRedoNever)
{
    CCmdUI undo(doccmd::ID_UNDO);
    EXPECT_TRUE(doc->OnUpdateCmdUI(&undo));
    EXPECT_FALSE(undo.m_bEnabled);
    doc->SaveUndo(kUndoData);
    // A new object is used because the first one already carries the disabled answer.
    CCmdUI undo2(doccmd::ID_UNDO);
    doc->OnUpdateCmdUI(&undo2);
    EXPECT_TRUE(undo2.m_bEnabled);

    CCmdUI redo(doccmd::ID_REDO);
    doc->OnUpdateCmdUI(&redo);
    EXPECT_FALSE(redo.m_bEnabled);
    // The redo command is accepted as handled but must do nothing, so the single entry stays on
    // the stack.
    EXPECT_TRUE(doc->OnCmdMsg(doccmd::ID_REDO));
    EXPECT_EQ(order().size(), 1u);
    EXPECT_TRUE(doc->OnCmdMsg(doccmd::ID_UNDO));
    EXPECT_TRUE(order().empty());
}

// While the run may store readings only the chart's own kinds (axes, marks) are taken and
// undone; the readings' and settings' kinds would put values back over the run's.
TEST_F(UndoTest, WhileTheRunMayStoreOnlyTheChartsOwnKindsAreTakenAndUndone)
{
    struct State { const char* what; bool started, restore, ended; bool live; };
    const State states[] = {
        {"running or paused", true, false, false, true},
        {"restored, not yet started", false, true, false, true},
        {"ended", true, false, true, false},
        {"not started", false, false, false, false},
    };
    for (const State& st : states) {
        SCOPED_TRACE(st.what);
        // The stack is emptied for each state, so a 1 from SaveUndo can only mean that the kind
        // was refused, not that an equal snapshot was already there.
        doc->m_undo = CUndoStack_Struct{};
        view.marks.clear();
        doc->m_bAcquisition = true;
        doc->m_bStarted = st.started;
        doc->m_bRestore = st.restore;
        doc->m_bTestEnded = st.ended;
        for (int kind : {int(kUndoData), int(kUndoView), int(kUndoSet), int(kUndoProjectInfo), int(kUndoSensor)})
            EXPECT_EQ(doc->SaveUndo(kind), st.live ? 1 : 0) << kind;
        view.marks.push_back({100.0f, 1.5f, QStringLiteral("起点")});
        EXPECT_EQ(doc->SaveUndo(kUndoMark), 0);
        view.marks.clear();
        // In the live states the mark is the only entry. In the others the five earlier kinds lie
        // beneath it, so CanUndo stays true after the mark is undone.
        EXPECT_TRUE(doc->CanUndo());
        doc->OnUndo();
        EXPECT_EQ(view.marks.size(), 1u);
        // What was taken before the run began is not offered while it may store.
        EXPECT_EQ(doc->CanUndo(), !st.live);
    }
}

} // namespace
