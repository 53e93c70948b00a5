// The grid's geometry, scrolling and painting.
#include "grid/gridctrl.h"

#include "grid/titletip.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>

using namespace gridfmt;

namespace {

// Used by DrawFixedCell for the headings that share a row or column with the focus cell.
constexpr int kSemibold = 600;

// Fills a rectangle with GDI's meaning: right and bottom excluded.
void FillGdiRect(QPainter* dc, const CRect& r, const QColor& c)
{
    // QRect takes a width and a height, so a rectangle from 0 to 10 covers pixels 0 to 9. Empty or
    // inverted rectangles draw nothing, which lets callers pass intersections without testing them
    // first.
    if (r.right > r.left && r.bottom > r.top) dc->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), c);
}

// An axis-aligned line from (x1, y1) to (x2, y2), the end point excluded as LineTo does.
void GdiLine(QPainter* dc, int x1, int y1, int x2, int y2, const QColor& c)
{
    // Only vertical and horizontal lines are drawn; a slanted one falls through both branches and
    // leaves no mark.
    if (x1 == x2) {
        // A line of no length draws nothing. DrawGridLines relies on this when two gaps touch and
        // the segment between them is empty.
        if (y1 == y2) return;
        // The start pixel is kept and the end pixel dropped in either direction. From 10 up to 5
        // the top is min(10, 6) = 6 with height 5, so pixels 6 to 10 are filled.
        const int top = std::min(y1, y2 > y1 ? y2 - 1 : y2 + 1);
        dc->fillRect(QRect(x1, top, 1, std::abs(y2 - y1)), c);
    } else if (y1 == y2) {
        const int left = std::min(x1, x2 > x1 ? x2 - 1 : x2 + 1);
        dc->fillRect(QRect(left, y1, std::abs(x2 - x1), 1), c);
    }
}

}  // namespace

// Text drawn in a rectangle with the cell's text-drawing format.
void DrawGridText(QPainter* dc, const CRect& r, const QString& text, UINT format)
{
    int flags = 0;
    // Centre wins over right, and with neither bit set the text goes left; the vertical bits below
    // follow the same scheme with top as the fallback.
    if (format & DT_CENTER) flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT) flags |= Qt::AlignRight;
    else flags |= Qt::AlignLeft;
    if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
    else flags |= Qt::AlignTop;
    const bool single = format & DT_SINGLELINE;
    // The single-line bit overrides word wrap, so a format that carries both never wraps.
    if (!single && (format & DT_WORDBREAK)) flags |= Qt::TextWordWrap;
    if (format & DT_NOCLIP) flags |= Qt::TextDontClip;
    const QRect qr(r.left, r.top, r.Width(), r.Height());
    QString shown = text;
    // Qt breaks drawn text at a newline even without word wrap, so line breaks become spaces to
    // keep the text on one line.
    if (single) shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The text is measured with the painter's current font, so callers must set the font before
    // they call this.
    if (format & DT_END_ELLIPSIS) shown = dc->fontMetrics().elidedText(shown, Qt::ElideRight, qr.width());
    dc->drawText(qr, flags, shown);
}

// ---------------------------------------------------------------- geometry

CCellID CGridCtrl::GetTopLeftScrollCell() const
{
    // Finds the first body cell to show by turning the pixel scroll positions into whole cells. A
    // position inside a column or row rounds up to the next one, so the body starts on a cell
    // boundary.
    const int hpos = GetScrollPosition(SB_HORZ), vpos = GetScrollPosition(SB_VERT);
    // With body columns 50 wide and a position of 60, the sum goes 0, 50, 100 and the loop stops
    // two columns in. The bound keeps the result on the last column however large the position is.
    int col = m_nFixedColCount, sum = 0;
    while (sum < hpos && col < m_nColCount - 1) sum += m_ColWidths[size_t(col++)];
    int row = m_nFixedRowCount;
    if (vpos > 0 && row < m_nRowCount - 1) {
        // The row offsets are a cache, so they must be brought up to date before the binary search
        // reads them.
        UpdateRowOffsets();
        // First row whose offset from the first body row reaches the position.
        const int target = m_RowOffsets[size_t(row)] + vpos;
        // The last row is left out of the search and is the result when no earlier row reaches the
        // target, so the row index stays valid.
        auto it = std::lower_bound(m_RowOffsets.begin() + row, m_RowOffsets.begin() + (m_nRowCount - 1), target);
        row = int(it - m_RowOffsets.begin());
    }
    return CCellID(row, col);
}

// Gives a cell's top-left corner in client pixels. It fails for body cells scrolled off above or
// to the left, but still answers for cells past the right or bottom edge, so success doesn't mean
// the cell is on screen.
BOOL CGridCtrl::GetCellOrigin(int nRow, int nCol, CPoint* p) const
{
    if (!IsValidCell(nRow, nCol) || !p) return FALSE;
    const CCellID tl = GetTopLeftScrollCell();
    if (nRow >= m_nFixedRowCount && nRow < tl.row) return FALSE;
    if (nCol >= m_nFixedColCount && nCol < tl.col) return FALSE;
    int x = 0;
    if (nCol < m_nFixedColCount) {
        for (int c = 0; c < nCol; ++c) x += m_ColWidths[size_t(c)];
    } else {
        // Body columns are laid out from the right edge of the fixed columns, starting with the
        // first scrolled column rather than the first body column.
        x = GetFixedColumnWidth();
        for (int c = tl.col; c < nCol; ++c) x += m_ColWidths[size_t(c)];
    }
    // RowTop counts from the top of the grid with no scrolling, so a body row is shifted by the
    // top of the first visible row. With headings 20 high, tops at 100 for the first visible row
    // and 140 for this one, y is 20 + 140 - 100 = 60.
    int y = nRow < m_nFixedRowCount ? RowTop(nRow) : GetFixedRowHeight() + RowTop(nRow) - RowTop(tl.row);
    p->x = x;
    p->y = y;
    return TRUE;
}

// The rectangle's right and bottom are the cell's last pixels: a cell at x 40 with width 60 gives
// 40 to 99. Code that fills it has to add 1, and Width() comes out one short of the column width.
BOOL CGridCtrl::GetCellRect(int nRow, int nCol, CRect* pRect) const
{
    CPoint p;
    if (!pRect || !GetCellOrigin(nRow, nCol, &p)) return FALSE;
    pRect->left = p.x;
    pRect->top = p.y;
    pRect->right = p.x + m_ColWidths[size_t(nCol)] - 1;
    pRect->bottom = p.y + m_RowHeights[size_t(nRow)] - 1;
    return TRUE;
}

