// The print preview window: one pagination when it opens, a page drawn only when it comes
// into view, a few pages' pictures kept, its tool bar, and the job ended when it closes.

#include "view/printpreview.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A job of `pages` pages; each page paints its left half black. It records what the preview
// asks of it.
struct ScriptedJob : IPreviewJob {
    explicit ScriptedJob(int pages) : pages(pages) {}
    // The measures are taken from the painter's device during the call, since the test later
    // compares them with the printer's. The returned count is what the preview takes as its number
    // of pages.
    int BeginPreview(QPainter* dc) override
    {
        ++begun;
        beginDevice = QSize(dc->device()->width(), dc->device()->height());
        beginDpi = dc->device()->logicalDpiY();
        return pages;
    }
    // The size is asked from the device at each call, so the black half is right whatever the
    // resolution of the picture the preview hands over. The order and repeats in drawn show which
    // pages were really painted and which came from a kept picture.
    void PreviewPage(QPainter* dc, int page) override
    {
        drawn.push_back(page);
        const QSize size(dc->device()->width(), dc->device()->height());
        dc->fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::black);
    }
    void EndPreview(QPainter*) override { ++ended; }

    int pages;
    int begun = 0, ended = 0;
    QSize beginDevice;
    int beginDpi = 0;
    std::vector<int> drawn;
};

// One printer serves all tests. It is created at the first call, after main has made the
// application object, and the PDF format keeps the tests independent of an installed printer.
QPrinter& screenPrinter()
{
    static QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return printer;
}

// Shows the preview and lets it paint.
void showAndPaint(CPrintPreview& preview)
{
    preview.show();
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.grab();   // the paint of every page in view, now
}

// The scroll area's inner widget carries the pages; it belongs to the preview and is valid only
// while that lives.
QWidget* canvasOf(CPrintPreview& preview) { return preview.findChild<QScrollArea*>()->widget(); }

} // namespace

TEST(PrintPreview, PaginatesOnceOnThePrintersMeasuresAndDrawsNothingBeforeShown)
{
    ScriptedJob job(300);
    QPrinter& printer = screenPrinter();
    CPrintPreview preview(printer, job);
    EXPECT_EQ(job.begun, 1);
    EXPECT_EQ(preview.PageCount(), 300);
    EXPECT_EQ(job.beginDevice, QSize(printer.width(), printer.height()));
    EXPECT_EQ(job.beginDpi, printer.logicalDpiY());
    EXPECT_TRUE(job.drawn.empty()) << "counting pages draws none";
}

TEST(PrintPreview, DrawsOnlyThePageInViewAndKeepsAFewPictures)
{
    ScriptedJob job(300);
    CPrintPreview preview(screenPrinter(), job);
    showAndPaint(preview);
    EXPECT_EQ(job.drawn, std::vector<int>{1});

    for (int k = 0; k < 10; ++k) {
        preview.Command(CPrintPreview::ID_PREVIEW_NEXT)->trigger();
        // Each step is grabbed at once, because a page is drawn only when painted; without it,
        // pages passed over between two paints would never reach the job.
        preview.grab();
    }
    EXPECT_EQ(preview.CurrentPage(), 11);
    EXPECT_EQ(job.drawn.size(), 11u) << "each page once, on its way into view";
    // The latest page comes first. Page 1 and ten steps make eleven drawings, of which pages 1 to
    // 7 have been dropped by now.
    EXPECT_EQ(preview.KeptPages(), (std::vector<int>{11, 10, 9, 8}));

    // A kept page comes back without drawing; a dropped one is drawn again.
    preview.SetCurrentPage(9);
    preview.grab();
    EXPECT_EQ(job.drawn.size(), 11u);
    preview.SetCurrentPage(2);
    preview.grab();
    EXPECT_EQ(job.drawn.back(), 2);
    EXPECT_LE(int(preview.KeptPages().size()), CPrintPreview::kKeptPages);
}

TEST(PrintPreview, PagesTurnWithinTheJobAndTheButtonsFollow)
{
    ScriptedJob job(3);
    CPrintPreview preview(screenPrinter(), job);
    showAndPaint(preview);
    QAction* next = preview.Command(CPrintPreview::ID_PREVIEW_NEXT);
    QAction* prev = preview.Command(CPrintPreview::ID_PREVIEW_PREV);
    EXPECT_FALSE(prev->isEnabled());
    EXPECT_TRUE(next->isEnabled());

    struct Step {
        int key;
        int page;
    };
    // The steps build on each other, starting at page 1. The second PageDown on page 3 and the
    // last PageUp on page 1 check that the page stays put at either end.
    const Step steps[] = {{Qt::Key_PageDown, 2}, {Qt::Key_End, 3}, {Qt::Key_PageDown, 3},
                          {Qt::Key_PageUp, 2},   {Qt::Key_Home, 1}, {Qt::Key_PageUp, 1}};
    for (const Step& s : steps) {
        QTest::keyClick(&preview, Qt::Key(s.key));
        EXPECT_EQ(preview.CurrentPage(), s.page) << "after key " << s.key;
    }
    preview.SetCurrentPage(3);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(prev->isEnabled());

    // The wheel turns pages while the whole page is in view.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // A positive delta of 120 is one notch away from the user and means back, so page 3 becomes
    // page 2. The event goes straight to the canvas, where a real one would arrive.
    QApplication::sendEvent(canvasOf(preview), &wheel);
    EXPECT_EQ(preview.CurrentPage(), 2);
}

