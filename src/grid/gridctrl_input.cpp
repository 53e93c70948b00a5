// The grid's focus and selection, keyboard, mouse, in-place editing, clipboard and drag and drop.
#include "grid/gridctrl.h"

#include "grid/inplaceedit.h"
#include "grid/titletip.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDrag>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>

using namespace gridvk;
using namespace gridfmt;

namespace {
// OnTimer tests for this fixed id. Qt hands out timer ids of its own, so timerEvent recognises
// m_AutoScroll and passes this one on.
constexpr int kAutoScrollTimerId = 513;

// The fraction is cut off toward zero, so 10.9 becomes 10.
CPoint ToCPoint(const QPointF& p) { return CPoint(int(p.x()), int(p.y())); }
}  // namespace

// ---------------------------------------------------------------- notices

int CGridCtrl::NotifyOwner(int nRow, int nCol, int nCode)
{
    // Until m_bCreated is set the owner hears nothing, and the result is 0 either way.
    if (!m_bCreated) return 0;
    emit notified(nRow, nCol, nCode);
    return 0;
}

// Queued: the signals go out from the event loop after the running handler has returned, so
// receivers see the grid with its selection and focus already moved. SendMessageToParent called
// directly reaches them at once instead.
void CGridCtrl::PostMessageToParent(UINT message, qint64 wParam, qint64 lParam)
{
    QMetaObject::invokeMethod(this, [this, message, wParam, lParam] { SendMessageToParent(message, wParam, lParam); },
                              Qt::QueuedConnection);
}

void CGridCtrl::SendMessageToParent(UINT message, qint64 wParam, qint64 lParam)
{
    // Every message goes out in its general form first; the two known ones follow as typed signals
    // with both parameters narrowed to int.
    emit messagePosted(message, wParam, lParam);
    if (message == WM_GRID_CELLEDITED) emit cellEdited(int(wParam), int(lParam));
    else if (message == WM_GRID_ROWHIGHLIGHT) emit rowHighlighted(int(wParam), int(lParam));
}

void CGridCtrl::PostRowNotice(int nRow)
{
    // The row is sent less two, so grid row 5 arrives as 3 and a row above 2 arrives negative. The
    // first value is 0 when a row header column is set and 1 when none is.
    PostMessageToParent(WM_GRID_ROWHIGHLIGHT, m_nRowHeaderCol != -1 ? 0 : 1, nRow - 2);
}

// ---------------------------------------------------------------- focus and selection

CCellID CGridCtrl::SetFocusCell(const CCellID& cell)
{
    const CCellID prev = m_idFocusCell;
    if (cell == prev) return prev;
    // Stored before either notice, so during GVN_ITEMCHANGING the field already names the new cell
    // while the notice carries the old one. An invalid cell such as (-1, -1) is accepted and
    // leaves the grid without a focus cell; GVN_ITEMCHANGED is then not sent.
    m_idFocusCell = cell;
    if (IsValidCell(prev)) {
        NotifyOwner(prev.row, prev.col, GVN_ITEMCHANGING);
        SetItemState(prev.row, prev.col, GetItemState(prev.row, prev.col) & ~GVIS_FOCUSED);
        RepaintCell(prev.row, prev.col);
        if (prev.col != cell.col)
            for (int r = 0; r < m_nFixedRowCount; ++r) RepaintCell(r, prev.col);
        if (prev.row != cell.row)
            for (int c = 0; c < m_nFixedColCount; ++c) RepaintCell(prev.row, c);
    }
    if (IsValidCell(cell)) {
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_FOCUSED);
        RepaintCell(cell.row, cell.col);
        if (prev.col != cell.col)
            for (int r = 0; r < m_nFixedRowCount; ++r) RepaintCell(r, cell.col);
        if (prev.row != cell.row)
            for (int c = 0; c < m_nFixedColCount; ++c) RepaintCell(cell.row, c);
        NotifyOwner(cell.row, cell.col, GVN_ITEMCHANGED);
    }
    // The heading cells of the focus row and column are drawn differently.
    Invalidate();
    return prev;
}

// Replaces the selection in three steps: take the flag off the old cells, put back the cells kept
// by a Ctrl press, then add the new block. The order matters, as the first step would otherwise
// wipe what the other two set.
void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL /*bForceRepaint*/)
{
    if (!m_bSelectionEnabled) return;
    const CCellRange block(nMinRow, nMinCol, nMaxRow, nMaxCol);
    // A copy is walked because the loop removes entries from m_SelectedCells.
    const QList<CCellID> old = m_SelectedCells.values();
    for (const CCellID& cell : old) {
        // The table may have shrunk since the cell was selected; there is no cell left to unflag,
        // so just its entry goes.
        if (!IsValidCell(cell)) {
            m_SelectedCells.remove(SelectionKey(cell.row, cell.col));
            continue;
        }
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_SELECTED);
        // A cell inside the new block is not redrawn here, as it gets its flag back and is redrawn
        // below. This saves painting it unselected in between.
        if (!block.InRange(cell.row, cell.col)) RedrawCell(cell);
    }
    if (!m_bSingleRowSelect)
        for (const CCellID& cell : m_KeptSelection)
            if (IsValidCell(cell)) {
                SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
                RedrawCell(cell);
            }
    // A block that is out of bounds or turned round adds nothing. ClearSelection relies on this
    // when it passes -1 four times, and so does SelectAllCells on a table without body rows: with
    // one fixed row and one row in all it asks for rows 1 to 0.
    if (nMinRow >= 0 && nMinCol >= 0 && nMaxRow >= 0 && nMaxCol >= 0 && nMaxRow < m_nRowCount
        && nMaxCol < m_nColCount && nMinRow <= nMaxRow && nMinCol <= nMaxCol) {
        for (int r = nMinRow; r <= nMaxRow; ++r)
            for (int c = nMinCol; c <= nMaxCol; ++c) {
                const UINT state = GetItemState(r, c);
                if (state & GVIS_SELECTED) continue;
                SetItemState(r, c, state | GVIS_SELECTED);
                RedrawCell(r, c);
            }
    }
}

void CGridCtrl::ClearSelection()
{
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
}

void CGridCtrl::SelectAllCells()
{
    if (!m_bSelectionEnabled) return;
    SetSelectedRange(m_nFixedRowCount, m_nFixedColCount, m_nRowCount - 1, m_nColCount - 1);
}

void CGridCtrl::SelectColumns(CCellID cell)
{
    if (!m_bSelectionEnabled || cell.col < m_nFixedColCount || !IsValidCell(cell)) return;
    // The anchor may lie on either side of the cell: anchor column 5 and cell column 2 select
    // columns 2 to 5.
    SetSelectedRange(m_nFixedRowCount, std::min(m_idSelectionAnchor.col, cell.col), m_nRowCount - 1,
                     std::max(m_idSelectionAnchor.col, cell.col));
}

