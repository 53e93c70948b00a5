// A test left open while the user does nothing: nothing repaints and the process rests.
#include "scenariokit.h"

#include "grid/gridctrl.h"

#include <gtest/gtest.h>

using scenario::Scenario;

TEST(ScenarioIdle, AnOpenTestDoesNotRepaintWhileNothingHappens)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("idle.VOK"), {.levels = 5, .readingsPerLevel = 6})), nullptr);
    Scenario::settle();   // the first paints of the freshly shown window
    QList<QWidget*> watched = s.charts();
    watched << s.detailGrid() << s.summaryGrid();
    scenario::PaintCounter paints(watched);
    const double cpu = scenario::idleCpuShare(2000);
    EXPECT_EQ(paints.count(), 0);
    EXPECT_LT(cpu, 0.1);
}