// Unlike GetCellRect, the right and bottom here are excluded, one past the last pixel. It fails if
// either corner cell is scrolled off, so callers cut the range to the visible part first.
BOOL CGridCtrl::GetRangeRect(const CCellRange& range, CRect* pRect) const
{
    CPoint a, b;
    if (!pRect || !GetCellOrigin(range.GetMinRow(), range.GetMinCol(), &a)
        || !GetCellOrigin(range.GetMaxRow(), range.GetMaxCol(), &b))
        return FALSE;
    pRect->left = a.x;
    pRect->top = a.y;
    pRect->right = b.x + m_ColWidths[size_t(range.GetMaxCol())];
    pRect->bottom = b.y + m_RowHeights[size_t(range.GetMaxRow())];
    return TRUE;
}

BOOL CGridCtrl::GetCellTextRect(int nRow, int nCol, CRect* pRect) const
{
    // No image list in this program: the text rectangle is the cell rectangle.
    return GetCellRect(nRow, nCol, pRect);
}

// Resolves column and row independently and puts -1 in whichever the point misses, so a result can
// be half valid and callers test it with IsValidCell. With bAllowFixedCellCheck off, points over
// the headings count as misses.
CCellID CGridCtrl::CellFromPoint(CPoint point, BOOL bAllowFixedCellCheck) const
{
    CCellID cell;
    const int W = GetFixedColumnWidth(), H = GetFixedRowHeight();
    const CCellID tl = GetTopLeftScrollCell();

    if (point.x < 0 || (!bAllowFixedCellCheck && point.x < W)) {
        cell.col = -1;
    } else if (point.x < W) {
        int sum = 0, col = 0;
        for (; col < m_nFixedColCount; ++col) {
            sum += m_ColWidths[size_t(col)];
            // The comparison is strict, so a column of zero width can never be hit and a point on
            // a border belongs to the column on its right.
            if (sum > point.x) break;
        }
        cell.col = col < m_nFixedColCount ? col : -1;
    } else {
        int sum = W, col = tl.col;
        for (; col < m_nColCount; ++col) {
            sum += m_ColWidths[size_t(col)];
            if (sum > point.x) break;
        }
        cell.col = col < m_nColCount ? col : -1;
    }

    if (point.y < 0 || (!bAllowFixedCellCheck && point.y < H)) {
        cell.row = -1;
    } else if (point.y < H) {
        const int row = RowFromY(point.y);
        cell.row = (row >= 0 && row < m_nFixedRowCount) ? row : -1;
    } else if (tl.row < m_nRowCount) {
        // Turns the client y into a distance from the top of the unscrolled grid, the measure
        // RowFromY works in. With headings 20 high and the first visible row's top at 100, y 60
        // becomes 140.
        const int row = RowFromY(point.y - H + RowTop(tl.row));
        cell.row = (row >= tl.row) ? row : -1;
    } else {
        cell.row = -1;
    }
    return cell;
}

// Returns the body cells on screen, including a last row or column that is only partly shown. The
// optional rectangle starts at 0,0, so it takes in the headings too, and it stops where the cells
// end or at the client edge, whichever comes first.
CCellRange CGridCtrl::GetVisibleRange(CRect* pRect) const
{
    const CRect client = GetClientRect();
    const CCellID tl = GetTopLeftScrollCell();
    const int H = GetFixedRowHeight(), W = GetFixedColumnWidth();

    int bottom = H, lastRow = tl.row;
    if (tl.row < m_nRowCount) {
        // First row whose bottom reaches the client bottom.
        const int row = RowFromY(client.bottom - 1 - H + RowTop(tl.row));
        if (row >= 0) {
            lastRow = row;
            bottom = client.bottom;
        } else {
            // A negative row means the rows run out above the client bottom, so the range ends
            // with the last row and the rectangle with that row's lower edge.
            lastRow = m_nRowCount - 1;
            bottom = H + RowTop(m_nRowCount) - RowTop(tl.row);
        }
    }
    lastRow = std::min(lastRow, m_nRowCount - 1);

    int right = W, col = tl.col;
    for (; col < m_nColCount; ++col) {
        right += m_ColWidths[size_t(col)];
        if (right >= client.right) {
            right = client.right;
            break;
        }
    }
    // The loop leaves col at the column count when the columns don't fill the width, so it is
    // pulled back to the last real column.
    const int lastCol = std::min(col, m_nColCount - 1);
    if (pRect) *pRect = CRect(0, 0, right, bottom);
    return CCellRange(tl.row, tl.col, lastRow, lastCol);
}

// Same walk as GetVisibleRange, but a last row or column cut by the client edge is left out.
CCellRange CGridCtrl::GetFullyVisibleRange() const
{
    const CRect client = GetClientRect();
    const CCellID tl = GetTopLeftScrollCell();
    const int H = GetFixedRowHeight(), W = GetFixedColumnWidth();

    int lastRow = tl.row;
    if (tl.row < m_nRowCount) {
        const int row = RowFromY(client.bottom - 1 - H + RowTop(tl.row));
        if (row >= 0) {
            lastRow = row;
            const int rowBottom = H + RowTop(row + 1) - RowTop(tl.row);
            // When the first visible row alone is too tall for the view, this puts the last row
            // one above the first, giving an inverted range. ResetScrollBars checks the range
            // before going on.
            if (rowBottom > client.bottom && row > 0) --lastRow;
        } else {
            lastRow = m_nRowCount - 1;
        }
    }
    lastRow = std::min(lastRow, m_nRowCount - 1);

    int right = W, col = tl.col;
    for (; col < m_nColCount; ++col) {
        right += m_ColWidths[size_t(col)];
        if (right >= client.right) {
            // With fixed columns 40 wide, body columns of 60 and a client width of 150, the edges
            // fall at 100 and 160; the second overshoots, so the result steps back to the first.
            // An edge exactly on the client border counts as fully shown.
            if (right > client.right && col > 0) --col;
            break;
        }
    }
    const int lastCol = std::min(col, m_nColCount - 1);
    return CCellRange(tl.row, tl.col, lastRow, lastCol);
}