void CGridCtrl::SelectRows(CCellID cell)
{
    if (!m_bSelectionEnabled || cell.row < m_nFixedRowCount || !IsValidCell(cell)) return;
    // A list with single-row selection takes the row of the cell alone, whatever the anchor, and
    // starts after the row header column if there is one. In the other modes the rows from the
    // anchor to the cell are taken whole.
    if (m_bListMode && m_bSingleRowSelect) {
        const int first = m_nRowHeaderCol != -1 ? m_nRowHeaderCol + 1 : m_nFixedColCount;
        SetSelectedRange(cell.row, first, cell.row, m_nColCount - 1);
    } else {
        SetSelectedRange(std::min(m_idSelectionAnchor.row, cell.row), m_nFixedColCount,
                         std::max(m_idSelectionAnchor.row, cell.row), m_nColCount - 1);
    }
    SetFocusCell(cell);
    // Keyboard moves post their row notice in OnKeyDown, so one is posted here only for a left
    // press. Clearing the flag afterwards means that dragging on over more rows posts no further
    // notices.
    if (m_bMouseClicked) PostRowNotice(cell.row);
    m_bMouseClicked = 0;
}

void CGridCtrl::SelectCells(CCellID cell)
{
    // Heading cells are refused, so a drag that strays onto them leaves the block as it last was.
    if (!m_bSelectionEnabled || !IsValidCell(cell) || IsCellFixed(cell.row, cell.col)) return;
    SetSelectedRange(std::min(m_idSelectionAnchor.row, cell.row), std::min(m_idSelectionAnchor.col, cell.col),
                     std::max(m_idSelectionAnchor.row, cell.row), std::max(m_idSelectionAnchor.col, cell.col));
}

void CGridCtrl::ExtendSelection(CCellID cell)
{
    if (!m_bSelectionEnabled) return;
    // m_nMouseMode is the state that the mouse and key handlers share. 0 is idle; 1 to 4 select
    // everything, columns, rows or cells; 8 and 6 mean the pointer is over a column or row
    // divider, 9 and 7 that the divider is being dragged; 10 is a press on the focus cell, 11 a
    // press on a selected cell that may become a drag, and 12 a running drag. Modes outside 1 to 4
    // leave the selection as it is.
    switch (m_nMouseMode) {
    case 1: SelectAllCells(); break;
    case 2: SelectColumns(cell); break;
    case 3: SelectRows(cell); break;
    case 4: SelectCells(cell); break;
    default: break;
    }
}

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    // Starts turned inside out, so the first cell replaces all four bounds. With nothing selected
    // it is returned in that form, which the clipboard methods reject through IsValidRange. The
    // result is a bounding box and can contain cells that are not selected.
    CCellRange range(m_nRowCount, m_nColCount, -1, -1);
    for (const CCellID& cell : m_SelectedCells) {
        range.SetMinRow(std::min(range.GetMinRow(), cell.row));
        range.SetMinCol(std::min(range.GetMinCol(), cell.col));
        range.SetMaxRow(std::max(range.GetMaxRow(), cell.row));
        range.SetMaxCol(std::max(range.GetMaxCol(), cell.col));
    }
    return range;
}

// ---------------------------------------------------------------- keyboard

bool CGridCtrl::event(QEvent* e)
{
    // The grid takes Tab for itself unless Ctrl is held (the dialog code of the window).
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && m_bWantTab
            && !(k->modifiers() & Qt::ControlModifier)) {
            // The base class would use Tab to move the focus to another widget, and the key would
            // not get to OnKeyDown.
            keyPressEvent(k);
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void CGridCtrl::keyPressEvent(QKeyEvent* e)
{
    if (m_pTitleTip) m_pTitleTip->Hide();
    static const QHash<int, UINT> vk = {
        {Qt::Key_Tab, VK_TAB},      {Qt::Key_Backtab, VK_TAB},  {Qt::Key_PageUp, VK_PRIOR},
        {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},      {Qt::Key_Home, VK_HOME},
        {Qt::Key_Left, VK_LEFT},    {Qt::Key_Up, VK_UP},        {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN},    {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Return, VK_RETURN}};
    Qt::KeyboardModifiers mods = e->modifiers();
    // Qt reports Shift+Tab as a key of its own. It is mapped to VK_TAB like plain Tab, so Shift
    // has to be set for OnKeyDown to step backwards.
    if (e->key() == Qt::Key_Backtab) mods |= Qt::ShiftModifier;
    if (vk.contains(e->key())) {
        OnKeyDown(vk.value(e->key()), mods);
    } else if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z) {
        // Qt's codes for the letter keys equal the capital letters, so the 'A', 'C', 'V' and 'X'
        // cases match without a table, whether or not Shift is held.
        OnKeyDown(UINT(e->key()), mods);
    }
    // Characters typed on the grid itself are dropped by the character filter: no edit starts.
    e->accept();
}

