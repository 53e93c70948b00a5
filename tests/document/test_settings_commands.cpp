// The three settings commands: the document's own records run as the dialog, the snapshot
// each takes and withdraws, Cancel, the record and view updates, the change log and the
// enabling of the document's commands.

#include "docfixture.h"
#include "test_undo_fakeview.h"

#include "document/cmdui.h"
#include "document/commandids.h"
#include "platform/gbk.h"

namespace {

using Dialog = std::function<int(CVOK_QKIVDoc&)>;

// Runs a settings command end to end without a window: a test scripts the dialog's edits and
// answer, sends the command id to a real document, then looks at the settings, the undo order, the
// log and the calls the fake view received.
class SettingsCommandTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // This variant is a global, not a member of the document, so a value left by one test
        // would reach the next. It is cleared before the document is built and again after it is
        // gone.
        g_nCommandVariant = 0;
        doc = std::make_unique<CVOK_QKIVDoc>();
        addReadings(*doc);
        // All sixteen gauges start as '2', the value the tests of a changed test kind expect to
        // see replaced by '3' or brought back by undo.
        for (int i = 0; i < 16; ++i) doc->m_WorkRecord.m_gaugeKind[i] = '2';
        doc->m_dlgInitSet.m_strTestType = CExp::KindNames()[CExp::kCompression];
        doc->AttachView(&view);
    }
    void TearDown() override
    {
        // The runner is static and its lambda holds this fixture's pointer, so it has to go before
        // the fixture does.
        CVOK_QKIVDoc::SetSettingsDialogRunner(nullptr);
        // The document is released here while the attached view still exists. Left to the members'
        // own destruction, the view, declared after the document, would go first.
        doc.reset();
        g_nCommandVariant = 0;
        DocumentTest::TearDown();
    }

    // The dialog of every settings command: opens the record as the real dialog does, lets
    // `edit` change it and returns its answer.
    void script(Dialog edit)
    {
        // Installing a script replaces the one before it, and it stays for every later run until
        // replaced. The edit is captured by value, so a temporary lambda passed to script() may
        // end with the call.
        CVOK_QKIVDoc::SetSettingsDialogRunner([this, edit](CVOK_QKIVDoc& d, int id) {
            shownIds.push_back(id);
            if (id == doccmd::ID_INIT_SETTINGS) d.m_dlgInitSet.PrepareForOpen();
            return edit(d);
        });
    }

    // A failed assertion leaves this helper, not the calling test, so the test goes on to its own
    // expectations.
    void run(int id) { ASSERT_TRUE(doc->OnCmdMsg(id)); }

    // Reads the log of the file record, the copy into which the commands write their entries; the
    // stored bytes are GBK and are decoded for comparison with the expected texts.
    QStringList logTexts() const
    {
        QStringList out;
        for (const Log_Struct& e : doc->m_FileRecord.m_log) out << gbk::decode(e.text);
        return out;
    }

    // The kinds of the snapshots on the undo stack, the newest at the back. It is a reference to
    // the live vector, so a test that compares before and after has to take a copy first.
    std::vector<int>& order() { return doc->m_undo.m_vecOrder; }

    std::unique_ptr<CVOK_QKIVDoc> doc;
    FakeDocView view;
    std::vector<int> shownIds;
};

// One row per settings command, so the rules shared by all three (withdraw, keep, cancel) are
// checked in the same loops.
struct CommandCase {
    const char* name;
    int id;
    int kind;
    Dialog change;   // a real change; the command's undo must take it back
    // Tells a changed setting from the value the fixture's document starts with, so the literals
    // 20, 1 and 50 in the table must follow the defaults if those are altered.
    std::function<bool(const CVOK_QKIVDoc&)> changed;
};

// The changes are small on purpose of the check: 0.001 on a length of 20 or 0.05 on a threshold of
// 50 must already count as a real change and keep the snapshot.
const CommandCase kCommands[] = {
    {"project", doccmd::ID_INIT_SETTINGS, kUndoProjectInfo,
     [](CVOK_QKIVDoc& d) { d.m_dlgInitSet.m_fPileLength += 0.001f; return int(IDOK); },
     [](const CVOK_QKIVDoc& d) { return d.m_dlgInitSet.m_fPileLength != 20.0f; }},
    {"scheme", doccmd::ID_DATA_SETTINGS, kUndoSet,
     [](CVOK_QKIVDoc& d) { d.m_dlgDataSet.m_conversion.m_fOilOffset = 2.0f; return int(IDOK); },
     [](const CVOK_QKIVDoc& d) { return d.m_dlgDataSet.m_conversion.m_fOilOffset != 1.0f; }},
    {"gauges", doccmd::ID_SENSOR_SETTINGS, kUndoSensor,
     [](CVOK_QKIVDoc& d) { d.m_dlgSensorSet.m_fOverRange = 50.05f; return int(IDOK); },
     [](const CVOK_QKIVDoc& d) { return d.m_dlgSensorSet.m_fOverRange != 50.0f; }},
};

