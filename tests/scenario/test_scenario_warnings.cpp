// Warnings of an open test: shown when there is news, not again while nothing changed. A
// level of n readings fills n - 1 time slots of the charts after its first reading.
#include "scenariokit.h"

#include "chart/graph.h"
#include "document/vok_qkivdoc.h"
#include "view/vok_qkivview.h"

#include <gtest/gtest.h>

using scenario::Scenario;

namespace {

constexpr int kReadingsTimer = 1;   // the view's 10-second timer

int over500Warnings(Scenario& s)
{
    return int(s.prompts().texts().count(QStringLiteral("该实验有单级数据的条数超过500条！")));
}

// The charts repaint (each paint finds the long level again), then the timer fires.
void repaintAndTick(Scenario& s)
{
    s.view()->SetChartData(&s.document()->m_WorkRecord);
    Scenario::settle();
    s.view()->OnTimer(kReadingsTimer);
}

} // namespace

TEST(ScenarioWarnings, LongLevelWarningIsShownOnceUntilTheReadingsChange)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("long.VOK"), {.levels = 2, .readingsPerLevel = 502, .minutes = 1}));
    ASSERT_NE(doc, nullptr);
    repaintAndTick(s);
    EXPECT_EQ(over500Warnings(s), 1);
    repaintAndTick(s);
    repaintAndTick(s);
    EXPECT_EQ(over500Warnings(s), 1) << "seen, nothing changed";

    // One more reading in the long level is news.
    Data_Struct extra = doc->m_WorkRecord.m_data.back();
    doc->m_WorkRecord.InsertReadings(doc->m_WorkRecord.m_data.size(), true, {extra});
    repaintAndTick(s);
    EXPECT_EQ(over500Warnings(s), 2);
    repaintAndTick(s);
    EXPECT_EQ(over500Warnings(s), 2);
}

TEST(ScenarioWarnings, NoLongLevelWarningForShortLevels)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("short.VOK"), {.levels = 2, .readingsPerLevel = 501, .minutes = 1})), nullptr);
    repaintAndTick(s);
    EXPECT_EQ(over500Warnings(s), 0);
}