// Tells whether the point is close enough to a row border to drag it, and only over the fixed
// columns.
BOOL CGridCtrl::IsOverRowDivider(CPoint point) const
{
    if (point.x >= GetFixedColumnWidth()) return FALSE;
    CCellID cell = CellFromPoint(point);
    if (!IsValidCell(cell)) return FALSE;
    const CGridCell* c = GetCell(cell.row, cell.col);
    if (c->m_bCovered) {
        const CGridCell* o = GetCell(c->m_nMergeRow, c->m_nMergeCol);
        if (o && o->m_nRowSpan == 0) cell.col = 0;
        if (o && o->m_nColSpan == 0) cell.row = 0;
    }
    CPoint origin;
    if (!GetCellOrigin(cell, &origin)) return FALSE;
    const int bottom = origin.y + m_RowHeights[size_t(cell.row)];
    // Both sides of a border count. With a margin of 3 and a row from 40 to 60, y values 40 to 43
    // and 57 to 59 hit. The top edge of row 0 is excluded because no row lies above it to resize.
    return ((point.y - origin.y <= m_nResizeMargin && cell.row != 0) || bottom - point.y <= m_nResizeMargin)
        ? TRUE : FALSE;
}

BOOL CGridCtrl::IsOverColumnDivider(CPoint point) const
{
    if (point.y >= GetFixedRowHeight()) return FALSE;
    CCellID cell = CellFromPoint(point);
    if (!IsValidCell(cell)) return FALSE;
    const CGridCell* c = GetCell(cell.row, cell.col);
    if (c->m_bCovered) {
        const CGridCell* o = GetCell(c->m_nMergeRow, c->m_nMergeCol);
        if (o && o->m_nRowSpan == 0) cell.col = 0;
        if (o && o->m_nColSpan == 0) cell.row = 0;
    }
    CPoint origin;
    if (!GetCellOrigin(cell, &origin)) return FALSE;
    const int right = origin.x + m_ColWidths[size_t(cell.col)];
    // The column version of the same rule: the left edge stands for the border of the previous
    // column, so column 0 has none there.
    return ((point.x - origin.x <= m_nResizeMargin && cell.col != 0) || right - point.x <= m_nResizeMargin)
        ? TRUE : FALSE;
}

// A cell cut off by the right or bottom edge counts as visible, while a body cell before the first
// scrolled row or column does not.
BOOL CGridCtrl::IsCellVisible(int nRow, int nCol) const
{
    if (!m_bCreated || !IsValidCell(nRow, nCol)) return FALSE;
    const CCellID tl = GetTopLeftScrollCell();
    if ((nRow >= m_nFixedRowCount && nRow < tl.row) || (nCol >= m_nFixedColCount && nCol < tl.col)) return FALSE;
    const CRect client = GetClientRect();
    CPoint origin;
    if (!GetCellOrigin(nRow, nCol, &origin)) return FALSE;
    // The cell is visible while its left and top edges lie inside the client area.
    return (origin.x < client.right && origin.y < client.bottom) ? TRUE : FALSE;
}

int CGridCtrl::GetScrollPosition(int nBar, BOOL bGetTrackPos) const
{
    const QScrollBar* bar = nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    // The slider position can run ahead of the value while the user drags a bar that doesn't
    // track, which is why the two are told apart.
    return bGetTrackPos ? bar->sliderPosition() : bar->value();
}

void CGridCtrl::SetScrollPosition(int nBar, int nPos, BOOL /*bRedraw*/)
{
    QScrollBar* bar = nBar == SB_VERT ? verticalScrollBar() : horizontalScrollBar();
    const bool was = m_bInScrollAction;
    // The flag is up while the bar moves, marking the change as made by the grid itself. The old
    // value is put back rather than false, so a nested call doesn't end the outer action early.
    m_bInScrollAction = true;
    // QScrollBar clamps to its range, so callers may pass a position beyond the last page and land
    // on the last page.
    bar->setValue(nPos);
    m_bInScrollAction = was;
}

// Recomputes limits, steps and ranges from the current sizes, so it has to run after row or column
// sizes change. It does nothing while redrawing is off or the grid isn't created.
void CGridCtrl::ResetScrollBars()
{
    if (!m_bRedrawAllowed || !m_bCreated) return;
    const CRect client = GetClientRect();
    const int W = GetFixedColumnWidth(), H = GetFixedRowHeight();
    // With no room left for body cells the previous limits and ranges stay as they are.
    if (client.Width() - W <= 0 || client.Height() - H <= 0) return;
    const int visW = client.right - W, visH = client.bottom - H;
    const int virtW = GetTotalWidth() - W, virtH = GetTotalHeight() - H;
    if (!IsValidRange(GetFullyVisibleRange())) return;
    // The limit is the last pixel of the scrollable content, or 0 when everything fits. It isn't
    // the largest position the bar can take, which is one page less; ScrollToRow reads 0 as
    // nothing to scroll.
    m_nVScrollLimit = visH < virtH ? virtH - 1 : 0;
    m_nHScrollLimit = visW < virtW ? virtW - 1 : 0;
    // A page-sized bar stops where the last page shows, as the system's bars do.
    const bool was = m_bInScrollAction;
    m_bInScrollAction = true;
    verticalScrollBar()->setPageStep(visH);
    verticalScrollBar()->setSingleStep(std::max(1, m_nDefaultRowHeight));
    // With 1000 pixels of rows and 300 visible, the limit is 999 and the maximum 999 - 300 + 1 =
    // 700. If 700 falls inside a row, GetTopLeftScrollCell rounds up, so the last row still shows
    // in full when it fits the view.
    verticalScrollBar()->setRange(0, m_nVScrollLimit ? std::max(0, m_nVScrollLimit - visH + 1) : 0);
    horizontalScrollBar()->setPageStep(visW);
    horizontalScrollBar()->setSingleStep(std::max(1, m_nDefaultColWidth));
    horizontalScrollBar()->setRange(0, m_nHScrollLimit ? std::max(0, m_nHScrollLimit - visW + 1) : 0);
    m_bInScrollAction = was;
}