// An older snapshot of another kind lies on the stack when the command runs. The command has to
// take back its own snapshot and must not pop that one, which a plain removal of the last entry
// would do if nothing had been pushed.
TEST_F(SettingsCommandTest, OkWithoutChangeWithdrawsOnlyTheCommandsOwnSnapshot)
{
    for (const CommandCase& c : kCommands) {
        script([](CVOK_QKIVDoc&) { return int(IDOK); });
        doc->SaveUndo(kUndoData);
        doc->m_WorkRecord.m_data.edit()[1].gauge[0] += 1.0f;   // readings differ: next data snapshot pushes
        const std::vector<int> before = order();
        shownIds.clear();
        run(c.id);
        EXPECT_EQ(shownIds, std::vector<int>{c.id}) << c.name;
        EXPECT_EQ(order(), before) << c.name;
        EXPECT_FALSE(doc->IsModified()) << c.name;
    }
    // Each pass pushed one data snapshot, as the readings had moved since the pass before; the
    // three commands added nothing to them.
    EXPECT_EQ(order().size(), 3u);
}

TEST_F(SettingsCommandTest, OkWithARealChangeKeepsTheSnapshotAndMarksTheDocument)
{
    for (const CommandCase& c : kCommands) {
        // Clears the mark left by the pass before, so that the check below speaks of this command
        // alone.
        doc->SetModifiedFlag(false);
        script(c.change);
        run(c.id);
        ASSERT_FALSE(order().empty()) << c.name;
        EXPECT_EQ(order().back(), c.kind) << c.name;
        EXPECT_TRUE(doc->IsModified()) << c.name;
        EXPECT_TRUE(c.changed(*doc)) << c.name;
        // One undo must be enough: it takes the setting back and uses up the snapshot, which
        // leaves the stack empty for the next row.
        doc->OnUndo();
        EXPECT_FALSE(c.changed(*doc)) << c.name;
        EXPECT_TRUE(order().empty()) << c.name;
    }
}

TEST_F(SettingsCommandTest, CancelPutsEverythingBackAndLeavesNoSnapshot)
{
    for (const CommandCase& c : kCommands) {
        // With and without an older snapshot equal to the settings (then nothing is pushed).
        for (bool older : {false, true}) {
            // Starts each combination with an empty stack, so the expected order is either nothing
            // or the one older snapshot.
            doc->m_undo = CUndoStack_Struct{};
            if (older) doc->SaveUndo(c.kind);
            const std::vector<int> before = order();
            script([&c](CVOK_QKIVDoc& d) {
                // The edit's own IDOK is dropped and IDCANCEL returned, so the settings are really
                // altered by the time the command learns of the Cancel. Restoring them must work
                // even when the command pushed no snapshot of its own.
                c.change(d);
                return int(IDCANCEL);
            });
            run(c.id);
            EXPECT_FALSE(c.changed(*doc)) << c.name << older;
            EXPECT_EQ(order(), before) << c.name << older;
            EXPECT_FALSE(doc->IsModified()) << c.name << older;
        }
    }
}

// No script is installed here, so the commands meet an empty runner. They still count as handled,
// which run() asserts, but act as if the user had cancelled.
TEST_F(SettingsCommandTest, WithoutAnInstalledDialogEveryCommandIsCancelled)
{
    const float load = doc->m_dlgDataSet.m_fMaxLoad;
    for (const CommandCase& c : kCommands) run(c.id);
    EXPECT_TRUE(order().empty());
    EXPECT_EQ(doc->m_dlgDataSet.m_fMaxLoad, load);
}

// ---------------------------------------------------------------- project information

TEST_F(SettingsCommandTest, ProjectUnitChangeAloneKeepsTheUnitWithoutSnapshot)
{
    // The load unit marks the document as modified but is not a change worth a snapshot: the
    // command keeps the new unit and withdraws what it pushed, so there is nothing for undo to
    // take back.
    script([](CVOK_QKIVDoc& d) {
        d.m_dlgInitSet.m_nLoadUnit = 1;
        return int(IDOK);
    });
    run(doccmd::ID_INIT_SETTINGS);
    EXPECT_EQ(doc->m_dlgInitSet.m_nLoadUnit, 1);
    EXPECT_TRUE(order().empty());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(SettingsCommandTest, ProjectKindChangeSetsTheGaugesAndSelectsTheFirstStandard)
{
    // Any index but 0 would do: it makes the return to the first standard visible after the change
    // of kind.
    doc->m_dlgDataSet.m_nStandard = 2;
    script([](CVOK_QKIVDoc& d) {
        d.m_dlgInitSet.OnTestTypeChanged(CExp::kUplift);
        return int(IDOK);
    });
    run(doccmd::ID_INIT_SETTINGS);
    // A gauge's direction is held twice, as a character in the record and as a flag in the gauge
    // settings. Both must move together: '3' goes with false, '2' with true.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(doc->m_WorkRecord.m_gaugeKind[i], '3') << i;
        EXPECT_FALSE(doc->m_dlgSensorSet.m_bSettlement[i]) << i;
    }
    EXPECT_EQ(doc->m_dlgDataSet.m_nStandard, 0);
    EXPECT_EQ(doc->m_nCurveFamily, 1);
    const QString name = CExp::KindNames()[CExp::kUplift];
    EXPECT_EQ(doc->m_WorkRecord.m_testType, name);
    EXPECT_TRUE(doc->m_WorkRecord.m_head[12].startsWith(name));
    EXPECT_TRUE(doc->m_FileRecord.m_head[12].startsWith(name));
    // The part after the first run of five spaces lists the gauges' kinds, two characters for each
    // of the sixteen channels, so the header has to be rebuilt after the gauges are set and not
    // before.
    EXPECT_EQ(doc->m_WorkRecord.m_head[11].section(QStringLiteral("     "), 1), QStringLiteral(" 3").repeated(16));
    EXPECT_GE(view.count(QStringLiteral("UpdateTableLayout")), 1);
    // The scroll bars are reset as the last call on the view, after the table layout has been
    // updated.
    EXPECT_EQ(view.calls.last(), QStringLiteral("ResetDetailScrollBars"));

    // Undo brings the kind, its gauges, its standard and the record's kind text back.
    doc->OnUndo();
    EXPECT_EQ(doc->m_dlgInitSet.m_nTestType, CExp::kCompression);
    EXPECT_EQ(doc->m_WorkRecord.m_gaugeKind[7], '2');
    EXPECT_TRUE(doc->m_dlgSensorSet.m_bSettlement[7]);
    EXPECT_EQ(doc->m_WorkRecord.m_testType, CExp::KindNames()[CExp::kCompression]);
    EXPECT_EQ(doc->m_nCurveFamily, 0);
}

