// The report commands as a user meets them in the main window: while a long test's report
// is written the progress bar moves and the window repaints, and the report lands beside
// the test.
#include "scenariokit.h"

#include "app/macprogressctrl.h"
#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "platform/office/documentopener.h"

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

} // namespace