// Works out the next focus cell from the key, then moves selection, focus and view there in one
// place at the end. Besides the keyboard, OnTimer calls it to scroll during a mouse selection and
// OnEndInPlaceEdit to move on after an edit. Without a valid focus cell even the Ctrl shortcuts do
// nothing.
void CGridCtrl::OnKeyDown(UINT nChar, Qt::KeyboardModifiers mods)
{
    if (!IsValidCell(m_idFocusCell)) return;
    CCellID next = m_idFocusCell;
    bool wrapped = false;
    const bool shift = mods & Qt::ShiftModifier;

    // Ctrl with a key not listed here falls through to the navigation below, so Ctrl+Right moves
    // like Right.
    if (mods & Qt::ControlModifier) {
        switch (nChar) {
        case 'A': EditSelectAll(); return;
        case 'C': EditCopy(); return;
        case 'V': EditPaste(); return;
        case 'X': EditCut(); return;
        default: break;
        }
    }

    switch (nChar) {
    case VK_TAB:
        // Tab runs through the body cells in reading order and stops at both ends. With one fixed
        // column and 5 columns, Shift+Tab from (3, 1) goes to (2, 4), provided row 2 is a body
        // row; Tab from (2, 4) goes back to (3, 1).
        if (shift) {
            if (next.col > m_nFixedColCount) {
                --next.col;
            } else if (next.col == m_nFixedColCount && next.row > m_nFixedRowCount) {
                --next.row;
                next.col = m_nColCount - 1;
                wrapped = true;
                PostRowNotice(next.row);
            }
        } else {
            if (next.col < m_nColCount - 1) {
                ++next.col;
            } else if (next.col == m_nColCount - 1 && next.row < m_nRowCount - 1) {
                ++next.row;
                next.col = m_nFixedColCount;
                wrapped = true;
                PostRowNotice(next.row);
            }
        }
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        const CCellID before = GetTopLeftScrollCell();
        OnVScroll(nChar == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
        // The focus moves by as many rows as the view did, which keeps its place on the screen. If
        // the top row goes from 5 to 15, d is 10 and a focus on row 8 lands on 18, or on the last
        // row if that comes sooner. When the view cannot scroll further, d is 0 and the focus
        // jumps to the first or last body row.
        const int d = GetTopLeftScrollCell().row - before.row;
        if (nChar == VK_PRIOR) next.row = d == 0 ? m_nFixedRowCount : std::max(next.row + d, m_nFixedRowCount);
        else next.row = d == 0 ? m_nRowCount - 1 : std::min(next.row + d, m_nRowCount - 1);
        PostRowNotice(next.row);
        break;
    }
    // End, Home and the page keys post the row notice even when the focus is already on that row;
    // Up and Down post it only when they move.
    case VK_END:
        OnVScroll(SB_BOTTOM);
        next.row = m_nRowCount - 1;
        PostRowNotice(next.row);
        break;
    case VK_HOME:
        OnVScroll(SB_TOP);
        next.row = m_nFixedRowCount;
        PostRowNotice(next.row);
        break;
    case VK_LEFT:
        if (next.col > m_nFixedColCount) --next.col;
        break;
    case VK_RIGHT:
        if (next.col < m_nColCount - 1) ++next.col;
        break;
    case VK_UP:
        if (next.row > m_nFixedRowCount) {
            --next.row;
            PostRowNotice(next.row);
        }
        break;
    case VK_DOWN:
        if (next.row < m_nRowCount - 1) {
            ++next.row;
            PostRowNotice(next.row);
        }
        break;
    default:
        return;
    }
    Q_UNUSED(wrapped);

    // At an edge of the table the key changes nothing, and the selection is left as it is, not
    // rebuilt around the focus cell.
    if (next == m_idFocusCell) return;
    // During a mouse selection the mode is 1 to 4 and this block is skipped: OnTimer then extends
    // the selection itself, and the anchor and the cells kept by Ctrl must survive the step.
    if (m_nMouseMode == 0) {
        m_KeptSelection.clear();
        m_nMouseMode = m_bListMode ? 3 : 4;
        // The anchor follows the focus unless Shift holds it. In cell mode, with the anchor at (4,
        // 2), Shift+Down twice selects rows 4 to 6 of column 2. Tab moves the anchor either way,
        // since Shift only gives its direction.
        if (!shift || nChar == VK_TAB) m_idSelectionAnchor = next;
        ExtendSelection(next);
        m_nMouseMode = 0;
    }
    // Row selection has already moved the focus, and this call then returns at once; cell
    // selection leaves that to this line.
    SetFocusCell(next);
    if (!IsCellVisible(next)) ScrollCellIntoView(next);
    Invalidate();
}

void CGridCtrl::OnChar(UINT nChar, Qt::KeyboardModifiers mods)
{
    // Only reached when an edit is already open; the character filter drops every other.
    if (!m_bEditing) return;
    if (!(mods & Qt::ControlModifier) && m_nMouseMode == 0 && (!m_bWantTab || nChar != VK_TAB))
        StartCellEdit(m_idFocusCell.row, m_idFocusCell.col, nChar);
}

void CGridCtrl::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == m_AutoScroll.timerId()) OnTimer(kAutoScrollTimerId);
    else QAbstractScrollArea::timerEvent(e);
}

void CGridCtrl::OnTimer(int nIDEvent)
{
    if (nIDEvent != kAutoScrollTimerId) return;
    // The cursor is asked for its position because no move events arrive while the pointer rests
    // outside the grid, yet scrolling has to go on.
    const QPoint q = viewport()->mapFromGlobal(QCursor::pos());
    CPoint pt(q.x(), q.y());
    const CRect R = GetClientRect();
    // The body begins below and to the right of the headings, so a pointer over them counts as
    // past the top or left edge.
    const int H = GetFixedRowHeight(), W = GetFixedColumnWidth();
    // Each tick moves the focus one row, which scrolls it into view, and then stretches the
    // selection to the cell at the edge nearest the pointer. The clamp keeps the point over the
    // grid when the pointer is off a corner.
    if (pt.y > R.bottom) {
        OnKeyDown(VK_DOWN, {});
        ExtendSelection(CellFromPoint(CPoint(std::clamp(pt.x, R.left, R.right), R.bottom)));
    } else if (pt.y < H) {
        OnKeyDown(VK_UP, {});
        // One pixel past the headings is the first body row: with headings 40 high, y is 41.
        ExtendSelection(CellFromPoint(CPoint(std::clamp(pt.x, R.left, R.right), H + 1)));
    }
    // Tested apart from the vertical direction, so a pointer beyond a corner scrolls both ways in
    // one tick.
    if (pt.x > R.right) {
        OnKeyDown(VK_RIGHT, {});
        ExtendSelection(CellFromPoint(CPoint(R.right, std::clamp(pt.y, R.top, R.bottom))));
    } else if (pt.x < W) {
        OnKeyDown(VK_LEFT, {});
        ExtendSelection(CellFromPoint(CPoint(W + 1, std::clamp(pt.y, R.top, R.bottom))));
    }
}

// ---------------------------------------------------------------- mouse

bool CGridCtrl::viewportEvent(QEvent* e)
{
    // Once the pointer has left, no move event comes to hide the tip.
    if (e->type() == QEvent::Leave && m_pTitleTip) m_pTitleTip->Hide();
    return QAbstractScrollArea::viewportEvent(e);
}

