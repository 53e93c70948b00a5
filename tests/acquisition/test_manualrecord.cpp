// Manual recording: the loading scheme the generator derives from the settings, the rows it
// stores through the document, and the "开始生成" command with its worker thread.

#include "acquisition/manualrecordgenerator.h"
#include "acqfixture.h"

#include "document/cmdui.h"
#include "document/commandids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

class ManualRecordTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        doc = std::make_unique<CVOK_QKIVDoc>();
        doc->m_bManualTest = true;
        doc->m_bAcquisition = true;
        doc->m_bStarted = true;
    }
    void TearDown() override
    {
        doc.reset();
        DocumentTest::TearDown();
    }

    // A generator on the document that starts at midnight and whose random numbers are all 0.
    CManualRecordGenerator fixedGenerator()
    {
        ManualRecordStart_Struct start;
        start.start = QTime(0, 0, 0);
        start.pDoc = doc.get();
        CManualRecordGenerator g(start);
        g.m_random = [] { return 0; };
        return g;
    }

    static void expectFloats(const std::vector<float>& got, const std::vector<float>& want, float tolerance,
                             const char* what)
    {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " " << i;
    }

    static int seconds(const QString& hms)
    {
        return hms.mid(0, 2).toInt() * 3600 + hms.mid(3, 2).toInt() * 60 + hms.mid(6, 2).toInt();
    }

    // Observation times as seconds from the first one, carried over midnight.
    static std::vector<int> elapsed(const std::vector<Data_Struct>& data)
    {
        std::vector<int> out;
        int day = 0;
        int last = -1;
        for (const Data_Struct& r : data) {
            int s = seconds(r.time);
            if (last >= 0 && s + day < last - 12 * 3600) day += 24 * 3600;
            last = s + day;
            out.push_back(last);
        }
        return out;
    }

    std::unique_ptr<CVOK_QKIVDoc> doc;
};

} // namespace

TEST(ManualRecordTime, AddTimeCarriesIntoHoursAndWrapsAtMidnight)
{
    struct Case { const char* from; int minutes; int seconds; const char* to; };
    const Case cases[] = {
        {"10:58:50", 1, 20, "11:00:10"},
        {"08:00:00", 130, 0, "10:10:00"},
        {"23:59:30", 0, 45, "00:00:15"},
        {"23:50:00", 15, 0, "00:05:00"},
        {"22:00:00", 1500, 0, "23:00:00"},   // more than a day: only the hour wraps
    };
    for (const Case& c : cases)
        EXPECT_EQ(CManualRecordGenerator::AddTime(QString::fromLatin1(c.from), c.minutes, c.seconds),
                  QString::fromLatin1(c.to)) << c.from;
}

TEST_F(ManualRecordTest, DefaultSchemeLevelsTimesDisplacementsAndPressures)
{
    CManualRecordGenerator g = fixedGenerator();
    ASSERT_TRUE(g.BuildScheme());
    expectFloats(g.m_loadingLoads, {200, 300, 400, 500, 600, 700, 800, 900, 1000}, 0.0f, "loads");
    expectFloats(g.m_unloadingLoads, {800, 600, 400, 200, 0}, 0.0f, "unloads");
    EXPECT_EQ(g.m_nReadingsPerLevel, 8);
    expectFloats(g.m_loadingDisps, {6.0f, 9.6f, 11.88f, 14.64f, 17.52f, 20.52f, 23.58f, 26.88f, 30.0f}, 1e-4f,
                 "loading displacements");
    // Equal steps: the unloading weights take the displacement down to the final 15 mm.
    expectFloats(g.m_unloadingDisps, {29.1429f, 26.1429f, 22.7143f, 18.8571f, 15.0f}, 1e-3f,
                 "unloading displacements");
    // 63 MPa / (4 jacks x 200 kN).
    EXPECT_FLOAT_EQ(g.m_loadingPressures.front(), 15.75f);
    EXPECT_FLOAT_EQ(g.m_loadingPressures.back(), 78.75f);
    EXPECT_EQ(g.m_unloadingPressures.back(), 0.0f);
    // Each level starts 10 min after the 120 min of the previous one (random parts 0).
    ASSERT_EQ(g.m_loadingStartTimes.size(), 9u);
    EXPECT_EQ(g.m_loadingStartTimes[0], QStringLiteral("00:10:00"));
    EXPECT_EQ(g.m_loadingStartTimes[1], QStringLiteral("02:20:00"));
    EXPECT_EQ(g.m_loadingStartTimes[8], QStringLiteral("17:30:00"));
    ASSERT_EQ(g.m_unloadingStartTimes.size(), 5u);
    EXPECT_EQ(g.m_unloadingStartTimes[0], QStringLiteral("19:35:00"));
    EXPECT_EQ(g.m_unloadingStartTimes[1], QStringLiteral("20:40:00"));
}

