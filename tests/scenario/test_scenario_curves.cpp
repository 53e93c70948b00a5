// The curve tabs and the chart the user sees beside them.
#include "scenariokit.h"

#include "chart/graph.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"
#include "settings/initsetdlg.h"
#include "view/vok_qkivview.h"

#include <QTest>

#include <gtest/gtest.h>

using scenario::Scenario;
using scenario::clickCurveTab;

namespace {

// The index of the one chart shown; -1 when none or several are.
int shownChart(const Scenario& s)
{
    int shown = -1;
    for (int i = 0; i < 7; ++i) {
        if (!s.chart(i)->isVisible()) continue;
        if (shown >= 0) return -1;
        shown = i;
    }
    return shown;
}

} // namespace

TEST(ScenarioCurves, UndoKeepsTheChartOfTheSelectedTab)
{
    for (const int kind : {0, 3}) {
        Scenario s;
        CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("u.VOK"), {.kind = kind, .gauges = 4}));
        ASSERT_NE(doc, nullptr);
        clickCurveTab(*s.view(), 2);
        ASSERT_EQ(s.view()->CurveTabs()->currentIndex(), 2);
        ASSERT_EQ(shownChart(s), 2);
        doc->SaveUndo(0);
        doc->m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] = 5.0f; });
        ASSERT_TRUE(s.trigger(res::ID_UNDO));
        Scenario::settle();
        EXPECT_EQ(s.view()->CurveTabs()->currentIndex(), 2) << kind;
        EXPECT_EQ(shownChart(s), 2) << kind;
    }
}

TEST(ScenarioCurves, UndoThatRemovesTheSelectedTabShowsTheFirstChart)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("sb.VOK"), {.kind = 3, .gauges = 4}));
    ASSERT_NE(doc, nullptr);
    // The project information as it was before the test became self-balanced.
    CInitSetDlg& project = doc->m_dlgInitSet;
    project.m_nTestType = 0;
    project.m_strTestType = CInitSetDlg::testKindNames().value(0);
    doc->SaveUndo(1);
    project.m_nTestType = 3;
    project.m_strTestType = CInitSetDlg::testKindNames().value(3);
    clickCurveTab(*s.view(), 3);   // the equivalent Q-s tab of the self-balanced test
    ASSERT_TRUE(s.trigger(res::ID_UNDO));
    Scenario::settle();
    ASSERT_EQ(s.view()->CurveTabs()->count(), 3);
    EXPECT_EQ(s.view()->CurveTabs()->currentIndex(), 0);
    EXPECT_EQ(shownChart(s), 0);
}

TEST(ScenarioCurves, CoordinateModeRefitsTheLogarithmicAxes)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("m.VOK"), {.levels = 3})), nullptr);   // largest load 300 kN
    clickCurveTab(*s.view(), 1);
    CGraph& slgq = *s.chart(1);
    // Fixed limits of the axis-limits dialog in mode 0: a linear axis of 10 divisions.
    ASSERT_TRUE(s.trigger(res::ID_COORD_MODE1));
    Scenario::settle();
    slgq.m_fLoadAxisMax = 300.0f;
    slgq.m_nDivX = 10;
    slgq.m_bRescale = 0;
    ASSERT_TRUE(s.trigger(res::ID_COORD_MODE2));
    Scenario::settle();
    EXPECT_EQ(s.document()->m_nCoordMode, 1);
    EXPECT_FLOAT_EQ(slgq.m_fLoadAxisMax, 1000.0f);
    EXPECT_EQ(slgq.m_nDivX, 3) << "decades of the logarithmic load axis";

    // The command given on another tab: the chart refits once its tab is chosen, also when
    // it took the record while hidden (an undo).
    clickCurveTab(*s.view(), 0);
    s.document()->SaveUndo(0);
    ASSERT_TRUE(s.trigger(res::ID_UNDO));
    Scenario::settle();
    ASSERT_TRUE(s.trigger(res::ID_COORD_MODE1));
    Scenario::settle();
    clickCurveTab(*s.view(), 1);
    EXPECT_EQ(slgq.m_nDivX, 10) << "the linear load axis of 坐标方式1";
}
