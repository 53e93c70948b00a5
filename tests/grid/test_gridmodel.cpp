// The grid's cells, shape, contents, merges, locks and hidden columns.
#include "grid/gridctrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

#include <gtest/gtest.h>

#include <memory>

using namespace gridfmt;

namespace {

// Gives a grid whose window exists, which tests of fonts, client width and palette need. It has no
// parent, so the returned pointer is its sole owner. Tests of the cells alone build a CGridCtrl
// directly.
std::unique_ptr<CGridCtrl> MakeGrid(int rows, int cols, int fixedRows = 0, int fixedCols = 0, int width = 600,
                                    int height = 400)
{
    auto grid = std::make_unique<CGridCtrl>(rows, cols, fixedRows, fixedCols);
    grid->Create(CRect(0, 0, width, height), nullptr, 1001);
    return grid;
}

}  // namespace

TEST(GridModel, ConstructionGivesCountsCellsAndDefaults)
{
    CGridCtrl empty;
    EXPECT_EQ(empty.GetCell(0, 0), nullptr);
    EXPECT_EQ(empty.GetRowCount(), 0);

    CGridCtrl grid(5, 4, 2, 1);
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetColumnCount(), 4);
    EXPECT_EQ(grid.GetFixedRowCount(), 2);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    ASSERT_NE(grid.GetCell(4, 3), nullptr);
    // Row 5 and column 4 equal the counts, so they are the first indexes outside the grid.
    EXPECT_EQ(grid.GetCell(5, 0), nullptr);
    EXPECT_EQ(grid.GetCell(0, 4), nullptr);
    EXPECT_EQ(grid.GetItemBkColor(1, 1), CLR_DEFAULT);
    EXPECT_EQ(grid.GetItemImage(1, 1), -1);
    // Before the window exists rows and columns take the built-in default sizes.
    EXPECT_EQ(grid.GetRowHeight(0), 10);
    EXPECT_EQ(grid.GetColumnWidth(0), 30);
    EXPECT_EQ(grid.m_nGridLineMode, 3);
    EXPECT_EQ(grid.m_crGridLine, 0xC0C0C0u);
    EXPECT_TRUE(grid.IsEditable());
    EXPECT_FALSE(grid.GetListMode());

    const CCellRange none = grid.GetSelectedCellRange();
    // With nothing selected the range comes out inverted: the minimum stays at the counts (5, 4)
    // and the maximum at -1. Callers must check IsValidRange before they use it.
    EXPECT_EQ(none, CCellRange(5, 4, -1, -1));
    EXPECT_FALSE(grid.IsValidRange(none));
    // Both corners belong to a range: (4 - 2 + 1) * (3 - 1 + 1) = 9.
    EXPECT_EQ(CCellRange(2, 1, 4, 3).GetCount(), 9);
}

TEST(GridModel, NewCellsTakeTheFormatOfTheCellAboveAtCreation)
{
    CGridCtrl grid(1, 2);
    EXPECT_EQ(grid.GetItemFormat(0, 1), 0u);
    grid.SetItemFormat(0, 1, DT_RIGHT);
    // The new row copies the format that row 0 has at this moment.
    grid.SetRowCount(2);
    EXPECT_EQ(grid.GetItemFormat(1, 1), DT_RIGHT);
    grid.SetItemFormat(0, 1, DT_CENTER);
    EXPECT_EQ(grid.GetItemFormat(1, 1), DT_RIGHT);  // kept when the upper cell changes later
    EXPECT_EQ(grid.InsertRow(QStringLiteral("x"), -1), 2);
    // The new row takes DT_RIGHT from row 1 just above it, not the DT_CENTER that row 0 has by
    // now.
    EXPECT_EQ(grid.GetItemFormat(2, 1), DT_RIGHT);
}