// Turns a scroll request into a new bar position and repaints the grid. Handled codes invalidate
// even if the position didn't change; unknown codes return without a repaint.
void CGridCtrl::OnVScroll(int nSBCode, int nPos)
{
    if (!hasFocus() && isVisible()) setFocus(Qt::OtherFocusReason);
    // The tip belongs to a cell that is about to move, so it is hidden before scrolling.
    if (m_pTitleTip) m_pTitleTip->Hide();
    const int p = GetScrollPosition(SB_VERT);
    const CCellID tl = GetTopLeftScrollCell();
    const CRect client = GetClientRect();
    switch (nSBCode) {
    case SB_LINEUP:
        // Steps by the height of the row that comes into view. With rows of 20 and a position of
        // 50, the first row is the one at 60; 50 - 20 = 30 rounds up to the row at 40, exactly one
        // row back.
        if (p > 0 && tl.row > m_nFixedRowCount) SetScrollPosition(SB_VERT, std::max(p - GetRowHeight(tl.row - 1), 0));
        break;
    case SB_LINEDOWN:
        // Steps by the height of the row that leaves the view, so one line down moves one row even
        // when heights differ.
        if (p < m_nVScrollLimit && tl.row < m_nRowCount) SetScrollPosition(SB_VERT, p + GetRowHeight(tl.row));
        break;
    case SB_PAGEUP:
        if (p > 0) SetScrollPosition(SB_VERT, std::max(p - client.Height(), 0));
        break;
    case SB_PAGEDOWN:
        if (p < m_nVScrollLimit) SetScrollPosition(SB_VERT, std::min(m_nVScrollLimit, p + client.Height()));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPosition(SB_VERT, nPos);
        break;
    case SB_TOP:
        if (p > 0) SetScrollPosition(SB_VERT, 0);
        break;
    case SB_BOTTOM:
        // The limit lies beyond the bar's maximum, and the bar clamps it to the last page.
        if (p < m_nVScrollLimit) SetScrollPosition(SB_VERT, m_nVScrollLimit);
        break;
    default:
        return;
    }
    Invalidate();
}

void CGridCtrl::OnHScroll(int nSBCode, int nPos)
{
    if (!hasFocus() && isVisible()) setFocus(Qt::OtherFocusReason);
    if (m_pTitleTip) m_pTitleTip->Hide();
    const int p = GetScrollPosition(SB_HORZ);
    const CCellID tl = GetTopLeftScrollCell();
    const CRect client = GetClientRect();
    switch (nSBCode) {
    case SB_LINELEFT:
        // Columns differ in width, so the step is that of the column coming into view and not the
        // bar's fixed single step.
        if (p > 0 && tl.col > m_nFixedColCount) SetScrollPosition(SB_HORZ, std::max(p - GetColumnWidth(tl.col - 1), 0));
        break;
    case SB_LINERIGHT:
        if (p < m_nHScrollLimit && tl.col < m_nColCount) SetScrollPosition(SB_HORZ, p + GetColumnWidth(tl.col));
        break;
    case SB_PAGELEFT:
        if (p > 0) SetScrollPosition(SB_HORZ, std::max(p - client.Width(), 0));
        break;
    case SB_PAGERIGHT:
        if (p < m_nHScrollLimit) SetScrollPosition(SB_HORZ, std::min(m_nHScrollLimit, p + client.Width()));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        SetScrollPosition(SB_HORZ, nPos);
        break;
    case SB_LEFT:
        if (p > 0) SetScrollPosition(SB_HORZ, 0);
        break;
    case SB_RIGHT:
        if (p < m_nHScrollLimit) SetScrollPosition(SB_HORZ, m_nHScrollLimit);
        break;
    default:
        return;
    }
    Invalidate();
}

// Works out the position that brings a row wholly into view with the least movement, without
// scrolling. Positions count from the first body row, hence the subtraction of body. Fixed rows
// and rows already in full view return the current position.
int CGridCtrl::ScrollTargetForRow(int nRow) const
{
    const int p = GetScrollPosition(SB_VERT);
    if (nRow < m_nFixedRowCount) return p;
    const CCellID tl = GetTopLeftScrollCell();
    const int body = RowTop(m_nFixedRowCount);
    // A row above the view becomes the first one shown.
    if (nRow < tl.row) return RowTop(nRow) - body;
    const int visH = GetClientRect().Height() - GetFixedRowHeight();
    const int rowBottom = RowTop(nRow + 1) - RowTop(tl.row);
    if (rowBottom <= visH) return p;
    // Smallest first row (on a row boundary) that shows the whole row at the bottom.
    int first = nRow;
    while (first > m_nFixedRowCount && RowTop(nRow + 1) - RowTop(first - 1) <= visH) --first;
    // With one fixed row, rows of 20 and 100 visible pixels, row 10 gives first = 6, so rows 6 to
    // 10 fill the view and the position is 120 - 20 = 100. A row taller than the view keeps first
    // at the row itself, so its top shows.
    return RowTop(first) - body;
}

int CGridCtrl::ScrollTargetForCol(int nCol) const
{
    const int p = GetScrollPosition(SB_HORZ);
    if (nCol < m_nFixedColCount) return p;
    const CCellID tl = GetTopLeftScrollCell();
    // Distance of a column's left edge from the first body column, the measure the horizontal bar
    // uses. Columns have no offset cache here, so each call adds up the widths.
    auto left = [this](int c) {
        int x = 0;
        for (int i = m_nFixedColCount; i < c; ++i) x += m_ColWidths[size_t(i)];
        return x;
    };
    if (nCol < tl.col) return left(nCol);
    const int visW = GetClientRect().Width() - GetFixedColumnWidth();
    if (left(nCol + 1) - left(tl.col) <= visW) return p;
    int first = nCol;
    while (first > m_nFixedColCount && left(nCol + 1) - left(first - 1) <= visW) --first;
    // As with rows, the result lies on a column boundary, so GetTopLeftScrollCell lands on this
    // very column without rounding.
    return left(first);
}

void CGridCtrl::ScrollCellIntoView(int nRow, int nCol)
{
    if (!IsValidCell(nRow, nCol)) return;
    // Each target is the current position when that direction needs no move, so a cell already in
    // view leaves both bars alone.
    const int v = ScrollTargetForRow(nRow), h = ScrollTargetForCol(nCol);
    if (v != GetScrollPosition(SB_VERT)) SetScrollPosition(SB_VERT, v);
    if (h != GetScrollPosition(SB_HORZ)) SetScrollPosition(SB_HORZ, h);
    Invalidate();
}

