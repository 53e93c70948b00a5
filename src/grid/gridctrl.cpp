// The grid's object, cell storage, contents, sizes, merges, locks, hidden columns and sorting.
#include "grid/gridctrl.h"

#include "grid/inplaceedit.h"
#include "grid/titletip.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace {
// Metrics gives this weight to the bold variant of a font, which is the one fixed cells are
// measured with.
constexpr int kSemibold = 600;
}

// Red goes into the low byte, green into the next and blue into the third, and alpha is dropped.
// Red 255, green 128, blue 0 gives 0x0080FF.
COLORREF CGridCtrl::ToColorRef(const QColor& c)
{
    return COLORREF(c.red()) | (COLORREF(c.green()) << 8) | (COLORREF(c.blue()) << 16);
}

// The inverse of ToColorRef. Bits above the third byte are ignored, so a marker such as
// CLR_DEFAULT has to be resolved to a real colour before it gets here.
QColor CGridCtrl::ToQColor(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

int CGridCtrl::ReadWheelScrollLines()
{
    const int lines = QApplication::wheelScrollLines();
    // A setting of 0 lines would leave the wheel without effect, so it is replaced by 3.
    return lines == 0 ? 3 : lines;
}

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols, QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);

    // The system colours are read first because the grid's own text, back, outside and heading
    // colours are copied from them further down.
    ReadSysColors();
    m_crGridLine = 0xC0C0C0;
    m_nWheelLines = ReadWheelScrollLines();
    m_GridLogFont = QApplication::font();
    // Index 0 of the font table stands for the grid's own font. The entry has to exist before
    // SetFont, which writes to m_Fonts[0], and before a cell's default index of 0 is looked up.
    m_Fonts.push_back(m_GridLogFont);

    // The full counts go before the fixed ones: a fixed count larger than the table makes the
    // table grow. m_bCreated is still false here, so these calls neither repaint nor reset the
    // scroll bars.
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);

    m_crCellText = m_crSysWindowText;
    m_crCellBack = m_crSysWindow;
    m_crOutside = m_crSysShadow;
    m_crHeadingText = m_crSysWindowText;
    m_crHeadingBack = m_crSysFace;

    // Turns the bar's actions into SB_ codes for the grid's own scroll handlers. Both bars send
    // the same codes; the flag decides which handler receives them. Actions that arrive while
    // m_bInScrollAction is set are ignored.
    auto hookBar = [this](QScrollBar* bar, bool vertical) {
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar, vertical](int action) {
            if (m_bInScrollAction) return;
            int code = -1;
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
            default: return;  // thumb moves keep the slider's own position
            }
            // Undo the slider's own step; the grid steps by whole rows and columns.
            bar->setSliderPosition(bar->value());
            if (vertical) OnVScroll(code); else OnHScroll(code);
            // Qt emits actionTriggered before it copies the slider position into the value.
            // Matching the position to the value the handler left makes that last copy a no-op, so
            // the slider's own step is not added on top.
            bar->setSliderPosition(bar->value());
        });
    };
    hookBar(verticalScrollBar(), true);
    hookBar(horizontalScrollBar(), false);
}

CGridCtrl::~CGridCtrl()
{
    // The editor is marked finished and deleted while the cells still exist. RemoveAllCells clears
    // the storage only after that.
    if (m_pEditor) {
        m_pEditor->m_bFinished = true;
        delete m_pEditor.data();
    }
    RemoveAllCells();
    delete m_pTitleTip;
}

// The palette's Active group is read whatever state the window is in, so the grid's colours don't
// change when the window loses activation.
void CGridCtrl::ReadSysColors()
{
    const QPalette pal = palette();
    m_crSysWindowText = ToColorRef(pal.color(QPalette::Active, QPalette::Text));
    m_crSysWindow = ToColorRef(pal.color(QPalette::Active, QPalette::Base));
    m_crSysFace = ToColorRef(pal.color(QPalette::Active, QPalette::Button));
    m_crSysShadow = ToColorRef(pal.color(QPalette::Active, QPalette::Dark));
}

// The old system colours are kept before ReadSysColors overwrites them, because they tell which
// grid colours still follow the system. A colour that equals its old default moves to the new one;
// a colour set to something else stays as it is.
void CGridCtrl::OnSysColorChange()
{
    const COLORREF oldText = m_crSysWindowText, oldWindow = m_crSysWindow;
    const COLORREF oldFace = m_crSysFace, oldShadow = m_crSysShadow;
    ReadSysColors();
    if (m_crCellText == oldText) m_crCellText = m_crSysWindowText;
    if (m_crHeadingText == oldText) m_crHeadingText = m_crSysWindowText;
    if (m_crCellBack == oldWindow) m_crCellBack = m_crSysWindow;
    if (m_crOutside == oldShadow) m_crOutside = m_crSysShadow;
    if (m_crHeadingBack == oldFace) m_crHeadingBack = m_crSysFace;
}

BOOL CGridCtrl::Create(const CRect& rect, QWidget* parent, UINT nID, DWORD /*dwStyle*/)
{
    if (parent) setParent(parent);
    m_nID = nID;
    setObjectName(QString::number(nID));
    setGeometry(rect.toQRect());
    if (!isVisible()) {
        // Lay out the viewport now: callers size and fill the table before it is shown.
        QResizeEvent resize(size(), size());
        QApplication::sendEvent(this, &resize);
    }
    // The flag has to be set before SetFont, which works out the cell margin and the default sizes
    // only for a created grid.
    m_bCreated = true;
    SetFont(m_GridLogFont);
    if (m_bTitleTips && !m_pTitleTip) m_pTitleTip = new CTitleTip(this);
    // The defaults SetFont has just computed replace the sizes of the rows and columns that exist
    // so far, so sizes set before Create don't survive it.
    std::fill(m_RowHeights.begin(), m_RowHeights.end(), m_nDefaultRowHeight);
    std::fill(m_ColWidths.begin(), m_ColWidths.end(), m_nDefaultColWidth);
    InvalidateRowOffsets();
    // The fill above also widened the hidden columns, so they are narrowed again before the scroll
    // bars are worked out from the widths.
    ReapplyHiddenColumns();
    ResetScrollBars();
    return TRUE;
}

CRect CGridCtrl::GetClientRect() const
{
    return CRect(0, 0, viewport()->width(), viewport()->height());
}

void CGridCtrl::Invalidate()
{
    if (m_bCreated) viewport()->update();
}

void CGridCtrl::AllowRedraw(BOOL bAllow, BOOL bResetScrollBars)
{
    // The repaint is requested only on the change from forbidden to allowed. Allowing redraw twice
    // in a row costs nothing extra.
    if (bAllow && !m_bRedrawAllowed) Invalidate();
    m_bRedrawAllowed = bAllow;
    if (bResetScrollBars) ResetScrollBars();
}

// Replaces table entry 0 and sends every cell back to it, stored or not, so fonts set on single
// cells are lost. The other entries stay in the table.
void CGridCtrl::SetFont(const QFont& font)
{
    m_GridLogFont = font;
    m_Fonts[0] = font;
    // Both caches are indexed by font number, and number 0 now means a different font. Without
    // clearing them the old font's measures would still be used.
    m_Metrics.clear();
    m_AsciiAdvance.clear();
    for (GridRow& row : m_Rows)
        for (CGridCell& cell : row) cell.m_nFont = 0;
    for (CGridCell& cell : m_ColumnCells) cell.m_nFont = 0;
    if (m_bCreated) {
        const QFontMetrics& fm = Metrics(0, false);
        // The margin is the width of a space, and the default sizes are built on it. With a font
        // height of 16, no leading, a space of 4 and an average character of 7, a row is 16 + 0 +
        // 8 = 24 high and a column 12 * 7 + 8 = 92 wide.
        m_nCellMargin = fm.horizontalAdvance(QLatin1Char(' '));
        m_nDefaultRowHeight = fm.height() + std::max(0, fm.leading()) + 2 * m_nCellMargin;
        m_nDefaultColWidth = 12 * fm.averageCharWidth() + 2 * m_nCellMargin;
        QAbstractScrollArea::setFont(font);
        Invalidate();
    }
}

// ---------------------------------------------------------------- fonts and measuring

