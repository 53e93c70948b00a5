// The summary table of a self-balanced test as the user sees it and prints it.
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "grid/gridctrl.h"
#include "view/vok_qkivview.h"

#include <gtest/gtest.h>

using scenario::rowTexts;
using scenario::Scenario;

namespace {

// Every column below the headings is as wide as its widest text, and the two columns under
// one merged heading are equally wide.
void expectCumulativeColumnsReadable(const CGridCtrl& g, const char* when)
{
    for (int c = 2; c < g.GetColumnCount(); ++c) {
        int widest = 0;
        for (int r = 1; r < g.GetRowCount(); ++r) widest = std::max(widest, g.GetCellExtent(r, c).cx);
        EXPECT_GE(g.GetColumnWidth(c), widest) << when << " column " << c;
    }
    for (int first = 4; first + 1 < g.GetColumnCount(); first += 2)
        EXPECT_NEAR(g.GetColumnWidth(first), g.GetColumnWidth(first + 1), 1) << when << " columns " << first;
}

} // namespace

TEST(ScenarioSummary, SelfBalancedShowsAndPrintsBothCumulativeColumns)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("sb.VOK"), {.kind = 3, .levels = 4, .gauges = 4})), nullptr);
    s.view()->ShowTableTab(1);
    Scenario::settle();
    CGridCtrl* g = s.summaryGrid();
    ASSERT_EQ(g->GetColumnCount(), 8);
    EXPECT_EQ(rowTexts(g, 1).mid(4), (QStringList{QStringLiteral("本级"), QStringLiteral("累计"), QStringLiteral("本级"),
                                                  QStringLiteral("累计")}));
    expectCumulativeColumnsReadable(*g, "screen");
    // A narrow window for a while leaves the columns as they were once it is wide again.
    s.frame().showNormal();
    s.frame().resize(500, 400);
    Scenario::settle();
    s.frame().showMaximized();
    ASSERT_TRUE(s.waitMaximized());
    Scenario::settle();
    expectCumulativeColumnsReadable(*g, "after a narrow window");
    // Printing sizes the table afresh.
    s.view()->SetSummaryColumnWidths();
    expectCumulativeColumnsReadable(*g, "print");
}
