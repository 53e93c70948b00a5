// Printing through the main window: the preview of a long test shows its first page without
// having drawn the others and draws a curve page when the user turns to it; the printer chosen
// in the print dialog stays the program's printer from job to job.
#include "scenariokit.h"

#include "app/modalscript.h"
#include "platform/fulldisk.h"
#include "print/printsetdlg.h"
#include "res/resource.h"
#include "view/vok_qkivview.h"
#include "widgets/appprinter.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

using scenario::Scenario;

namespace {

// The charts' real print operations, counting the curve pages they draw.
struct CountingChartPrinter {
    CountingChartPrinter() : saved(CVOK_QKIVView::chartPrinter())
    {
        auto& p = CVOK_QKIVView::chartPrinter();
        p.printPage = [this](CGraph& g, QPainter* dc, CVOK_QKIVView::CPrintInfo* info, int kind, BOOL one, BOOL qs,
                             BOOL slgq, BOOL slgt, int a, int b, int c) {
            if (g.m_nFirstPage == info->m_nCurPage) ++curvePages;
            saved.printPage(g, dc, info, kind, one, qs, slgq, slgt, a, b, c);
        };
    }
    ~CountingChartPrinter() { CVOK_QKIVView::chartPrinter() = saved; }
    CVOK_QKIVView::ChartPrinter saved;
    int curvePages = 0;
};

} // namespace

TEST(ScenarioPreview, ALongTestShowsItsFirstPageAloneAndDrawsCurvesWhenTurnedTo)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("long.VOK"), {.levels = 20, .readingsPerLevel = 100})), nullptr);
    PrintStyle& style = AfxGetOutputSettings().m_applied;
    style.m_bPrintDetailTable = style.m_bPrintSummaryTable = 1;
    style.m_bPrintQs = style.m_bPrintSlgQ = style.m_bPrintSlgt = 1;
    style.m_nCurveLayout = 0;
    CountingChartPrinter charts;
    int drawnWhenShown = -1, drawnAtTheEnd = -1;
    ModalScript preview([&](QWidget* dialog) {
        dialog->grab();
        drawnWhenShown = charts.curvePages;
        QTest::keyClick(dialog, Qt::Key_End);
        dialog->grab();
        drawnAtTheEnd = charts.curvePages;
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(s.trigger(res::ID_FILE_PRINT_PREVIEW));
    ASSERT_EQ(preview.title, QStringLiteral("打印预览"));
    EXPECT_EQ(drawnWhenShown, 0) << "the curve pages wait until they come into view";
    EXPECT_EQ(drawnAtTheEnd, 1) << "the last page, s-lgt, drawn when turned to";
}

TEST(ScenarioPrint, ThePrinterChosenInTheDialogIsKeptForTheNextJob)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("p.VOK"))), nullptr);
    struct Seen {
        QPrinter* printer;
        QPageLayout::Orientation orientation;
        QPrinter::PrintRange range;
    };
    std::vector<Seen> seen;
    const QString pdf = s.path(QStringLiteral("job.pdf"));
    auto& runner = CVOK_QKIVView::printDialogRunner();
    const auto saved = runner;
    runner = [&](QPrinter& printer, CVOK_QKIVView::CPrintInfo& info) {
        seen.push_back({&printer, printer.pageLayout().orientation(), printer.printRange()});
        // The user turns the paper, prints to a file, and asks for page 1 alone.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(1, 1);
        info.m_bPageRange = true;
        info.m_nFromPage = info.m_nToPage = 1;
        return true;
    };
    EXPECT_TRUE(s.trigger(res::ID_FILE_PRINT));
    EXPECT_TRUE(s.trigger(res::ID_FILE_PRINT));
    runner = saved;
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].printer, seen[0].printer) << "one printer for the program";
    EXPECT_EQ(seen[1].orientation, QPageLayout::Landscape) << "the paper stays as chosen";
    EXPECT_EQ(seen[1].range, QPrinter::AllPages) << "a page range belongs to its job alone";
}

// Printing to a PDF file that cannot be written tells the user what failed and where, and
// leaves no file; one that can be written, before or after, is written whole without a word.
TEST(ScenarioPrint, APdfThatCannotBeWrittenIsToldAndLeavesNoFile)
{
    FullDisk full;
    ReadOnlyDisk readOnly;
    if (!full.mounted() || !readOnly.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("p.VOK"), {.levels = 4, .readingsPerLevel = 30})), nullptr);
    ASSERT_TRUE(full.fill());
    struct Case { QString pdf; QString reason; };
    const Case cases[] = {
        {s.path(QStringLiteral("job.pdf")), QString()},
        {full.path(QStringLiteral("job.pdf")), QStringLiteral("磁盘空间不足。")},
        {readOnly.path(QStringLiteral("job.pdf")), QStringLiteral("磁盘是只读的，不能写入。")},
        {s.path(QStringLiteral("again.pdf")), QString()},
    };
    auto& runner = CVOK_QKIVView::printDialogRunner();
    const auto saved = runner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pdf.toStdString());
        runner = [&](QPrinter& printer, CVOK_QKIVView::CPrintInfo&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(c.pdf);
            return true;
        };
        s.prompts().shown.clear();
        EXPECT_TRUE(s.trigger(res::ID_FILE_PRINT));
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(s.prompts().shown.empty()) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
            QFile pdf(c.pdf);
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdf.readAll().trimmed().endsWith("%%EOF"));
        } else {
            EXPECT_EQ(s.prompts().lastText().toStdString(),
                      (QStringLiteral("PDF文件无法写入，打印未完成。\n文件：") + c.pdf + QLatin1Char('\n') + c.reason).toStdString());
            EXPECT_FALSE(QFileInfo::exists(c.pdf));
        }
    }
    runner = saved;
    AfxGetAppPrinter().setOutputFileName(QString());
}