void CGridCtrl::wheelEvent(QWheelEvent* e)
{
    // High-resolution wheels send parts of a notch: they add up until a line is due.
    m_nWheelRemainder += e->angleDelta().y();
    // -1 stands for scrolling by pages: each full notch of 120 is one page, and what is left over
    // waits for the next event.
    if (m_nWheelLines == -1) {
        const int n = m_nWheelRemainder / 120;
        m_nWheelRemainder -= n * 120;
        for (int i = 0; i < std::abs(n); ++i) OnVScroll(n > 0 ? SB_PAGEUP : SB_PAGEDOWN);
    } else {
        // With 3 lines to a notch, a part of 40 gives 3 * 40 / 120 = 1 line and uses up 120 / 3 =
        // 40, leaving 0. With 0 lines n stays 0, so the division by m_nWheelLines on the next line
        // is not reached.
        const int n = m_nWheelLines * m_nWheelRemainder / 120;
        if (n != 0) m_nWheelRemainder -= n * 120 / m_nWheelLines;
        for (int i = 0; i < std::abs(n); ++i) OnVScroll(n > 0 ? SB_LINEUP : SB_LINEDOWN);
    }
    e->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* e)
{
    const CPoint point = ToCPoint(e->position());
    const CRect client = GetClientRect();
    // Outside the client area a selection is carried on by OnTimer, so moves there are ignored.
    if (m_nMouseMode != 12 && !client.PtInRect(point)) return;
    const bool leftDown = e->buttons() & Qt::LeftButton;

    if (m_pTitleTip && m_pTitleTip->IsShown() && !m_pTitleTip->InHoverArea(point)) m_pTitleTip->Hide();

    // Hovering sets mode 8 or 6 ahead of the press, and mousePressEvent turns it into the resizing
    // mode. Where a column and a row divider meet, the column wins. The tip is offered only when
    // the pointer is over neither.
    if (!leftDown || m_nMouseMode == 0) {
        int mode = 0;
        if (m_bColumnResize && IsOverColumnDivider(point)) mode = 8;
        else if (m_bRowResize && IsOverRowDivider(point)) mode = 6;
        if (mode != m_nMouseMode || mode == 0) {
            m_nMouseMode = mode;
            viewport()->setCursor(mode == 8 ? Qt::SizeHorCursor : mode == 6 ? Qt::SizeVerCursor : Qt::ArrowCursor);
        }
        if (m_nMouseMode == 0 && m_bTitleTips && m_pTitleTip) {
            const CCellID cell = CellFromPoint(point);
            if (!IsValidCell(cell)) return;
            CCellID origin, last;
            GetMergeBlock(cell.row, cell.col, origin, last);
            const CGridCell* c = CellAt(cell.row, cell.col);
            // A merged block shows one tip over its whole area, with the text and font of its
            // origin cell. Its right and bottom edges are taken from the last cell when that cell
            // has a rectangle.
            if (!(origin == last)) {
                CRect rect, lastRect;
                if (GetRangeRect(CCellRange(origin.row, origin.col, last.row, last.col), &rect)) {
                    if (GetCellRect(last, &lastRect)) {
                        rect.right = lastRect.right;
                        rect.bottom = lastRect.bottom;
                    }
                    m_pTitleTip->Show(rect, GetItemText(origin.row, origin.col), 0, &rect,
                                      GetItemFont(origin.row, origin.col));
                }
            } else if (!c->m_bCovered) {
                CRect text, cellRect;
                if (GetCellTextRect(cell.row, cell.col, &text) && GetCellRect(cell, &cellRect))
                    m_pTitleTip->Show(text, GetItemText(cell.row, cell.col), 0, &cellRect,
                                      GetItemFont(cell.row, cell.col));
            }
        }
        m_ptLastMouse = point;
        return;
    }

    if (IsValidCell(m_idButtonDownCell) && leftDown) {
        switch (m_nMouseMode) {
        case 2:
        case 3:
        case 4: {
            const CCellID cell = CellFromPoint(point);
            if (!IsValidCell(cell)) return;
            // Moves within the focus cell change nothing, which spares rebuilding the selection
            // for every pixel.
            if (!(cell == m_idFocusCell)) {
                ExtendSelection(cell);
                // Column and cell selection do not move the focus themselves. Heading cells are
                // passed over here, so selecting columns along the headings leaves the focus in
                // the body.
                if (!IsCellFixed(cell.row, cell.col)) SetFocusCell(cell);
            }
            break;
        }
        // Dragging a divider just moves the line; the size changes once, on release.
        case 7: InvertResizeLine(false, point.y); break;
        case 9: InvertResizeLine(true, point.x); break;
        // The first move after a press on a selected cell starts the drag. Without any move
        // mouseReleaseEvent treats the press as a click.
        case 11: BeginDrag(); break;
        default: break;
        }
    }
    m_ptLastMouse = point;
}

void CGridCtrl::InvertResizeLine(bool vertical, int pos)
{
    // Keeps the direction and place of the line and asks for a repaint. The line lasts until
    // mouseReleaseEvent sets the position to -1.
    m_bResizeLineVertical = vertical;
    m_nResizeLinePos = pos;
    Invalidate();
}