int CGridCtrl::FontIndex(const QFont& f)
{
    // Equal fonts share one index, so cells hold a small number instead of a font. A font equal to
    // the grid's own gets index 0 and from then on follows later SetFont calls.
    for (size_t i = 0; i < m_Fonts.size(); ++i)
        if (m_Fonts[i] == f) return int(i);
    m_Fonts.push_back(f);
    return int(m_Fonts.size() - 1);
}

const QFontMetrics& CGridCtrl::Metrics(int fontIndex, bool bold) const
{
    // Each font takes two slots, plain and then bold, so font 3 in bold is slot 7. A slot is
    // filled on first use. A later call for a higher slot may resize the table, so a caller should
    // not hold the returned reference across calls that measure other fonts.
    const size_t slot = size_t(2 * fontIndex + (bold ? 1 : 0));
    if (m_Metrics.size() <= slot) m_Metrics.resize(slot + 1);
    if (!m_Metrics[slot]) {
        QFont f = FontAt(fontIndex);
        if (bold) f.setWeight(QFont::Weight(kSemibold));
        m_Metrics[slot].emplace(f, viewport());
    }
    return *m_Metrics[slot];
}

int CGridCtrl::TextWidth(int fontIndex, bool bold, const QString& text) const
{
    const QFontMetrics& fm = Metrics(fontIndex, bold);
    const size_t slot = size_t(2 * fontIndex + (bold ? 1 : 0));
    if (m_AsciiAdvance.size() <= slot) m_AsciiAdvance.resize(slot + 1);
    std::vector<int>& adv = m_AsciiAdvance[slot];
    // Readings are short ASCII texts: add up cached advances instead of shaping each text.
    int width = 0;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        // One character outside the printable ASCII range sends the whole text to the font
        // metrics, and the sum so far is dropped. Otherwise the width is the plain sum of the
        // single advances, so advances of 8, 4 and 8 for "1.5" give 20, with no kerning between
        // the characters.
        if (u < 32 || u >= 127) return fm.horizontalAdvance(text);
        // The table for a font is made when its first character is measured; -1 marks a character
        // not measured yet.
        if (adv.empty()) adv.assign(128, -1);
        if (adv[u] < 0) adv[u] = fm.horizontalAdvance(ch);
        width += adv[u];
    }
    return width;
}

int CGridCtrl::TextHeight(int fontIndex, bool bold) const
{
    return Metrics(fontIndex, bold).height();
}

CSize CGridCtrl::GetTextExtent(const QString& str, BOOL bBold) const
{
    // Before Create there is no margin or metric to rely on, so the size is zero. Rows and columns
    // inserted that early have no extent until Create fills in the default sizes.
    if (!m_bCreated) return CSize(0, 0);
    return CSize(TextWidth(0, bBold, str) + 2 * m_nCellMargin, TextHeight(0, bBold) + 2 * m_nCellMargin);
}

CSize CGridCtrl::GetCellExtent(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return CSize(0, 0);
    // Fixed cells are measured in the bold variant. The margins are added to the height only; the
    // width is that of the text alone.
    const bool bold = IsCellFixed(nRow, nCol);
    const QString text = GetItemText(nRow, nCol);
    return CSize(TextWidth(cell->m_nFont, bold, text), TextHeight(cell->m_nFont, bold) + 2 * m_nCellMargin);
}

// ---------------------------------------------------------------- shape

void CGridCtrl::TakeFormatsFromAbove(int nRow)
{
    // A new row's cells start with the formats of the cells above; only those that differ
    // from their column's are stored.
    if (nRow <= 0) return;
    for (int c = 0; c < m_nColCount; ++c) {
        const UINT above = CellAt(nRow - 1, c)->m_nFormat;
        // GetCell also stores the cells to the left of the one asked for. If only column 3 differs
        // from its column, cells 0 to 3 are stored, with 0 to 2 as plain copies of their columns,
        // while the cells after 3 go on reading theirs.
        if (above != m_ColumnCells[size_t(c)].m_nFormat) GetCell(nRow, c)->m_nFormat = above;
    }
}

void CGridCtrl::ReleaseCellAt(int nRow, int nCol)
{
    // The state is cleared through SetItemState so that the cell also leaves m_SelectedCells. The
    // empty text set next counts as the cell's own, so the source's text doesn't show in its
    // place.
    SetItemState(nRow, nCol, 0);
    SetItemText(nRow, nCol, QString());
}

void CGridCtrl::ForgetSelectionAt(int nRow, int nCol)
{
    // Removes only the two records of the position and leaves the cell's state bits alone. It is
    // meant for cells that are being erased, whose keys would otherwise name places that are gone
    // or belong to another cell.
    m_SelectedCells.remove(SelectionKey(nRow, nCol));
    m_KeptSelection.remove(SelectionKey(nRow, nCol));
}

// Applies change to the column's cell and to every stored cell of the column.
template <typename Change>
void CGridCtrl::ForColumnCells(int nCol, Change change)
{
    // The column's cell is passed as row -1. It stands for all rows that store no cell in this
    // column, so changing it changes them too. The row tests in the callers' functions have to
    // allow for -1.
    change(-1, m_ColumnCells[size_t(nCol)]);
    for (int r = 0; r < m_nRowCount; ++r)
        if (IsStored(r, nCol)) change(r, m_Rows[size_t(r)][size_t(nCol)]);
}

BOOL CGridCtrl::SetRowCount(int nRows)
{
    nRows = std::max(0, nRows);
    if (nRows == m_nRowCount) return TRUE;
    // The edit, the focus and the selection records are dealt with while the old rows still exist.
    // Only then is the storage cut.
    CancelCellEdit();
    if (nRows < m_nFixedRowCount) m_nFixedRowCount = nRows;
    if (m_idFocusCell.row >= nRows) SetFocusCell(-1, -1);
    const int oldRows = m_nRowCount;
    if (nRows < oldRows) {
        for (int r = nRows; r < oldRows; ++r)
            for (int c = 0; c < m_nColCount; ++c) ForgetSelectionAt(r, c);
    }
    m_Rows.resize(size_t(nRows));
    m_RowHeights.resize(size_t(nRows), m_nDefaultRowHeight);
    m_nRowCount = nRows;
    // New rows are filled from the top down because each one reads the row above it. When rows 4
    // to 6 are added, row 5 takes its formats from row 4 after row 4 has taken them from row 3.
    for (int r = oldRows; r < nRows; ++r) TakeFormatsFromAbove(r);
    InvalidateRowOffsets();
    if (m_bCreated && m_bRedrawAllowed) {
        ResetScrollBars();
        Invalidate();
    }
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols)
{
    nCols = std::max(0, nCols);
    if (nCols == m_nColCount) return TRUE;
    CancelCellEdit();
    if (nCols < m_nFixedColCount) m_nFixedColCount = nCols;
    if (m_idFocusCell.col >= nCols) SetFocusCell(-1, -1);
    const int oldCols = m_nColCount;
    if (nCols < oldCols)
        for (int r = 0; r < m_nRowCount; ++r)
            for (int c = nCols; c < oldCols; ++c) ForgetSelectionAt(r, c);
    m_ColWidths.resize(size_t(nCols), m_nDefaultColWidth);
    m_ColumnCells.resize(size_t(nCols));
    m_nColCount = nCols;
    // A row stores a run of cells from column 0 and never more than there are columns. Shorter
    // rows need no change, and new columns need no cells in the rows: they are read from the
    // column's cell until one is written.
    for (GridRow& row : m_Rows)
        if (row.size() > size_t(nCols)) row.resize(size_t(nCols));
    if (m_bCreated && m_bRedrawAllowed) {
        ResetScrollBars();
        Invalidate();
    }
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows)
{
    nFixedRows = std::max(0, nFixedRows);
    // Asking for more fixed rows than there are rows makes the table grow instead of failing.
    if (nFixedRows > m_nRowCount && !SetRowCount(nFixedRows)) return FALSE;
    // A fixed cell does not keep the focus, so a focus cell that falls inside the new fixed part
    // is given up.
    if (m_idFocusCell.row >= 0 && m_idFocusCell.row < nFixedRows) SetFocusCell(-1, -1);
    m_nFixedRowCount = nFixedRows;
    if (m_bCreated && m_bRedrawAllowed) Invalidate();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    nFixedCols = std::max(0, nFixedCols);
    if (nFixedCols > m_nColCount && !SetColumnCount(nFixedCols)) return FALSE;
    if (m_idFocusCell.col >= 0 && m_idFocusCell.col < nFixedCols) SetFocusCell(-1, -1);
    m_nFixedColCount = nFixedCols;
    if (m_bCreated && m_bRedrawAllowed) Invalidate();
    return TRUE;
}