void CGridCtrl::ScrollToRow(int nRow)
{
    // A limit of 0 means all rows fit. The limit comes from ResetScrollBars, which therefore has
    // to have run first.
    if (m_nRowCount < 2 || m_nVScrollLimit == 0) return;
    nRow = std::clamp(nRow, m_nFixedRowCount, m_nRowCount - 1);
    const int v = ScrollTargetForRow(nRow);
    if (v != GetScrollPosition(SB_VERT)) SetScrollPosition(SB_VERT, v);
    // Going to a row also returns the view to the first body column, unlike ScrollCellIntoView.
    SetScrollPosition(SB_HORZ, 0);
    Invalidate();
}

BOOL CGridCtrl::RedrawCell(int nRow, int nCol)
{
    if (!m_bCreated || !m_bRedrawAllowed || !IsCellVisible(nRow, nCol)) return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect)) return FALSE;
    // The cell rectangle is inclusive, so adding 2 covers the cell and one pixel beyond it, the
    // same strip DrawCell fills. A cell 60 wide at x 40 updates pixels 40 to 100.
    viewport()->update(QRect(rect.left, rect.top, rect.Width() + 2, rect.Height() + 2));
    return TRUE;
}

BOOL CGridCtrl::RedrawRange(const CCellRange& range)
{
    const CCellRange vis = GetVisibleRange();
    // The range is cut to the visible cells first, because GetRangeRect fails when its top-left
    // cell is scrolled off.
    const CCellRange part(std::max(range.GetMinRow(), vis.GetMinRow()), std::max(range.GetMinCol(), vis.GetMinCol()),
                          std::min(range.GetMaxRow(), vis.GetMaxRow()), std::min(range.GetMaxCol(), vis.GetMaxCol()));
    CRect rect;
    if (!m_bCreated || !GetRangeRect(part, &rect)) return FALSE;
    viewport()->update(rect.toQRect());
    return TRUE;
}

// Immediate repaints become invalidations: Qt paints the whole damaged area in one pass.
BOOL CGridCtrl::RepaintCell(int nRow, int nCol)
{
    if (!m_bRedrawAllowed || !IsCellVisible(nRow, nCol)) return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect)) return FALSE;
    CCellID origin, last;
    // A merged block is drawn as one piece, so a change to one of its cells has to invalidate the
    // whole visible block.
    GetMergeBlock(nRow, nCol, origin, last);
    if (!(origin == last)) {
        CRect a, b;
        const CCellID tl = GetTopLeftScrollCell();
        if (GetCellRect(last, &b)) { rect.right = b.right; rect.bottom = b.bottom; }
        // The block's origin may be scrolled away and then has no rectangle, so a body origin is
        // moved to the first visible row or column. Origins in the fixed area don't scroll and
        // stay put.
        const int r0 = IsCellFixed(origin.row, origin.col) && origin.row < m_nFixedRowCount ? origin.row : std::max(origin.row, tl.row);
        const int c0 = IsCellFixed(origin.row, origin.col) && origin.col < m_nFixedColCount ? origin.col : std::max(origin.col, tl.col);
        if (GetCellRect(r0, c0, &a)) { rect.left = a.left; rect.top = a.top; }
    }
    // One extra pixel on every side takes in the borders shared with the neighbours: a cell at 40
    // to 99 updates 39 to 100.
    viewport()->update(QRect(rect.left - 1, rect.top - 1, rect.Width() + 3, rect.Height() + 3));
    return TRUE;
}

BOOL CGridCtrl::RepaintRow(int nRow)
{
    BOOL ok = TRUE;
    // The call stands before the &&, so later cells are still repainted after one fails. The
    // result is TRUE only if every cell in the row could be invalidated.
    for (int c = 0; c < m_nColCount; ++c) ok = RepaintCell(nRow, c) && ok;
    return ok;
}

BOOL CGridCtrl::RepaintColumn(int nCol)
{
    BOOL ok = TRUE;
    for (int r = 0; r < m_nRowCount; ++r) ok = RepaintCell(r, nCol) && ok;
    return ok;
}

// ---------------------------------------------------------------- painting

void CGridCtrl::paintEvent(QPaintEvent* e)
{
    // While redrawing is off the event is dropped, so switching it on again has to be followed by
    // an invalidation.
    if (!m_bRedrawAllowed) return;
    QPainter dc(viewport());
    DrawGrid(&dc, CRect::fromQRect(e->rect()));
    if (m_nResizeLinePos >= 0) {
        // The line that follows a row or column border being dragged.
        const CRect client = GetClientRect();
        // Inverting the pixels keeps the line visible on any colour. It must come after DrawGrid,
        // which would otherwise paint over it; a negative position means no border is being
        // dragged.
        dc.setCompositionMode(QPainter::RasterOp_NotDestination);
        if (m_bResizeLineVertical) dc.fillRect(QRect(m_nResizeLinePos, 0, 2, client.Height()), Qt::black);
        else dc.fillRect(QRect(0, m_nResizeLinePos, client.Width(), 2), Qt::black);
    }
}

// Columns only grow here, so once they are wide enough later paints change nothing and the scroll
// bars are not reset again.
void CGridCtrl::WidenHeadingColumns()
{
    // Columns 0..2 make room for their heading texts (text width + 15), before anything is laid out.
    bool changed = false;
    for (int col = 0; col < std::min(3, m_nColCount); ++col) {
        // Widening a hidden column would bring it back on screen.
        if (IsColumnHidden(col)) continue;
        for (int row = 0; row < m_nFixedRowCount; ++row) {
            const CGridCell* cell = CellAt(row, col);
            // Text in a cell merged across columns has the block's whole width to use, so it must
            // not widen a single column.
            if (cell->m_bCovered || cell->m_nColSpan > 0) continue;
            const int width = TextWidth(cell->m_nFont, false, GetItemText(row, col));
            if (m_ColWidths[size_t(col)] < width + 15) {
                // Text 70 pixels wide in a column of 60 makes it 85. Going through all heading
                // rows leaves the column wide enough for the widest text.
                m_ColWidths[size_t(col)] = width + 15;
                changed = true;
            }
        }
    }
    if (changed) ResetScrollBars();
}