void CGridCtrl::mousePressEvent(QMouseEvent* e)
{
    const bool right = e->button() == Qt::RightButton;
    if (e->button() != Qt::LeftButton && !right) return;
    if (m_pTitleTip) m_pTitleTip->Hide();
    const CPoint point = ToCPoint(e->position());
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    if (!right) m_bMouseClicked = 1;
    // Read before setFocus below changes it: a drag may start only if the grid already had the
    // focus before this press.
    const bool hadFocus = hasFocus();

    m_ptButtonDown = point;
    m_idButtonDownCell = CellFromPoint(point);
    // The invalid cell stays in m_idButtonDownCell, which stops mouseMoveEvent from selecting and
    // mouseReleaseEvent from posting a command for this press.
    if (!IsValidCell(m_idButtonDownCell)) return;
    // With Shift the selection grows from the old focus cell, so this has to run before the focus
    // moves below.
    m_idSelectionAnchor = shift ? m_idFocusCell : m_idButtonDownCell;
    setFocus(Qt::MouseFocusReason);

    // A press on the cell that already has the focus opens its edit on release. The selection is
    // left alone.
    if (m_idButtonDownCell == m_idFocusCell) {
        m_nMouseMode = 10;
        m_ptLastMouse = point;
        return;
    }
    if (m_nMouseMode != 8 && m_nMouseMode != 6) {
        // Clearing first makes the second call run in full, notices included, even when the focus
        // returns to the same cell. A press on a heading is brought into the body: with 2 fixed
        // rows, (0, 3) gives the focus to (2, 3).
        SetFocusCell(-1, -1);
        SetFocusCell(std::max(m_idButtonDownCell.row, m_nFixedRowCount),
                     std::max(m_idButtonDownCell.col, m_nFixedColCount));
    }
    // Has to come before the selection code, which would reduce the selected cells to the pressed
    // one and leave nothing else to drag.
    if (m_bDragDrop && hadFocus && (GetItemState(m_idButtonDownCell.row, m_idButtonDownCell.col) & GVIS_SELECTED)) {
        m_nMouseMode = 11;
        return;
    }
    // A press can come without a hover move before it, so the dividers are tested again.
    if (m_nMouseMode == 0) {
        if (m_bColumnResize && IsOverColumnDivider(point)) m_nMouseMode = 8;
        else if (m_bRowResize && IsOverRowDivider(point)) m_nMouseMode = 6;
    }
    if (m_nMouseMode == 8) {
        m_nMouseMode = 9;
        CPoint start;
        if (!GetCellOrigin(0, m_idButtonDownCell.col, &start)) return;
        // A divider belongs to the column on its left. If the cell starts at x = 100 and the
        // margin is 3, a press at 102 resizes the column before it, while one near the right edge
        // resizes the cell's own column. The start is then read again, because the new width is
        // measured from the left edge of the column being resized.
        if (point.x - start.x <= m_nResizeMargin) {
            --m_idButtonDownCell.col;
            if (!GetCellOrigin(0, m_idButtonDownCell.col, &start)) return;
        }
        m_nResizeStart = start.x;
        InvertResizeLine(true, point.x);
    } else if (m_nMouseMode == 6) {
        m_nMouseMode = 7;
        CPoint start;
        if (!GetCellOrigin(m_idButtonDownCell, &start)) return;
        // The same rule for rows: close to the top edge of a cell it is the row above that
        // changes.
        if (point.y - start.y <= m_nResizeMargin) {
            --m_idButtonDownCell.row;
            if (!GetCellOrigin(m_idButtonDownCell.row, 0, &start)) return;
        }
        m_nResizeStart = start.y;
        InvertResizeLine(false, point.y);
    } else {
        // With Ctrl the present selection is remembered, and SetSelectedRange puts it back around
        // each new block while the mouse moves. Without Ctrl an older one must be forgotten, or it
        // would come back.
        m_KeptSelection.clear();
        if (ctrl) m_KeptSelection = m_SelectedCells;
        // The rows are tested first, so a press in the corner, where both kinds of heading meet,
        // goes to OnHeaderRowClick.
        if (m_idButtonDownCell.row < m_nFixedRowCount) {
            OnHeaderRowClick(m_idButtonDownCell);
        } else if (m_idButtonDownCell.col < m_nFixedColCount) {
            OnHeaderColumnClick(m_idButtonDownCell);
        } else {
            m_nMouseMode = m_bListMode ? 3 : 4;
            ExtendSelection(m_idButtonDownCell);
        }
        // Runs until the button is released; OnTimer does something only while the pointer is
        // outside the body.
        m_AutoScroll.start(m_nAutoScrollInterval, this);
        m_nAutoScrollTimer = kAutoScrollTimerId;
    }
    m_ptLastMouse = point;
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* e)
{
    const CPoint point = ToCPoint(e->position());
    // Stopped first for either button, before an edit or a menu can begin with the timer still
    // running.
    m_AutoScroll.stop();
    m_nAutoScrollTimer = 0;
    if (e->button() == Qt::RightButton) {
        m_nMouseMode = 0;
        UINT flags = MK_RBUTTON;
        if (e->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
        if (e->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
        const QPoint screen = viewport()->mapToGlobal(QPoint(point.x, point.y));
        // Queued, so the menu opens after this handler has finished. The message packs y into the
        // upper 32 bits and x into the lower; the cast to quint32 keeps the sign bits of a
        // negative x, as on a screen to the left of the main one, out of y.
        QMetaObject::invokeMethod(this, [this, flags, screen] {
            emit messagePosted(WM_GRID_CONTEXTMENU, flags, (qint64(screen.y()) << 32) | quint32(screen.x()));
            emit contextMenuRequested(flags, screen);
        }, Qt::QueuedConnection);
        return;
    }
    if (e->button() != Qt::LeftButton) return;

    switch (m_nMouseMode) {
    case 10:
        StartCellEdit(m_idFocusCell.row, m_idFocusCell.col, VK_LBUTTON);
        break;
    case 11:
        // The press on a selected cell did not become a drag, so it counts as a plain click and
        // drops the selection.
        ClearSelection();
        break;
    case 9:
    case 7: {
        const bool column = m_nMouseMode == 9;
        m_nResizeLinePos = -1;
        Invalidate();
        // A click on a divider without movement keeps the size. Otherwise the size is the distance
        // from the stored start: a column starting at 60 and released at 150 becomes 90 wide, and
        // one released left of 60 becomes 0.
        if (!(point == m_ptButtonDown)) {
            if (column) SetColumnWidth(m_idButtonDownCell.col, std::max(0, point.x - m_nResizeStart));
            else SetRowHeight(m_idButtonDownCell.row, std::max(0, point.y - m_nResizeStart));
            ResetScrollBars();
            Invalidate();
        }
        break;
    }
    default:
        break;
    }
    m_nMouseMode = 0;
    viewport()->setCursor(Qt::ArrowCursor);
    // A press that posted no row notice must not leave one pending for a later selection.
    m_bMouseClicked = 0;
    if (IsValidCell(m_idButtonDownCell)) {
        const UINT id = m_nID;
        // The id is copied now, so the command carries the value it had at the release.
        QMetaObject::invokeMethod(this, [this, id] { emit commandPosted(id); }, Qt::QueuedConnection);
    }
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    const CPoint point = ToCPoint(e->position());
    if (m_nMouseMode == 8 || m_nMouseMode == 6) {
        const CCellID cell = CellFromPoint(point);
        CPoint start;
        if (m_nMouseMode == 8) {
            if (!GetCellOrigin(0, cell.col, &start)) return;
            // The divider belongs to the column on its left within the margin, as in
            // mousePressEvent; rows follow the same rule below.
            const int col = point.x - start.x <= m_nResizeMargin ? cell.col - 1 : cell.col;
            AutoSizeColumn(col);
        } else {
            if (!GetCellOrigin(cell.row, 0, &start)) return;
            const int row = point.y - start.y <= m_nResizeMargin ? cell.row - 1 : cell.row;
            AutoSizeRow(row);
        }
        Invalidate();
    } else if (m_nMouseMode == 0) {
        // Qt sends the double click in place of the second press, so mousePressEvent has not run
        // again and m_idButtonDownCell is still the cell of the first press.
        if (IsValidCell(m_idButtonDownCell) && !IsCellFixed(m_idButtonDownCell.row, m_idButtonDownCell.col)) {
            StartCellEdit(m_idFocusCell.row, m_idFocusCell.col, VK_LBUTTON);
        } else if (m_bListMode) {
            const CCellID cell = CellFromPoint(point);
            if (IsValidCell(cell) && cell.row >= m_nFixedRowCount && cell.col < m_nFixedColCount)
                StartCellEdit(cell.row, cell.col, VK_LBUTTON);
        }
    }
}

void CGridCtrl::OnHeaderRowClick(CCellID cell)
{
    if (!IsValidCell(cell)) return;
    if (!m_bListMode) {
        // The corner selects the whole table, the rest of the heading row selects columns.
        m_nMouseMode = cell.col < m_nFixedColCount ? 1 : 2;
        ExtendSelection(cell);
    } else if (m_bSortOnClick) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Clicking the sorted column again turns the order round; another column starts ascending.
        // Clicks on columns 3, 3 and 4 sort up, down and up.
        if (cell.col == m_nSortColumn) {
            m_bSortAscending = !m_bSortAscending;
        } else {
            m_bSortAscending = TRUE;
            m_nSortColumn = cell.col;
        }
        // The mode stays 0 on this path, so moving the mouse after a sorting click selects
        // nothing.
        SortByColumnText(m_nSortColumn, m_bSortAscending);
        QApplication::restoreOverrideCursor();
        Invalidate();
    }
}

void CGridCtrl::OnHeaderColumnClick(CCellID cell)
{
    if (!IsValidCell(cell)) return;
    // The mode is set before the call because ExtendSelection chooses by it what to select.
    m_nMouseMode = cell.row < m_nFixedRowCount ? 1 : 3;
    ExtendSelection(cell);
}

// ---------------------------------------------------------------- in-place editing

bool CGridCtrl::PassesCharFilter(QChar ch, const QString& current, bool hasSelection)
{
    const char16_t c = ch.unicode();
    if (c == '-' || c == '.' || c == ':' || c == '\b') return true;
    if (c < '0' || c > '9') return false;
    // The length limit holds for digits: one is still taken after 8 characters and refused after
    // 9, outer spaces not counted. With a selection the digit replaces text, so the length does
    // not matter. The signs and backspace above pass at any length.
    return !(current.trimmed().size() > 8 && !hasSelection);
}

void CGridCtrl::StartCellEdit(int nRow, int nCol, UINT nFirstKey)
{
    if (m_pEditor) return;  // one edit at a time
    // Scrolled before the checks, as a cell that is out of view would be refused by the visibility
    // test.
    ScrollCellIntoView(nRow, nCol);
    if (!IsValidCell(nRow, nCol) || !IsCellEditable(nRow, nCol) || !IsCellVisible(nRow, nCol)) return;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect)) return;
    // Set before the owner is told and the editor is made; every path that ends without an editor
    // has to set it back.
    m_bEditing = 1;

    CCellID origin, last;
    GetMergeBlock(nRow, nCol, origin, last);
    if (!(origin == last)) {
        // Any cell of a merged block edits the origin, which holds the text, and the editor covers
        // the visible part of the block.
        nRow = origin.row;
        nCol = origin.col;
        CRect block, lastRect, first;
        const CCellID tl = GetTopLeftScrollCell();
        if (!GetRangeRect(CCellRange(origin.row, origin.col, last.row, last.col), &block)) {
            // The origin is scrolled out: the block starts at its first visible cell.
            GetCellRect(std::max(origin.row, tl.row), std::max(origin.col, tl.col), &block);
        }
        if (GetCellRect(last, &lastRect)) {
            block.right = lastRect.right;
            block.bottom = lastRect.bottom;
        }
        // A block partly scrolled away starts at the first cell in view, so the editor does not
        // reach over the headings by more than the one pixel it is moved out: a first cell at x =
        // 50 gives 49.
        if (GetCellRect(std::max(nRow, tl.row), std::max(nCol, tl.col), &first)) {
            block.left = std::max(block.left, first.left) - 1;
            block.top = std::max(block.top, first.top) - 1;
        }
        rect = block;
    }
    // The owner is told before the text is read, so a value it sets in answer is the one that gets
    // edited.
    NotifyOwner(nRow, nCol, GVN_BEGINLABELEDIT);
    GridItem_Struct item;
    item.row = nRow;
    item.col = nCol;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    if (!GetItem(&item)) {
        m_bEditing = 0;
        return;
    }
    // A format with both bits set is shown right-aligned, as that bit is tested first.
    const UINT style = (item.nFormat & DT_RIGHT) ? ES_RIGHT : (item.nFormat & DT_CENTER) ? ES_CENTER : 0;
    m_idEditCell = CCellID(nRow, nCol);
    CreateCellEditor(rect, style, 8, nRow, nCol, item.strText, nFirstKey);
}