TEST(GridModel, ShapeChangesKeepCountsConsistent)
{
    CGridCtrl grid(4, 3, 2, 0);
    // The fixed rows are part of the row count, so they must shrink with it.
    grid.SetRowCount(0);
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetFixedRowCount(), 0);

    CGridCtrl one(1, 2);
    // Asking for more fixed rows than there are rows makes the grid grow to hold them.
    EXPECT_TRUE(one.SetFixedRowCount(2));
    EXPECT_EQ(one.GetRowCount(), 2);
    EXPECT_EQ(one.GetFixedRowCount(), 2);

    CGridCtrl five(5, 2);
    // An index equal to the row count is refused; appending is asked for with -1, which returns
    // the new row's index.
    EXPECT_EQ(five.InsertRow(QStringLiteral("h"), 5), -1);
    EXPECT_EQ(five.GetRowCount(), 5);
    EXPECT_EQ(five.InsertRow(QStringLiteral("h"), -1), 5);
    EXPECT_EQ(five.GetItemText(5, 0), QStringLiteral("h"));
    // Inserting at row 1 pushes the later rows down, so "h" moves from row 5 to row 6.
    EXPECT_EQ(five.InsertRow(QStringLiteral("mid"), 1), 1);
    EXPECT_EQ(five.GetItemText(6, 0), QStringLiteral("h"));

    EXPECT_EQ(five.InsertColumn(QStringLiteral("c"), DT_RIGHT, -1), 2);
    for (int r = 0; r < five.GetRowCount(); ++r) EXPECT_EQ(five.GetItemFormat(r, 2), DT_RIGHT);
    EXPECT_EQ(five.GetItemText(0, 2), QStringLiteral("c"));
    // The grid has 3 columns by now, so index 3 is already out of range.
    EXPECT_EQ(five.InsertColumn(QStringLiteral("c"), 0, 3), -1);

    CGridCtrl fixed(4, 2, 2, 0);
    // Row 0 is a heading, so deleting it also lowers the number of fixed rows. It leaves rows 0 to
    // 2, which is why deleting row 3 fails next.
    EXPECT_TRUE(fixed.DeleteRow(0));
    EXPECT_EQ(fixed.GetFixedRowCount(), 1);
    EXPECT_FALSE(fixed.DeleteRow(3));
    EXPECT_TRUE(fixed.DeleteColumn(1));
    EXPECT_EQ(fixed.GetColumnCount(), 1);
    EXPECT_FALSE(fixed.DeleteColumn(1));
}

TEST(GridModel, ShrinkingPastFocusAndSelectionDropsThem)
{
    CGridCtrl grid(10, 3, 1, 0);
    grid.SetFocusCell(8, 1);
    // Rows 7 to 9 across three columns make 9 cells.
    grid.SetSelectedRange(7, 0, 9, 2);
    EXPECT_EQ(grid.GetSelectedCount(), 9);
    // Rows 0 to 7 remain. The focus in row 8 is dropped rather than moved to the nearest row,
    // while the selection keeps its part in row 7, 3 cells.
    grid.SetRowCount(8);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
    EXPECT_EQ(grid.GetSelectedCount(), 3);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(7, 0, 7, 2));
    grid.SetColumnCount(1);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(7, 0, 7, 0));
}