TEST_F(SettingsCommandTest, ProjectChangeToSelfBalancedKeepsEveryGauge)
{
    // Gauge 3 is made to differ from the rest, in the record and in the settings alike. A change
    // to this kind must leave the mixture as it is, where the change to uplift sets all gauges to
    // one value.
    doc->m_WorkRecord.m_gaugeKind[3] = '3';
    doc->m_dlgSensorSet.m_bSettlement[3] = false;
    script([](CVOK_QKIVDoc& d) {
        d.m_dlgInitSet.OnTestTypeChanged(CExp::kSelfBalanced);
        return int(IDOK);
    });
    run(doccmd::ID_INIT_SETTINGS);
    EXPECT_EQ(doc->m_dlgInitSet.m_nTestType, CExp::kSelfBalanced);
    EXPECT_EQ(doc->m_WorkRecord.m_gaugeKind[3], '3');
    EXPECT_EQ(doc->m_WorkRecord.m_gaugeKind[4], '2');
    EXPECT_FALSE(doc->m_dlgSensorSet.m_bSettlement[3]);
    EXPECT_TRUE(doc->m_dlgSensorSet.m_bSettlement[4]);
}

TEST_F(SettingsCommandTest, ProjectChangesAreLoggedIntoTheFileImageWhileStarted)
{
    // The log is written while a test is started; the second half of this test clears the flag and
    // expects no further entry.
    doc->m_bStarted = true;
    script([](CVOK_QKIVDoc& d) {
        d.m_dlgInitSet.m_strProjectName = QStringLiteral("新工程");
        d.m_dlgInitSet.OnTestTypeChanged(CExp::kAnchor);
        d.m_dlgInitSet.m_fPileDiameter = 800.0f;
        return int(IDOK);
    });
    run(doccmd::ID_INIT_SETTINGS);
    // The changed kind is logged twice: once among the text fields, where both values are 0, and
    // once as a number, here from 0 to 2. The order of the entries is part of what is checked.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("工程名称"), QStringLiteral("实验类型"),
                                       QStringLiteral("桩径"), QStringLiteral("实验类型")}));
    const std::vector<Log_Struct>& log = doc->m_FileRecord.m_log;
    EXPECT_EQ(log[1].oldValue, 0.0f);
    EXPECT_EQ(log[1].newValue, 0.0f);
    EXPECT_EQ(log[2].oldValue, 300.0f);
    EXPECT_EQ(log[2].newValue, 800.0f);
    EXPECT_EQ(log[3].oldValue, 0.0f);
    EXPECT_EQ(log[3].newValue, 2.0f);
    for (const Log_Struct& e : log) EXPECT_EQ(e.kind, 1);
    // The entries go into the file copy alone; the working copy's log stays empty.
    EXPECT_TRUE(doc->m_WorkRecord.m_log.empty());

    // A test opened from a file is not started: nothing is logged.
    doc->m_bStarted = false;
    script([](CVOK_QKIVDoc& d) {
        d.m_dlgInitSet.m_strPileNo = QStringLiteral("7");
        return int(IDOK);
    });
    run(doccmd::ID_INIT_SETTINGS);
    // The reference still names the same log, so four entries here mean that the changed pile
    // number added none.
    EXPECT_EQ(log.size(), 4u);
}

// ---------------------------------------------------------------- loading scheme

TEST_F(SettingsCommandTest, SchemeCancelRestoresSwitchesVariantConversionAndPressures)
{
    // Kept from before the command, as the script overwrites the pressure of every reading and
    // Cancel has to bring back the record as well as the settings.
    const float pressure = doc->m_WorkRecord.m_data[3].pressure;
    script([](CVOK_QKIVDoc& d) {
        CDataSetDlg& s = d.m_dlgDataSet;
        // What the dialog applies while open, and what its conversion button does.
        s.m_bPressureShieldOn = 1;
        s.m_bShowTime = 0;
        s.m_bShowPressure = 0;
        s.m_nCommandVariant = 1;
        // The variant lives in the settings and in the global, and the script alters both as the
        // open dialog does. Restoring the settings alone would leave the global at 1.
        g_nCommandVariant = 1;
        s.m_conversion.m_bOilEquation = false;
        s.m_conversion.m_fOilSlope = 3.0f;
        for (Data_Struct& r : d.m_WorkRecord.m_data.edit()) r.pressure = -1.0f;
        s.m_fMaxLoad = 5000.0f;
        return int(IDCANCEL);
    });
    run(doccmd::ID_DATA_SETTINGS);
    const CDataSetDlg& s = doc->m_dlgDataSet;
    EXPECT_EQ(s.m_bPressureShieldOn, 0);
    EXPECT_EQ(s.m_bShowTime, 1);
    EXPECT_EQ(s.m_bShowPressure, 1);
    EXPECT_EQ(s.m_nCommandVariant, 0);
    EXPECT_EQ(g_nCommandVariant, 0);
    EXPECT_TRUE(s.m_conversion.m_bOilEquation);
    EXPECT_EQ(s.m_conversion.m_fOilSlope, 1.0f);
    EXPECT_EQ(s.m_fMaxLoad, 1000.0f);
    EXPECT_EQ(doc->m_WorkRecord.m_data[3].pressure, pressure);
}