// Paints the areas under the headings, the cells and the space outside the grid, each cut to the
// damaged rectangle C. V is the part of the client taken up by the grid.
void CGridCtrl::FillBackground(QPainter* dc, const CRect& C)
{
    CRect V;
    GetVisibleRange(&V);
    const int W = GetFixedColumnWidth(), H = GetFixedRowHeight();
    const QColor heading = ToQColor(m_crHeadingBack), cells = ToQColor(m_crCellBack), outside = ToQColor(m_crOutside);
    if (C.left < W && C.top < V.bottom) FillGdiRect(dc, CRect(C.left, C.top, W, V.bottom), heading);
    if (C.top < H && C.right > W && C.left < V.right) FillGdiRect(dc, CRect(W - 1, C.top, V.right, H), heading);
    CRect I;
    // The left and top are pushed past the headings, so the cell colour never covers them. If the
    // damage lies wholly in the headings the rectangle is inverted and FillGdiRect draws nothing.
    if (I.IntersectRect(V, C)) FillGdiRect(dc, CRect(std::max(I.left, W), std::max(I.top, H), I.right, I.bottom), cells);
    if (V.right < C.right) FillGdiRect(dc, CRect(V.right, C.top, C.right, C.bottom), outside);
    // This strip stops at V.right because the one to the right of the grid already covers the
    // lower right corner.
    if (V.bottom < C.bottom && C.left < V.right) FillGdiRect(dc, CRect(C.left, V.bottom, V.right, C.bottom), outside);
}

// Paints in layers: background, headings, body cells, then lines. Column widths are settled first,
// because every rectangle below depends on them.
void CGridCtrl::DrawGrid(QPainter* dc, const CRect& clip)
{
    if (clip.IsRectEmpty()) return;
    WidenHeadingColumns();
    FillBackground(dc, clip);

    const int W = GetFixedColumnWidth(), H = GetFixedRowHeight();
    const CCellID tl = GetTopLeftScrollCell();
    CRect visRect;
    const CCellRange vis = GetVisibleRange(&visRect);
    const int minRow = tl.row, minCol = tl.col, maxRow = vis.GetMaxRow(), maxCol = vis.GetMaxCol();

    // Corner cells.
    CRect rect;
    // Rectangles are inclusive and each starts one past the previous one, so -1 puts the first at
    // 0: heights of 20 give 0 to 19, then 20 to 39.
    rect.bottom = -1;
    for (int row = 0; row < m_nFixedRowCount; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        rect.right = -1;
        for (int col = 0; col < m_nFixedColCount; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            DrawFixedCell(dc, row, col, rect);
        }
    }

    auto outside = [&clip](const CRect& r) {
        // The cell rectangle includes its right and bottom pixels while the clip excludes them,
        // hence < on one side and >= on the other.
        return r.right < clip.left || r.left >= clip.right || r.bottom < clip.top || r.top >= clip.bottom;
    };

    // Row headings.
    rect.bottom = H - 1;
    for (int row = minRow; row <= maxRow; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        if (rect.top >= clip.bottom) break;
        // Skipped rows have already moved rect.bottom, so the rows after them still land in the
        // right place.
        if (rect.bottom < clip.top) continue;
        rect.right = -1;
        for (int col = 0; col < m_nFixedColCount; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (rect.left >= clip.right) break;
            if (outside(rect)) continue;
            DrawFixedCell(dc, row, col, rect);
        }
    }

    // Column headings.
    rect.bottom = -1;
    for (int row = 0; row < m_nFixedRowCount; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        if (rect.top >= clip.bottom) break;
        if (rect.bottom < clip.top) continue;
        rect.right = W - 1;
        for (int col = minCol; col <= maxCol; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (rect.left >= clip.right) break;
            if (outside(rect)) continue;
            DrawFixedCell(dc, row, col, rect);
        }
    }

    // Body.
    rect.bottom = H - 1;
    for (int row = minRow; row <= maxRow; ++row) {
        rect.top = rect.bottom + 1;
        rect.bottom = rect.top + GetRowHeight(row) - 1;
        if (rect.top >= clip.bottom) break;
        if (rect.bottom < clip.top) continue;
        rect.right = W - 1;
        for (int col = minCol; col <= maxCol; ++col) {
            rect.left = rect.right + 1;
            rect.right = rect.left + GetColumnWidth(col) - 1;
            if (rect.left >= clip.right) break;
            if (outside(rect)) continue;
            DrawCell(dc, row, col, rect);
        }
    }

    // The lines invert what is under them, so they come last; drawn earlier, the cell fills would
    // wipe them out.
    DrawGridLines(dc, visRect, CCellRange(minRow, minCol, maxRow, maxCol));
}

// Grid lines over the body, with gaps inside merged blocks. Every line pixel is the inverse
// of what lies under it (black on white cells), whatever the grid-line colour; where a
// vertical and a horizontal line cross, the second inversion restores the cell's colour.
void CGridCtrl::DrawGridLines(QPainter* dc, const CRect& V, const CCellRange& vis)
{
    // Each line is drawn as segments: a cell that asks for no line ends the current segment and
    // the next one starts behind that cell.
    const int W = GetFixedColumnWidth(), H = GetFixedRowHeight();
    const QColor pen(Qt::black);   // only the inversion counts
    if (vis.GetMinRow() > vis.GetMaxRow() || vis.GetMinCol() > vis.GetMaxCol()) return;
    // The inverting mode must not leak into later drawing, so the painter state is saved here and
    // restored at the end.
    dc->save();
    dc->setCompositionMode(QPainter::RasterOp_NotDestination);

    // Mode 3 draws both directions, 2 only the vertical lines and 1 only the horizontal ones.
    if (m_nGridLineMode == 3 || m_nGridLineMode == 2) {
        int x = W;
        for (int col = vis.GetMinCol(); col <= vis.GetMaxCol(); ++col) {
            x += GetColumnWidth(col);
            int y = H, segStart = H;
            for (int row = vis.GetMinRow(); row <= vis.GetMaxRow(); ++row) {
                const int h = GetRowHeight(row);
                if (CellAt(row, col)->m_bNoRightLine) {
                    // With headings 20 high, three rows of 20 and the flag on the middle one, this
                    // draws from 20 to 40, the next segment starts at 60, and the line after the
                    // loop finishes it down to V.bottom.
                    GdiLine(dc, x - 1, segStart, x - 1, y, pen);
                    segStart = std::min(y + h, V.bottom);
                }
                y = std::min(y + h, V.bottom);
            }
            GdiLine(dc, x - 1, segStart, x - 1, V.bottom, pen);
        }
    }
    if (m_nGridLineMode == 3 || m_nGridLineMode == 1) {
        int y = H;
        for (int row = vis.GetMinRow(); row <= vis.GetMaxRow(); ++row) {
            y += GetRowHeight(row);
            int x = W, segStart = W;
            for (int col = vis.GetMinCol(); col <= vis.GetMaxCol(); ++col) {
                const int w = GetColumnWidth(col);
                if (CellAt(row, col)->m_bNoBottomLine) {
                    GdiLine(dc, segStart, y - 1, x - 1, y - 1, pen);
                    // The next segment starts on the flagged cell's last pixel, where its
                    // right-hand line runs. For a cell from 90 to 140 the line stops before 89 and
                    // resumes at 139.
                    segStart = std::min(x + w - 1, V.right);
                }
                x = std::min(x + w, V.right);
            }
            GdiLine(dc, segStart, y - 1, V.right, y - 1, pen);
        }
    }
    dc->restore();
}