TEST(GridModel, ItemRecordCopiesMaskedFieldsAndStateKeepsTheSelection)
{
    CGridCtrl grid(3, 3);
    GridItem_Struct item;
    item.row = 1;
    item.col = 2;
    // Only fields named in the mask are copied, so the background colour set below must leave the
    // cell at CLR_DEFAULT.
    item.mask = GVIF_STATE | GVIF_TEXT | GVIF_FGCLR;
    item.state = GVIS_SELECTED;
    item.strText = QStringLiteral("12.34");
    item.crFgClr = 0x0000FF;
    item.crBkClr = 0x00FF00;  // not in the mask
    EXPECT_TRUE(grid.SetItem(&item));
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("12.34"));
    EXPECT_EQ(grid.GetItemFgColor(1, 2), 0x0000FFu);
    EXPECT_EQ(grid.GetItemBkColor(1, 2), CLR_DEFAULT);
    // SetItem stores the selected bit without the selected-cell map...
    EXPECT_TRUE(grid.GetItemState(1, 2) & GVIS_SELECTED);
    EXPECT_FALSE(grid.IsValidRange(grid.GetSelectedCellRange()));
    // ...while SetItemState keeps the two in step.
    grid.SetItemState(2, 0, GVIS_SELECTED);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 0, 2, 0));
    grid.SetItemState(2, 0, 0);
    EXPECT_EQ(grid.GetSelectedCount(), 0);

    // Row 3 is just past the last row. Out-of-range indexes make setters return false, and getters
    // return an empty text or -1.
    item.row = 3;
    EXPECT_FALSE(grid.SetItem(&item));
    EXPECT_FALSE(grid.SetItem(nullptr));
    EXPECT_EQ(grid.GetItemText(-1, 0), QString());
    EXPECT_EQ(grid.GetItemText(0, 3), QString());
    EXPECT_EQ(grid.GetItemImage(5, 5), -1);
    // Even for a cell outside the grid a font is returned, so callers need no null check.
    EXPECT_NE(grid.GetItemFont(9, 9), nullptr);

    QFont bold = grid.GetFont();
    bold.setBold(true);
    grid.SetItemFont(0, 0, &bold);
    EXPECT_TRUE(grid.GetItemFont(0, 0)->bold());
    EXPECT_FALSE(grid.GetItemFont(0, 1)->bold());

    // Long texts survive copies of cells (sorting swaps whole rows).
    const QString longText = QStringLiteral("一段比七个字符更长的文字");
    grid.SetItemText(0, 1, longText);
    // The copy is taken before the source cell is overwritten, so it must hold its text by itself
    // for (2, 2) to receive the long one.
    CGridCell copy = *grid.GetCell(0, 1);
    grid.SetItemText(0, 1, QStringLiteral("x"));
    grid.SetCell(2, 2, copy);
    EXPECT_EQ(grid.GetItemText(2, 2), longText);
}

TEST(GridModel, ModifiedMark)
{
    CGridCtrl grid(4, 4);
    // Marking a cell also sets the flag of the whole grid, which GetModified reports without
    // arguments.
    grid.SetModified(TRUE, 2, 3);
    EXPECT_TRUE(grid.GetModified(2, 3));
    EXPECT_TRUE(grid.GetModified());
    grid.SetModified(TRUE, 0, 3);  // row 0 is not > 0: only the grid flag
    EXPECT_FALSE(grid.GetModified(1, 3));
    // Clearing with -1, -1 resets the grid flag and also the mark on the single cell (2, 3).
    grid.SetModified(FALSE, -1, -1);
    EXPECT_FALSE(grid.GetModified());
    EXPECT_FALSE(grid.GetItemState(2, 3) & GVIS_MODIFIED);
}

TEST(GridModel, SelectionOfRowsFarApartDoesNotAlias)
{
    // 4464 and 70000 lie exactly 65,536 apart, so a selection map that kept 16 bits of the row
    // would take them for the same cell and count 1.
    CGridCtrl grid(70001, 1);
    grid.SetItemState(4464, 0, GVIS_SELECTED);
    grid.SetItemState(70000, 0, GVIS_SELECTED);  // 65,536 rows further down
    EXPECT_EQ(grid.GetSelectedCount(), 2);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(4464, 0, 70000, 0));
    // Deselecting the far row must not take the near one with it.
    grid.SetItemState(70000, 0, 0);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(4464, 0, 4464, 0));
    // An invalid range clears the selection, both the map and the selected bit in the cells.
    grid.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_EQ(grid.GetSelectedCount(), 0);
    EXPECT_FALSE(grid.GetItemState(4464, 0) & GVIS_SELECTED);
}

