// The grid's keyboard, mouse, in-place editing and clipboard.
#include "grid/gridctrl.h"
#include "grid/inplaceedit.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gridvk;

namespace {

// A window holding one grid, like the view: 20-pixel rows, 50-pixel columns, list mode.
struct Table {
    // Nothing here deletes the grid, so its lifetime rests on being handed to this window as the
    // parent in Create.
    QWidget window;
    CGridCtrl* grid;
    // Passing false for listMode also turns off single-row selection, which the block selection,
    // clipboard and Ctrl-click tests need. A rowHeaderCol of -1 means no row header column, so a
    // selected row starts at column 0.
    Table(int rows, int cols, int fixedRows, int fixedCols, int rowHeaderCol, bool listMode = true)
    {
        window.resize(420, 320);
        grid = new CGridCtrl(rows, cols, fixedRows, fixedCols);
        grid->Create(CRect(0, 0, 400, 300), &window, 1010);
        // Fixed sizes let the tests work out positions by hand: unscrolled, row r starts near y =
        // 20 * r and column c near x = 50 * c. Up to 12 rows (240 pixels) fit without scrolling,
        // while the 60 rows of the wheel test do not.
        for (int r = 0; r < rows; ++r) grid->SetRowHeight(r, 20);
        for (int c = 0; c < cols; ++c) grid->SetColumnWidth(c, 50);
        grid->SetListMode(listMode);
        grid->SetSingleRowSelection(listMode);
        grid->SetRowHeaderColumn(rowHeaderCol);
        // The resize test presses the mouse in the heading rows, and such a press must not reorder
        // the rows.
        grid->SetSortOnClick(FALSE);
        // Comes after the row heights and column widths, because the scroll ranges depend on them.
        grid->ResetScrollBars();
        window.show();
        window.activateWindow();
        // Qt remembers this focus widget and gives it the focus once the window is active. The
        // result of the wait that follows is dropped, so a platform that does not activate the
        // window does not fail the test at this point.
        grid->setFocus();
        (void)QTest::qWaitForWindowActive(&window);
    }
    // The point is in viewport coordinates and follows the current scroll position. Unscrolled,
    // cell (5, 2) covers about x 100 to 150 and y 100 to 120, so the result is near (125, 110).
    QPoint CellCentre(int row, int col) const
    {
        CRect r;
        grid->GetCellRect(row, col, &r);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The event goes to the viewport rather than the grid, because a scroll area takes its mouse
    // events there and CellCentre gives viewport coordinates.
    void Click(int row, int col, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, CellCentre(row, col));
    }
};

// The second round delivers what handlers of the first round posted. Call it before counting
// notices that may be posted rather than emitted at once.
void Pump() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

}  // namespace

// The two cases differ only in the row header column. With column 0 as header the selected row
// starts at column 1 and the notice carries 0 first; without a header it starts at column 0 and
// the notice carries 1.
TEST(GridKeyboard, ClickSelectsTheRowAndPostsTheRowNotice)
{
    struct Case { int rowHeaderCol; int firstSelected; int wParam; };
    for (const Case& c : {Case{0, 1, 0}, Case{-1, 0, 1}}) {
        Table t(12, 5, 2, 0, c.rowHeaderCol);
        QSignalSpy rows(t.grid, &CGridCtrl::rowHighlighted);
        t.Click(5, 2);
        Pump();
        EXPECT_EQ(t.grid->GetSelectedCellRange(), CCellRange(5, c.firstSelected, 5, 4));
        // The focus stays on the clicked cell even though the selection covers the row.
        EXPECT_EQ(t.grid->GetFocusCell(), CCellID(5, 2));
        ASSERT_EQ(rows.count(), 1);
        EXPECT_EQ(rows[0][0].toInt(), c.wParam);
        // The row in the notice counts from the first body row: grid row 5 less 2 fixed rows is 3.
        EXPECT_EQ(rows[0][1].toInt(), 3);
    }
}