int CGridCtrl::InsertRow(const QString& strHeading, int nRow)
{
    // A negative index appends; any other index must name an existing row. With 5 rows, 4 inserts
    // before the last row, -1 adds row 5, and 5 itself returns -1.
    if (nRow >= 0 && nRow >= m_nRowCount) return -1;
    CancelCellEdit();
    ClearSelection();
    if (m_nColCount < 1) SetColumnCount(1);
    if (nRow < 0) {
        nRow = m_nRowCount;
        m_Rows.emplace_back();
        m_RowHeights.push_back(0);
    } else {
        m_Rows.insert(m_Rows.begin() + nRow, GridRow());
        m_RowHeights.insert(m_RowHeights.begin() + nRow, 0);
    }
    // The count goes up before the calls below, because GetCell checks positions against it and
    // would refuse a row appended at the end.
    ++m_nRowCount;
    TakeFormatsFromAbove(nRow);
    SetItemText(nRow, 0, strHeading);
    // The height comes from the heading in the grid's font, measured bold with its margins. The
    // row was entered with height 0 until this point.
    m_RowHeights[size_t(nRow)] = GetTextExtent(strHeading, TRUE).cy;
    InvalidateRowOffsets();
    if (m_idFocusCell.row != -1 && nRow < m_idFocusCell.row) ++m_idFocusCell.row;
    ResetScrollBars();
    return nRow;
}

int CGridCtrl::InsertColumn(const QString& strHeading, UINT nFormat, int nColumn)
{
    // Takes the same index rules as InsertRow: negative appends, and an index equal to the column
    // count is refused.
    if (nColumn >= 0 && nColumn >= m_nColCount) return -1;
    CancelCellEdit();
    ClearSelection();
    if (m_nRowCount < 1) SetRowCount(1);
    if (nColumn < 0) {
        nColumn = m_nColCount;
        m_ColWidths.push_back(0);
        m_ColumnCells.emplace_back();
    } else {
        m_ColWidths.insert(m_ColWidths.begin() + nColumn, 0);
        m_ColumnCells.insert(m_ColumnCells.begin() + nColumn, CGridCell());
        // Rows that store no cell at this position need no insertion, since they read the new
        // column's cell. For an insertion at column 2, a row with two stored cells stays as it is,
        // while a row with three gets a cell put in so that its later cells stay under their
        // columns.
        for (GridRow& row : m_Rows)
            if (row.size() > size_t(nColumn)) row.insert(row.begin() + nColumn, CGridCell());
    }
    ++m_nColCount;
    SetItemText(0, nColumn, strHeading);
    // The format goes to the column's cell, which the rows without a cell here read, and to the
    // cells already stored, among them the heading cell that SetItemText has just written.
    ForColumnCells(nColumn, [nFormat](int, CGridCell& cell) { cell.m_nFormat = nFormat; });
    m_ColWidths[size_t(nColumn)] = GetTextExtent(strHeading, TRUE).cx;
    if (m_idFocusCell.col != -1 && nColumn < m_idFocusCell.col) ++m_idFocusCell.col;
    ResetScrollBars();
    return nColumn;
}

BOOL CGridCtrl::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= m_nRowCount) return FALSE;
    CancelCellEdit();
    ClearSelection();
    for (int c = 0; c < m_nColCount; ++c) ForgetSelectionAt(nRow, c);
    m_Rows.erase(m_Rows.begin() + nRow);
    m_RowHeights.erase(m_RowHeights.begin() + nRow);
    --m_nRowCount;
    // Deleting one of the fixed rows shrinks the fixed part, so that no body row slides into it.
    if (nRow < m_nFixedRowCount) --m_nFixedRowCount;
    // The focus cell is set directly here: the row it named is already erased, and a focus further
    // down just moves up with its row.
    if (nRow == m_idFocusCell.row) m_idFocusCell = CCellID();
    else if (nRow < m_idFocusCell.row) --m_idFocusCell.row;
    InvalidateRowOffsets();
    ResetScrollBars();
    return TRUE;
}

BOOL CGridCtrl::DeleteColumn(int nColumn)
{
    if (nColumn < 0 || nColumn >= m_nColCount) return FALSE;
    CancelCellEdit();
    ClearSelection();
    for (int r = 0; r < m_nRowCount; ++r) {
        ForgetSelectionAt(r, nColumn);
        GridRow& row = m_Rows[size_t(r)];
        // As in InsertColumn, only rows long enough to store a cell of this column have something
        // to erase.
        if (row.size() > size_t(nColumn)) row.erase(row.begin() + nColumn);
    }
    m_ColumnCells.erase(m_ColumnCells.begin() + nColumn);
    m_ColWidths.erase(m_ColWidths.begin() + nColumn);
    --m_nColCount;
    if (nColumn < m_nFixedColCount) --m_nFixedColCount;
    if (nColumn == m_idFocusCell.col) m_idFocusCell = CCellID();
    else if (nColumn < m_idFocusCell.col) --m_idFocusCell.col;
    ResetScrollBars();
    return TRUE;
}

void CGridCtrl::RemoveAllCells()
{
    // The edit and the selection end while their cells still exist. The list of hidden columns and
    // the cell source are left as they are, so they apply again once the table is refilled.
    CancelCellEdit();
    ClearSelection();
    m_RowHeights.clear();
    m_ColWidths.clear();
    m_Rows.clear();
    m_ColumnCells.clear();
    m_SelectedCells.clear();
    m_KeptSelection.clear();
    m_idFocusCell = CCellID();
    m_nRowCount = m_nFixedRowCount = m_nColCount = m_nFixedColCount = 0;
    InvalidateRowOffsets();
    ResetScrollBars();
}

BOOL CGridCtrl::RemoveNonFixedRows()
{
    // Going from the bottom up keeps the remaining row numbers valid and erases from the end of
    // the storage, so no other rows have to be moved.
    for (int r = m_nRowCount - 1; r >= m_nFixedRowCount; --r) DeleteRow(r);
    return TRUE;
}

// ---------------------------------------------------------------- cells and items

CGridCell* CGridCtrl::GetCell(int nRow, int nCol)
{
    // This version gives a cell to write to, so it stores the cell if need be. Asked for column 4
    // in a row with two stored cells, it appends copies of the column cells 2, 3 and 4. Such a
    // copy no longer follows its column on its own. Storing further cells in the same row may move
    // them, so a pointer from an earlier call should not be used after that.
    if (nRow < 0 || nRow >= m_nRowCount || nCol < 0 || nCol >= m_nColCount) return nullptr;
    GridRow& row = m_Rows[size_t(nRow)];
    if (IsStored(nRow, nCol)) return &row[size_t(nCol)];
    // Cells up to this one are stored as their columns leave them; a row that stores more
    // than its first cell is likely to store them all.
    if (nCol > 0) row.reserve(size_t(m_nColCount));
    for (size_t c = row.size(); c <= size_t(nCol); ++c) row.push_back(m_ColumnCells[c]);
    return &row[size_t(nCol)];
}

const CGridCell* CGridCtrl::GetCell(int nRow, int nCol) const
{
    if (nRow < 0 || nRow >= m_nRowCount || nCol < 0 || nCol >= m_nColCount) return nullptr;
    // The reading version stores nothing. For a position without a cell of its own it returns the
    // column's cell, so all such rows of a column share one address.
    if (IsStored(nRow, nCol)) return &m_Rows[size_t(nRow)][size_t(nCol)];
    return &m_ColumnCells[size_t(nCol)];
}

void CGridCtrl::SetCellSource(const IGridCellSource* source)
{
    // An open edit may show text from the old source, so it is cancelled, but only if the source
    // really changes. The grid keeps the bare pointer, so the source has to stay alive while it is
    // set.
    if (source != m_pCellSource) CancelCellEdit();
    m_pCellSource = source;
    Invalidate();
}