TEST_F(SettingsCommandTest, SchemeOkTakesTheRunCopiesAndLogsIntervalsPairwise)
{
    doc->m_bStarted = true;
    script([](CVOK_QKIVDoc& d) {
        CDataSetDlg& s = d.m_dlgDataSet;
        s.m_nAdHigh = 4000;
        s.m_nAdLow = 400;
        s.m_fPressureCoef = 0.08f;
        s.m_nLoadInterval[2] = 20;
        s.m_nUnloadInterval[2] = 25;
        s.m_nUnloadInterval[8] = 60;
        s.m_bHoldTimeOn = 1;
        return int(IDOK);
    });
    run(doccmd::ID_DATA_SETTINGS);
    // The document keeps its own copies of the two limits and the coefficient for the run; OK must
    // pass the new values on to them, or settings and run would disagree.
    EXPECT_EQ(doc->m_nAdHigh, 4000);
    EXPECT_EQ(doc->m_nAdLow, 400);
    EXPECT_EQ(doc->m_fRunPressureCoef, 0.08f);
    // Intervals are logged by index, loading before unloading: index 2 gives one entry of each,
    // index 8 one for unloading. The two limits changed as well but leave no entry.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("压力传感器系数"), QStringLiteral("开放维荷时间"),
                                       QStringLiteral("加载定时"), QStringLiteral("卸载定时"),
                                       QStringLiteral("卸载定时")}));
    const std::vector<Log_Struct>& log = doc->m_FileRecord.m_log;
    EXPECT_EQ(log[0].oldValue, 0.0702568f);
    EXPECT_EQ(log[0].newValue, 0.08f);
    EXPECT_EQ(log[2].oldValue, 15.0f);
    EXPECT_EQ(log[2].newValue, 20.0f);
    EXPECT_EQ(log[4].newValue, 60.0f);
    // The header follows the new scheme.
    EXPECT_TRUE(doc->m_WorkRecord.m_head[12].endsWith(QStringLiteral("     0.08")));
    EXPECT_TRUE(doc->m_WorkRecord.m_head[13].endsWith(QStringLiteral("01")));
}

// Covers the way from the settings into the custom standard. The speed flag picks one of two
// integer blocks, and OK must write the one that belongs to it.
TEST_F(SettingsCommandTest, SchemeOkWritesTheCustomStandardIntoTheBlockOfItsSpeed)
{
    for (int fast : {0, 1}) {
        const int kind = doc->m_dlgInitSet.m_nTestType;
        // The custom entry is the last in the list of its kind, which the assertion after the
        // selection confirms.
        const int custom = int(doc->m_vecExp[size_t(kind)].m_vecStandards.size()) - 1;
        doc->SelectStandard(kind, custom);
        ASSERT_TRUE(doc->m_dlgDataSet.m_bCustomStandard);
        script([fast](CVOK_QKIVDoc& d) {
            CDataSetDlg& s = d.m_dlgDataSet;
            s.m_bFastLoad = fast;
            for (int i = 0; i < 9; ++i) {
                // Adding the speed flag gives the two passes different numbers, so a value written
                // into the wrong block would be noticed. The slow pass stores 11 to 19 for
                // loading, the fast one 12 to 20.
                s.m_nLoadInterval[i] = 11 + i + fast;
                s.m_nUnloadInterval[i] = 21 + i + fast;
            }
            s.m_fStableSettle = 0.05f;
            s.m_nStableCount = 3 + fast;
            s.m_nStablePeriod = 45;
            s.m_nUnloadTime = 50;
            s.m_nLastUnloadTime = 120;
            s.m_nHoldTime = 70 + fast;
            return int(IDOK);
        });
        run(doccmd::ID_DATA_SETTINGS);
        const CExpGuiFan& entry = doc->m_vecExp[size_t(kind)].m_vecStandards[size_t(custom)];
        // Places 0 to 8 hold the loading intervals and 9 to 17 the unloading ones, so the ends are
        // checked: 11 + 8 = 19 at place 8 and 21 + 8 = 29 at place 17 for the slow block. Places
        // 19 to 23 hold the count, the period and the three times.
        const int* block = fast ? entry.m_nFast : entry.m_nSlow;
        EXPECT_EQ(block[0], 11 + fast) << fast;
        EXPECT_EQ(block[8], 19 + fast) << fast;
        EXPECT_EQ(block[9], 21 + fast) << fast;
        EXPECT_EQ(block[17], 29 + fast) << fast;
        EXPECT_EQ(block[19], 3 + fast) << fast;
        EXPECT_EQ(block[20], 45) << fast;
        EXPECT_EQ(block[21], 50) << fast;
        EXPECT_EQ(block[22], 120) << fast;
        EXPECT_EQ(block[23], 70 + fast) << fast;

        // Selecting the standard again reproduces the values of the block it reads.
        if (fast) continue;
        CDataSetDlg& s = doc->m_dlgDataSet;
        // The three fields are spoiled first, so only a fresh read of the block can give back 14
        // (11 + 3), 70 and 0.05.
        s.m_nLoadInterval[3] = 99;
        s.m_nHoldTime = 1;
        s.m_fStableSettle = 1.0f;
        doc->SelectStandard(kind, custom);
        EXPECT_EQ(s.m_nLoadInterval[3], 14);
        EXPECT_EQ(s.m_nHoldTime, 70);
        EXPECT_EQ(s.m_fStableSettle, 0.05f);
    }
}