TEST(GridKeyboard, ArrowsTabHomeAndPageKeys)
{
    Table t(8, 4, 2, 0, 0);
    QSignalSpy rows(t.grid, &CGridCtrl::rowHighlighted);
    // The zero count checked below covers this call too: setting the focus from code sends no row
    // notice.
    t.grid->SetFocusCell(7, 1);
    QTest::keyClick(t.grid, Qt::Key_Down);  // last row: nothing
    Pump();
    EXPECT_EQ(t.grid->GetFocusCell(), CCellID(7, 1));
    EXPECT_EQ(rows.count(), 0);

    t.grid->SetFocusCell(4, 3);
    // The wrap goes to column 0 although that is the row header column, because the grid has no
    // fixed columns.
    QTest::keyClick(t.grid, Qt::Key_Tab);  // last column: next row, first body column
    Pump();
    EXPECT_EQ(t.grid->GetFocusCell(), CCellID(5, 0));
    ASSERT_EQ(rows.count(), 1);
    // Row 5 less the 2 fixed rows gives 3. Taking the entry out empties the spy, so later entries
    // come from later keys.
    EXPECT_EQ(rows.takeFirst()[1].toInt(), 3);
    // Shift+Tab is the exact reverse of the wrap, from the first column of row 5 back to the last
    // column of row 4.
    QTest::keyClick(t.grid, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(t.grid->GetFocusCell(), CCellID(4, 3));

    t.grid->SetFocusCell(7, 3);
    QTest::keyClick(t.grid, Qt::Key_Tab);  // last cell of the grid: nothing
    EXPECT_EQ(t.grid->GetFocusCell(), CCellID(7, 3));

    // Home moves to the first body row and keeps the column; it does not go to the start of the
    // row.
    QTest::keyClick(t.grid, Qt::Key_Home);
    Pump();
    EXPECT_EQ(t.grid->GetFocusCell(), CCellID(2, 3));
    // The last entry is read instead of a count, since the Shift+Tab above may have left a notice
    // that arrives in the same Pump. Row 2 less 2 fixed rows is 0.
    EXPECT_EQ(rows.last()[1].toInt(), 0);
    QTest::keyClick(t.grid, Qt::Key_PageDown);  // everything fits: to the last row
    EXPECT_EQ(t.grid->GetFocusCell(), CCellID(7, 3));
    // The selection starts at column 1, not 0, because column 0 is the row header.
    EXPECT_EQ(t.grid->GetSelectedCellRange(), CCellRange(7, 1, 7, 3));
    QTest::keyClick(t.grid, Qt::Key_Left);
    EXPECT_EQ(t.grid->GetFocusCell(), CCellID(7, 2));
}

// The clicked cell is the anchor. Shift+Down and Shift+Right move the far corner from (3, 1) to
// (4, 2), giving 2 by 2 = 4 cells.
TEST(GridKeyboard, ShiftExtendsTheBlockOutsideListMode)
{
    Table t(10, 4, 1, 1, -1, false);
    t.Click(3, 1);
    QTest::keyClick(t.grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(t.grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(t.grid->GetSelectedCellRange(), CCellRange(3, 1, 4, 2));
    EXPECT_EQ(t.grid->GetSelectedCount(), 4);
    // Without Shift the move starts from the focus, which is by now at (4, 2) and not at the
    // anchor, so the block shrinks to the single cell (5, 2).
    QTest::keyClick(t.grid, Qt::Key_Down);
    EXPECT_EQ(t.grid->GetSelectedCellRange(), CCellRange(5, 2, 5, 2));
}

// List mode is off, so single cells are selected and not rows. The last plain click shows that the
// earlier cells stayed because of Ctrl and not because clicks add up.
TEST(GridMouse, CtrlClickKeepsTheSelection)
{
    Table t(10, 4, 1, 1, -1, false);
    t.Click(2, 1);
    t.Click(4, 3, Qt::ControlModifier);
    EXPECT_TRUE(t.grid->IsCellSelected(2, 1));
    EXPECT_TRUE(t.grid->IsCellSelected(4, 3));
    t.Click(6, 2);
    EXPECT_FALSE(t.grid->IsCellSelected(2, 1));
}

// With two heading rows, y = 5 lies in row 0, where a press near a border grabs the border instead
// of selecting.
TEST(GridMouse, DragAHeadingBorderResizesTheColumnLeftOfIt)
{
    Table t(10, 4, 2, 0, 0);
    QWidget* vp = t.grid->viewport();
    const QPoint press(102, 5);  // 2 px right of the border between columns 1 and 2
    QTest::mouseMove(vp, press);
    QTest::mousePress(vp, Qt::LeftButton, {}, press);
    QTest::mouseMove(vp, QPoint(122, 5));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(122, 5));
    // Column 1 starts at x = 50, so the release at 122 gives 122 - 50 = 72. Adding the 20 pixels
    // dragged to the old width would give 70, so the 2-pixel offset of the press counts towards
    // the width.
    EXPECT_EQ(t.grid->GetColumnWidth(1), 72);  // release x - the column's origin
    EXPECT_EQ(t.grid->GetColumnWidth(2), 50);

    // The border now lies at 50 + 72 = 122 and is again pressed 2 pixels to its right. Were the
    // width taken from the release point as before, it would grow to 124 - 50 = 74 without any
    // drag, so a release where the press was must leave 72.
    QTest::mouseMove(vp, QPoint(100 + 22 + 2, 5));
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(124, 5));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(124, 5));  // released where pressed
    EXPECT_EQ(t.grid->GetColumnWidth(1), 72);

    // This is the one cell with text in column 3, so its extent alone decides the fitted width.
    t.grid->SetItemText(5, 3, QStringLiteral("很长很长很长的单元格文字"));
    // The widths 50 + 72 + 50 + 50 put that border at 222, so this press grabs it from the left
    // side, 1 pixel inside the column.
    QTest::mouseMove(vp, QPoint(221, 5));  // the right border of column 3
    QTest::mouseDClick(vp, Qt::LeftButton, {}, QPoint(221, 5));
    EXPECT_EQ(t.grid->GetColumnWidth(3), t.grid->GetCellExtent(5, 3).cx);
}

