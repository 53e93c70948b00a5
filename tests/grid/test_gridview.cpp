// The grid's geometry, scrolling, painting and title tip.
#include "grid/gridctrl.h"
#include "grid/titletip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTest>

#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A table like the detail table: two heading rows, 20-pixel rows, 50-pixel columns.
std::unique_ptr<CGridCtrl> MakeTable(int rows, int cols, int width = 300, int height = 200, int fixedCols = 1)
{
    // The third argument makes two heading rows, so with 20-pixel rows the body begins at y = 40,
    // and at x = 50 when there is one fixed column. The coordinates in the tests below rest on
    // these sizes.
    auto grid = std::make_unique<CGridCtrl>(rows, cols, 2, fixedCols);
    grid->Create(CRect(0, 0, width, height), nullptr, 1002);
    for (int r = 0; r < rows; ++r) grid->SetRowHeight(r, 20);
    for (int c = 0; c < cols; ++c) grid->SetColumnWidth(c, 50);
    // Comes after the sizes are set, so that the scroll ranges are worked out from the 20-pixel
    // rows and 50-pixel columns, which the range tests count on.
    grid->ResetScrollBars();
    return grid;
}

// Shows the grid and returns an image of its viewport alone, so a pixel in the image has the same
// coordinates as the rectangles GetCellRect gives.
QImage Render(CGridCtrl& grid)
{
    grid.show();
    return grid.viewport()->grab().toImage();
}

QColor At(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

}  // namespace

