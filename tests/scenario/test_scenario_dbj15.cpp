// A live test under a DBJ15-60-2008 standard as the engineer runs it: the wired box, a new
// test whose wizard chose that standard, the run to its end, 初始设置 and 数据设置 with OK,
// a print, Save As and the reopened file, which holds every reading the run recorded.

#include "liverun.h"
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "chart/dlg_curve_move.h"
#include "chart/graph.h"
#include "app/modalscript.h"
#include "document/commandids.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "res/resource.h"
#include "settings/wizard.h"
#include "view/vok_qkivview.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

constexpr int kDbj15Compression = 2;   // "DBJ15-60-2008快速" of a compression pile

// Runs a settings command with its real dialog and presses OK in it.
void settingsWithOk(scenario::Scenario& s, int command)
{
    ModalScript ok([](QWidget* dlg) {
        if (auto* button = dlg->findChild<QAbstractButton*>(QString::number(IDOK))) button->click();
    });
    ASSERT_TRUE(s.trigger(command)) << command;
    EXPECT_NE(ok.seen, nullptr) << command;
}

std::string prompted(scenario::Scenario& s)
{
    return s.prompts().texts().join(QLatin1Char('|')).toStdString();
}

// The wired box and a new compression test under the standard: loading to 200 kN by 100 kN
// and one unloading level, without pressure protection.
CVOK_QKIVDoc* newDbj15Test(LiveRun& live, scenario::Scenario& s)
{
    live.prepare();
    live.connectWired(s);
    CVOK_QKIVDoc* doc = live.newTest(s, [](CWizard& w) {
        w.m_initPage.m_nTestType = 0;
        w.m_initPage.m_strProjectName = QStringLiteral("南站 二期");
        w.m_dataPage.m_nStandard = kDbj15Compression;
    });
    if (doc) {
        doc->m_dlgDataSet.m_fFirstLoad = 100.0f;
        doc->m_dlgDataSet.m_fLoadStep = 100.0f;
        doc->m_dlgDataSet.m_fMaxLoad = 200.0f;
        doc->m_dlgDataSet.m_nUnloadLevels = 1;
        doc->m_dlgDataSet.m_nLastUnloadTime = 30;
        doc->m_dlgDataSet.m_bPressureShieldOn = 0;
    }
    return doc;
}

void expectSameReadings(const std::vector<Data_Struct>& got, const std::vector<Data_Struct>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].control, want[i].control) << i;
        EXPECT_EQ(got[i].time, want[i].time) << i;
        EXPECT_EQ(got[i].gauge[0], want[i].gauge[0]) << i;
    }
}

} // namespace