// Maps a cell of a merged block to its origin and the block's rectangle.
BOOL CGridCtrl::MapMergedBlock(QPainter* dc, int& nRow, int& nCol, CRect& rect, bool fixedPainter) const
{
    Q_UNUSED(dc);
    const CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return FALSE;
    if (cell->m_bCovered && !GetMergeOrigin(nRow, nCol, nullptr)) return FALSE;  // hidden column
    CCellID origin, last;
    GetMergeBlock(nRow, nCol, origin, last);
    if (origin == last) return TRUE;
    nRow = origin.row;
    nCol = origin.col;
    if (IsPrinting()) {
        // On paper the block is laid out from the page's own row and column geometry.
        return TRUE;
    }
    CRect r;
    // A last cell that is scrolled off has no rectangle, and the right and bottom passed in are
    // then kept.
    if (GetCellRect(last, &r)) {
        rect.right = r.right;
        rect.bottom = r.bottom;
    }
    const CCellID tl = GetTopLeftScrollCell();
    CCellID first(nRow, nCol);
    if (fixedPainter) {
        // A heading block that runs into the scrolling columns starts at the first visible column,
        // since its origin may be scrolled away; one that runs into the body rows is cut by row in
        // the same way.
        if (last.col >= m_nFixedColCount) first = CCellID(nRow, std::max(nCol, tl.col));
        else if (last.row >= m_nFixedRowCount) first = CCellID(std::max(nRow, tl.row), nCol);
    } else {
        // Body blocks scroll both ways. A block over rows 3 to 8 with row 5 first in view gets a
        // rectangle from row 5 to row 8, so its text is placed within the visible part.
        first = CCellID(std::max(nRow, tl.row), std::max(nCol, tl.col));
    }
    if (GetCellRect(first, &r)) {
        rect.left = r.left;
        rect.top = r.top;
    }
    return TRUE;
}

// Draws one heading cell, on screen or on paper. The rectangle is inclusive and is passed by
// value, because merging, borders and margins all change it.
BOOL CGridCtrl::DrawFixedCell(QPainter* dc, int nRow, int nCol, CRect rect, BOOL /*bEraseBk*/)
{
    if (!m_bRedrawAllowed) return FALSE;
    // MapMergedBlock overwrites nRow and nCol with the block's origin, so the cell asked for is
    // kept for the block lookup below.
    const int cellRow = nRow, cellCol = nCol;
    if (!MapMergedBlock(dc, nRow, nCol, rect, true)) {
        // A hidden column paints its background only.
        if (!IsPrinting()) FillGdiRect(dc, CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), ToQColor(m_crHeadingBack));
        return TRUE;
    }
    GridItem_Struct item;
    item.mask = GVIF_TEXT | GVIF_IMAGE | GVIF_BKCLR | GVIF_FGCLR | GVIF_FORMAT;
    item.row = nRow;
    item.col = nCol;
    if (!GetItem(&item)) return FALSE;
    CCellID origin, last;
    GetMergeBlock(cellRow, cellCol, origin, last);
    // A merged block that lies wholly in the heading rows is centred on one line whatever format
    // its cell holds.
    if (!(origin == last) && last.row < m_nFixedRowCount)
        item.nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;

    const bool printing = IsPrinting();
    if (!printing)
        FillGdiRect(dc, CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1),
                    ToQColor(item.crBkClr == CLR_DEFAULT ? m_crHeadingBack : item.crBkClr));
    const QColor textColor = printing ? QColor(Qt::black)
                                      : ToQColor(item.crFgClr == CLR_DEFAULT ? m_crHeadingText : item.crFgClr);

    dc->save();
    // After the mapping this compares the block's origin, so a merged heading is marked only when
    // the focus is in the origin's row or column.
    const bool focusLine = m_idFocusCell.row == nRow || m_idFocusCell.col == nCol;
    QFont font = printing ? PrinterCellFont(*GetItemFont(nRow, nCol)) : *GetItemFont(nRow, nCol);
    if (!printing && IsValidCell(m_idFocusCell) && focusLine) font.setWeight(QFont::Weight(kSemibold));
    dc->setFont(font);

    const QColor black(Qt::black);
    if (printing || !IsValidCell(m_idFocusCell) || !focusLine) {
        // On paper there is no neighbour to the left to supply a border, so a cell starting this
        // close to the edge is pulled to 0 and draws its own.
        if (printing && rect.left < 6) {
            rect.left = 0;
            GdiLine(dc, 0, rect.top, 0, rect.bottom, black);
        }
        if (printing && nRow == 0) {
            if (nCol != 0) {
                GdiLine(dc, rect.right, rect.top, nCol > 6 ? rect.left - 5 : rect.left, rect.top, black);
            } else {
                GdiLine(dc, rect.right, rect.top, rect.left, rect.top, black);
                GdiLine(dc, rect.left, rect.top, rect.left, rect.bottom, black);
            }
        }
        // Too narrow for borders and text, so only the background is left; the painter state still
        // has to be restored on this way out.
        if (rect.Width() < 6) {
            dc->restore();
            return TRUE;
        }
        // The end point is excluded, so this line stops short of the corner pixel and the bottom
        // line, which starts there, fills it.
        GdiLine(dc, rect.right, rect.top, rect.right, rect.bottom, black);
        GdiLine(dc, rect.right, rect.bottom, (printing && nCol > 6) ? rect.left - 5 : rect.left, rect.bottom, black);
        rect.DeflateRect(1, 1);
    } else {
        const QPalette pal = palette();
        const CRect edge(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        // Dark top and left edges with lighter bottom and right ones make the headings of the
        // focus cell look pressed in. The rectangle is exclusive here, so the last pixel is at
        // right - 1 and bottom - 1.
        GdiLine(dc, edge.left, edge.top, edge.right, edge.top, pal.color(QPalette::Shadow));
        GdiLine(dc, edge.left, edge.top, edge.left, edge.bottom, pal.color(QPalette::Shadow));
        GdiLine(dc, edge.left, edge.bottom - 1, edge.right, edge.bottom - 1, pal.color(QPalette::Midlight));
        GdiLine(dc, edge.right - 1, edge.top, edge.right - 1, edge.bottom, pal.color(QPalette::Midlight));
        rect.DeflateRect(1, 1);
    }
    rect.left += m_nCellMargin;
    rect.right -= m_nCellMargin;
    dc->setPen(textColor);
    DrawGridText(dc, CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), item.strText, item.nFormat);
    dc->restore();
    return TRUE;
}