namespace {

// Compares every field of a cell except its text, which the caller has already cleared. A field
// added to CGridCell has to be added here too, or ReturnBodyCellsToSource would throw away cells
// that differ from their column in that field alone.
bool SameState(const CGridCell& a, const CGridCell& b)
{
    return a.m_bNoRightLine == b.m_bNoRightLine && a.m_bNoBottomLine == b.m_bNoBottomLine
        && a.m_bCovered == b.m_bCovered && a.m_bLocked == b.m_bLocked && a.m_bOwnText == b.m_bOwnText
        && a.m_nRowSpan == b.m_nRowSpan && a.m_nColSpan == b.m_nColSpan && a.m_nMergeRow == b.m_nMergeRow
        && a.m_nMergeCol == b.m_nMergeCol && a.m_nState == b.m_nState && a.m_nFormat == b.m_nFormat
        && a.m_nImage == b.m_nImage && a.m_crBkClr == b.m_crBkClr && a.m_crFgClr == b.m_crFgClr
        && a.m_nFont == b.m_nFont && a.m_lParam == b.m_lParam;
}

}  // namespace

// Takes texts, text colours and formats from the body's cells so that the source shows through
// again. Selection, locks, merges, images, fonts and background colours stay. Cells can be dropped
// only from the end of a row: if only cell 2 of five still differs from its column, cells 3 and 4
// go and 0 to 2 remain.
void CGridCtrl::ReturnBodyCellsToSource()
{
    CancelCellEdit();
    for (int r = m_nFixedRowCount; r < m_nRowCount; ++r) {
        GridRow& row = m_Rows[size_t(r)];
        for (size_t c = 0; c < row.size(); ++c) {
            CGridCell& cell = row[c];
            cell.m_Text.clear();
            cell.m_bOwnText = 0;
            cell.m_crFgClr = CLR_DEFAULT;
            cell.m_nFormat = m_ColumnCells[c].m_nFormat;
        }
        // Cells left as their columns have them need no place of their own.
        while (!row.empty() && SameState(row.back(), m_ColumnCells[row.size() - 1])) row.pop_back();
        // Popping cells keeps the vector's memory, so swapping with an empty row is what gives it
        // back.
        if (row.empty()) GridRow().swap(row);
    }
}

void CGridCtrl::SetColumnCellFormat(int nCol, UINT nFormat)
{
    // Reaches only rows without a cell of their own in this column. Stored cells keep their format
    // until ReturnBodyCellsToSource resets it to the column's.
    if (nCol >= 0 && nCol < m_nColCount) m_ColumnCells[size_t(nCol)].m_nFormat = nFormat;
}

int CGridCtrl::GetStoredCellCount() const
{
    size_t count = 0;
    for (const GridRow& row : m_Rows) count += row.size();
    return int(count);
}

BOOL CGridCtrl::SetCell(int nRow, int nCol, const CGridCell& cell)
{
    CGridCell* target = GetCell(nRow, nCol);
    if (!target) return FALSE;
    *target = cell;
    return TRUE;
}

BOOL CGridCtrl::IsValidCell(int nRow, int nCol) const
{
    return nRow >= 0 && nRow < m_nRowCount && nCol >= 0 && nCol < m_nColCount;
}

BOOL CGridCtrl::IsValidRange(const CCellRange& r) const
{
    return r.GetMinRow() >= 0 && r.GetMinCol() >= 0 && r.GetMaxRow() >= 0 && r.GetMaxCol() >= 0
        && r.GetMaxRow() < m_nRowCount && r.GetMaxCol() < m_nColCount
        && r.GetMinRow() <= r.GetMaxRow() && r.GetMinCol() <= r.GetMaxCol();
}

BOOL CGridCtrl::SetItem(const GridItem_Struct* pItem)
{
    if (!pItem) return FALSE;
    CGridCell* cell = GetCell(pItem->row, pItem->col);
    if (!cell) return FALSE;
    if (pItem->mask & GVIF_TEXT) {
        // An open edit of this cell holds the old text, so it is ended before the new text goes
        // in.
        if (IsEditedCell(pItem->row, pItem->col)) CancelCellEdit();
        cell->m_Text = pItem->strText;
        cell->m_bOwnText = 1;
    }
    if (pItem->mask & GVIF_PARAM) cell->m_lParam = pItem->lParam;
    if (pItem->mask & GVIF_IMAGE) cell->m_nImage = pItem->iImage;
    if (pItem->mask & GVIF_STATE) cell->m_nState = pItem->state;
    if (pItem->mask & GVIF_FORMAT) cell->m_nFormat = pItem->nFormat;
    if (pItem->mask & GVIF_BKCLR) cell->m_crBkClr = pItem->crBkClr;
    if (pItem->mask & GVIF_FGCLR) cell->m_crFgClr = pItem->crFgClr;
    if (pItem->mask & GVIF_FONT) cell->m_nFont = FontIndex(pItem->lfFont);
    return TRUE;
}

BOOL CGridCtrl::GetItem(GridItem_Struct* pItem) const
{
    if (!pItem) return FALSE;
    const CGridCell* cell = GetCell(pItem->row, pItem->col);
    if (!cell) return FALSE;
    // Text and text colour are asked for through the getters, because either may come from the
    // source. The other fields are read from the cell, or from its column where the row stores
    // none.
    if (pItem->mask & GVIF_TEXT) pItem->strText = GetItemText(pItem->row, pItem->col);
    if (pItem->mask & GVIF_PARAM) pItem->lParam = cell->m_lParam;
    if (pItem->mask & GVIF_IMAGE) pItem->iImage = cell->m_nImage;
    if (pItem->mask & GVIF_STATE) pItem->state = cell->m_nState;
    if (pItem->mask & GVIF_FORMAT) pItem->nFormat = cell->m_nFormat;
    if (pItem->mask & GVIF_BKCLR) pItem->crBkClr = cell->m_crBkClr;
    if (pItem->mask & GVIF_FGCLR) pItem->crFgClr = GetItemFgColor(pItem->row, pItem->col);
    if (pItem->mask & GVIF_FONT) pItem->lfFont = FontAt(cell->m_nFont);
    return TRUE;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, const QString& str)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return FALSE;
    if (IsEditedCell(nRow, nCol)) CancelCellEdit();
    cell->m_Text = str;
    // Even an empty text counts as the cell's own. Setting one hides the source's text instead of
    // bringing it back.
    cell->m_bOwnText = 1;
    return TRUE;
}

QString CGridCtrl::GetItemText(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return QString();
    if (cell->m_bOwnText) return cell->m_Text.toString();
    // The source answers for body rows only. A cell in a fixed row without a text of its own is
    // empty.
    return m_pCellSource && nRow >= m_nFixedRowCount ? m_pCellSource->CellText(nRow, nCol) : QString();
}

BOOL CGridCtrl::SetItemData(int nRow, int nCol, LPARAM lParam)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return FALSE;
    cell->m_lParam = lParam;
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_lParam : 0;
}

BOOL CGridCtrl::SetItemImage(int nRow, int nCol, int nImage)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return FALSE;
    cell->m_nImage = nImage;
    return TRUE;
}

int CGridCtrl::GetItemImage(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_nImage : -1;
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state)
{
    if (!IsValidCell(nRow, nCol)) return FALSE;
    // If the column's cell already gives the state asked for, nothing is written. Clearing the
    // selection over a long table thus doesn't create a stored cell for each position.
    if (!IsStored(nRow, nCol) && CellAt(nRow, nCol)->m_nState == state) return TRUE;
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return FALSE;
    // m_SelectedCells mirrors the GVIS_SELECTED bit, so the old bit is compared with the new one
    // before the state is overwritten. Changes of other bits leave the record alone.
    const bool was = cell->m_nState & GVIS_SELECTED, now = state & GVIS_SELECTED;
    if (was && !now) m_SelectedCells.remove(SelectionKey(nRow, nCol));
    else if (!was && now) m_SelectedCells.insert(SelectionKey(nRow, nCol), CCellID(nRow, nCol));
    cell->m_nState = state;
    return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_nState : 0;
}

BOOL CGridCtrl::SetItemFormat(int nRow, int nCol, UINT nFormat)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return FALSE;
    cell->m_nFormat = nFormat;
    return TRUE;
}

UINT CGridCtrl::GetItemFormat(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_nFormat : 0;
}

BOOL CGridCtrl::SetItemBkColor(int nRow, int nCol, COLORREF cr)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return FALSE;
    cell->m_crBkClr = cr;
    return TRUE;
}

COLORREF CGridCtrl::GetItemBkColor(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    return cell ? cell->m_crBkClr : 0;
}