TEST(GridMerge, MergeSetsSpansCoversLinesAndLock)
{
    CGridCtrl grid(10, 4, 2, 0);
    // The size arguments count extra rows and columns, so 2 and 0 cover rows 5 to 7 of one column,
    // and the origin stores a span of 2. Bottom lines are hidden inside the block, on rows 5 and
    // 6, and kept on row 7. The TRUE locks all three cells.
    ASSERT_TRUE(grid.MergeCells(5, 0, 2, 0, TRUE));
    const CGridCell* o = grid.GetCell(5, 0);
    EXPECT_EQ(o->m_nRowSpan, 2);
    EXPECT_EQ(o->m_bNoBottomLine, 1u);
    EXPECT_EQ(o->m_bCovered, 0u);
    const CGridCell* c6 = grid.GetCell(6, 0);
    EXPECT_EQ(c6->m_bCovered, 1u);
    // A covered cell points back to its origin, so the block can be found from any cell in it.
    EXPECT_EQ(c6->m_nMergeRow, 5);
    EXPECT_EQ(c6->m_nMergeCol, 0);
    EXPECT_EQ(c6->m_bNoBottomLine, 1u);
    const CGridCell* c7 = grid.GetCell(7, 0);
    EXPECT_EQ(c7->m_bCovered, 1u);
    EXPECT_EQ(c7->m_bNoBottomLine, 0u);
    for (int r = 5; r <= 7; ++r) EXPECT_EQ(grid.GetCell(r, 0)->m_bLocked, 1u);
    EXPECT_FALSE(grid.IsCellEditable(6, 0));

    // A block of two columns hides the inner vertical line only.
    ASSERT_TRUE(grid.MergeCells(2, 1, 1, 1, FALSE));
    EXPECT_EQ(grid.GetCell(2, 1)->m_bNoRightLine, 1u);
    EXPECT_EQ(grid.GetCell(2, 2)->m_bNoRightLine, 0u);
    EXPECT_EQ(grid.GetCell(3, 1)->m_bNoRightLine, 1u);
    EXPECT_EQ(grid.GetCell(3, 2)->m_bNoBottomLine, 0u);

    // Each entry breaks one rule for a merge. A refused merge must change nothing, which the check
    // of row 4 after the loop confirms for the second entry.
    struct Refused { int row, col, extraRows, extraCols; };
    const Refused refused[] = {
        {6, 0, 1, 0},   // overlaps the first merge
        {4, 0, 1, 0},   // its second row is covered
        {0, 1, 1, 0},   // starts in a fixed row
        {9, 3, 1, 0},   // leaves the grid
        {5, 0, 0, 1},   // starts on an origin
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(grid.MergeCells(r.row, r.col, r.extraRows, r.extraCols, FALSE)) << r.row << "," << r.col;
    EXPECT_EQ(grid.GetCell(4, 0)->m_nRowSpan, 0);

    CCellID origin, last;
    // Starting from a covered cell still gives the whole block, from its origin to its last cell.
    grid.GetMergeBlock(7, 0, origin, last);
    EXPECT_EQ(origin, CCellID(5, 0));
    EXPECT_EQ(last, CCellID(7, 0));

    grid.UnmergeCells(6, 0);  // not the origin: nothing changes
    EXPECT_EQ(grid.GetCell(6, 0)->m_bCovered, 1u);
    // Undoing the merge at its origin also takes back the lock that the merge had set.
    grid.UnmergeCells(5, 0);
    for (int r = 5; r <= 7; ++r) {
        const CGridCell* c = grid.GetCell(r, 0);
        EXPECT_EQ(c->m_bCovered, 0u);
        EXPECT_EQ(c->m_bLocked, 0u);
        EXPECT_EQ(c->m_bNoBottomLine, 0u);
        EXPECT_EQ(c->m_nRowSpan, 0);
    }
}

TEST(GridMerge, FixedMergesEndInTheHeadings)
{
    CGridCtrl grid(6, 9, 2, 0);
    // The arguments are row, column, extra rows and extra columns, so this covers columns 5 to 7
    // of the top heading row.
    EXPECT_TRUE(grid.MergeFixedCells(0, 5, 0, 2));
    EXPECT_EQ(grid.GetCell(0, 5)->m_nColSpan, 2);
    EXPECT_EQ(grid.GetCell(0, 6)->m_bCovered, 1u);
    EXPECT_EQ(grid.GetCell(0, 7)->m_nMergeCol, 5);
    EXPECT_EQ(grid.GetCell(0, 5)->m_bNoRightLine, 0u);  // heading merges leave the line words alone
    // One extra row ends in row 1, the last of the two heading rows, so this merge is still
    // allowed.
    EXPECT_TRUE(grid.MergeFixedCells(0, 0, 1, 0));
    EXPECT_FALSE(grid.MergeFixedCells(1, 1, 1, 0));  // its last cell lies in a body row
    EXPECT_FALSE(grid.MergeFixedCells(0, 6, 1, 0));  // overlaps
}

TEST(GridLock, LockAndUnlockColumnsByRowCount)
{
    CGridCtrl grid(8, 4, 2, 0);
    // The lock takes in the heading rows too: the loop below starts at row 0.
    grid.LockColumns(1, 2);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(grid.GetCell(r, 1)->m_bLocked, 1u);
        EXPECT_EQ(grid.GetCell(r, 3)->m_bLocked, 0u);
    }
    // The 5 is a number of rows counted from the top of the grid, headings included, so rows 0 to
    // 4 are unlocked.
    grid.UnlockColumns(1, 2, 5);
    EXPECT_EQ(grid.GetCell(4, 2)->m_bLocked, 0u);
    EXPECT_EQ(grid.GetCell(5, 2)->m_bLocked, 1u);  // rows below the count given stay locked
    grid.LockColumns(3, 9);                         // columns outside the grid are skipped
    EXPECT_EQ(grid.GetCell(7, 3)->m_bLocked, 1u);

    // Editable: not locked, grid editable, not read-only.
    EXPECT_FALSE(grid.IsCellEditable(5, 2));
    EXPECT_TRUE(grid.IsCellEditable(4, 2));
    // Cell (4, 2) is unlocked by now, so the read-only state alone makes it refuse editing.
    grid.SetItemState(4, 2, GVIS_READONLY);
    EXPECT_FALSE(grid.IsCellEditable(4, 2));
    // The switch for the whole grid overrides cells that are neither locked nor read-only.
    grid.SetEditable(FALSE);
    EXPECT_FALSE(grid.IsCellEditable(4, 0));
}