void CGridCtrl::CreateCellEditor(const CRect& rect, UINT dwStyle, UINT nID, int nRow, int nCol,
                                 const QString& text, UINT nFirstKey)
{
    // Two ways to edit. The touch dialog is called and waited for here, so its result is stored
    // before the method returns. Otherwise an editor is put over the cell, and its result comes
    // later through OnEndInPlaceEdit.
    if (m_softKeyboard && m_softKeyboard() && m_touchEditor) {
        // Touch mode: the entry dialog opens beside the cell on the screen.
        const QPoint tl = viewport()->mapToGlobal(QPoint(rect.left, rect.top));
        const CRect screen(tl.x(), tl.y(), tl.x() + rect.Width(), tl.y() + rect.Height());
        QString value;
        // The table may have changed under the dialog: then the cell shows another value.
        if (m_touchEditor(*this, screen, nRow, nCol, value) && IsEditedCell(nRow, nCol)) {
            // Compared before EndCellEdit stores the value; afterwards the two texts would be
            // equal.
            const bool changed = GetItemText(nRow, nCol) != value;
            EndCellEdit(nRow, nCol, value);
            RedrawCell(nRow, nCol);
            NotifyOwner(nRow, nCol, GVN_ENDLABELEDIT);
            if (changed) SendMessageToParent(WM_GRID_CELLEDITED, nRow, nCol);
            Invalidate();
        }
        // Reached after a cancelled dialog too, so the next edit does not find this one still
        // open.
        m_bEditing = 0;
        m_idEditCell = CCellID();
        return;
    }
    // While this pointer is set StartCellEdit refuses another edit. OnEndInPlaceEdit and
    // CancelCellEdit reset it.
    m_pEditor = new CInPlaceEdit(this, rect, dwStyle, nID, nRow, nCol, text, nFirstKey);
}

void CGridCtrl::EndCellEdit(int nRow, int nCol, const QString& str)
{
    m_idEditCell = CCellID();
    // An unchanged text is not stored, so confirming an edit without a change does not mark the
    // cell modified.
    if (GetItemText(nRow, nCol) != str) {
        SetModified(TRUE, nRow, nCol);
        SetItemText(nRow, nCol, str);
    }
    m_bEditing = 0;
}