TEST(GridMouse, WheelScrollsByLinesAndAddsUpSmallSteps)
{
    Table t(60, 4, 2, 0, 0);
    // Sets the number of lines a wheel notch scrolls, so the result does not depend on the
    // system's wheel setting.
    t.grid->m_nWheelLines = 3;
    // 200 pixels are ten 20-pixel rows, enough room to scroll up three lines without reaching the
    // top.
    t.grid->SetScrollPosition(SB_VERT, 200);
    const int top = t.grid->GetTopLeftScrollCell().row;
    QWheelEvent up(QPointF(50, 50), t.grid->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(t.grid->viewport(), &up);
    // One notch of a standard wheel is 120 units, so at three lines a notch each line takes 40
    // units.
    EXPECT_EQ(t.grid->GetTopLeftScrollCell().row, top - 3);
    // A step of -20 is half a line and must not scroll by itself. The grid has to keep it until
    // the second one brings the sum to -40, one line down, which turns top - 3 into top - 2.
    QWheelEvent part(QPointF(50, 50), t.grid->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -20), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(t.grid->viewport(), &part);
    EXPECT_EQ(t.grid->GetTopLeftScrollCell().row, top - 3);
    QApplication::sendEvent(t.grid->viewport(), &part);  // two small steps make one line
    EXPECT_EQ(t.grid->GetTopLeftScrollCell().row, top - 2);
}

TEST(GridMouse, RightClickMovesTheFocusAndAsksForTheMenu)
{
    Table t(10, 4, 2, 0, 0);
    QSignalSpy menu(t.grid, &CGridCtrl::contextMenuRequested);
    const QPoint at = t.CellCentre(6, 2);
    QTest::mouseClick(t.grid->viewport(), Qt::RightButton, {}, at);
    Pump();
    EXPECT_EQ(t.grid->GetFocusCell(), CCellID(6, 2));
    ASSERT_EQ(menu.count(), 1);
    // The signal's second argument is a screen position, so a menu can be opened there without
    // mapping it again.
    EXPECT_EQ(menu[0][1].toPoint(), t.grid->viewport()->mapToGlobal(at));
    // The right button must not leave a mouse mode set behind it, or later mouse moves would be
    // taken as part of a drag.
    EXPECT_EQ(t.grid->m_nMouseMode, 0);
}

// The first click on a cell only moves the focus to it; the second one, on the cell that already
// has the focus, opens the editor.
TEST(GridEdit, ClickOnTheFocusCellEditsAndCommitsOnce)
{
    Table t(10, 4, 2, 0, 0);
    t.grid->SetItemText(4, 2, QStringLiteral("12.5"));
    QSignalSpy edited(t.grid, &CGridCtrl::cellEdited);
    t.Click(4, 2);
    ASSERT_EQ(t.grid->GetInPlaceEdit(), nullptr);
    t.Click(4, 2);
    CInPlaceEdit* edit = t.grid->GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(t.grid->m_bEditing);
    // A mouse-started edit puts the caret after the four characters of "12.5" and selects nothing,
    // so typing adds to the text instead of replacing it.
    EXPECT_EQ(edit->cursorPosition(), 4);
    EXPECT_FALSE(edit->hasSelectedText());
    QTest::keyClick(edit, Qt::Key_Left);  // a mouse-started edit keeps the arrows for the caret
    EXPECT_EQ(t.grid->GetInPlaceEdit(), edit);
    QTest::keyClick(edit, Qt::Key_End);
    // The low bytes of the two Chinese characters are those of "-" and "8", so a filter that cut
    // characters down to one byte would let them through. The events are built by hand to carry
    // such text.
    for (QChar ch : QStringLiteral("a,中丸7")) {  // only the digit passes the filter
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &key);
    }
    EXPECT_EQ(edit->text(), QStringLiteral("12.57"));
    QTest::keyClick(edit, Qt::Key_Return);
    Pump();
    EXPECT_EQ(t.grid->GetItemText(4, 2), QStringLiteral("12.57"));
    EXPECT_TRUE(t.grid->GetModified(4, 2));
    EXPECT_FALSE(t.grid->m_bEditing);
    // Counting guards against one edit being reported twice, for example by Enter and again when
    // the editor closes.
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited[0][0].toInt(), 4);
    EXPECT_EQ(edited[0][1].toInt(), 2);
}