TEST_F(ManualRecordTest, GradingRulesForLoadsAndUnloadingReference)
{
    CDataSetDlg& s = doc->m_dlgDataSet;
    {
        SCOPED_TRACE("incremental grading, 10 levels");
        s.m_nGradingMode = 0;
        s.m_nLoadLevels = 10;
        CManualRecordGenerator g = fixedGenerator();
        g.BuildScheme();
        const std::vector<float> loads{200, 217.8f, 253.3f, 306.7f, 377.8f, 466.7f, 573.3f, 697.8f, 840, 1000};
        expectFloats(g.m_loadingLoads, loads, 0.05f, "loads");
        // Unloading steps come from the truncated 840, the last load before the maximum.
        expectFloats(g.m_unloadingLoads, {672, 504, 336, 168, 0}, 0.0f, "unloads");
        // The custom loads of the settings now hold the ten loads.
        for (int i = 0; i < 10; ++i) EXPECT_NEAR(s.m_fCustomLoad[i], loads[size_t(i)], 0.05f);
        // The last drop is double: 15 mm over six units.
        expectFloats(g.m_unloadingDisps, {27.5f, 25.0f, 22.5f, 20.0f, 15.0f}, 1e-4f, "unloading displacements");
    }
    {
        SCOPED_TRACE("equal steps of 300");
        s.m_nGradingMode = 1;
        s.m_fLoadStep = 300;
        CManualRecordGenerator g = fixedGenerator();
        g.BuildScheme();
        // 1100 lies within 10 % above the maximum and becomes it; the reference stays 1100.
        expectFloats(g.m_loadingLoads, {200, 500, 800, 1000}, 0.0f, "loads");
        expectFloats(g.m_unloadingLoads, {880, 660, 440, 220, 0}, 0.0f, "unloads");
    }
    {
        SCOPED_TRACE("first load above the maximum");
        s.m_fFirstLoad = 1200;
        CManualRecordGenerator g = fixedGenerator();
        g.BuildScheme();
        expectFloats(g.m_loadingLoads, {1200}, 0.0f, "loads");
    }
    {
        SCOPED_TRACE("custom loads without the maximum");
        s.m_bCustomLoads = 1;
        s.m_fCustomLoad[0] = 100;
        s.m_fCustomLoad[1] = 300;
        for (int i = 2; i < 20; ++i) s.m_fCustomLoad[i] = -1.0f;
        s.m_fCustomUnload[0] = 150;
        s.m_fCustomUnload[1] = 0;
        CManualRecordGenerator g = fixedGenerator();
        g.BuildScheme();
        // A list ends at its first unset entry: no level at -1.0 kN.
        expectFloats(g.m_loadingLoads, {100, 300}, 0.0f, "custom loads stop at the first unset entry");
        expectFloats(g.m_unloadingLoads, {150, 0}, 0.0f, "custom unloads stop at 0");
        // Five unloading displacements, two unloading loads: two unloading levels are made.
        EXPECT_EQ(g.UnloadLevelCount(), 2);
    }
    {
        SCOPED_TRACE("custom unloads not ending at 0");
        s.m_fCustomUnload[1] = 50;
        for (int i = 2; i < 10; ++i) s.m_fCustomUnload[i] = -1.0f;
        CManualRecordGenerator g = fixedGenerator();
        g.BuildScheme();
        expectFloats(g.m_unloadingLoads, {150, 50}, 0.0f, "custom unloads stop at the first unset entry");
    }
}