TEST(GridHidden, ColumnsHiddenByModeAndSwitches)
{
    struct Case {
        int mode;
        bool twoGroups;
        GridColumnSwitches sw;
        std::vector<int> hidden;
        int firstAverage;
    };
    // The switches start out on, so each variant names just the ones it turns off.
    GridColumnSwitches cumulativeOff;
    cumulativeOff.m_bColCumulative = 0;
    GridColumnSwitches controlAndLevelOff;
    controlAndLevelOff.m_bColControlLoad = 0;
    controlAndLevelOff.m_bColThisLevel = 0;
    GridColumnSwitches leadingOff;
    leadingOff.m_bColInterval = 0;
    leadingOff.m_bColLoad = 0;
    GridColumnSwitches averagesOff;
    // Turns off the three switches of the average columns together. In mode 3 with two groups that
    // hides two sets of three, columns 9 to 14.
    averagesOff.m_bColThisReading = averagesOff.m_bColCumulative = averagesOff.m_bColThisLevel = 0;
    const Case cases[] = {
        {0, true, cumulativeOff, {8, 11}, 7},
        {1, false, controlAndLevelOff, {0, 10}, 8},
        {2, false, controlAndLevelOff, {0, 10}, 8},
        {3, false, controlAndLevelOff, {0, 11}, 9},
        {3, true, averagesOff, {9, 10, 11, 12, 13, 14}, 9},
        {1, false, leadingOff, {2, 3}, 8},
        {3, false, leadingOff, {2, 4}, 9},
        {7, false, leadingOff, {1, 2}, 7},  // unknown modes count as mode 0
    };
    // The average columns follow the first one in order. With the cumulative switch off in mode 0,
    // the first average column is 7, so column 8 is hidden, and 11 in the second group three
    // columns further on.
    for (const Case& c : cases) {
        CGridCtrl grid(6, 16, 2, 0);
        grid.SetHiddenColumns(c.sw, c.mode, 4, c.twoGroups);
        EXPECT_EQ(grid.GetHiddenColumns(), c.hidden) << "mode " << c.mode;
        EXPECT_EQ(grid.GetFirstAverageCol(), c.firstAverage) << "mode " << c.mode;
        // Resizing is off while columns are hidden, so that a drag cannot pull one open again.
        EXPECT_FALSE(grid.m_bColumnResize);
        for (int col : c.hidden) {
            // A hidden column keeps a width of 1 pixel, not 0.
            EXPECT_EQ(grid.GetColumnWidth(col), 1);
            EXPECT_EQ(grid.GetCell(3, col)->m_bCovered, 1u);
            // The merged heading over the averages keeps its row-0 cells.
            EXPECT_EQ(grid.GetCell(0, col)->m_bCovered, col >= c.firstAverage ? 0u : 1u) << col;
        }
    }
}