TEST(ScenarioDbj15, LiveTestKeepsEveryReadingThroughSettingsPrintSaveAndReopen)
{
    LiveRun live;
    scenario::Scenario s;
    ASSERT_TRUE(s.started());
    CVOK_QKIVDoc* doc = newDbj15Test(live, s);
    ASSERT_NE(doc, nullptr) << prompted(s);
    ASSERT_TRUE(doc->IsDBJ15Standard());

    ASSERT_TRUE(live.runToEnd(s, doc));
    ASSERT_EQ(doc->m_nRunExitCode, 0) << prompted(s);
    const ReadingArray recorded = doc->m_WorkRecord.m_allData;
    ASSERT_GE(recorded.size(), 10u);
    std::vector<float> levels;
    for (const Data_Struct& r : recorded)
        if (levels.empty() || levels.back() != r.control) levels.push_back(r.control);
    ASSERT_GE(levels.size(), 3u) << "loading, the maximum and unloading";

    // The settings commands recalculate under the standard's filtered view: nothing is lost,
    // the gauge stays in the means and the project name stays whole.
    settingsWithOk(s, doccmd::ID_INIT_SETTINGS);
    settingsWithOk(s, doccmd::ID_DATA_SETTINGS);
    CTestRecord& work = doc->m_WorkRecord;
    ASSERT_FALSE(work.m_data.empty());
    EXPECT_LT(work.m_data.size(), recorded.size());   // each level's opening reading is left out
    EXPECT_NEAR(work.m_average.back(), work.m_data.back().gauge[0] + 0.0001f, 0.00051f);
    EXPECT_EQ(work.m_head[0], QStringLiteral("南站 二期"));

    // A print recalculates the record once more.
    auto& printDialog = CVOK_QKIVView::printDialogRunner();
    const auto previousPrintDialog = printDialog;
    const QString pdf = s.path(QStringLiteral("dbj15.pdf"));
    printDialog = [pdf](QPrinter& printer, CVOK_QKIVView::CPrintInfo&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    EXPECT_TRUE(s.trigger(res::ID_FILE_PRINT));
    printDialog = previousPrintDialog;
    scenario::Scenario::settle();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    ASSERT_FALSE(work.m_data.empty());

    // Save As: the file holds every reading once.
    const QString file = s.path(QStringLiteral("dbj15.VOK"));
    s.prompts().fileAnswers.push_back(file);
    EXPECT_TRUE(s.trigger(res::ID_FILE_SAVE));
    ASSERT_TRUE(QFileInfo::exists(file)) << prompted(s);
    EXPECT_FALSE(doc->HasUnsavedChanges());

    CVOK_QKIVDoc* reopened = s.open(file);
    ASSERT_NE(reopened, nullptr) << prompted(s);
    expectSameReadings(reopened->m_WorkRecord.m_savedData.vector(), recorded.vector());
    EXPECT_EQ(reopened->m_WorkRecord.m_data.size(), work.m_data.size());
    EXPECT_FALSE(reopened->HasUnsavedChanges());
    doc->StopRunThread();
}

// The same live test edited while it runs and after: a gauge value typed into the table
// between two readings, the whole curve shifted on the chart after the run, the standard
// switched away and back. Every reading of the saved and reopened test is the run's reading
// with those edits, the level openings the standard does not show included.
TEST(ScenarioDbj15, LiveTestEditedBetweenReadingsKeepsEveryEdit)
{
    LiveRun live;
    scenario::Scenario s;
    ASSERT_TRUE(s.started());
    CVOK_QKIVDoc* doc = newDbj15Test(live, s);
    ASSERT_NE(doc, nullptr) << prompted(s);
    ASSERT_TRUE(doc->IsDBJ15Standard());
    CVOK_QKIVView* view = s.view();
    ASSERT_NE(view, nullptr);
    CTestRecord& work = doc->m_WorkRecord;

    // Once the run has stored a few readings, a gauge cell of the second row is typed over.
    size_t edited = 0;
    bool typed = false;
    QTimer between;
    QObject::connect(&between, &QTimer::timeout, [&] {
        {
            std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
            if (typed || work.m_allData.size() < 6 || work.m_data.size() < 3) return;
        }
        // The reading the row shows, which after a sample need not be the record's row 1.
        edited = view->DetailRowReading(3);
        if (edited == size_t(-1)) return;
        typed = true;
        const int column = CVOK_QKIVView::LeadCount(view->m_nColumnMode);
        view->DetailGrid()->SetItemText(3, column, QStringLiteral("7.77"));
        view->OnGridCellEdited(3, column);
    });
    between.start(0);
    ASSERT_TRUE(live.runToEnd(s, doc));
    between.stop();
    ASSERT_EQ(doc->m_nRunExitCode, 0) << prompted(s);
    ASSERT_TRUE(typed) << "the run ended before the edit";

    // The run's own readings, as the file image took them, with the typed value.
    std::vector<Data_Struct> expected = doc->m_FileRecord.m_allData.vector();
    ASSERT_LT(edited, expected.size());
    expected[edited].gauge[0] = 7.77f;
    ASSERT_EQ(work.m_allData.size(), expected.size());
    EXPECT_EQ(work.m_allData[edited].gauge[0], 7.77f);

    // 曲线平移 on the Q-s chart moves every reading, the hidden openings too.
    const auto previous = CGraph::dialogRunner();
    CGraph::dialogRunner() = [](QDialog& d) {
        if (auto* move = dynamic_cast<CDlg_curve_move*>(&d)) move->m_fOffset = 0.5f;
        return IDOK;
    };
    s.chart(0)->OnShiftCurve();
    CGraph::dialogRunner() = previous;
    for (Data_Struct& d : expected) d.gauge[0] += 0.5f;

    // Away from the standard and back: the full set stays as edited.
    const int dbj15 = doc->m_dlgDataSet.m_nStandard;
    doc->m_dlgDataSet.m_nStandard = 0;
    ASSERT_FALSE(doc->IsDBJ15Standard());
    work.RecalculateAll();
    expectSameReadings(work.m_data.vector(), expected);
    doc->m_dlgDataSet.m_nStandard = dbj15;
    work.RecalculateAll();
    EXPECT_LT(work.m_data.size(), expected.size());

    const QString file = s.path(QStringLiteral("edited.VOK"));
    s.prompts().fileAnswers.push_back(file);
    EXPECT_TRUE(s.trigger(res::ID_FILE_SAVE));
    ASSERT_TRUE(QFileInfo::exists(file)) << prompted(s);
    CVOK_QKIVDoc* reopened = s.open(file);
    ASSERT_NE(reopened, nullptr) << prompted(s);
    expectSameReadings(reopened->m_WorkRecord.m_allData.vector(), expected);
    EXPECT_FALSE(reopened->HasUnsavedChanges());
    doc->StopRunThread();
}
