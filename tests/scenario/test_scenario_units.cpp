// Values in the test's own unit and sign where the user meets them in the main window:
// pasted cells, header items on paper.
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "record/testrecord.h"
#include "res/resource.h"
#include "view/vok_qkivview.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using scenario::Scenario;

// Ctrl+V of three values into the first gauge column: all three reach the record, Undo takes
// them back in one step.
TEST(ScenarioUnits, PastedColumnReachesTheRecordAsOneStep)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("paste.VOK"), {.kind = 0, .levels = 2}));
    ASSERT_NE(doc, nullptr);
    CGridCtrl* grid = s.detailGrid();
    int gaugeColumn = -1;
    for (int c = 0; c < grid->GetColumnCount(); ++c)
        if (grid->GetItemText(1, c) == QStringLiteral("表1")) gaugeColumn = c;
    ASSERT_GE(gaugeColumn, 0);
    const ReadingArray before = doc->m_WorkRecord.m_data;
    QGuiApplication::clipboard()->setText(QStringLiteral("1.11\n2.22\n3.33"));
    grid->SetFocusCell(2, gaugeColumn);
    grid->setFocus();
    // The chord as a keyboard gives it: its text is the control character, not "v".
    QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
    const ReadingArray& d = doc->m_WorkRecord.m_data;
    ASSERT_TRUE(QTest::qWaitFor([&] { return d[2].gauge[0] == 3.33f; }, 5000));
    EXPECT_FLOAT_EQ(d[0].gauge[0], 1.11f);
    EXPECT_FLOAT_EQ(d[1].gauge[0], 2.22f);
    EXPECT_EQ(grid->GetItemText(3, gaugeColumn), QStringLiteral("2.22"));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(s.trigger(res::ID_UNDO));
    Scenario::settle();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(d[size_t(i)].gauge[0], before[size_t(i)].gauge[0]) << i;
}

// The detailed header of a plate test in kPa prints its loads per plate area: 1200 kN on 2 m².
TEST(ScenarioUnits, PrintedHeaderOfAKpaPlateShowsLoadsPerArea)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty());
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("plate.VOK"), {.kind = 5, .levels = 3}));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_dlgInitSet.m_nLoadUnit, 1);
    doc->m_dlgInitSet.m_fPlateArea = 2.0f;
    doc->m_dlgDataSet.m_fMaxLoad = 1200.0f;
    s.frame().m_dlgPrintSet.m_applied.m_nSummaryHeadMode = 1;   // 详细表头格式
    const QString text = scenario::printedText(s, CVOK_QKIVView::ID_PRINT_SUMMARY, s.path(QStringLiteral("plate.pdf")));
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("600.00KPa"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1200.00KPa"))) << text.toStdString();
}