TEST(GridHidden, HiddenColumnsStayHiddenAndMergesSurvive)
{
    CGridCtrl grid(8, 12, 2, 0);
    // Rows 3 to 5 of column 0 form a block whose cells carry the same covered flag that hiding a
    // column sets, so the two uses must be kept apart.
    grid.MergeCells(3, 0, 2, 0, TRUE);
    GridColumnSwitches sw;
    sw.m_bColCumulative = 0;
    grid.SetHiddenColumns(sw, 0, 4, TRUE);
    // The call reports success but the width stays at 1, so code that sets widths in a loop need
    // not skip hidden columns.
    EXPECT_TRUE(grid.SetColumnWidth(8, 60));
    EXPECT_EQ(grid.GetColumnWidth(8), 1);
    EXPECT_TRUE(grid.SetColumnWidth(6, 60));
    EXPECT_EQ(grid.GetColumnWidth(6), 60);
    // The level merge is not undone by hiding columns.
    EXPECT_EQ(grid.GetCell(4, 0)->m_bCovered, 1u);
    CCellID origin;
    EXPECT_TRUE(grid.GetMergeOrigin(5, 0, &origin));
    EXPECT_EQ(origin, CCellID(3, 0));
    // A hidden column's cell belongs to no block.
    EXPECT_FALSE(grid.GetMergeOrigin(4, 8, nullptr));

    // Default switches show all columns again, clear the covered flags that hiding had set and
    // allow resizing once more.
    grid.SetHiddenColumns(GridColumnSwitches(), 0, 4, TRUE);
    EXPECT_TRUE(grid.GetHiddenColumns().empty());
    EXPECT_TRUE(grid.m_bColumnResize);
    EXPECT_EQ(grid.GetCell(4, 8)->m_bCovered, 0u);
}

TEST(GridSizes, FitColumnsSpreadsTheDifference)
{
    // A difference of 7 over three columns gives 2 to each, and the 1 left over goes to the first
    // column: 3, 2, 2. With -7 the columns shrink by the same amounts.
    for (int d : {-7, 7}) {
        auto grid = MakeGrid(3, 3);
        const int client = grid->GetClientRect().Width();
        const int base = (client - d) / 3;
        grid->SetColumnWidth(0, base);
        grid->SetColumnWidth(1, base);
        // The last column takes the rounding rest, so the widths add up to exactly the client
        // width less d before the fit.
        grid->SetColumnWidth(2, client - d - 2 * base);
        const int w0 = grid->GetColumnWidth(0), w1 = grid->GetColumnWidth(1), w2 = grid->GetColumnWidth(2);
        grid->FitColumnsToWidth();
        const int sign = d > 0 ? 1 : -1;
        EXPECT_EQ(grid->GetColumnWidth(0) - w0, 3 * sign);
        EXPECT_EQ(grid->GetColumnWidth(1) - w1, 2 * sign);
        EXPECT_EQ(grid->GetColumnWidth(2) - w2, 2 * sign);
        EXPECT_EQ(grid->GetTotalWidth(), client);
    }
}

