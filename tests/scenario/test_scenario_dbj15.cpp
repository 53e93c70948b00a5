// A live test under a DBJ15-60-2008 standard as the engineer runs it: the wired box, a new
// test whose wizard chose that standard, the run to its end, 初始设置 and 数据设置 with OK,
// a print, Save As and the reopened file, which holds every reading the run recorded.

#include "liverun.h"
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "app/modalscript.h"
#include "document/commandids.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"
#include "settings/wizard.h"
#include "view/vok_qkivview.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QPrinter>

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
    live.prepare();
    live.connectWired(s);
    CVOK_QKIVDoc* doc = live.newTest(s, [](CWizard& w) {
        w.m_initPage.m_nTestType = 0;
        w.m_initPage.m_strProjectName = QStringLiteral("南站 二期");
        w.m_dataPage.m_nStandard = kDbj15Compression;
    });
    ASSERT_NE(doc, nullptr) << prompted(s);
    ASSERT_TRUE(doc->IsDBJ15Standard());
    doc->m_dlgDataSet.m_fFirstLoad = 100.0f;
    doc->m_dlgDataSet.m_fLoadStep = 100.0f;
    doc->m_dlgDataSet.m_fMaxLoad = 200.0f;
    doc->m_dlgDataSet.m_nUnloadLevels = 1;
    doc->m_dlgDataSet.m_nLastUnloadTime = 30;
    doc->m_dlgDataSet.m_bPressureShieldOn = 0;

    ASSERT_TRUE(live.runToEnd(s, doc));
    ASSERT_EQ(doc->m_nRunExitCode, 0) << prompted(s);
    const ReadingArray recorded = doc->m_WorkRecord.m_data;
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