void CGridCtrl::OnEndInPlaceEdit(int nRow, int nCol, const QString& text, UINT nEndKey, bool bCancelled,
                                 bool bTellParent)
{
    // Cleared first, because StartCellEdit at the end of this method would otherwise refuse to
    // open the next edit.
    m_pEditor = nullptr;
    if (!m_bCreated) return;
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    // A cancelled edit stores nothing and sends no GVN_ENDLABELEDIT.
    if (bCancelled) {
        m_bEditing = 0;
        m_idEditCell = CCellID();
        RedrawCell(nRow, nCol);
        return;
    }
    // A text left as it was shown is no edit; a new one is told at once, while the row still
    // shows what it was typed for, and before the edit moves on.
    const bool changed = GetItemText(nRow, nCol) != text;
    EndCellEdit(nRow, nCol, text);
    RedrawCell(nRow, nCol);
    NotifyOwner(nRow, nCol, GVN_ENDLABELEDIT);
    if (bTellParent && changed) SendMessageToParent(WM_GRID_CELLEDITED, nRow, nCol);
    // An edit ended by Tab, a page key, Home, End or an arrow moves the focus as that key would
    // and opens the next cell, so a column can be filled without the mouse. At the edge of the
    // table the focus stays and the same cell opens again. Only Shift is passed on, which Tab
    // needs for its direction.
    if (nEndKey == VK_TAB || (nEndKey >= VK_PRIOR && nEndKey <= VK_DOWN)) {
        OnKeyDown(nEndKey, QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
        StartCellEdit(m_idFocusCell.row, m_idFocusCell.col, nEndKey);
    }
}

void CGridCtrl::CommitCellEdit()
{
    if (CInPlaceEdit* editor = m_pEditor) editor->FinishEdit();
}

void CGridCtrl::CancelCellEdit()
{
    if (!m_bEditing) return;
    m_bEditing = 0;
    m_idEditCell = CCellID();
    if (CInPlaceEdit* editor = m_pEditor) {
        // The state is reset before Discard, so anything that runs from there finds no edit open.
        m_pEditor = nullptr;
        editor->Discard();
    }
}

// ---------------------------------------------------------------- clipboard

void CGridCtrl::CommitCellText(int nRow, int nCol, const QString& text)
{
    // Both notices are sent even if the text is the same, so the owner sees every cell a paste
    // reaches as an edit with a beginning and an end.
    NotifyOwner(nRow, nCol, GVN_BEGINLABELEDIT);
    if (GetItemText(nRow, nCol) != text) {
        SetItemText(nRow, nCol, text);
        SetModified(TRUE, nRow, nCol);
    }
    NotifyOwner(nRow, nCol, GVN_ENDLABELEDIT);
    // A cell that has been written to drops out of the selection.
    SetItemState(nRow, nCol, GetItemState(nRow, nCol) & ~GVIS_SELECTED);
}

// One notice for the cells of a paste or cut: an owner that refills the table after a commit
// would otherwise wipe the cells whose notices come later. It is told at once, while the rows
// still show what was pasted onto them.
void CGridCtrl::TellCellsEdited(const QList<CCellID>& cells, const QList<RefusedField>& refused)
{
    if (!cells.isEmpty() || !refused.isEmpty()) emit cellsEdited(cells, refused);
}

void CGridCtrl::ClearSelectedCells()
{
    if (!m_bEditable) return;
    QList<CCellID> cells = m_SelectedCells.values();
    // Sorted by row and then column, so the notices and the list sent to the owner run in reading
    // order whatever order the selection is stored in.
    std::sort(cells.begin(), cells.end(), [](const CCellID& a, const CCellID& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    QList<CCellID> cleared;
    for (const CCellID& cell : cells) {
        // Cells that cannot be edited keep their content and are left out of the list, even though
        // they were selected.
        if (!IsValidCell(cell) || !IsCellEditable(cell)) continue;
        NotifyOwner(cell.row, cell.col, GVN_BEGINLABELEDIT);
        ReleaseCellAt(cell.row, cell.col);
        SetModified(TRUE, cell.row, cell.col);
        NotifyOwner(cell.row, cell.col, GVN_ENDLABELEDIT);
        cleared.push_back(cell);
    }
    TellCellsEdited(cleared);
    Invalidate();
}

QString CGridCtrl::BuildClipboardText() const
{
    const CCellRange range = GetSelectedCellRange();
    if (!IsValidRange(range)) return QString();
    QString text;
    for (int r = range.GetMinRow(); r <= range.GetMaxRow(); ++r) {
        for (int c = range.GetMinCol(); c <= range.GetMaxCol(); ++c) {
            // Cells in the bounding box that are not selected keep their place but give no text:
            // with "5" at (1, 1) and "7" at (2, 2) selected, the result is 5, tab, newline, tab,
            // 7. A selected empty cell gives a space; PasteText trims that away and skips the
            // field, so pasting it back overwrites nothing.
            if (GetItemState(r, c) & GVIS_SELECTED) {
                const QString cell = GetItemText(r, c);
                text += cell.isEmpty() ? QStringLiteral(" ") : cell;
            }
            if (c != range.GetMaxCol()) text += QLatin1Char('\t');
        }
        if (r != range.GetMaxRow()) text += QLatin1Char('\n');
    }
    return text;
}

QMimeData* CGridCtrl::BuildClipboardData() const
{
    // Returns null when nothing is selected. Otherwise the caller owns the object until the
    // clipboard or a QDrag takes it over.
    if (!IsValidRange(GetSelectedCellRange())) return nullptr;
    auto* data = new QMimeData;
    data->setText(BuildClipboardText());
    return data;
}

BOOL CGridCtrl::PasteTextAt(int nRow, int nCol, const QMimeData* data)
{
    if (!IsValidCell(nRow, nCol) || !IsCellEditable(nRow, nCol) || !data || !data->hasText()) return FALSE;
    return PasteText(nRow, nCol, data->text());
}

BOOL CGridCtrl::PasteText(int nRow, int nCol, const QString& whole)
{
    // The start cell has to be editable or nothing is pasted; the other cells are tested one by
    // one below.
    if (!IsValidCell(nRow, nCol) || !IsCellEditable(nRow, nCol)) return FALSE;
    QList<CCellID> pasted;
    QList<RefusedField> refused;
    QSet<quint64> taken;  // the cells that have had their field
    const QStringList lines = whole.split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line) {
        // Every field keeps its column, an empty one too (a spreadsheet's empty cell); a
        // comma is no separator, as "1,200" is one value.
        const QStringList fields = lines[line].split(QLatin1Char('\t'));
        for (int k = 0; k < fields.size(); ++k) {
            // Trimming also removes the carriage return that Windows line ends leave after the
            // split at the newline.
            const QString text = fields[k].trimmed();
            // An empty field leaves its cell alone instead of clearing it: 5, tab, tab, 7 pasted
            // at (3, 2) fills (3, 2) and (3, 4). Fields that fall outside the table are dropped.
            if (text.isEmpty() || !IsValidCell(nRow + line, nCol + k)) continue;
            // A merged block is one cell, as typing finds it: it takes the first field that
            // lands in it.
            CCellID target, last;
            GetMergeBlock(nRow + line, nCol + k, target, last);
            if (taken.contains(SelectionKey(target.row, target.col))) continue;
            // Marked before the value is tested, so if the first field of a merged block is
            // refused, a later one does not take its place.
            taken.insert(SelectionKey(target.row, target.col));
            // A pasted value obeys what typing obeys: an editable, shown cell and the
            // characters of numbers and times only.
            if (!IsCellEditable(target) || IsColumnHidden(target.col)) continue;
            if (!IsTypeable(text)) {
                // A refused value is collected with its cell and the paste goes on. It makes the
                // result FALSE, whereas fields for read-only or hidden cells are skipped without a
                // report.
                refused.push_back({target, text});
                continue;
            }
            CommitCellText(target.row, target.col, text);
            pasted.push_back(target);
        }
    }
    TellCellsEdited(pasted, refused);
    Invalidate();
    return refused.isEmpty();
}

bool CGridCtrl::IsTypeable(const QString& text)
{
    // Passing a selection to the filter switches off its length limit, so long values can be
    // pasted. Backspace passes as a key but is no text. Only characters are checked, not their
    // order: "12:30" and "-4.5" pass, while "1 200" and "1,200" are refused.
    for (QChar ch : text)
        if (ch.unicode() == '\b' || !PassesCharFilter(ch, QString(), true)) return false;
    return true;
}

BOOL CGridCtrl::CanCopy() const
{
    const CCellRange range = GetSelectedCellRange();
    return IsValidRange(range) && range.GetCount() != 0;
}

BOOL CGridCtrl::CanCut() const
{
    return CanCopy() && m_bEditable;
}

BOOL CGridCtrl::CanPaste() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Asks for a focus cell that can be edited; EditPaste itself can also start without one.
    return IsValidCell(m_idFocusCell) && IsCellEditable(m_idFocusCell) && data && data->hasText();
}

void CGridCtrl::EditCut()
{
    if (!m_bEditable) return;
    QMimeData* data = BuildClipboardData();
    if (!data) return;
    // The text is taken from the cells, so this has to happen before they are cleared. The
    // clipboard now owns the data.
    QGuiApplication::clipboard()->setMimeData(data);
    ClearSelectedCells();
}

void CGridCtrl::EditCopy()
{
    // With nothing selected the clipboard keeps what it had.
    if (QMimeData* data = BuildClipboardData()) QGuiApplication::clipboard()->setMimeData(data);
}

void CGridCtrl::EditPaste()
{
    if (!m_bEditable) return;
    CCellID target = m_idFocusCell;
    // Without a focus cell the paste starts at the first scrolled cell in view.
    if (!IsValidCell(target)) target = GetTopLeftScrollCell();
    if (!IsValidCell(target)) return;
    PasteTextAt(target.row, target.col, QGuiApplication::clipboard()->mimeData());
}

void CGridCtrl::EditSelectAll()
{
    SelectAllCells();
}

// ---------------------------------------------------------------- drag and drop

void CGridCtrl::BeginDrag()
{
    if (!m_bDragDrop) return;
    QMimeData* data = BuildClipboardData();
    if (!data) return;
    const CCellRange range = GetSelectedCellRange();
    NotifyOwner(range.GetMinRow(), range.GetMinCol(), GVN_BEGINDRAG);
    // Set before exec, which does not return until the drag is over; the grid handles its events
    // with this mode meanwhile, including a drop onto itself.
    m_nMouseMode = 12;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction);
    // The target has taken the text by now, so a move can empty the source cells. A copy or an
    // abandoned drag leaves them filled.
    if (result == Qt::MoveAction) ClearSelectedCells();
    m_nMouseMode = 0;
}