BOOL CGridCtrl::SetItemFgColor(int nRow, int nCol, COLORREF cr)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return FALSE;
    cell->m_crFgClr = cr;
    return TRUE;
}

COLORREF CGridCtrl::GetItemFgColor(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return 0;
    // A colour set on the cell wins. CLR_DEFAULT goes on to the source in body rows, and is
    // returned as it is in fixed rows or when there is no source.
    if (cell->m_crFgClr != CLR_DEFAULT || !m_pCellSource || nRow < m_nFixedRowCount) return cell->m_crFgClr;
    return m_pCellSource->CellTextColor(nRow, nCol);
}

BOOL CGridCtrl::SetItemFont(int nRow, int nCol, const QFont* font)
{
    CGridCell* cell = GetCell(nRow, nCol);
    if (!cell || !font) return FALSE;
    cell->m_nFont = FontIndex(*font);
    return TRUE;
}

const QFont* CGridCtrl::GetItemFont(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    // A position outside the grid gives the grid's own font, so the result is not null.
    return &FontAt(cell ? cell->m_nFont : 0);
}

void CGridCtrl::SetModified(BOOL bModified, int nRow, int nCol)
{
    // A cell is addressed only if row and column are both above 0; any other position means the
    // grid as a whole. Marking a cell marks the grid too, but clearing one cell leaves the grid's
    // mark, since other cells may still be changed.
    if (nRow > 0 && nCol > 0) {
        if (CGridCell* cell = GetCell(nRow, nCol)) {
            if (bModified) {
                cell->m_nState |= GVIS_MODIFIED;
                m_bModified = TRUE;
            } else {
                cell->m_nState &= ~GVIS_MODIFIED;
            }
        }
    } else {
        m_bModified = bModified;
    }
    // While the grid's mark is off no cell may carry one, so the bits are removed from the stored
    // cells and from the column cells that stand for the others.
    if (!m_bModified) {
        for (GridRow& row : m_Rows)
            for (CGridCell& cell : row) cell.m_nState &= ~GVIS_MODIFIED;
        for (CGridCell& cell : m_ColumnCells) cell.m_nState &= ~GVIS_MODIFIED;
    }
}

BOOL CGridCtrl::GetModified(int nRow, int nCol) const
{
    if (nRow <= 0 || nCol <= 0) return m_bModified;
    return (GetItemState(nRow, nCol) & GVIS_MODIFIED) ? TRUE : FALSE;
}

BOOL CGridCtrl::IsCellFixed(int nRow, int nCol) const
{
    return nRow < m_nFixedRowCount || nCol < m_nFixedColCount;
}

BOOL CGridCtrl::IsCellEditable(int nRow, int nCol) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    if (cell && cell->m_bLocked) return FALSE;
    if (!IsEditable()) return FALSE;
    return (GetItemState(nRow, nCol) & GVIS_READONLY) ? FALSE : TRUE;
}

BOOL CGridCtrl::IsCellSelected(int nRow, int nCol) const
{
    return (GetItemState(nRow, nCol) & GVIS_SELECTED) ? TRUE : FALSE;
}

// ---------------------------------------------------------------- sizes

void CGridCtrl::UpdateRowOffsets() const
{
    // Entry r is the top of row r and the last entry the total height: heights 20, 30 and 25 give
    // 0, 20, 50, 75. The size check catches a changed row count, but a changed height is noticed
    // only through InvalidateRowOffsets, so each write to m_RowHeights has to be followed by it.
    if (!m_bRowOffsetsDirty && int(m_RowOffsets.size()) == m_nRowCount + 1) return;
    m_RowOffsets.resize(size_t(m_nRowCount + 1));
    int sum = 0;
    m_RowOffsets[0] = 0;
    for (int r = 0; r < m_nRowCount; ++r) {
        sum += m_RowHeights[size_t(r)];
        m_RowOffsets[size_t(r + 1)] = sum;
    }
    m_bRowOffsetsDirty = false;
}

int CGridCtrl::RowTop(int nRow) const
{
    UpdateRowOffsets();
    // The row count itself is allowed and gives the total height, which GetTotalHeight relies on.
    nRow = std::clamp(nRow, 0, m_nRowCount);
    return m_RowOffsets[size_t(nRow)];
}

int CGridCtrl::RowFromY(int y) const
{
    UpdateRowOffsets();
    // First row whose bottom edge lies beyond y.
    auto it = std::upper_bound(m_RowOffsets.begin() + 1, m_RowOffsets.end(), y);
    // With offsets 0, 20, 50, 75, a y of 20 finds 50 at index 2 and so gives row 1. A y of 75 or
    // more lies below the last row and gives -1. Rows of height 0 are passed over, and a y above
    // the grid gives row 0.
    if (it == m_RowOffsets.end()) return -1;
    return int(it - m_RowOffsets.begin()) - 1;
}

int CGridCtrl::GetRowHeight(int nRow) const
{
    if (nRow < 0 || nRow >= m_nRowCount) return -1;
    return m_RowHeights[size_t(nRow)];
}

int CGridCtrl::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= m_nColCount) return -1;
    return m_ColWidths[size_t(nCol)];
}

BOOL CGridCtrl::SetRowHeight(int nRow, int height)
{
    if (nRow < 0 || nRow >= m_nRowCount || height < 0) return FALSE;
    m_RowHeights[size_t(nRow)] = height;
    InvalidateRowOffsets();
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int width)
{
    if (nCol < 0 || nCol >= m_nColCount || width < 0) return FALSE;
    m_ColWidths[size_t(nCol)] = width;
    // A hidden column goes straight back to its narrow width, so a width set on it has no lasting
    // effect.
    ReapplyHiddenColumns();
    return TRUE;
}

int CGridCtrl::GetTotalWidth() const
{
    int sum = 0;
    for (int w : m_ColWidths) sum += w;
    return sum;
}

int CGridCtrl::GetTotalHeight() const
{
    return RowTop(m_nRowCount);
}

int CGridCtrl::GetFixedRowHeight() const
{
    return RowTop(m_nFixedRowCount);
}

int CGridCtrl::GetFixedColumnWidth() const
{
    int sum = 0;
    for (int c = 0; c < m_nFixedColCount; ++c) sum += m_ColWidths[size_t(c)];
    return sum;
}

// The source's texts of a long body are measured on an even sample: their widths follow the
// column's format rather than each value, and formatting every row would cost the fill.
bool CGridCtrl::IsMeasuredRow(int nRow) const
{
    constexpr int kSample = 2000;
    const int body = m_nRowCount - m_nFixedRowCount;
    if (!m_pCellSource || nRow < m_nFixedRowCount || body <= kSample) return true;
    // Rounding the step up keeps the sample within its limit, apart from the last row, which is
    // measured as well. A body of 5000 rows gives a step of 3 and about 1667 measured rows.
    const int step = (body + kSample - 1) / kSample;
    return (nRow - m_nFixedRowCount) % step == 0 || nRow == m_nRowCount - 1;
}

// The column's source texts that can be widest, where the source can name them; the stored
// cells are measured apart. The caller makes sure texts of one shape are equally wide.
std::optional<QStringList> CGridCtrl::WidestSourceTexts(int nCol) const
{
    const CGridCell& column = m_ColumnCells[size_t(nCol)];
    // A column cell that has its own text, is covered or spans columns doesn't show the source's
    // plain texts in its rows, so the shortcut is declined and the rows are measured in the usual
    // way.
    if (!m_pCellSource || column.m_bOwnText || column.m_bCovered || column.m_nColSpan > 0) return std::nullopt;
    std::vector<int> rows;
    rows.reserve(size_t(std::max(0, m_nRowCount - m_nFixedRowCount)));
    for (int r = m_nFixedRowCount; r < m_nRowCount; ++r)
        if (!IsStored(r, nCol)) rows.push_back(r);
    return m_pCellSource->WidestTexts(nCol, rows);
}