// A coordinate that hits no allowed cell gives -1 on its own axis only; the other axis still
// resolves.
TEST(GridGeometry, CellFromPointAtEdgesAndHeadings)
{
    auto grid = MakeTable(30, 4);
    struct Case { CPoint pt; BOOL allowFixed; CCellID cell; };
    // Column c covers x from 50c to 50c + 49 and row r covers y from 20r to 20r + 19. So (149, 59)
    // is still cell (2, 2), one pixel further both ways is (3, 3), and x = 205 lies past the four
    // columns, which end at 199.
    const Case cases[] = {
        {{10, 10}, TRUE, {0, 0}},
        {{55, 45}, TRUE, {2, 1}},
        {{-1, 45}, TRUE, {2, -1}},
        {{205, 45}, TRUE, {2, -1}},   // right of the last column
        {{55, 10}, FALSE, {-1, 1}},   // heading strip without fixed cells
        {{10, 45}, FALSE, {2, -1}},
        {{149, 59}, TRUE, {2, 2}},    // last pixel of a cell
        {{150, 60}, TRUE, {3, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->CellFromPoint(c.pt, c.allowFixed), c.cell) << c.pt.x << "," << c.pt.y;

    CRect rect;
    ASSERT_TRUE(grid->GetCellRect(3, 2, &rect));
    EXPECT_EQ(rect, CRect(100, 60, 149, 79));  // inclusive right and bottom
    // A range's rectangle is exclusive, unlike a cell's: columns 1 and 2 cover x 50 to 149 and the
    // right side is 150, rows 2 and 3 cover y 40 to 79 and the bottom is 80.
    ASSERT_TRUE(grid->GetRangeRect(CCellRange(2, 1, 3, 2), &rect));
    EXPECT_EQ(rect, CRect(50, 40, 150, 80));
}

// Positions are pixels counted from the first body cell, so 30 falls into row 3 (20 to 39) and 60
// into column 2 (50 to 99). A row or column cut by the position is skipped whole, which makes (4,
// 3) the first cell shown, placed right against the headings at (50, 40).
TEST(GridGeometry, ScrollPositionInsideARowShowsTheNextRow)
{
    auto grid = MakeTable(100, 10);
    grid->SetScrollPosition(SB_VERT, 30);
    grid->SetScrollPosition(SB_HORZ, 60);
    EXPECT_EQ(grid->GetTopLeftScrollCell(), CCellID(4, 3));
    CPoint p;
    EXPECT_FALSE(grid->GetCellOrigin(3, 2, &p));  // scrolled out
    ASSERT_TRUE(grid->GetCellOrigin(4, 3, &p));
    EXPECT_EQ(p, CPoint(50, 40));
    ASSERT_TRUE(grid->GetCellOrigin(0, 3, &p));  // headings stay in place
    EXPECT_EQ(p, CPoint(50, 0));

    // Line steps go by whole rows; the first body row stops a line up.
    grid->SetScrollPosition(SB_VERT, 0);
    grid->OnVScroll(SB_LINEDOWN);
    EXPECT_EQ(grid->GetScrollPosition(SB_VERT), 20);
    grid->OnVScroll(SB_LINEUP);
    EXPECT_EQ(grid->GetScrollPosition(SB_VERT), 0);
    grid->SetScrollPosition(SB_VERT, 10);
    EXPECT_EQ(grid->GetTopLeftScrollCell().row, 3);
    // Position 5 already hides row 2, so a line up takes off that row's 20 pixels; 5 - 20 would be
    // negative, and the result stops at 0.
    grid->SetScrollPosition(SB_VERT, 5);
    grid->OnVScroll(SB_LINEUP);  // first scrolled-in row is row 3: steps back by row 2
    EXPECT_EQ(grid->GetScrollPosition(SB_VERT), 0);
}

// The limit is the last pixel of the body, 98 * 20 - 1 = 1959, while the bar's maximum is the body
// height less the height visible below the headings. Five rows have only 60 pixels of body, which
// fits, so both are 0.
TEST(GridGeometry, ScrollRangesFollowTheTable)
{
    auto fits = MakeTable(5, 3);
    EXPECT_EQ(fits->GetVScrollLimit(), 0);
    EXPECT_EQ(fits->verticalScrollBar()->maximum(), 0);

    auto tall = MakeTable(100, 3);
    EXPECT_EQ(tall->GetVScrollLimit(), 98 * 20 - 1);
    const int visible = tall->GetClientRect().Height() - 40;
    EXPECT_EQ(tall->verticalScrollBar()->maximum(), 98 * 20 - visible);

    // Without body rows the ranges keep their values until a reset finds rows again.
    tall->SetRowCount(2);
    EXPECT_EQ(tall->GetVScrollLimit(), 98 * 20 - 1);
}

// 100000 rows make a body of 1999960 pixels. The targets jump both up and down over long
// distances, and each row must end up inside the fully visible range, not merely touch the view.
TEST(GridGeometry, ScrollToRowIsExactForLargeTables)
{
    auto grid = MakeTable(100000, 3);
    for (int row : {99990, 60000, 15, 70001}) {
        grid->ScrollToRow(row);
        EXPECT_TRUE(grid->IsCellVisible(row, 1)) << row;
        const CCellRange vis = grid->GetFullyVisibleRange();
        EXPECT_GE(row, vis.GetMinRow());
        EXPECT_LE(row, vis.GetMaxRow()) << row;
    }
    // Going to a row also takes the horizontal position back to 0.
    grid->SetScrollPosition(SB_HORZ, 50);
    grid->ScrollToRow(5);
    EXPECT_EQ(grid->GetScrollPosition(SB_HORZ), 0);
    grid->ScrollCellIntoView(99999, 2);
    EXPECT_EQ(grid->GetFullyVisibleRange().GetMaxRow(), 99999);
}

// A divider is hit from a few pixels on either side of a border: x = 97 and x = 102 both belong to
// the border at 100. Row dividers answer only in the fixed column, x 0 to 49, here one pixel below
// the border at y = 60.
TEST(GridGeometry, DividersInTheHeadings)
{
    auto grid = MakeTable(10, 4);
    EXPECT_TRUE(grid->IsOverColumnDivider(CPoint(102, 5)));   // 2 px right of the border at 100
    EXPECT_TRUE(grid->IsOverColumnDivider(CPoint(97, 5)));
    EXPECT_FALSE(grid->IsOverColumnDivider(CPoint(120, 5)));
    EXPECT_FALSE(grid->IsOverColumnDivider(CPoint(102, 50)));  // only the heading rows resize columns
    EXPECT_FALSE(grid->IsOverColumnDivider(CPoint(1, 5)));     // column 0 has no left border
    EXPECT_TRUE(grid->IsOverRowDivider(CPoint(10, 61)));
    EXPECT_FALSE(grid->IsOverRowDivider(CPoint(60, 61)));
}

TEST(GridPaint, GridLineModes)
{
    // Mode 1 draws the horizontal lines, 2 the vertical ones, 3 both and 0 none.
    for (int mode = 0; mode <= 3; ++mode) {
        auto grid = MakeTable(6, 4);
        // The value is red in COLORREF order, yet the checks expect black: the lines invert the
        // white beneath them instead of taking this colour.
        grid->SetGridColor(0x0000FF);
        grid->SetTextBkColor(0xFFFFFF);
        grid->SetGridLines(mode);
        const QImage img = Render(*grid);
        CRect rect;
        grid->GetCellRect(3, 2, &rect);
        // A line lies on the last pixel column or row of its cell, which the inclusive right and
        // bottom name. The samples sit mid-edge, because a pixel where two lines cross is inverted
        // twice and looks like the background.
        const bool vertical = At(img, rect.right, rect.top + 10) == QColor(0, 0, 0);
        const bool horizontal = At(img, rect.left + 25, rect.bottom) == QColor(0, 0, 0);
        EXPECT_EQ(vertical, mode == 2 || mode == 3) << mode;
        EXPECT_EQ(horizontal, mode == 1 || mode == 3) << mode;
        EXPECT_EQ(At(img, rect.left + 25, rect.top + 2), QColor(255, 255, 255));
    }
}

// Each channel becomes 255 less its value, so green (0, 255, 0) turns into (255, 0, 255). No line
// mode is set here, so the checks also rest on the default drawing both directions.
TEST(GridPaint, LinesInvertWhatLiesUnderThem)
{
    auto grid = MakeTable(6, 4);
    grid->SetTextBkColor(0xFFFFFF);
    grid->SetItemBkColor(3, 2, 0x00FF00);   // a green cell
    const QImage img = Render(*grid);
    CRect rect;
    grid->GetCellRect(3, 2, &rect);
    EXPECT_EQ(At(img, rect.right, rect.top + 10), QColor(255, 0, 255));   // its right edge: the inverse of green
    EXPECT_EQ(At(img, rect.left + 25, rect.bottom), QColor(255, 0, 255));
    CRect white;
    grid->GetCellRect(4, 2, &white);
    EXPECT_EQ(At(img, white.left + 25, white.bottom), QColor(0, 0, 0));    // black on white
    EXPECT_EQ(At(img, white.right, white.bottom), QColor(255, 255, 255));  // a crossing is inverted twice
}

TEST(GridPaint, MergedBlockHasNoInnerLinesAndPaintsFromItsFirstVisibleRow)
{
    auto grid = MakeTable(40, 4);
    grid->SetGridColor(0x0000FF);
    grid->SetTextBkColor(0xFFFFFF);
    ASSERT_TRUE(grid->MergeCells(3, 1, 2, 1, FALSE));  // three rows by two columns
    QImage img = Render(*grid);
    CRect a, b;
    grid->GetCellRect(3, 1, &a);
    grid->GetCellRect(5, 2, &b);
    const QColor black(0, 0, 0), white(255, 255, 255);
    // With the block's top at y = 60, a.top + 30 lies in its middle row, and a.bottom and a.bottom
    // + 20 are y = 79 and 99, the two row borders inside the block.
    EXPECT_EQ(At(img, a.right, a.top + 30), white);     // inner vertical line
    EXPECT_EQ(At(img, a.left + 10, a.bottom), white);   // inner horizontal lines
    EXPECT_EQ(At(img, a.left + 70, a.bottom + 20), white);
    EXPECT_EQ(At(img, b.right, b.top + 10), black);     // outer border stays
    EXPECT_EQ(At(img, b.left + 10, b.bottom), black);

    // Scrolled so the block's first rows are hidden: the rest is still the block.
    auto tall = MakeTable(40, 4);
    tall->MergeCells(5, 1, 4, 0, FALSE);
    // Only the block's first cell gets the colour, and the scrolling hides it along with rows 2 to
    // 6. Green on rows 7 to 9 shows that the visible rest is still painted from that cell; row 10,
    // just past the block, must stay white.
    tall->SetItemBkColor(5, 1, 0x00FF00);
    tall->SetScrollPosition(SB_VERT, 5 * 20);  // first body row shown: 7
    ASSERT_EQ(tall->GetTopLeftScrollCell().row, 7);
    img = Render(*tall);
    for (int row = 7; row <= 9; ++row) {
        CRect r;
        tall->GetCellRect(row, 1, &r);
        EXPECT_EQ(At(img, r.left + 10, r.top + 5), QColor(0, 255, 0)) << row;
    }
    CRect below;
    tall->GetCellRect(10, 1, &below);
    EXPECT_EQ(At(img, below.left + 10, below.top + 5), QColor(255, 255, 255));
}

TEST(GridPaint, HiddenColumnsAndNarrowHeadingsPaintNoText)
{
    auto grid = MakeTable(6, 4, 300, 200, 0);
    grid->SetFixedTextColor(0x000000);
    grid->SetFixedBkColor(0xFFFFFF);
    grid->SetItemText(0, 3, QStringLiteral("WWWW"));
    grid->SetColumnWidth(3, 5);
    const QImage img = Render(*grid);
    CRect rect;
    grid->GetCellRect(0, 3, &rect);
    // Black text on white would show up in some pixel. The bounds are inclusive like the
    // rectangle, so the cell's last column and row are checked too and must carry no grid line.
    for (int x = rect.left; x <= rect.right; ++x)
        for (int y = rect.top; y <= rect.bottom; ++y) EXPECT_EQ(At(img, x, y), QColor(255, 255, 255));
}

TEST(GridPaint, LongHeadingWidensTheFirstColumnsOnly)
{
    auto grid = MakeTable(6, 4, 600, 200, 0);
    const QString text = QStringLiteral("一个很长很长的表头文字");
    grid->SetItemText(0, 1, text);
    grid->SetItemText(0, 3, text);
    // The image is not needed: the call is there for its effect, as the widths are checked only
    // once the grid has been shown and painted.
    Render(*grid);
    const int width = QFontMetrics(grid->GetFont(), grid->viewport()).horizontalAdvance(text);
    EXPECT_EQ(grid->GetColumnWidth(1), width + 15);
    EXPECT_EQ(grid->GetColumnWidth(3), 50);
}

TEST(GridPaint, FocusAndSelectionColours)
{
    auto grid = MakeTable(6, 4);
    grid->SetListMode(TRUE);
    grid->SetSingleRowSelection(TRUE);
    // In list mode one cell selects its whole row. The given cell also becomes the focus cell and
    // gets the black frame, while its neighbour shows the plain highlight colour.
    grid->SelectRows(CCellID(3, 1));
    const QImage img = Render(*grid);
    CRect focus, selected;
    grid->GetCellRect(3, 1, &focus);
    grid->GetCellRect(3, 2, &selected);
    EXPECT_EQ(At(img, focus.left, focus.top + 5), QColor(Qt::black));  // frame of the focus cell
    EXPECT_EQ(At(img, selected.left + 20, selected.top + 5), grid->palette().color(QPalette::Highlight));
}

TEST(GridTitleTip, ShowsOnlyForCutOffText)
{
    QWidget window;
    window.resize(400, 300);
    CGridCtrl grid(4, 3, 1, 0);
    grid.Create(CRect(0, 0, 400, 300), &window, 1003);
    window.show();
    window.activateWindow();
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    CTitleTip tip(&grid);
    const QString text = QStringLiteral("12345.678");
    // The tip puts a space on each side of the text, and the width compared with the cell includes
    // both.
    const int textWidth = QFontMetrics(grid.GetFont(), &tip).horizontalAdvance(QLatin1Char(' ') + text + QLatin1Char(' '));
    // The cell's width is right - left + 1 of its inclusive rectangle.
    tip.Show(CRect(10, 10, 10 + textWidth, 30), text);
    EXPECT_FALSE(tip.IsShown());
    // This cell is exactly textWidth pixels wide, which already counts as cut off; the one before
    // had a single pixel more and brought up no tip.
    tip.Show(CRect(10, 10, 10 + textWidth - 1, 30), text);
    EXPECT_TRUE(tip.IsShown());
    EXPECT_TRUE(tip.InHoverArea(CPoint(12, 12)));
    EXPECT_FALSE(tip.InHoverArea(CPoint(9, 12)));
    // While a tip is shown, a further Show is ignored, place and text alike.
    const QRect before = tip.geometry();
    tip.Show(CRect(50, 50, 52, 60), QStringLiteral("changes nothing"));
    EXPECT_EQ(tip.geometry(), before);
    EXPECT_EQ(tip.ShownText(), QLatin1Char(' ') + text + QLatin1Char(' '));
    tip.Hide();
    EXPECT_FALSE(tip.IsShown());
}

// Calls the line routine straight on a white image with no cells painted, so a black pixel can
// only come from a line.
TEST(GridPaint, MergedGridLineRoutineLeavesOutTheInnerLinesOfBlocks)
{
    struct Case { int mode; bool vertical; bool horizontal; };
    for (const Case& c : {Case{3, true, true}, Case{2, true, false}, Case{1, false, true}}) {
        auto grid = MakeTable(12, 5);
        grid->SetGridLines(c.mode);
        ASSERT_TRUE(grid->MergeCells(3, 1, 2, 1, FALSE));  // three rows by two columns
        // Has the viewport's size, so the rectangles from GetCellRect fit it unchanged.
        QImage lines(grid->viewport()->size(), QImage::Format_RGB32);
        lines.fill(Qt::white);
        {
            QPainter p(&lines);
            grid->DrawMergedGridLines(&p);
        }
        CRect a, b, plain;
        grid->GetCellRect(3, 1, &a);
        grid->GetCellRect(5, 2, &b);
        // A cell away from the block, to show that ordinary lines still follow the mode.
        grid->GetCellRect(8, 3, &plain);
        const QColor black(0, 0, 0), white(255, 255, 255);
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(At(lines, a.right, a.top + 30), white);     // inner vertical line
        EXPECT_EQ(At(lines, a.left + 10, a.bottom), white);   // inner horizontal line
        EXPECT_EQ(At(lines, b.right, b.top + 10), c.vertical ? black : white);
        EXPECT_EQ(At(lines, b.left + 10, b.bottom), c.horizontal ? black : white);
        EXPECT_EQ(At(lines, plain.right, plain.top + 5), c.vertical ? black : white);
        EXPECT_EQ(At(lines, plain.left + 5, plain.bottom), c.horizontal ? black : white);
        EXPECT_EQ(At(lines, 5, 5), white);                     // nothing over the headings
    }
}
