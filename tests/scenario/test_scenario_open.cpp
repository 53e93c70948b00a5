// A test opened through File Open as a user does it: its window's title names it (the
// program's caption stays its own) and the tables show its readings and levels.
#include "scenariokit.h"

#include "app/childfrm.h"
#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"

#include <gtest/gtest.h>

using scenario::rowTexts;
using scenario::Scenario;

TEST(ScenarioOpen, FileOpenShowsTheTestInTitleAndTables)
{
    Scenario s;
    ASSERT_TRUE(s.started());
    const QString file = s.writeTest(QStringLiteral("pile7.VOK"), {.levels = 3, .readingsPerLevel = 4, .pileNo = QStringLiteral("7")});
    ASSERT_FALSE(file.isEmpty());
    CVOK_QKIVDoc* doc = s.open(file);
    ASSERT_NE(doc, nullptr) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 12u);
    EXPECT_EQ(s.childFrame()->windowTitle(), file);
    EXPECT_EQ(s.frame().windowTitle(), QStringLiteral("VOK静载分析软件"));
    CGridCtrl* detail = s.detailGrid();
    CGridCtrl* summary = s.summaryGrid();
    ASSERT_TRUE(detail && summary);
    EXPECT_EQ(detail->GetRowCount(), 2 + 12);
    EXPECT_EQ(rowTexts(detail, 2).mid(0, 2), (QStringList{QStringLiteral("100"), QStringLiteral("08:00:00")}));
    EXPECT_EQ(rowTexts(detail, 13).value(1), QStringLiteral("08:55:00"));
    EXPECT_EQ(summary->GetRowCount(), 2 + 3);
    EXPECT_EQ(rowTexts(summary, 4).mid(0, 2), (QStringList{QStringLiteral("3"), QStringLiteral("300")}));
    EXPECT_EQ(s.charts().size(), 7);
    EXPECT_FALSE(s.grab().isNull());
}