// On screen the widest of the body's source texts in the column, where the source can name
// them and the column's digits are of one width (texts of one shape then measure alike).
std::optional<int> CGridCtrl::WidestSourceTextWidth(int nCol) const
{
    if (!m_pCellSource || m_nRowCount <= m_nFixedRowCount) return std::nullopt;
    const int font = m_ColumnCells[size_t(nCol)].m_nFont;
    // Whether a body cell is bold depends on its column alone, so the first body row can answer
    // for all of them.
    const bool bold = IsCellFixed(m_nFixedRowCount, nCol);
    const QFontMetrics& fm = Metrics(font, bold);
    // The source picks candidates by shape, which works only if digits are equally wide. In a font
    // where 1 is narrower than 8, "1111" and "8888" would differ, so the result is left to real
    // measuring.
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) != fm.horizontalAdvance(QLatin1Char('0'))) return std::nullopt;
    const std::optional<QStringList> widest = WidestSourceTexts(nCol);
    if (!widest) return std::nullopt;
    int width = 0;
    for (const QString& text : *widest) width = std::max(width, TextWidth(font, bold, text));
    return width;
}

BOOL CGridCtrl::AutoSizeColumn(int nCol)
{
    if (nCol < 0 || nCol >= m_nColCount || !m_bCreated) return FALSE;
    const std::optional<int> sourced = WidestSourceTextWidth(nCol);
    int width = sourced.value_or(0);
    for (int r = 0; r < m_nRowCount; ++r) {
        // When the source has named its widest texts, only the fixed rows and the stored cells are
        // left to measure. Otherwise the sampled rows are measured too. Stored cells are measured
        // in both cases, as their texts may be of any length.
        const bool measured = sourced ? r < m_nFixedRowCount : IsMeasuredRow(r);
        if (IsStored(r, nCol) || measured) width = std::max(width, GetCellExtent(r, nCol).cx);
    }
    m_ColWidths[size_t(nCol)] = width;
    ReapplyHiddenColumns();
    ResetScrollBars();
    return TRUE;
}

BOOL CGridCtrl::AutoSizeRow(int nRow)
{
    if (nRow < 0 || nRow >= m_nRowCount || !m_bCreated) return FALSE;
    int height = 0;
    for (int c = 0; c < m_nColCount; ++c) height = std::max(height, GetCellExtent(nRow, c).cy);
    m_RowHeights[size_t(nRow)] = height;
    InvalidateRowOffsets();
    ResetScrollBars();
    return TRUE;
}

int CGridCtrl::AutoSizeColumns()
{
    for (int c = 0; c < m_nColCount; ++c) AutoSizeColumn(c);
    return m_nColCount;
}

int CGridCtrl::AutoSizeRows()
{
    for (int r = 0; r < m_nRowCount; ++r) AutoSizeRow(r);
    return m_nRowCount;
}

void CGridCtrl::AutoSize()
{
    if (!m_bCreated) return;
    std::vector<std::optional<int>> sourced(static_cast<size_t>(m_nColCount));
    // The body widths the source can name are gathered once per column and used as starting
    // widths. The loop below then widens them from fixed rows, stored cells and sampled rows.
    // Starting from these values and from height 0 lets columns and rows shrink as well as grow.
    for (int c = 0; c < m_nColCount; ++c) sourced[size_t(c)] = WidestSourceTextWidth(c);
    for (int c = 0; c < m_nColCount; ++c) m_ColWidths[size_t(c)] = sourced[size_t(c)].value_or(0);
    std::fill(m_RowHeights.begin(), m_RowHeights.end(), 0);
    for (int r = 0; r < m_nRowCount; ++r) {
        int& height = m_RowHeights[size_t(r)];
        const bool measured = IsMeasuredRow(r);
        for (int c = 0; c < m_nColCount; ++c) {
            const bool widthKnown = sourced[size_t(c)] && r >= m_nFixedRowCount;
            if ((!measured || widthKnown) && !IsStored(r, c)) {
                // Only the height: the column's font and the row's fixedness give it.
                height = std::max(height, TextHeight(m_ColumnCells[size_t(c)].m_nFont, IsCellFixed(r, c)) + 2 * m_nCellMargin);
                continue;
            }
            const CSize size = GetCellExtent(r, c);
            if (size.cx > m_ColWidths[size_t(c)]) m_ColWidths[size_t(c)] = size.cx;
            if (size.cy > height) height = size.cy;
        }
    }
    // The heights were written straight into the vector, so the cached offsets are stale until
    // this call.
    InvalidateRowOffsets();
    ReapplyHiddenColumns();
    if (m_bRedrawAllowed) {
        ResetScrollBars();
        Invalidate();
    }
}

void CGridCtrl::FitColumnsToWidth()
{
    if (m_nColCount <= 0) return;
    // The difference may be negative, in which case the columns shrink. Division truncates toward
    // zero, and the remainder goes one pixel each to the first columns. With 10 pixels over 3
    // columns each gets 3 and the first one more; with -10 each loses 3 and the first one more.
    const int d = GetClientRect().Width() - GetTotalWidth();
    const int n = m_nColCount;
    for (int c = 0; c < n; ++c) m_ColWidths[size_t(c)] += d / n;
    const int extra = d > 0 ? d % n : (-d) % n;
    for (int c = 0; c < extra; ++c) m_ColWidths[size_t(c)] += d > 0 ? 1 : -1;
    // A narrow column can be asked to lose more than it has. Stopping at 0 keeps the widths valid,
    // though the total may then stay wider than the window.
    for (int& w : m_ColWidths) w = std::max(0, w);
    ReapplyHiddenColumns();
    if (m_bRedrawAllowed) Invalidate();
}

void CGridCtrl::FitRowsToHeight()
{
    if (m_nRowCount <= 0) return;
    const int d = GetClientRect().Height() - GetTotalHeight();
    const int n = m_nRowCount;
    // Shares out the height in the same way as FitColumnsToWidth does the width, with the
    // remainder going to the first rows.
    for (int r = 0; r < n; ++r) m_RowHeights[size_t(r)] += d / n;
    const int extra = d > 0 ? d % n : (-d) % n;
    for (int r = 0; r < extra; ++r) m_RowHeights[size_t(r)] += d > 0 ? 1 : -1;
    for (int& h : m_RowHeights) h = std::max(0, h);
    InvalidateRowOffsets();
    if (m_bRedrawAllowed) Invalidate();
}

void CGridCtrl::FitToWindow()
{
    FitColumnsToWidth();
    FitRowsToHeight();
    FitColumnsToWidth();
}

// ---------------------------------------------------------------- sorting

void CGridCtrl::TakeSourceTexts(int nRow)
{
    // The source answers by place: a row that moves carries its texts and colours itself.
    if (!m_pCellSource || nRow < m_nFixedRowCount) return;
    for (int c = 0; c < m_nColCount; ++c) {
        // A cell with its own text already moves with its row. For the others, text and colour are
        // both read before either is written, since writing changes where the getters look.
        if (CellAt(nRow, c)->m_bOwnText) continue;
        const QString text = GetItemText(nRow, c);
        const COLORREF colour = GetItemFgColor(nRow, c);
        SetItemText(nRow, c, text);
        SetItemFgColor(nRow, c, colour);
    }
}

void CGridCtrl::SwapRows(int a, int b)
{
    CancelCellEdit();
    // The source is asked by row number, so its texts have to be taken over before the rows change
    // places. Afterwards they belong to the cells and no longer follow the source.
    TakeSourceTexts(a);
    TakeSourceTexts(b);
    std::swap(m_Rows[size_t(a)], m_Rows[size_t(b)]);
    std::swap(m_RowHeights[size_t(a)], m_RowHeights[size_t(b)]);
    InvalidateRowOffsets();
}

BOOL CGridCtrl::SortByColumnText(int nCol, BOOL bAscending)
{
    // Selection and focus are tied to positions rather than to contents, so they would mark the
    // wrong rows once the rows move.
    ClearSelection();
    SetFocusCell(-1, -1);
    // The fixed rows are left out of the sort. Texts compare character by character, so "10" comes
    // before "9".
    return SortTextRange(nCol, bAscending, m_nFixedRowCount, m_nRowCount - 1);
}

