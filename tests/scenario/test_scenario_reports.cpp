// The report commands as a user meets them in the main window: while a long test's report
// is written the progress bar moves and the window repaints, and the report lands beside
// the test.
#include "scenariokit.h"

#include "app/macprogressctrl.h"
#include "chart/graph.h"
#include "platform/fulldisk.h"
#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "platform/office/documentopener.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ScenarioReports, ProgressMovesAndTheWindowRepaintsWhileReportsAreWritten)
{
    scenario::Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("long.VOK"), {.kind = 0, .levels = 5, .readingsPerLevel = 1200})),
              nullptr);
    QStringList shown;
    const office::DocumentOpener previous = office::setDocumentOpener([&](const QString& p) {
        shown << p;
        return true;
    });
    // An animation step on every turn of the event loop, so that each turn shows.
    const int stepMs = CMainFrame::s_nProgressStepMs;
    CMainFrame::s_nProgressStepMs = 0;
    CMacProgressCtrl& bar = s.frame().Progress();
    const auto step = CVOK_QKIVDoc::s_exportStep;
    std::set<int> positions;
    CVOK_QKIVDoc::s_exportStep = [&] {
        step();
        positions.insert(bar.GetPos());
    };
    for (int command : {32830, 32829}) {
        positions.clear();
        scenario::PaintCounter paints({&bar});
        EXPECT_TRUE(s.trigger(command));
        EXPECT_GE(positions.size(), 4u) << command;
        EXPECT_GE(paints.count(), 2) << command;
        EXPECT_FALSE(bar.isVisible());   // put away at the end
    }
    CVOK_QKIVDoc::s_exportStep = step;
    CMainFrame::s_nProgressStepMs = stepMs;
    office::setDocumentOpener(previous);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], s.path(QStringLiteral("long.docx")));
    EXPECT_EQ(shown[1], s.path(QStringLiteral("long.xlsx")));
    EXPECT_TRUE(s.prompts().shown.empty()) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
}

TEST(ScenarioReports, AReportPictureThatCannotBeWrittenIsToldAndTheReportIsNotComplete)
{
    scenario::Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("pics.VOK"), {.levels = 3, .readingsPerLevel = 4}));
    ASSERT_NE(doc, nullptr);
    // The pictures' folder is on a full disk.
    CGraph* qs = nullptr;
    for (QWidget* w : s.charts())
        if (auto* g = qobject_cast<CGraph*>(w); g && g->GetDlgCtrlID() == CGraph::kQs) qs = g;
    ASSERT_NE(qs, nullptr);
    const QString bmp = qs->ReportPicturePath("bmp");
    const QString emf = qs->ReportPicturePath("emf");
    FullDisk disk(QFileInfo(bmp).absolutePath());
    if (!disk.mounted()) GTEST_SKIP() << "mounting a file system needs root";
    ASSERT_TRUE(disk.fill());
    const office::DocumentOpener previous = office::setDocumentOpener([](const QString&) { return true; });

    const auto toldOf = [&](const QString& file) {
        for (const QString& text : s.prompts().texts())
            if (text.contains(QStringLiteral("曲线图片无法写入文件")) && text.contains(file)) return true;
        return false;
    };
    EXPECT_FALSE(doc->ExportWordReport(s.path(QStringLiteral("pics.docx"))));
    EXPECT_TRUE(toldOf(QDir::toNativeSeparators(qs->m_style.m_nPictureFormat != 0 ? emf : bmp)))
        << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    s.prompts().shown.clear();
    EXPECT_TRUE(s.trigger(32829));
    EXPECT_TRUE(toldOf(QDir::toNativeSeparators(bmp))) << s.prompts().texts().join(QLatin1Char('|')).toStdString();

    office::setDocumentOpener(previous);
}

} // namespace