TEST(GridEdit, ArrowEndsAChainedEditAndEscCancels)
{
    Table t(10, 4, 2, 0, 0);
    t.grid->SetItemText(5, 1, QStringLiteral("3"));
    t.grid->SetItemText(6, 1, QStringLiteral("4"));
    QSignalSpy edited(t.grid, &CGridCtrl::cellEdited);
    t.grid->SetFocusCell(5, 1);
    // The last argument says what started the edit and so decides how it behaves. With an arrow
    // key the whole text is selected and the arrows end the edit; with VK_LBUTTON they move the
    // caret.
    t.grid->StartCellEdit(5, 1, VK_DOWN);
    CInPlaceEdit* edit = t.grid->GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->hasSelectedText());
    // The old "3" is selected, so the "9" replaces it instead of making "39".
    QTest::keyClicks(edit, QStringLiteral("9"));
    QTest::keyClick(edit, Qt::Key_Down);
    Pump();
    EXPECT_EQ(t.grid->GetItemText(5, 1), QStringLiteral("9"));
    EXPECT_EQ(t.grid->GetFocusCell(), CCellID(6, 1));
    // The editor is fetched from the grid again after Down, because the pointer taken for row 5
    // need not be valid any more.
    CInPlaceEdit* next = t.grid->GetInPlaceEdit();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->m_nEditRow, 6);
    QTest::keyClicks(next, QStringLiteral("8"));
    QTest::keyClick(next, Qt::Key_Escape);
    Pump();
    EXPECT_EQ(t.grid->GetItemText(6, 1), QStringLiteral("4"));
    EXPECT_EQ(t.grid->GetInPlaceEdit(), nullptr);
    // The one notice belongs to row 5. Esc on row 6 drops the typed "8" without a notice.
    EXPECT_EQ(edited.count(), 1);
}

// An edit that leaves the text as it was shown tells the parent nothing, however it ends.
TEST(GridEdit, AnUnchangedTextIsNoEdit)
{
    Table t(10, 4, 2, 0, 0);
    for (int c = 1; c < 4; ++c) t.grid->SetItemText(3, c, QStringLiteral("0.12"));
    QSignalSpy edited(t.grid, &CGridCtrl::cellEdited);
    t.grid->SetFocusCell(3, 1);
    // The steps below leave unchanged text by Enter, Tab, Down and Esc in turn, and none of them
    // may count as an edit.
    t.grid->StartCellEdit(3, 1, VK_LBUTTON);
    QTest::keyClick(t.grid->GetInPlaceEdit(), Qt::Key_Return);
    // The edit is started as if by Tab, so Tab ends it and carries on in the next column.
    t.grid->StartCellEdit(3, 1, VK_TAB);
    QTest::keyClick(t.grid->GetInPlaceEdit(), Qt::Key_Tab);
    ASSERT_NE(t.grid->GetInPlaceEdit(), nullptr);  // the edit moved on to column 2
    EXPECT_EQ(t.grid->GetInPlaceEdit()->m_nEditCol, 2);
    // Down closes the editor on (3, 2) and opens one on the row below, which Esc then cancels so
    // that no edit is left open.
    QTest::keyClick(t.grid->GetInPlaceEdit(), Qt::Key_Down);
    ASSERT_NE(t.grid->GetInPlaceEdit(), nullptr);
    QTest::keyClick(t.grid->GetInPlaceEdit(), Qt::Key_Escape);
    Pump();
    EXPECT_EQ(edited.count(), 0);
    EXPECT_FALSE(t.grid->GetModified(3, 1));
    EXPECT_FALSE(t.grid->GetModified(3, 2));
}