// Draws one body cell. The state picks the look in a fixed order: focus first, then selection,
// then plain; on paper these states are ignored and the text is black without a fill.
BOOL CGridCtrl::DrawCell(QPainter* dc, int nRow, int nCol, CRect rect, BOOL /*bEraseBk*/)
{
    if (!m_bRedrawAllowed) return FALSE;
    if (!MapMergedBlock(dc, nRow, nCol, rect, false)) {
        if (!IsPrinting()) FillGdiRect(dc, CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), ToQColor(m_crCellBack));
        return TRUE;
    }
    GridItem_Struct item;
    item.mask = GVIF_TEXT | GVIF_IMAGE | GVIF_STATE | GVIF_BKCLR | GVIF_FGCLR | GVIF_FORMAT;
    item.row = nRow;
    item.col = nCol;
    if (!GetItem(&item)) return FALSE;

    const bool printing = IsPrinting();
    if (printing && rect.left < 6) {
        rect.left = 0;
        GdiLine(dc, 0, rect.top, 0, rect.bottom + 1, QColor(Qt::black));
    }
    const QColor back = ToQColor(item.crBkClr == CLR_DEFAULT ? m_crCellBack : item.crBkClr);
    QColor text = ToQColor(item.crFgClr == CLR_DEFAULT ? m_crCellText : item.crFgClr);
    dc->save();
    // The fill reaches one pixel past the inclusive rectangle, so a cell at 40 to 99 fills 40 to
    // 100. DrawGrid goes left to right and downwards, so the following cells paint over that
    // strip.
    const CRect widened(rect.left, rect.top, rect.right + 2, rect.bottom + 2);
    if ((item.state & GVIS_FOCUSED) && !printing) {
        // A focused cell keeps its own background even when it is also selected, and is marked by
        // a black frame.
        FillGdiRect(dc, widened, back);
        const CRect frame(rect.left, rect.top, rect.right + 1, rect.bottom + 1);
        const QColor black(Qt::black);
        GdiLine(dc, frame.left, frame.top, frame.right, frame.top, black);
        GdiLine(dc, frame.left, frame.bottom - 1, frame.right, frame.bottom - 1, black);
        GdiLine(dc, frame.left, frame.top, frame.left, frame.bottom, black);
        GdiLine(dc, frame.right - 1, frame.top, frame.right - 1, frame.bottom, black);
        rect.DeflateRect(1, 1);
    } else if ((item.state & GVIS_SELECTED) && !printing) {
        // The active colour group is named outright, so the selection looks the same when the
        // window is inactive.
        FillGdiRect(dc, widened, palette().color(QPalette::Active, QPalette::Highlight));
        text = palette().color(QPalette::Active, QPalette::HighlightedText);
    } else {
        if (!printing) FillGdiRect(dc, widened, back);
        else text = Qt::black;
    }
    // The drop mark adds to the states above. On a focused cell the rectangle has already shrunk
    // by one, so the mark sits inside the focus frame.
    if ((item.state & GVIS_DROPHILITED) && !printing) {
        const QColor black(Qt::black);
        GdiLine(dc, rect.left, rect.top, rect.right, rect.top, black);
        GdiLine(dc, rect.left, rect.bottom, rect.right, rect.bottom, black);
        GdiLine(dc, rect.left, rect.top, rect.left, rect.bottom, black);
        // Runs to bottom + 1 because the end is excluded and the bottom line leaves the corner
        // pixel out.
        GdiLine(dc, rect.right, rect.top, rect.right, rect.bottom + 1, black);
    }
    const QFont& cellFont = *GetItemFont(nRow, nCol);
    // The font is set before DrawGridText, which measures the text with it to shorten it.
    dc->setFont(printing ? PrinterCellFont(cellFont) : cellFont);
    rect.left += m_nCellMargin;
    rect.right -= m_nCellMargin;
    dc->setPen(text);
    DrawGridText(dc, CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), item.strText, item.nFormat);
    dc->restore();
    return TRUE;
}

// Draws the focus cell into a pixmap for dragging. The result is null when that cell is invalid or
// scrolled off, so callers have to test it.
QPixmap CGridCtrl::CreateDragImage(CPoint* pHotspot)
{
    CRect rect;
    if (!GetCellRect(m_idFocusCell, &rect)) return QPixmap();
    const int width = rect.Width() + 1, height = rect.Height() + 1;  // the cell rectangle is inclusive
    if (width <= 0 || height <= 0) return QPixmap();
    // The hotspot is the image's lower right corner, which puts the picture above and to the left
    // of the pointer.
    if (pHotspot) *pHotspot = CPoint(width, height);
    QPixmap image(width, height);
    image.fill(ToQColor(m_crCellBack));
    {
        // The inner block ends the painter before the mask is set, since a pixmap must not be
        // changed that way while it is being painted on.
        QPainter painter(&image);
        DrawCell(&painter, m_idFocusCell.row, m_idFocusCell.col, CRect(0, 0, width - 1, height - 1), TRUE);
    }
    // Pixels in the default cell colour become transparent, so a cell without its own background
    // shows just its text and frame while dragged.
    image.setMask(image.createMaskFromColor(ToQColor(m_crCellBack)));
    return image;
}

// Draws the body lines on their own, over the same range DrawGrid uses. Since the lines invert, a
// second pass over an area that already has them would remove them.
void CGridCtrl::DrawMergedGridLines(QPainter* dc)
{
    CRect visRect;
    const CCellRange vis = GetVisibleRange(&visRect);
    const CCellID tl = GetTopLeftScrollCell();
    DrawGridLines(dc, visRect, CCellRange(tl.row, tl.col, vis.GetMaxRow(), vis.GetMaxCol()));
}