TEST(PrintPreview, ToolBarCarriesTheProgramsCommands)
{
    ScriptedJob job(2);
    CPrintPreview preview(screenPrinter(), job);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("打印预览"));
    QStringList shown;
    // Hidden actions are skipped, so the comparison covers the visible texts and their order; the
    // page number command exists but must not appear.
    for (QAction* a : preview.findChild<QToolBar*>()->actions())
        if (a->isVisible()) shown << a->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("打印..."), QStringLiteral("下一页"), QStringLiteral("上一页"),
                                  QStringLiteral("放大"), QStringLiteral("缩小"), QStringLiteral("关闭")}));
    EXPECT_FALSE(preview.Command(CPrintPreview::ID_PREVIEW_NUMPAGE)->isVisible());
}

TEST(PrintPreview, ZoomEnlargesThePageInSteps)
{
    ScriptedJob job(2);
    CPrintPreview preview(screenPrinter(), job);
    showAndPaint(preview);
    QAction* in = preview.Command(CPrintPreview::ID_PREVIEW_ZOOMIN);
    QAction* out = preview.Command(CPrintPreview::ID_PREVIEW_ZOOMOUT);
    // The window opens at the smallest zoom, the whole page. Two steps in must reach the last
    // step, kZoomSteps - 1, and two steps out must give back exactly the first canvas height.
    EXPECT_FALSE(out->isEnabled());
    const int whole = canvasOf(preview)->height();
    in->trigger();
    in->trigger();
    EXPECT_EQ(preview.ZoomStep(), CPrintPreview::kZoomSteps - 1);
    EXPECT_FALSE(in->isEnabled());
    EXPECT_GT(canvasOf(preview)->height(), 3 * whole) << "four times the whole page";
    out->trigger();
    out->trigger();
    EXPECT_EQ(canvasOf(preview)->height(), whole);

    // Two pages side by side, each as drawn by the job.
    preview.TogglePagesShown();
    preview.grab();
    EXPECT_EQ(preview.PagesShown(), 2);
    // Page 1 was painted when the window was shown and is not drawn again for the double view;
    // only page 2 is new to the job.
    EXPECT_EQ(job.drawn, (std::vector<int>{1, 2}));
}

TEST(PrintPreview, ThePageShowsWhatTheJobDrewAtTheWindowsScale)
{
    ScriptedJob job(1);
    CPrintPreview preview(screenPrinter(), job);
    showAndPaint(preview);
    QWidget* canvas = canvasOf(preview);
    const QImage image = canvas->grab().toImage();
    // Find the page: the white run on the middle line, right of the black half.
    const int y = canvas->height() / 2;
    // blackFrom is the first dark pixel, blackTo the last dark one before any white, and whiteTo
    // the last white one after the black began. Pixels between the two limits, such as blended
    // edges, count as neither. A scan giving 100, 299 and 499 means 200 black and 200 white
    // pixels.
    int blackFrom = -1, blackTo = -1, whiteTo = -1;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb c = image.pixel(x, y);
        if (qGray(c) < 20 && blackFrom < 0) blackFrom = x;
        if (qGray(c) < 20 && whiteTo < 0) blackTo = x;
        if (qGray(c) > 235 && blackFrom >= 0) whiteTo = x;
    }
    ASSERT_GE(blackFrom, 0) << "the job's black half shows";
    ASSERT_GT(whiteTo, blackTo) << "the right half of the page is white";
    const int blackWidth = blackTo - blackFrom + 1;
    const int whiteWidth = whiteTo - blackTo;
    EXPECT_NEAR(blackWidth, whiteWidth, 3) << "the left half of the page is black";
    // The whole page fits the window: its height (by the paper's proportions) fills the view.
    const double pageHeight = 2.0 * blackWidth * screenPrinter().height() / screenPrinter().width();
    EXPECT_GT(pageHeight, 0.8 * (canvas->height() - 20));
    EXPECT_LE(pageHeight, canvas->height());
}

TEST(PrintPreview, ClosingEndsTheJobOnceAndPrintAsksForTheRealJob)
{
    struct Case {
        int command;
        bool print;
    };
    for (const Case c : {Case{CPrintPreview::ID_PREVIEW_CLOSE, false}, Case{CPrintPreview::ID_PREVIEW_PRINT, true}}) {
        // A new job for each command, so that the count of ended starts at zero both times.
        ScriptedJob job(2);
        {
            // The inner block destroys the preview while the job still lives, so the count can be
            // read once more after the destructor has run.
            CPrintPreview preview(screenPrinter(), job);
            showAndPaint(preview);
            preview.Command(c.command)->trigger();
            EXPECT_FALSE(preview.isVisible());
            EXPECT_EQ(job.ended, 1) << "ended with the window, before its caller goes on";
            EXPECT_EQ(preview.PrintRequested(), c.print);
            EXPECT_TRUE(preview.KeptPages().empty());
        }
        EXPECT_EQ(job.ended, 1) << "not again when the window goes";
    }
}

// With no pages there is nothing to paint, and the commands that need a page must be disabled.
TEST(PrintPreview, AJobWithoutPagesShowsAnEmptyWindow)
{
    ScriptedJob job(0);
    CPrintPreview preview(screenPrinter(), job);
    showAndPaint(preview);
    EXPECT_TRUE(job.drawn.empty());
    EXPECT_FALSE(preview.Command(CPrintPreview::ID_PREVIEW_PRINT)->isEnabled());
    EXPECT_FALSE(preview.Command(CPrintPreview::ID_PREVIEW_NEXT)->isEnabled());
    EXPECT_FALSE(preview.Command(CPrintPreview::ID_PREVIEW_ZOOMIN)->isEnabled());
}