// Whatever changes the rows, the columns or the edited cell ends an open edit unsaved, so that
// its text cannot reach the row that moves under it; a close ends it as Enter does.
TEST(GridEdit, AChangeUnderAnOpenEditorCancelsIt)
{
    // The flag cancels tells whether the change must end the edit. The two false entries at the
    // end of the table guard against cancelling too eagerly, when the row count stays at 10 or
    // another cell is written.
    struct Case { const char* name; std::function<void(CGridCtrl&)> change; bool cancels; };
    const Case cases[] = {
        {"more rows", [](CGridCtrl& g) { g.SetRowCount(12); }, true},
        {"fewer rows", [](CGridCtrl& g) { g.SetRowCount(9); }, true},
        {"a row inserted above", [](CGridCtrl& g) { g.InsertRow(QString(), 3); }, true},
        {"a row deleted below", [](CGridCtrl& g) { g.DeleteRow(8); }, true},
        {"a column inserted", [](CGridCtrl& g) { g.InsertColumn(QString(), 0x25, 0); }, true},
        {"a refill", [](CGridCtrl& g) { g.ReturnBodyCellsToSource(); }, true},
        {"the edited cell rewritten", [](CGridCtrl& g) { g.SetItemText(5, 2, QStringLiteral("7")); }, true},
        {"rows sorted", [](CGridCtrl& g) { g.SortByColumnText(2, FALSE); }, true},
        {"the same row count", [](CGridCtrl& g) { g.SetRowCount(10); }, false},
        {"another cell rewritten", [](CGridCtrl& g) { g.SetItemText(6, 2, QStringLiteral("7")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh grid, since most of the changes alter its shape or contents.
        Table t(10, 4, 2, 0, 0);
        // Different texts in the rows make the descending sort really move them; with equal texts
        // the order would not change.
        for (int r = 2; r < 10; ++r) t.grid->SetItemText(r, 2, QString::number(r));
        QSignalSpy edited(t.grid, &CGridCtrl::cellEdited);
        t.grid->SetFocusCell(5, 2);
        t.grid->StartCellEdit(5, 2, VK_LBUTTON);
        // A change may delete the editor. The QPointer then turns null, where a plain pointer
        // would dangle in the checks below.
        QPointer<CInPlaceEdit> edit = t.grid->GetInPlaceEdit();
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QStringLiteral("99"));
        c.change(*t.grid);
        // Both sides are bools, so this asks that the editor is still open exactly when the change
        // does not cancel.
        EXPECT_NE(edit && edit->isVisible(), c.cancels);
        // Enter goes to the editor if it survived and otherwise to the grid. In the second case it
        // must neither save the dropped "99" nor open a new editor.
        QTest::keyClick(edit && edit->isVisible() ? static_cast<QWidget*>(edit) : t.grid, Qt::Key_Return);
        Pump();
        EXPECT_EQ(t.grid->GetInPlaceEdit(), nullptr);
        EXPECT_FALSE(t.grid->m_bEditing);
        EXPECT_EQ(edited.count(), c.cancels ? 0 : 1);
    }

    Table t(10, 4, 2, 0, 0);
    QSignalSpy edited(t.grid, &CGridCtrl::cellEdited);
    t.grid->SetFocusCell(4, 1);
    t.grid->StartCellEdit(4, 1, VK_LBUTTON);
    QTest::keyClicks(t.grid->GetInPlaceEdit(), QStringLiteral("3.5"));
    // There is no Pump before the count below, so a notice that was merely posted would fail the
    // test.
    t.grid->CommitCellEdit();
    // The parent hears of it before the call returns.
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(t.grid->GetItemText(4, 1), QStringLiteral("3.5"));
    EXPECT_EQ(t.grid->GetInPlaceEdit(), nullptr);
}

// In touch mode the keypad is modal; a table changed under it takes nothing from it.
TEST(GridEdit, TouchEntryIntoATableChangedMeanwhileIsDropped)
{
    Table t(10, 4, 2, 0, 0);
    QSignalSpy edited(t.grid, &CGridCtrl::cellEdited);
    // A source that answers true puts the grid in touch mode, where StartCellEdit calls the touch
    // editor instead of opening the in-place one.
    t.grid->SetSoftKeyboardSource([] { return true; });
    // The hook changes the table while the grid waits for its answer. Deleting row 2 moves the
    // later rows up, so row 4 is no longer the cell the entry was meant for, and the accepted "5"
    // must be dropped.
    t.grid->SetTouchEditor([](CGridCtrl& grid, const CRect&, int, int, QString& text) {
        grid.DeleteRow(2);
        text = QStringLiteral("5");
        return true;
    });
    t.grid->StartCellEdit(4, 2, VK_LBUTTON);
    Pump();
    EXPECT_EQ(edited.count(), 0);
    EXPECT_EQ(t.grid->GetItemText(4, 2), QString());
    EXPECT_FALSE(t.grid->m_bEditing);
}

TEST(GridEdit, CharacterFilter)
{
    struct Case { QChar ch; const char* text; bool selection; bool passes; };
    // Nine digits are the limit unless a selection is about to be replaced. A "-" does not count
    // as a digit, so it still passes after nine of them.
    const Case cases[] = {
        {QLatin1Char('5'), "12345678", false, true},
        {QLatin1Char('5'), "123456789", false, false},  // a tenth digit
        {QLatin1Char('5'), "123456789", true, true},    // replaces the selection
        {QLatin1Char('-'), "123456789", false, true},
        {QLatin1Char(':'), "", false, true},
        {QLatin1Char('a'), "", false, false},
        {QLatin1Char(','), "", false, false},
        {QChar(0x4E2D), "", false, false},  // its low byte is "-"
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGridCtrl::PassesCharFilter(c.ch, QString::fromLatin1(c.text), c.selection), c.passes) << c.text;
}

TEST(GridEdit, LockedAndMergedCells)
{
    Table t(12, 4, 2, 0, 0);
    t.grid->LockColumns(3, 3);
    t.grid->SetFocusCell(4, 3);
    // Calling this directly shows that the lock is checked when the edit starts, not just when a
    // click asks for one.
    t.grid->StartCellEdit(4, 3, VK_LBUTTON);
    EXPECT_EQ(t.grid->GetInPlaceEdit(), nullptr);
    EXPECT_FALSE(t.grid->m_bEditing);

    // The 2 counts extra rows, so the block covers rows 5 to 7 of column 1.
    t.grid->MergeCells(5, 1, 2, 0, FALSE);
    t.grid->SetItemText(5, 1, QStringLiteral("100"));
    // Row 7 is a covered cell of the block. The edit must go to the origin in row 5, which holds
    // the text, and the editor must span the block down to row 7.
    t.grid->StartCellEdit(7, 1, VK_LBUTTON);
    CInPlaceEdit* edit = t.grid->GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->m_nEditRow, 5);
    EXPECT_EQ(edit->text(), QStringLiteral("100"));
    CRect origin, last;
    t.grid->GetCellRect(5, 1, &origin);
    t.grid->GetCellRect(7, 1, &last);
    EXPECT_EQ(edit->geometry().top(), origin.top - 1);
    EXPECT_GE(edit->geometry().bottom(), last.bottom - 1);

    // The editor grows with its text but stops at the grid's right edge.
    edit->FinishEdit(true);
    t.grid->SetColumnWidth(3, 50);
    // The last argument is a number of rows from the top; 12 frees the column in the whole grid.
    t.grid->UnlockColumns(3, 3, 12);
    t.grid->StartCellEdit(3, 3, VK_LBUTTON);
    edit = t.grid->GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    const int before = edit->width();
    // Eight digits stay below the nine-digit limit, so all of them are accepted and the text
    // outgrows the 50-pixel column.
    QTest::keyClicks(edit, QStringLiteral("12345678"));
    EXPECT_GT(edit->width(), before);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added before comparing it
    // with the edge of the client area.
    EXPECT_LE(edit->geometry().right() + 1, t.grid->GetClientRect().right);
}

TEST(GridEdit, TouchModeUsesTheEntryDialogHook)
{
    Table t(10, 4, 2, 0, 0);
    QSignalSpy edited(t.grid, &CGridCtrl::cellEdited);
    // The hook reads this by reference, so setting it to false later turns the second entry into a
    // refused one.
    bool answer = true;
    int shownColumn = -1;
    t.grid->SetSoftKeyboardSource([] { return true; });
    t.grid->SetTouchEditor([&](CGridCtrl&, const CRect& screen, int, int col, QString& text) {
        shownColumn = col;
        EXPECT_GT(screen.Width(), 0);
        // The hook writes the text even when it then returns false, so the grid must go by the
        // answer and not by a changed text. The leading zero shows that the entry is stored as
        // text and not as a number.
        text = QStringLiteral("082005");
        return answer;
    });
    t.grid->StartCellEdit(4, 1, VK_LBUTTON);
    Pump();
    EXPECT_EQ(shownColumn, 1);
    EXPECT_EQ(t.grid->GetItemText(4, 1), QStringLiteral("082005"));
    EXPECT_EQ(edited.count(), 1);
    EXPECT_EQ(t.grid->GetInPlaceEdit(), nullptr);
    answer = false;
    t.grid->StartCellEdit(5, 2, VK_LBUTTON);
    Pump();
    EXPECT_EQ(t.grid->GetItemText(5, 2), QString());
    EXPECT_EQ(edited.count(), 1);
    EXPECT_FALSE(t.grid->m_bEditing);
}

TEST(GridClipboard, CopiesTheSelectionAsTabbedLines)
{
    Table t(6, 4, 1, 0, -1, false);
    t.grid->SetItemText(2, 1, QStringLiteral("a"));
    t.grid->SetItemText(2, 3, QStringLiteral("c"));
    t.grid->SetItemText(3, 1, QStringLiteral("荷载"));
    t.grid->SetItemText(3, 2, QStringLiteral("e"));
    t.grid->SetItemText(3, 3, QStringLiteral("f"));
    t.grid->SetSelectedRange(2, 1, 3, 3);
    // Cell (2, 2) was never filled: a selected empty cell is copied as one space. Lines are joined
    // by a newline, with none after the last.
    EXPECT_EQ(t.grid->BuildClipboardText(), QStringLiteral("a\t \tc\n荷载\te\tf"));
    // Ctrl+C needs a focus cell. Setting it keeps the selected range, as the copied text shows.
    t.grid->SetFocusCell(2, 1);
    QTest::keyClick(t.grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a\t \tc\n荷载\te\tf"));

    // A cell of the range that is not selected leaves its place empty.
    t.grid->SetItemState(3, 2, 0);
    EXPECT_EQ(t.grid->BuildClipboardText(), QStringLiteral("a\t \tc\n荷载\t\tf"));

    // Copy works on a read-only grid; cut changes nothing there.
    t.grid->SetEditable(FALSE);
    // A known text is put in first, so that a cut which writes nothing can be told from one which
    // copies.
    QGuiApplication::clipboard()->setText(QStringLiteral("unchanged"));
    QTest::keyClick(t.grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("unchanged"));
    EXPECT_EQ(t.grid->GetItemText(2, 1), QStringLiteral("a"));
    QTest::keyClick(t.grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("unchanged"));

    // Without a focus cell the keys do nothing.
    t.grid->ClearSelection();
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(t.grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST(GridClipboard, PasteSpreadsFieldsThroughTheCommitPath)
{
    // Here expect lists cells to check afterwards, edits is the number of cells written, and
    // refused holds the fields turned away with the cells they were meant for.
    struct Case {
        const char* text;
        std::vector<std::pair<CCellID, const char*>> expect;
        int edits;
        std::vector<std::pair<CCellID, const char*>> refused;
    };
    // Each text is pasted at (2, 1): line n goes to row 2 + n and field n to column 1 + n,
    // counting from 0. Blanks and a carriage return around a field are trimmed, an empty line
    // still uses up its row, and a locked cell is skipped without counting as refused.
    const Case cases[] = {
        // A comma is part of a value, and such a value is refused as typing would refuse it.
        {"1,2\n3", {{{2, 1}, "old"}, {{2, 2}, "old"}, {{3, 1}, "3"}}, 1, {{{2, 1}, "1,2"}}},
        // An empty field (a spreadsheet's empty cell) keeps its column and leaves its cell.
        {"1\t\t3", {{{2, 1}, "1"}, {{2, 2}, "old"}, {{2, 3}, "3"}}, 2, {}},
        {"\t5\t\n", {{{2, 1}, "old"}, {{2, 2}, "5"}, {{3, 1}, "old"}}, 1, {}},
        {"7\t8\t9", {{{2, 1}, "7"}, {{2, 2}, "locked"}, {{2, 3}, "9"}}, 2, {}},  // column 2 locked below
        {"x\n\n5", {{{2, 1}, "old"}, {{3, 1}, "old"}, {{4, 1}, "5"}}, 1, {{{2, 1}, "x"}}},
        {" 4.5 \r\n-1", {{{2, 1}, "4.5"}, {{3, 1}, "-1"}}, 2, {}},
        {"+1.5\t1.5e-3\t\uFF11", {{{2, 1}, "old"}, {{2, 2}, "old"}, {{2, 3}, "old"}}, 0,
         {{{2, 1}, "+1.5"}, {{2, 2}, "1.5e-3"}, {{2, 3}, "\uFF11"}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Table t(8, 4, 1, 0, -1, false);
        for (int r = 1; r < 8; ++r)
            for (int c = 0; c < 4; ++c) t.grid->SetItemText(r, c, QStringLiteral("old"));
        // The lock belongs to this one case, which is found by its text, so a change to that text
        // in the table must be made here too.
        if (QByteArray(cases[i].text) == "7\t8\t9") {
            t.grid->LockColumns(2, 2);
            t.grid->SetItemText(2, 2, QStringLiteral("locked"));
        }
        // The owner hears of the pasted and the refused cells once, all of them together.
        QSignalSpy single(t.grid, &CGridCtrl::cellEdited);
        std::vector<QList<CCellID>> notices;
        QList<RefusedField> refused;
        // Notices are collected while the refused list is overwritten; that is enough because
        // exactly one notice is expected below.
        QObject::connect(t.grid, &CGridCtrl::cellsEdited, [&](const QList<CCellID>& cells, const QList<RefusedField>& r) {
            notices.push_back(cells);
            refused = r;
        });
        // The result is false as soon as one field is refused, even if others were written. A
        // locked cell does not make it false, as the "7\t8\t9" case shows.
        EXPECT_EQ(t.grid->PasteText(2, 1, QString::fromUtf8(cases[i].text)), cases[i].refused.empty()) << i;
        for (const auto& [cell, text] : cases[i].expect)
            EXPECT_EQ(t.grid->GetItemText(cell.row, cell.col), QString::fromUtf8(text)) << i << ": " << cell.row << "," << cell.col;
        // The notice comes even when no cell was written, as in the last case, so that the owner
        // can report the refused fields.
        ASSERT_EQ(notices.size(), 1u) << i;
        EXPECT_EQ(notices[0].size(), cases[i].edits) << i;
        ASSERT_EQ(refused.size(), qsizetype(cases[i].refused.size())) << i;
        for (size_t k = 0; k < cases[i].refused.size(); ++k) {
            EXPECT_EQ(refused[qsizetype(k)].cell, cases[i].refused[k].first) << i;
            EXPECT_EQ(refused[qsizetype(k)].text, QString::fromUtf8(cases[i].refused[k].second)) << i;
        }
        // A paste must not also send the notice for single edits, or the owner would handle the
        // same cell twice.
        EXPECT_EQ(single.count(), 0) << i;
    }

    Table t(8, 4, 1, 0, -1, false);
    t.grid->LockColumns(1, 1);
    EXPECT_FALSE(t.grid->PasteText(2, 1, QStringLiteral("1")));  // the first cell must be editable
    QGuiApplication::clipboard()->setText(QStringLiteral("6\t7"));
    // The lock on column 1 does not matter here, since the two fields go to columns 2 and 3.
    t.grid->SetFocusCell(3, 2);
    QTest::keyClick(t.grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(t.grid->GetItemText(3, 2), QStringLiteral("6"));
    EXPECT_EQ(t.grid->GetItemText(3, 3), QStringLiteral("7"));
}

TEST(GridClipboard, CutClearsEditableSelectedCells)
{
    Table t(6, 3, 1, 0, -1, false);
    t.grid->SetItemText(2, 0, QStringLiteral("1"));
    t.grid->SetItemText(2, 1, QStringLiteral("2"));
    t.grid->LockColumns(1, 1);
    // The range takes in one editable and one locked cell. Both are copied, but the locked one
    // keeps its text and is missing from the notice.
    t.grid->SetSelectedRange(2, 0, 2, 1);
    t.grid->SetFocusCell(2, 0);
    QList<CCellID> cleared;
    // Qt lets a slot take fewer arguments than the signal has; a cut has no use for the refused
    // fields.
    QObject::connect(t.grid, &CGridCtrl::cellsEdited, [&](const QList<CCellID>& cells) { cleared += cells; });
    QTest::keyClick(t.grid, Qt::Key_X, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1\t2"));
    EXPECT_EQ(t.grid->GetItemText(2, 0), QString());
    EXPECT_EQ(t.grid->GetItemText(2, 1), QStringLiteral("2"));
    EXPECT_EQ(cleared, QList<CCellID>{CCellID(2, 0)});
}