int CGridCtrl::DragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, CPoint point)
{
    if (!m_bDragDrop || !data || !data->hasText()) return DROPEFFECT_NONE;
    // Remembered for DragOver, which moves the highlight away from it, and for Drop, which pastes
    // there.
    m_idDragOverCell = CellFromPoint(point, FALSE);
    if (!IsValidCell(m_idDragOverCell) || !IsCellEditable(m_idDragOverCell)) return DROPEFFECT_NONE;
    SetItemState(m_idDragOverCell.row, m_idDragOverCell.col,
                 GetItemState(m_idDragOverCell.row, m_idDragOverCell.col) | GVIS_DROPHILITED);
    RepaintCell(m_idDragOverCell.row, m_idDragOverCell.col);
    // Ctrl asks for a copy; without it the drag is a move, and the source clears its cells
    // afterwards.
    return (keys & Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

int CGridCtrl::DragOver(const QMimeData* data, Qt::KeyboardModifiers keys, CPoint point)
{
    if (!m_bDragDrop || !m_bEditable || !data || !data->hasText()) return DROPEFFECT_NONE;
    const CCellID cell = CellFromPoint(point, FALSE);
    if (!IsValidCell(cell)) {
        // Off the cells the highlight is taken away first, while the cell is still known, and then
        // the cell is forgotten. Coming back to the same cell therefore lights it again.
        DragLeave();
        m_idDragOverCell = CCellID();
        return DROPEFFECT_NONE;
    }
    if (!IsCellEditable(cell)) return DROPEFFECT_NONE;
    // The highlight changes only when the pointer enters another cell, so resting over one causes
    // no repaints.
    if (!(cell == m_idDragOverCell)) {
        if (IsValidCell(m_idDragOverCell)) {
            SetItemState(m_idDragOverCell.row, m_idDragOverCell.col,
                         GetItemState(m_idDragOverCell.row, m_idDragOverCell.col) & ~GVIS_DROPHILITED);
            RepaintCell(m_idDragOverCell.row, m_idDragOverCell.col);
        }
        m_idDragOverCell = cell;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
        RepaintCell(cell.row, cell.col);
    }
    return (keys & Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CGridCtrl::DragLeave()
{
    // Takes the highlight off but keeps m_idDragOverCell, because Drop calls this and then pastes
    // into that cell.
    if (!IsValidCell(m_idDragOverCell)) return;
    SetItemState(m_idDragOverCell.row, m_idDragOverCell.col,
                 GetItemState(m_idDragOverCell.row, m_idDragOverCell.col) & ~GVIS_DROPHILITED);
    RepaintCell(m_idDragOverCell.row, m_idDragOverCell.col);
}

BOOL CGridCtrl::Drop(const QMimeData* data, int /*dropEffect*/, CPoint /*point*/)
{
    // The target is the cell last highlighted by DragEnter or DragOver; the point of the drop
    // itself is not used.
    if (!m_bDragDrop || !IsCellEditable(m_idDragOverCell)) return FALSE;
    m_nMouseMode = 0;
    DragLeave();
    return PasteTextAt(m_idDragOverCell.row, m_idDragOverCell.col, data);
}

void CGridCtrl::dragEnterEvent(QDragEnterEvent* e)
{
    const int effect = DragEnter(e->mimeData(), e->modifiers(), ToCPoint(e->position()));
    if (effect == DROPEFFECT_NONE) { e->ignore(); return; }
    // The drag source learns the action from this, and BeginDrag clears its cells only for a move.
    e->setDropAction(effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
}

void CGridCtrl::dragMoveEvent(QDragMoveEvent* e)
{
    const int effect = DragOver(e->mimeData(), e->modifiers(), ToCPoint(e->position()));
    if (effect == DROPEFFECT_NONE) { e->ignore(); return; }
    e->setDropAction(effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
}

void CGridCtrl::dragLeaveEvent(QDragLeaveEvent*)
{
    DragLeave();
}

void CGridCtrl::dropEvent(QDropEvent* e)
{
    // Drop returns FALSE when any field was refused, even if others were written. The drop is then
    // ignored, so it does not count as a move and BeginDrag leaves the source cells filled.
    if (Drop(e->mimeData(), 0, ToCPoint(e->position()))) e->acceptProposedAction();
    else e->ignore();
}

// ---------------------------------------------------------------- window events

void CGridCtrl::resizeEvent(QResizeEvent* e)
{
    // The size changes without taking the keyboard focus from another control.
    QAbstractScrollArea::resizeEvent(e);
    // The scroll ranges depend on how much of the table fits, so they are worked out again after
    // the base class has handled the new size.
    ResetScrollBars();
}

void CGridCtrl::scrollContentsBy(int, int)
{
    // The cell under the tip moves away, so the tip would stand over another one. The whole view
    // is repainted, because the headings do not move along with the body.
    if (m_pTitleTip) m_pTitleTip->Hide();
    Invalidate();
}

void CGridCtrl::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::PaletteChange) OnSysColorChange();
    QAbstractScrollArea::changeEvent(e);
}