// ---------------------------------------------------------------- gauges

TEST_F(SettingsCommandTest, NewlyUsedGaugeTakesTheMeanOfItsSources)
{
    // A copy of the readings, since the command writes the new gauge's values into the record
    // itself.
    const std::vector<Data_Struct> before = doc->m_WorkRecord.m_data.vector();
    script([](CVOK_QKIVDoc& d) {
        CSensorSetDlg& g = d.m_dlgSensorSet;
        // Gauge 8 is to be filled from gauges 0 and 1, gauge 9 is switched on with nothing to fill
        // it from. The two show that being in use and having data are separate states.
        g.m_bEnable[8] = TRUE;          // two sources
        g.m_bSource[8][0] = true;
        g.m_bSource[8][1] = true;
        g.m_bEnable[9] = TRUE;          // no source
        return int(IDOK);
    });
    run(doccmd::ID_SENSOR_SETTINGS);
    const CTestRecord& r = doc->m_WorkRecord;
    for (size_t k = 0; k < r.m_data.size(); ++k) {
        const float sum = before[k].gauge[0] + before[k].gauge[1];
        // The mean is taken reading by reading: gauges at 1.0 and 2.0 would give 1.5. Gauge 9,
        // without sources, keeps what each reading already held.
        EXPECT_EQ(r.m_data[k].gauge[8], float(sum * 1.0 / 2.0)) << k;
        EXPECT_EQ(r.m_data[k].gauge[9], before[k].gauge[9]) << k;
    }
    EXPECT_TRUE(r.m_hasData[8]);
    EXPECT_TRUE(doc->m_dlgSensorSet.m_bHasData[8]);
    // The choice of sources is used up by the command. If it stayed set, a later OK could fill the
    // gauge again.
    EXPECT_FALSE(doc->m_dlgSensorSet.m_bSource[8][0]);
    EXPECT_FALSE(r.m_hasData[9]);
    EXPECT_TRUE(r.m_inUse[9]);
    EXPECT_EQ(r.m_gaugeFlag[9], 'T');
    EXPECT_EQ(r.m_gaugeFlag[10], 'F');
    EXPECT_TRUE(doc->m_bRunGaugeInUse[9]);
    EXPECT_TRUE(doc->IsModified());
    const QStringList expected{QStringLiteral("FillGaugeList"), QStringLiteral("OnSelchangeGauge"),
                               QStringLiteral("UpdateTableLayout"), QStringLiteral("ApplyTestKind"),
                               QStringLiteral("ApplyGaugeCorrections")};
    // The first five view calls are compared in order; what follows them is left open.
    EXPECT_EQ(view.calls.mid(0, 5), expected);

    // Undo takes the gauge out of use and out of the available channels again.
    doc->OnUndo();
    EXPECT_FALSE(doc->m_WorkRecord.m_inUse[9]);
    EXPECT_FALSE(doc->m_bRunGaugeInUse[9]);
    EXPECT_TRUE(doc->m_bRunGaugeInUse[7]);
}

TEST_F(SettingsCommandTest, GaugeWithSourcesButNoReadingsOnlyGetsItsDataFlags)
{
    // With no readings there is nothing to average, but the gauge must still be flagged as having
    // data in both the record and the settings, and no reading may be made up for it.
    doc->m_WorkRecord.m_data.clear();
    script([](CVOK_QKIVDoc& d) {
        d.m_dlgSensorSet.m_bEnable[12] = TRUE;
        d.m_dlgSensorSet.m_bSource[12][3] = true;
        return int(IDOK);
    });
    run(doccmd::ID_SENSOR_SETTINGS);
    EXPECT_TRUE(doc->m_WorkRecord.m_hasData[12]);
    EXPECT_TRUE(doc->m_dlgSensorSet.m_bHasData[12]);
    EXPECT_TRUE(doc->m_WorkRecord.m_data.empty());
}

TEST_F(SettingsCommandTest, GaugeValueAndThresholdChangesAreLoggedAndShiftTheTables)
{
    doc->m_bStarted = true;
    script([](CVOK_QKIVDoc& d) {
        CSensorSetDlg& g = d.m_dlgSensorSet;
        g.m_fSensorValue[0] = 0.5f;
        g.m_fSensorValue[15] = -1.0f;
        g.m_fOverRange = 60.0f;
        return int(IDOK);
    });
    run(doccmd::ID_SENSOR_SETTINGS);
    // The first and the last channel are changed to check both ends of the loop; a correction
    // entry carries its channel number in front of the text.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("0号:位移值修订"), QStringLiteral("15号:位移值修订"),
                                       QStringLiteral("传感器超值阀")}));
    EXPECT_EQ(doc->m_FileRecord.m_log[2].oldValue, 50.0f);
    EXPECT_EQ(doc->m_FileRecord.m_log[2].newValue, 60.0f);
    EXPECT_FLOAT_EQ(view.shift[0], 0.5f);
    EXPECT_FLOAT_EQ(view.shift[15], -1.0f);

    // Undo shifts them back.
    doc->OnUndo();
    // Undo has to move the view's tables as well as the setting: a shift left at 0.5 would show
    // displacements that no longer match the correction of 0.
    EXPECT_FLOAT_EQ(view.shift[0], 0.0f);
    EXPECT_EQ(doc->m_dlgSensorSet.m_fOverRange, 50.0f);
}