BOOL CGridCtrl::SortTextRange(int nCol, BOOL bAscending, int low, int high)
{
    if (nCol >= m_nColCount || high <= low) return FALSE;
    // The pivot is held as a copy of the text, because its row may move during the pass. Texts b,
    // c, a with pivot c: the scan stops at c and a, swaps them to b, a, c, and then sorts the
    // first two rows into a, b.
    const QString pivot = GetItemText((low + high) / 2, nCol);
    int lo = low, hi = high;
    while (lo <= hi) {
        if (bAscending) {
            while (lo < high && GetItemText(lo, nCol) < pivot) ++lo;
            while (hi > low && GetItemText(hi, nCol) > pivot) --hi;
        } else {
            while (lo < high && GetItemText(lo, nCol) > pivot) ++lo;
            while (hi > low && GetItemText(hi, nCol) < pivot) --hi;
        }
        if (lo <= hi) {
            // Rows with equal texts are not swapped, which saves taking over their source texts
            // for nothing. The sort still doesn't promise to keep the original order of equal
            // rows.
            if (GetItemText(lo, nCol) != GetItemText(hi, nCol)) SwapRows(lo, hi);
            ++lo;
            --hi;
        }
    }
    // After the pass the two indexes have crossed: rows from low to hi don't sort after the pivot,
    // and rows from lo to high don't sort before it, so the two parts can be sorted apart.
    if (low < hi) SortTextRange(nCol, bAscending, low, hi);
    if (lo < high) SortTextRange(nCol, bAscending, lo, high);
    return TRUE;
}

BOOL CGridCtrl::SortByItemData(CompareFunc compare, int nCol, BOOL bAscending, LPARAM data)
{
    ClearSelection();
    SetFocusCell(-1, -1);
    // Sorts on the cells' item data in place of their text. The caller's function decides the
    // order by the sign of its result and receives data unchanged with every call.
    return SortDataRange(compare, nCol, bAscending, data, m_nFixedRowCount, m_nRowCount - 1);
}

BOOL CGridCtrl::SortDataRange(CompareFunc compare, int nCol, BOOL bAscending, LPARAM data, int low, int high)
{
    if (!compare || nCol >= m_nColCount || high <= low) return FALSE;
    const LPARAM pivot = GetItemData((low + high) / 2, nCol);
    int lo = low, hi = high;
    while (lo <= hi) {
        if (bAscending) {
            while (lo < high && compare(GetItemData(lo, nCol), pivot, data) < 0) ++lo;
            while (hi > low && compare(GetItemData(hi, nCol), pivot, data) > 0) --hi;
        } else {
            while (lo < high && compare(GetItemData(lo, nCol), pivot, data) > 0) ++lo;
            while (hi > low && compare(GetItemData(hi, nCol), pivot, data) < 0) --hi;
        }
        if (lo <= hi) {
            // Rows the function calls equal stay where they are, as in SortTextRange.
            if (compare(GetItemData(lo, nCol), GetItemData(hi, nCol), data) != 0) SwapRows(lo, hi);
            ++lo;
            --hi;
        }
    }
    if (low < hi) SortDataRange(compare, nCol, bAscending, data, low, hi);
    if (lo < high) SortDataRange(compare, nCol, bAscending, data, lo, high);
    return TRUE;
}

// ---------------------------------------------------------------- merges, locks, hidden columns

BOOL CGridCtrl::GetMergeOrigin(int nRow, int nCol, CCellID* pOrigin) const
{
    const CGridCell* cell = GetCell(nRow, nCol);
    if (!cell || !cell->m_bCovered) return FALSE;
    // A hidden column's cells are covered too, but lie in no block.
    const int orow = cell->m_nMergeRow, ocol = cell->m_nMergeCol;
    const CGridCell* o = GetCell(orow, ocol);
    // A hidden column's cell usually carries the merge position 0, 0, which is no proof of a
    // block. The cell found there must be another one and have a span. The range check then
    // requires the block to reach this cell: if cell 0, 0 spans one more column, a hidden cell in
    // column 3 is still outside it.
    if (!o || o == cell || !o->HasSpan()) return FALSE;
    if (nRow < orow || nRow > orow + o->m_nRowSpan || nCol < ocol || nCol > ocol + o->m_nColSpan)
        return FALSE;
    if (pOrigin) *pOrigin = CCellID(orow, ocol);
    return TRUE;
}

void CGridCtrl::GetMergeBlock(int nRow, int nCol, CCellID& origin, CCellID& last) const
{
    origin = CCellID(nRow, nCol);
    last = origin;
    const CGridCell* cell = GetCell(nRow, nCol);
    if (!cell) return;
    // Spans count the extra rows and columns, so the last cell is inclusive: an origin at row 2,
    // column 1 with spans 1 and 2 ends at row 3, column 3. A cell in no block, a hidden one
    // included, is its own first and last cell.
    if (GetMergeOrigin(nRow, nCol, &origin)) {
        const CGridCell* o = GetCell(origin.row, origin.col);
        last = CCellID(origin.row + o->m_nRowSpan, origin.col + o->m_nColSpan);
    } else if (!cell->m_bCovered) {
        last = CCellID(nRow + cell->m_nRowSpan, nCol + cell->m_nColSpan);
    }
}

BOOL CGridCtrl::MergeCells(int nRow, int nCol, int nExtraRows, int nExtraCols, BOOL bLocked)
{
    if (nExtraRows < 0 || nExtraCols < 0) return FALSE;
    if (!IsValidCell(nRow, nCol) || !IsValidCell(nRow + nExtraRows, nCol + nExtraCols)) return FALSE;
    // Testing the origin is enough: fixed cells lie above and to the left, so no cell below or
    // right of an unfixed one can be fixed.
    if (IsCellFixed(nRow, nCol)) return FALSE;
    // The whole block is checked before anything is written, so a refused merge leaves the grid
    // unchanged. Blocks may not overlap: neither a covered cell of a live block nor the origin of
    // one is accepted.
    for (int i = 0; i <= nExtraRows; ++i)
        for (int j = 0; j <= nExtraCols; ++j) {
            const CGridCell* c = CellAt(nRow + i, nCol + j);
            if (GetMergeOrigin(nRow + i, nCol + j, nullptr) || c->HasSpan()) return FALSE;
        }
    const unsigned locked = bLocked ? 1 : 0;
    // Everything about the origin is written before the loop. The loop may store further cells in
    // the same row, which can move the cell this pointer refers to.
    CGridCell* origin = GetCell(nRow, nCol);
    if (nExtraRows > 0) { origin->m_nRowSpan = nExtraRows; origin->m_bNoBottomLine = 1; }
    if (nExtraCols > 0) { origin->m_nColSpan = nExtraCols; origin->m_bNoRightLine = 1; }
    origin->m_bLocked = locked;
    for (int i = 0; i <= nExtraRows; ++i)
        for (int j = 0; j <= nExtraCols; ++j) {
            if (i == 0 && j == 0) continue;
            CGridCell* c = GetCell(nRow + i, nCol + j);
            c->m_bCovered = 1;
            c->m_nMergeRow = nRow;
            c->m_nMergeCol = nCol;
            c->m_bLocked = locked;
            // Lines are dropped only between cells of the block, so its outer edge stays drawn. In
            // a block of two by two, the upper right cell loses its bottom line, the lower left
            // its right line, and the lower right keeps both.
            if (j < nExtraCols) c->m_bNoRightLine = 1;
            if (i < nExtraRows) c->m_bNoBottomLine = 1;
        }
    return TRUE;
}

BOOL CGridCtrl::MergeFixedCells(int nRow, int nCol, int nExtraRows, int nExtraCols)
{
    if (nExtraRows < 0 || nExtraCols < 0) return FALSE;
    if (!IsValidCell(nRow, nCol)) return FALSE;
    const int lastRow = nRow + nExtraRows, lastCol = nCol + nExtraCols;
    // If the last cell is fixed, its row or its column lies within the fixed part, and so do the
    // smaller ones of every other cell. One test thus covers the block. Unlike MergeCells, this
    // sets no lock or line bits.
    if (!IsValidCell(lastRow, lastCol) || !IsCellFixed(lastRow, lastCol)) return FALSE;
    for (int i = 0; i <= nExtraRows; ++i)
        for (int j = 0; j <= nExtraCols; ++j) {
            const CGridCell* c = CellAt(nRow + i, nCol + j);
            if (GetMergeOrigin(nRow + i, nCol + j, nullptr) || c->HasSpan()) return FALSE;
        }
    CGridCell* origin = GetCell(nRow, nCol);
    if (nExtraRows > 0) origin->m_nRowSpan = nExtraRows;
    if (nExtraCols > 0) origin->m_nColSpan = nExtraCols;
    for (int i = 0; i <= nExtraRows; ++i)
        for (int j = 0; j <= nExtraCols; ++j) {
            if (i == 0 && j == 0) continue;
            CGridCell* c = GetCell(nRow + i, nCol + j);
            c->m_bCovered = 1;
            c->m_nMergeRow = nRow;
            c->m_nMergeCol = nCol;
        }
    return TRUE;
}