TEST(GridSizes, ExtentsAndAutoSizeFollowTheFont)
{
    auto grid = MakeGrid(3, 2, 1, 0);
    const QFontMetrics fm(grid->GetFont(), grid->viewport());
    // The cell margin is the width of a space in the grid's font, so it changes with the font and
    // is not a fixed number of pixels.
    const int margin = fm.horizontalAdvance(QLatin1Char(' '));
    EXPECT_EQ(grid->m_nCellMargin, margin);
    // Some fonts report a negative leading; it counts as 0 so that it cannot make the row lower
    // than its text.
    EXPECT_EQ(grid->m_nDefaultRowHeight, fm.height() + std::max(0, fm.leading()) + 2 * margin);
    EXPECT_EQ(grid->m_nDefaultColWidth, 12 * fm.averageCharWidth() + 2 * margin);

    grid->SetItemText(1, 0, QStringLiteral("12.345"));
    const CSize extent = grid->GetCellExtent(1, 0);
    EXPECT_EQ(extent.cx, fm.horizontalAdvance(QStringLiteral("12.345")));  // no horizontal margin
    EXPECT_EQ(extent.cy, fm.height() + 2 * margin);
    grid->SetItemText(2, 1, QStringLiteral("试验数据很长的一格"));
    // Each column has text in a single cell, so that cell's width becomes the column's width.
    grid->AutoSize();
    EXPECT_EQ(grid->GetColumnWidth(0), extent.cx);
    EXPECT_EQ(grid->GetColumnWidth(1), fm.horizontalAdvance(QStringLiteral("试验数据很长的一格")));
    EXPECT_EQ(grid->GetRowHeight(1), extent.cy);
    EXPECT_FALSE(grid->AutoSizeColumn(2));

    // A new font changes the defaults for later rows and every cell's font, not existing sizes.
    const int oldHeight = grid->GetRowHeight(1);
    QFont big = grid->GetFont();
    big.setPixelSize(40);
    grid->SetFont(big);
    EXPECT_EQ(grid->GetRowHeight(1), oldHeight);
    EXPECT_EQ(grid->GetItemFont(1, 0)->pixelSize(), 40);
    grid->SetRowCount(4);
    EXPECT_GT(grid->GetRowHeight(3), oldHeight);
    // A negative height is refused. Asking for the height of a row outside the grid gives -1.
    EXPECT_FALSE(grid->SetRowHeight(1, -1));
    EXPECT_EQ(grid->GetRowHeight(7), -1);
}

TEST(GridSort, SortsBodyRowsByOrdinalText)
{
    CGridCtrl grid(5, 2, 1, 0);
    // Texts are compared character by character and not as numbers, so "10" comes before "2" and
    // "2" before "9". The heading stays in row 0.
    const char* texts[] = {"head", "9", "10", "2", "10"};
    for (int r = 0; r < 5; ++r) {
        grid.SetItemText(r, 0, QString::fromLatin1(texts[r]));
        grid.SetItemText(r, 1, QStringLiteral("r%1").arg(r));
        // The heights 10 to 14 mark the rows, so a height that did not move with its row would
        // show. The "9" from row 1 ends in row 4 and brings height 11 with it.
        grid.SetRowHeight(r, 10 + r);
    }
    EXPECT_TRUE(grid.SortByColumnText(0, TRUE));
    const char* ascending[] = {"head", "10", "10", "2", "9"};
    for (int r = 0; r < 5; ++r) EXPECT_EQ(grid.GetItemText(r, 0), QString::fromLatin1(ascending[r]));
    EXPECT_EQ(grid.GetItemText(4, 1), QStringLiteral("r1"));  // rows move whole, with their heights
    EXPECT_EQ(grid.GetRowHeight(4), 11);
    EXPECT_TRUE(grid.SortByColumnText(0, FALSE));
    EXPECT_EQ(grid.GetItemText(1, 0), QStringLiteral("9"));
    EXPECT_EQ(grid.GetItemText(4, 0), QStringLiteral("10"));

    // All keys are equal here, so the second column shows that rows with the same text keep their
    // order.
    CGridCtrl same(4, 2, 1, 0);
    for (int r = 1; r < 4; ++r) {
        same.SetItemText(r, 0, QStringLiteral("x"));
        same.SetItemText(r, 1, QString::number(r));
    }
    same.SortByColumnText(0, TRUE);
    for (int r = 1; r < 4; ++r) EXPECT_EQ(same.GetItemText(r, 1), QString::number(r));
}

TEST(GridColours, SystemColourChangeFollowsOnlyDefaultColours)
{
    auto grid = MakeGrid(3, 3, 1, 1);
    // Sets the text colour by hand, so the palette change below must not replace it. The fixed
    // background and text colours were left at their defaults and so follow the new palette.
    grid->SetTextColor(0x123456);
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Button, QColor(10, 20, 30));
    pal.setColor(QPalette::Text, QColor(1, 2, 3));
    grid->setPalette(pal);
    EXPECT_EQ(grid->GetTextColor(), 0x123456u);
    EXPECT_EQ(grid->GetFixedBkColor(), CGridCtrl::ToColorRef(QColor(10, 20, 30)));
    EXPECT_EQ(grid->GetFixedTextColor(), CGridCtrl::ToColorRef(QColor(1, 2, 3)));
}