TEST_F(SettingsCommandTest, GaugeCancelLeavesTheTablesUnshifted)
{
    // An equal snapshot is already there, so the command pushes none. Cancel must still restore
    // the settings and leave this older one in place.
    doc->SaveUndo(kUndoSensor);
    script([](CVOK_QKIVDoc& d) {
        d.m_dlgSensorSet.m_fSensorValue[2] = 2.0f;
        d.m_dlgSensorSet.m_bEnable[0] = FALSE;
        return int(IDCANCEL);
    });
    run(doccmd::ID_SENSOR_SETTINGS);
    EXPECT_EQ(doc->m_dlgSensorSet.m_fSensorValue[2], 0.0f);
    EXPECT_EQ(doc->m_dlgSensorSet.m_bEnable[0], TRUE);
    EXPECT_FLOAT_EQ(view.shift[2], 0.0f);
    EXPECT_EQ(order(), std::vector<int>{kUndoSensor});
}

TEST_F(SettingsCommandTest, ManualTestOffersTheGeneratedGaugesOnly)
{
    doc->m_bAcquisition = true;
    doc->m_bManualTest = true;
    // These three flags together limit the choice to the generated gauges; the second run below
    // clears this one and gets all channels offered.
    doc->m_nGenerationStarted = 1;
    for (int i = 0; i < 16; ++i) doc->m_bGenerateGauge[i] = i < 3;
    bool present[16] = {};
    BOOL enable[16] = {};
    script([&](CVOK_QKIVDoc& d) {
        for (int i = 0; i < 16; ++i) {
            // The flags are copied while the dialog is open, because the Cancel that follows may
            // put the earlier ones back.
            present[i] = d.m_dlgSensorSet.m_bPresent[i];
            enable[i] = d.m_dlgSensorSet.m_bEnable[i];
        }
        return int(IDCANCEL);
    });
    run(doccmd::ID_SENSOR_SETTINGS);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(present[i], i < 3) << i;
        EXPECT_EQ(enable[i] != 0, i < 3) << i;
    }

    // Before the generation starts every channel is offered; availability gives the use.
    doc->m_nGenerationStarted = 0;
    // The same script is still installed and refills both arrays. Now all sixteen channels are
    // present, but use is switched on for the first eight, those available in the fixture's
    // document.
    run(doccmd::ID_SENSOR_SETTINGS);
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(present[i]) << i;
        EXPECT_EQ(enable[i] != 0, i < 8) << i;
    }
}

// ---------------------------------------------------------------- enabling

TEST_F(SettingsCommandTest, SettingsCommandsNeedUserLevelOne)
{
    const int ids[] = {doccmd::ID_INIT_SETTINGS, doccmd::ID_DATA_SETTINGS, doccmd::ID_SENSOR_SETTINGS,
                       doccmd::ID_PASSWORD_CHANGE};
    for (int level : {0, 1, 2}) {
        // Level 0 must find the commands claimed but disabled; levels 1 and 2 find them enabled. A
        // claimed command stays the document's even when it is greyed.
        m_app.m_nUserLevel = level;
        for (int id : ids) {
            CCmdUI ui(id);
            EXPECT_TRUE(doc->OnUpdateCmdUI(&ui));
            EXPECT_EQ(ui.m_bEnabled, level >= 1) << id << " " << level;
        }
    }
}

TEST_F(SettingsCommandTest, DataEditingIsDisabledOnlyWhileAnAcquisitionRuns)
{
    const int ids[] = {32828, 32988, 32819, 32945, 32989, 32943, 32947, 32820, 32823, 32822, 32953};
    // The last field is the state expected of command 32822, which follows one rule more than the
    // others: it is also disabled for a self-balanced test, even with no acquisition running.
    struct Case { bool acquisition, started; int kind; bool enabled, invertEnabled; };
    const Case cases[] = {
        {false, false, 0, true, true},
        {true, false, 0, true, true},
        {false, true, 0, true, true},
        {true, true, 0, false, false},
        {false, false, CExp::kSelfBalanced, true, false},
    };
    for (const Case& c : cases) {
        doc->m_bAcquisition = c.acquisition;
        doc->m_bStarted = c.started;
        doc->m_dlgInitSet.m_nTestType = c.kind;
        for (int id : ids) {
            CCmdUI ui(id);
            // Starting from the opposite state catches a handler that claims the command but
            // leaves the state untouched.
            ui.m_bEnabled = !c.enabled;   // each handler sets the state itself
            EXPECT_TRUE(doc->OnUpdateCmdUI(&ui)) << id;
            EXPECT_EQ(ui.m_bEnabled, id == 32822 ? c.invertEnabled : c.enabled) << id;
        }
    }
    // An id the document has no handler for must come back false from both calls, so that it is
    // not taken for handled.
    CCmdUI other(57603);
    EXPECT_FALSE(doc->OnUpdateCmdUI(&other));
    EXPECT_FALSE(doc->OnCmdMsg(57603));
}

} // namespace