void CGridCtrl::UnmergeCells(int nRow, int nCol)
{
    const CGridCell* found = CellAt(nRow, nCol);
    // Only the origin of a block has a span, so a call for a covered cell does nothing.
    if (!found || !found->HasSpan()) return;
    CGridCell* origin = GetCell(nRow, nCol);
    // The spans are copied because the loop needs them to find the block's cells, and they are
    // cleared at the end.
    const int rows = origin->m_nRowSpan, cols = origin->m_nColSpan;
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j) {
            if (i == 0 && j == 0) continue;
            CGridCell* c = GetCell(nRow + i, nCol + j);
            // Part of the block may be gone if the table has shrunk since the merge.
            if (!c) continue;
            c->m_bCovered = 0;
            c->m_nMergeRow = 0;
            c->m_nMergeCol = 0;
            // The lock goes whatever set it, so a cell that LockColumns locked is unlocked here
            // too.
            c->m_bLocked = 0;
            if (j < cols) c->m_bNoRightLine = 0;
            if (i < rows) c->m_bNoBottomLine = 0;
        }
    origin->m_bLocked = 0;
    origin->m_bNoRightLine = 0;
    origin->m_bNoBottomLine = 0;
    origin->m_nColSpan = 0;
    origin->m_nRowSpan = 0;
}

void CGridCtrl::LockColumns(int nFirstCol, int nLastCol)
{
    // The range is cut to the existing columns. As the column's cell is locked as well, rows added
    // later are locked from the start.
    for (int c = std::max(0, nFirstCol); c <= nLastCol && c < m_nColCount; ++c)
        ForColumnCells(c, [](int, CGridCell& cell) { cell.m_bLocked = 1; });
}

void CGridCtrl::UnlockColumns(int nFirstCol, int nLastCol, int nRowCount)
{
    // Unlocks the first nRowCount rows. With 10 rows and a count of 4, rows 4 to 9 first get cells
    // that carry the lock; then rows 0 to 3 and the column's cell, passed as row -1, are unlocked.
    // Without those stored cells the lower rows would lose their lock along with the column.
    const int rows = std::clamp(nRowCount, 0, m_nRowCount);
    for (int c = std::max(0, nFirstCol); c <= nLastCol && c < m_nColCount; ++c) {
        // The rows past the unlocked ones keep the column's lock in cells of their own.
        if (m_ColumnCells[size_t(c)].m_bLocked)
            for (int r = rows; r < m_nRowCount; ++r) GetCell(r, c);
        ForColumnCells(c, [rows](int r, CGridCell& cell) {
            if (r < rows) cell.m_bLocked = 0;
        });
    }
}

void CGridCtrl::SetHiddenColumns(const GridColumnSwitches& style, int nLoadColumnMode, int nGaugeCount,
                                 BOOL bTwoGroups)
{
    struct Layout { int control, interval, load, average; };
    // Leading columns per load-column mode; the averages follow the gauges.
    static constexpr Layout kLayouts[4] = {{0, 1, 2, 3}, {0, 2, 3, 4}, {0, 1, 3, 4}, {0, 2, 4, 5}};
    // A mode outside 0 to 3 is treated as mode 0. With mode 1 and 4 gauges, first is 4 + 4 = 8, so
    // this reading, cumulative and this level are at columns 8, 9 and 10, and the second group, if
    // there is one, is at 11 to 13.
    const Layout& lay = kLayouts[(nLoadColumnMode >= 0 && nLoadColumnMode <= 3) ? nLoadColumnMode : 0];
    const int g = nGaugeCount;
    const int first = g + lay.average;

    m_nFirstAverageCol = 0;
    m_HiddenCols.clear();
    const struct { int on; int col; } leading[] = {
        {style.m_bColControlLoad, lay.control}, {style.m_bColInterval, lay.interval},
        {style.m_bColLoad, lay.load}, {style.m_bColThisReading, first},
        {style.m_bColCumulative, first + 1}, {style.m_bColThisLevel, first + 2}};
    // The columns are listed from left to right, and the second group is added after them.
    // ReapplyHiddenColumns relies on this ascending order.
    for (const auto& s : leading)
        if (!s.on) m_HiddenCols.push_back(s.col);
    if (bTwoGroups) {
        const int averages[3] = {style.m_bColThisReading, style.m_bColCumulative, style.m_bColThisLevel};
        for (int k = 0; k < 3; ++k)
            if (!averages[k]) m_HiddenCols.push_back(first + 3 + k);
    }
    m_nFirstAverageCol = first;

    // Uncover what an earlier call hid; the merged heading over the averages keeps its state.
    KeepHeadingOverAverages();
    for (int c = 0; c < m_nColCount; ++c)
        ForColumnCells(c, [&](int r, CGridCell& cell) {
            if (r == 0 && c >= m_nFirstAverageCol) return;
            // Cells of a live merge stay covered, so the view's merges survive.
            if (r >= 0 && GetMergeOrigin(r, c, nullptr)) return;
            // This uncovers the cells but does not restore widths. A column that was hidden before
            // keeps its width of 1 until it is sized again.
            cell.m_bCovered = 0;
        });
    ReapplyHiddenColumns();
}

// Has to run after every change of widths, because the sizing methods write to hidden columns like
// to any other. A hidden column stays in the table at width 1 with its cells covered. While any
// column is hidden, m_bColumnResize is off.
void CGridCtrl::ReapplyHiddenColumns()
{
    m_bColumnResize = m_HiddenCols.empty() ? TRUE : FALSE;
    KeepHeadingOverAverages();
    for (int col : m_HiddenCols) {
        // The list ascends, so once one column lies past the table the rest do too.
        if (col < 0 || col >= m_nColCount) break;
        m_ColWidths[size_t(col)] = 1;
        ForColumnCells(col, [&](int r, CGridCell& cell) {
            // Row 0 over the averages is left alone, because a heading there may be merged across
            // hidden and visible columns.
            if (r != 0 || col < m_nFirstAverageCol) cell.m_bCovered = 1;
        });
    }
}

// Called for its side effect: asking for the last cell of row 0 stores the whole row, so the
// heading cells hold copies of their own and no longer change when the column cells do.
void CGridCtrl::KeepHeadingOverAverages()
{
    // Row 0 from the averages on keeps its own state while the columns' cells change.
    if (m_nRowCount > 0 && m_nColCount > 0 && m_nFirstAverageCol < m_nColCount)
        GetCell(0, m_nColCount - 1);
}

BOOL CGridCtrl::IsColumnHidden(int nCol) const
{
    return std::find(m_HiddenCols.begin(), m_HiddenCols.end(), nCol) != m_HiddenCols.end();
}

CCellID CGridCtrl::FindNextCell(const CCellID& from, UINT nFlags) const
{
    // Only the state bits are kept, without the direction flags. A cell matches if it has any one
    // of them; with no state bit given nothing matches and the result is -1, -1.
    const UINT wanted = nFlags & (GVIS_FOCUSED | GVIS_SELECTED | GVIS_DROPHILITED | GVIS_READONLY | GVIS_MODIFIED);
    auto matches = [&](int row, int col) { return (GetItemState(row, col) & wanted) != 0; };
    if (nFlags & (GVNI_TOLEFT | GVNI_TORIGHT | GVNI_BELOW)) {
        // Row by row from the position after the start to the end of the grid.
        int row = from.row, col = from.col + 1;
        // A start at row 0 or before it, such as -1, -1, begins at the first cell of the body.
        if (row <= 0) {
            row = m_nFixedRowCount;
            col = m_nFixedColCount;
        }
        // The first row goes on just after the start cell, and each later row begins at the first
        // unfixed column. A start at row 3, column 4 looks at column 5 onward and then at row 4.
        for (; row < m_nRowCount; ++row, col = m_nFixedColCount)
            for (col = std::max(col, 0); col < m_nColCount; ++col)
                if (matches(row, col)) return CCellID(row, col);
    } else if (nFlags & GVNI_ABOVE) {
        // Upward the search stays in the start cell's column and stops before the fixed rows.
        if (from.col >= 0 && from.col < m_nColCount)
            for (int row = std::min(from.row, m_nRowCount) - 1; row >= m_nFixedRowCount; --row)
                if (matches(row, from.col)) return CCellID(row, from.col);
    }
    return CCellID(-1, -1);
}