// Settings the dialogs would refuse must not hang, overrun or store inf/NaN.
TEST_F(ManualRecordTest, SettingsOutsideTheDialogRulesStayBounded)
{
    CDataSetDlg& s = doc->m_dlgDataSet;
    struct Case {
        const char* what;
        std::function<void(CDataSetDlg&)> set;
        std::vector<float> loads;
    };
    const Case cases[] = {
        {"no load levels in the incremental grading", [](CDataSetDlg& d) { d.m_nGradingMode = 0; d.m_nLoadLevels = 0; },
         {1000}},
        {"one load level", [](CDataSetDlg& d) { d.m_nGradingMode = 0; d.m_nLoadLevels = 1; }, {1000}},
        {"zero step", [](CDataSetDlg& d) { d.m_fLoadStep = 0; }, {200, 1000}},
        {"negative step", [](CDataSetDlg& d) { d.m_fLoadStep = -50; }, {200, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s = CDataSetDlg();
        c.set(s);
        CManualRecordGenerator g = fixedGenerator();
        g.BuildScheme();
        expectFloats(g.m_loadingLoads, c.loads, 0.0f, "loads");
    }
    {
        SCOPED_TRACE("a tiny step is capped at the dialog's level limit");
        s = CDataSetDlg();
        s.m_fLoadStep = 0.001f;
        CManualRecordGenerator g = fixedGenerator();
        g.BuildScheme();
        EXPECT_LE(g.m_loadingLoads.size(), size_t(CDataSetDlg::kMaxLoadLevels) + 1);
        EXPECT_EQ(g.m_loadingLoads.back(), 1000.0f);
    }
    {
        SCOPED_TRACE("no jacks, no unloading levels");
        s = CDataSetDlg();
        s.m_conversion.m_nJackCount = 0;
        s.m_nUnloadLevels = 0;
        for (int mode : {0, 1}) {
            s.m_nGradingMode = mode;
            CManualRecordGenerator g = fixedGenerator();
            g.BuildScheme();
            for (float p : g.m_loadingPressures) EXPECT_EQ(p, 0.0f);
            EXPECT_TRUE(std::isfinite(g.m_start.fDisplacementUnit));
            EXPECT_EQ(g.UnloadLevelCount(), 0);
            doc->m_WorkRecord = CTestRecord(doc.get());
            doc->m_FileRecord = CTestRecord(doc.get());
            ASSERT_TRUE(g.GenerateRows());
            EXPECT_FALSE(doc->m_WorkRecord.m_data.empty());
        }
    }
    {
        SCOPED_TRACE("custom loads with no entry set");
        s = CDataSetDlg();
        s.m_bCustomLoads = 1;
        CManualRecordGenerator g = fixedGenerator();
        g.BuildScheme();
        EXPECT_TRUE(g.m_loadingLoads.empty());
        EXPECT_TRUE(g.m_unloadingLoads.empty());
        doc->m_WorkRecord = CTestRecord(doc.get());
        doc->m_FileRecord = CTestRecord(doc.get());
        g.GenerateRows();
        for (const Data_Struct& d : doc->m_WorkRecord.m_data) EXPECT_GE(d.control, 0.0f);
    }
    {
        SCOPED_TRACE("unloading intervals of 0 never reach the hold time");
        s = CDataSetDlg();
        for (int& i : s.m_nUnloadInterval) i = 0;
        CManualRecordGenerator g = fixedGenerator();
        g.BuildScheme();
        EXPECT_LE(g.UnloadReadingCount(0), 10);
    }
}

TEST_F(ManualRecordTest, RowsFollowTheSchemeWithBoundedRandomSteps)
{
    doc->m_dlgSensorSet.m_fSensorValue[1] = 2.0f;
    ManualRecordStart_Struct start;
    start.start = QTime(6, 30, 0);
    start.pDoc = doc.get();
    CManualRecordGenerator g(start);   // the C library's generator: values are not checked
    ASSERT_TRUE(g.GenerateRows());

    const ReadingArray& data = doc->m_WorkRecord.m_data;
    // 9 loading levels of 8 readings, unloading levels of 4, 4, 4, 4 and 8, and the live copy.
    ASSERT_EQ(data.size(), 9u * 8 + 4 * 4 + 8 + 1);
    EXPECT_EQ(doc->m_FileRecord.m_data.size(), data.size());
    std::map<float, int> perLevel;
    for (const Data_Struct& r : data) ++perLevel[r.control];
    EXPECT_EQ(perLevel[200.0f], 8 + 4);   // loading and unloading levels share 200 kN
    EXPECT_EQ(perLevel[1000.0f], 8);
    EXPECT_EQ(perLevel[0.0f], 8 + 1);

    const std::vector<int> t = elapsed(data.vector());
    for (size_t i = 1; i < t.size(); ++i) EXPECT_GE(t[i], t[i - 1]) << "reading " << i;
    // Within the first loading level: 0, 5, 15, 30, 45, 60, 90, 120 minutes from its start.
    const int offsets[] = {0, 5, 15, 30, 45, 60, 90, 120};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(t[size_t(k)] - t[0], offsets[k] * 60);
    // The first level starts 10 to 12 minutes and 0 to 59 seconds after the start time.
    const int first = seconds(data[0].time) - seconds(QStringLiteral("06:30:00"));
    EXPECT_GE(first, 10 * 60);
    EXPECT_LE(first, 12 * 60 + 59);

    for (int level = 0; level < 9; ++level) {
        const size_t at = size_t(level) * 8;
        EXPECT_EQ(data[at].control, g.m_loadingLoads[size_t(level)]);
        EXPECT_EQ(data[at].load, data[at].control);
        EXPECT_EQ(data[at].pressure, g.m_loadingPressures[size_t(level)]);
        for (int gauge = 0; gauge < 16; ++gauge) {
            if (gauge >= 8) {
                EXPECT_EQ(data[at].gauge[gauge], 0.0f);
                continue;
            }
            const float base = g.m_loadingDisps[size_t(level)] + (gauge == 1 ? 2.0f : 0.0f);
            EXPECT_GE(data[at].gauge[gauge], base - 1e-4f);
            EXPECT_LE(data[at].gauge[gauge], base + 0.19f + 0.019f + 1e-4f);
            for (size_t k = at + 1; k < at + 8; ++k) {
                const float step = data[k].gauge[gauge] - data[k - 1].gauge[gauge];
                EXPECT_GE(step, -1e-5f);
                EXPECT_LE(step, 0.019f + 1e-4f);
            }
        }
    }
    // Unloading readings keep their level's gauge values.
    const size_t unloadStart = 72;
    for (size_t k = unloadStart + 1; k < unloadStart + 4; ++k)
        for (int gauge = 0; gauge < 8; ++gauge) EXPECT_EQ(data[k].gauge[gauge], data[unloadStart].gauge[gauge]);
}

TEST_F(ManualRecordTest, UnloadingLevelsStartAfterTheirLastReading)
{
    // Intervals 15, 15, 30, 30 pass a hold time of 70 minutes only at 90.
    doc->m_dlgDataSet.m_nUnloadTime = 70;
    CManualRecordGenerator g = fixedGenerator();
    ASSERT_TRUE(g.GenerateRows());
    EXPECT_EQ(g.UnloadReadingCount(0), 5);
    EXPECT_EQ(seconds(g.m_unloadingStartTimes[1]) - seconds(g.m_unloadingStartTimes[0]), (90 + 5) * 60);
    const std::vector<int> t = elapsed(doc->m_WorkRecord.m_data.vector());
    for (size_t i = 1; i < t.size(); ++i) EXPECT_GE(t[i], t[i - 1]) << "reading " << i;
}

TEST_F(ManualRecordTest, StartCommandGeneratesOnAWorkerAndFinishesOnTheWindowThread)
{
    AcqFakeView view;
    doc->AttachView(&view);
    CCmdUI ui(doccmd::ID_START_GENERATE);
    doc->OnUpdateCmdUI(&ui);
    EXPECT_TRUE(ui.m_bEnabled);
    m_app.m_bManualRecord = 1;

    ASSERT_TRUE(doc->OnCmdMsg(doccmd::ID_START_GENERATE));
    EXPECT_EQ(doc->m_nGenerationStarted, 1);
    EXPECT_TRUE(doc->m_bGaugesFixed);
    EXPECT_EQ(m_app.m_bManualRecord, 0);
    doc->OnUpdateCmdUI(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    // A second start while the first runs does nothing.
    doc->OnStartGenerate();

    ASSERT_TRUE(pumpUntil([&] { return doc->m_bGenerated; }));
    EXPECT_FALSE(doc->IsGenerating());
    EXPECT_FALSE(view.offThread);
    EXPECT_EQ(view.calls.first(), QStringLiteral("SetChartsDrawEnabled 0"));
    EXPECT_EQ(view.count(QStringLiteral("ShowGeneratedRecord 1")), 1);
    EXPECT_EQ(view.count(QStringLiteral("SetChartsDrawEnabled 1")), 1);
    EXPECT_EQ(view.count(QStringLiteral("RepaintChart 6")), 1);

    EXPECT_TRUE(doc->m_bTestEnded);
    EXPECT_TRUE(doc->m_bOpened);
    EXPECT_FALSE(doc->m_bAcquisition);
    EXPECT_FALSE(doc->m_bStarted);
    EXPECT_FALSE(doc->m_bManualTest);
    // The live copy is gone from both records; the file image equals the working record.
    ASSERT_EQ(doc->m_WorkRecord.m_data.size(), 96u);
    ASSERT_EQ(doc->m_FileRecord.m_data.size(), 96u);
    EXPECT_EQ(doc->m_FileRecord.m_data.back().time, doc->m_WorkRecord.m_data.back().time);
    EXPECT_EQ(doc->m_WorkRecord.m_ztable.size(), 14u);
    for (int g = 0; g < 16; ++g) {
        EXPECT_EQ(doc->m_bGenerateGauge[g], g < 8);
        EXPECT_EQ(doc->m_WorkRecord.m_gaugeFlag[g], g < 8 ? 'T' : 'F');
    }
    EXPECT_FALSE(doc->m_WorkRecord.m_head[0].isNull());

    // Generated once: the command stays off, and a second command changes nothing.
    doc->OnUpdateCmdUI(&ui);
    EXPECT_FALSE(ui.m_bEnabled);
    doc->OnStartGenerate();
    EXPECT_FALSE(doc->IsGenerating());
    doc->AttachView(nullptr);
}

TEST_F(ManualRecordTest, CommandRefusalsChangeNothing)
{
    AcqFakeView view;
    doc->AttachView(&view);
    for (int g = 0; g < 16; ++g) doc->m_dlgSensorSet.m_bEnable[g] = FALSE;
    doc->OnStartGenerate();
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("请至少选择一个传感器表！"));
    EXPECT_TRUE(view.calls.isEmpty());   // the charts go on painting
    EXPECT_EQ(doc->m_nGenerationStarted, 0);

    doc->m_dlgSensorSet.m_bEnable[0] = TRUE;
    doc->m_bManualTest = false;
    const size_t shown = m_prompt.shown.size();
    doc->OnStartGenerate();
    EXPECT_EQ(m_prompt.shown.size(), shown);
    EXPECT_FALSE(doc->IsGenerating());
    EXPECT_TRUE(view.calls.isEmpty());
    doc->AttachView(nullptr);
}

TEST_F(ManualRecordTest, DocumentClosedDuringGenerationWaitsForTheWorker)
{
    doc->OnStartGenerate();
    ASSERT_TRUE(doc->IsGenerating());
    doc.reset();   // joins the worker; its queued end is dropped with the document
    QCoreApplication::processEvents();
    SUCCEED();
}

TEST_F(ManualRecordTest, GeneratedRecordIsSavedFromTheClosePromptOrStaysOpen)
{
    AcqFakeView view;
    doc->AttachView(&view);
    doc->m_dlgInitSet.m_strPileNo = QStringLiteral("A7");
    ASSERT_TRUE(doc->OnCmdMsg(doccmd::ID_START_GENERATE));
    ASSERT_TRUE(pumpUntil([&] { return doc->m_bGenerated; }));
    ASSERT_TRUE(doc->GetPathName().isEmpty());
    const QString question = QStringLiteral("是否保存实验编号为:A7 的手动记录文件?");

    // Yes, then the save dialog is cancelled: the test is not closed and not lost.
    m_prompt.answers = {IDYES};
    EXPECT_FALSE(doc->OnCloseDocument());
    EXPECT_EQ(m_prompt.texts().back(), question);
    ASSERT_EQ(m_prompt.fileChoices.size(), 1u);
    EXPECT_EQ(QFileInfo(m_prompt.fileChoices.back().fileName).fileName(), QStringLiteral("PileA7"));
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 96u);

    // Yes and a file name: the generated rows are written, and the close goes on. The
    // cancelled Save As ended the generated state: the next save asks through the plain
    // save dialog, under the prompt of any changed test.
    const QString file = path(QStringLiteral("manual.VOK"));
    m_prompt.answers = {IDYES};
    m_prompt.fileAnswers = {file};
    EXPECT_TRUE(doc->OnCloseDocument());
    EXPECT_EQ(m_prompt.texts().back(), QStringLiteral("数据已修改,是否保存实验编号为:A7 的文件?"));
    EXPECT_TRUE(QFileInfo(m_prompt.fileChoices.back().fileName).isDir());   // no name, a folder
    doc->AttachView(nullptr);
    CVOK_QKIVDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(file));
    EXPECT_EQ(reopened.m_WorkRecord.m_data.size(), 96u);
    EXPECT_EQ(reopened.m_WorkRecord.m_data.back().time, doc->m_WorkRecord.m_data.back().time);
}