TEST_F(SettingsCommandTest, MeasuredLoadFactorRescalesTheLoadsOnceWithUndoAndLog)
{
    // The loads before any factor; the later steps are measured against these and not against the
    // step before.
    std::vector<float> base;
    for (const Data_Struct& d : doc->m_WorkRecord.m_data) base.push_back(d.load);
    auto loads = [this] {
        std::vector<float> v;
        for (const Data_Struct& d : doc->m_WorkRecord.m_data) v.push_back(d.load);
        return v;
    };
    auto setFactor = [this](int method, float ratio) {
        script([method, ratio](CVOK_QKIVDoc& d) {
            d.m_dlgDataSet.m_conversion.m_nMethod = method;
            d.m_dlgDataSet.m_conversion.m_fMeanRatio = ratio;
            return int(IDOK);
        });
        run(doccmd::ID_DATA_SETTINGS);
    };
    setFactor(CConversionDlg::methodMeasured, 1.05f);
    for (size_t i = 0; i < base.size(); ++i) EXPECT_FLOAT_EQ(loads()[i], base[i] * 1.05f);
    ASSERT_TRUE(logTexts().contains(QStringLiteral("荷载换算系数")));
    EXPECT_FLOAT_EQ(doc->m_FileRecord.m_log.back().newValue, 1.05f);
    doc->OnUndo();
    // Compared exactly, unlike the scaled values: undo must return the very loads from before,
    // with no rounding left from multiplying and dividing.
    EXPECT_EQ(loads(), base);
    EXPECT_EQ(doc->m_dlgDataSet.m_conversion.m_fMeanRatio, 0.0f);

    // Once applied, an OK without a change, a save and a reopen leave the loads alone.
    setFactor(CConversionDlg::methodMeasured, 1.05f);
    const std::vector<float> scaled = loads();
    // The factor is already in the loads, so the same OK again must change nothing. A load of 100
    // stays at 105 and does not become 110.25.
    setFactor(CConversionDlg::methodMeasured, 1.05f);
    EXPECT_EQ(loads(), scaled);
    const QString file = path("factor.VOK");
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CVOK_QKIVDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file));
    EXPECT_EQ(reopened.m_dlgDataSet.m_conversion.m_fMeanRatio, 1.05f);
    // The file holds the scaled loads together with the factor; multiplying again on opening would
    // apply it twice.
    for (size_t i = 0; i < scaled.size(); ++i) EXPECT_EQ(reopened.m_WorkRecord.m_data[i].load, scaled[i]);

    // A factor set back to 0 (or another method) restores the base loads.
    setFactor(CConversionDlg::methodMeasured, 0.0f);
    // Going back divides the carried factor out, which may round, hence the comparison within
    // float tolerance.
    for (size_t i = 0; i < base.size(); ++i) EXPECT_FLOAT_EQ(loads()[i], base[i]);
    setFactor(CConversionDlg::methodMeasured, 1.25f);
    // The ratio stays at 1.25 but counts only under the measured method, so the change of method
    // alone must bring the loads back from 125 to 100 for a base of 100.
    setFactor(CConversionDlg::methodSimple, 1.25f);
    for (size_t i = 0; i < base.size(); ++i) EXPECT_FLOAT_EQ(loads()[i], base[i]);
}

TEST_F(SettingsCommandTest, FactorTakenFromTheArchiveIsNoneTheLoadsCarry)
{
    // A new test whose settings came with a measured factor: its readings carry none.
    CConversionDlg& conv = doc->m_dlgDataSet.m_conversion;
    // Set directly, with no command run, so no load is rescaled: the settings name a factor of
    // 1.05 while the loads carry 1.0.
    conv.m_nMethod = CConversionDlg::methodMeasured;
    conv.m_fMeanRatio = 1.05f;
    std::vector<float> base;
    for (const Data_Struct& d : doc->m_WorkRecord.m_data) base.push_back(d.load);
    const QString file = path(QStringLiteral("archive.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CVOK_QKIVDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file));
    // The document keeps the factor its loads carry apart from the ratio in the settings. After
    // opening, both this and the factor in force must be 1.0, or the next change would divide by a
    // factor never applied.
    EXPECT_EQ(reopened.m_fLoadFactor, 1.0f);
    EXPECT_EQ(reopened.m_dlgDataSet.m_conversion.LoadFactorInForce(), 1.0f);

    // Changing it applies the new factor to the base loads, not the change of factor.
    script([](CVOK_QKIVDoc& d) {
        d.m_dlgDataSet.m_conversion.m_fMeanRatio = 1.1f;
        return int(IDOK);
    });
    run(doccmd::ID_DATA_SETTINGS);
    // A base load of 100 must become 110. Scaling by the change of ratio, 1.1 / 1.05, would give
    // about 104.76.
    for (size_t i = 0; i < base.size(); ++i) EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[i].load, base[i] * 1.1f);
    EXPECT_FLOAT_EQ(doc->m_fLoadFactor, 1.1f);
    doc->OnUndo();
    EXPECT_EQ(doc->m_fLoadFactor, 1.0f);
    for (size_t i = 0; i < base.size(); ++i) EXPECT_EQ(doc->m_WorkRecord.m_data[i].load, base[i]);
}

// Readings stored while a factor is in force carry it, as the earlier ones do: a change of
// factor then rescales every reading once and right.
TEST_F(SettingsCommandTest, ReadingsStoredUnderAFactorCarryIt)
{
    script([](CVOK_QKIVDoc& d) {
        d.m_dlgDataSet.m_conversion.m_nMethod = CConversionDlg::methodMeasured;
        d.m_dlgDataSet.m_conversion.m_fMeanRatio = 1.05f;
        return int(IDOK);
    });
    run(doccmd::ID_DATA_SETTINGS);
    // A recording from the start, as the acquisition run makes it.
    doc->m_WorkRecord = CTestRecord(doc.get());
    // Both records are replaced by empty ones while the document and its factor stay, so the
    // readings below meet a factor that was in force before the first of them.
    doc->m_FileRecord = CTestRecord(doc.get());
    const bool inUse[16] = {true, true};
    for (float load : {100.0f, 200.0f}) {
        Data_Struct r;
        r.control = r.load = load;
        r.pressure = load / 10.0f;
        r.time = QStringLiteral("11:00:00");
        // The live call and the stored call for each load leave three readings, the last being the
        // live copy of the second; its removal below leaves the two stored ones.
        doc->AddReading(inUse, r, false);
        doc->AddReading(inUse, r, true);
    }
    doc->RemoveLastReading();
    auto expectLoads = [](const CTestRecord& rec, std::vector<float> wanted) {
        ASSERT_EQ(rec.m_data.size(), wanted.size());
        for (size_t i = 0; i < wanted.size(); ++i) EXPECT_FLOAT_EQ(rec.m_data[i].load, wanted[i]) << i;
    };
    // Both copies must carry the factor, and once: 100 * 1.05 = 105, even for a load that was
    // first added live and then stored.
    expectLoads(doc->m_WorkRecord, {105.0f, 210.0f});
    expectLoads(doc->m_FileRecord, {105.0f, 210.0f});

    script([](CVOK_QKIVDoc& d) {
        d.m_dlgDataSet.m_conversion.m_fMeanRatio = 0.0f;
        return int(IDOK);
    });
    run(doccmd::ID_DATA_SETTINGS);
    // Taking the factor out gives the raw loads back. A reading stored without it would end at 100
    // / 1.05, about 95.24.
    expectLoads(doc->m_WorkRecord, {100.0f, 200.0f});
}

// A file that stores no factor carries none; the measured ratio the settings had stays, so
// the settings archive written at close keeps it for the next test.
TEST_F(SettingsCommandTest, OpeningAFileWithoutAFactorKeepsTheMeasuredRatio)
{
    const QString file = path(QStringLiteral("plain.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CVOK_QKIVDoc reopened;
    // Set before opening, so the check at the end tells a ratio left alone from one overwritten by
    // the file.
    reopened.m_dlgDataSet.m_conversion.m_fMeanRatio = 1.05f;
    ASSERT_TRUE(reopened.OnOpenDocument(file));
    EXPECT_EQ(reopened.m_fLoadFactor, 1.0f);
    EXPECT_EQ(reopened.m_dlgDataSet.m_conversion.m_fMeanRatio, 1.05f);
}

// Undo of a change of standard brings back the standard, its speed and its intervals, in the
// settings and in the file saved afterwards.
TEST_F(SettingsCommandTest, UndoOfAStandardChangeRestoresTheStandardAndItsSpeed)
{
    const int kind = CExp::kCompression;
    doc->m_dlgInitSet.m_nTestType = kind;
    const std::vector<CExpGuiFan>& standards = doc->m_vecExp[size_t(kind)].m_vecStandards;
    // Finds a standard by its code, as its place in the list may change; -1 for an unknown code is
    // caught by the assertions before it is used as an index.
    const auto indexOf = [&standards](const QString& code) {
        for (size_t i = 0; i < standards.size(); ++i)
            if (standards[i].m_strCode == code) return int(i);
        return -1;
    };
    const int slow = indexOf(QStringLiteral("TB10106-2010")), fast = indexOf(QStringLiteral("JGJ106-2014(快速法)"));
    ASSERT_GE(slow, 0);
    ASSERT_GE(fast, 0);
    doc->SelectStandard(kind, slow);
    // A full copy, since the command and the undo both write to the settings it is compared with.
    const CDataSetDlg before = doc->m_dlgDataSet;

    script([&](CVOK_QKIVDoc& d) {
        CDataSetDlg& s = d.m_dlgDataSet;
        s.m_nStandard = fast;
        // Choosing the standard sets the index, and this call then loads the speed and intervals
        // that go with it; undo has to reverse both parts.
        s.ApplyStandardBlock(d.m_vecExp[size_t(kind)], fast, true, false);
        return int(IDOK);
    });
    run(doccmd::ID_DATA_SETTINGS);
    ASSERT_EQ(doc->m_dlgDataSet.m_nStandard, fast);
    // Guards the test itself: if both standards had the same speed, the check after undo would
    // pass without anything being restored.
    ASSERT_NE(doc->m_dlgDataSet.m_bFastLoad, before.m_bFastLoad);
    doc->OnUndo();

    const QString file = path(QStringLiteral("undone.VOK"));
    ASSERT_TRUE(doc->OnSaveDocument(file));
    CVOK_QKIVDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file));
    // The same checks run on the document after undo and on the one read back, so a value restored
    // in memory but saved in its changed form is noticed.
    for (const CDataSetDlg* s : {&doc->m_dlgDataSet, &reopened.m_dlgDataSet}) {
        EXPECT_EQ(s->m_nStandard, slow);
        EXPECT_EQ(s->m_bCustomStandard, before.m_bCustomStandard);
        EXPECT_EQ(s->m_bFastLoad, before.m_bFastLoad);
        for (int i = 0; i < CDataSetDlg::kIntervals; ++i) EXPECT_EQ(s->m_nLoadInterval[i], before.m_nLoadInterval[i]) << i;
    }
}
