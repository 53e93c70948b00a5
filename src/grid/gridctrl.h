#pragma once
// The program's table control: a scrolled window that keeps its own cells (fixed heading rows
// and columns, merged, locked and hidden cells), paints them, selects, edits in place,
// exchanges text with the clipboard and prints itself page by page.

#include "grid/cellid.h"
#include "grid/gridcell.h"
#include "grid/griditem.h"
#include "grid/gridpagesetup.h"
#include "grid/gridtypes.h"
#include "grid/inplaceedit.h"
#include "platform/wintypes.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class CTitleTip;
class QMimeData;
class QPainter;

// Gives the texts and text colours of body cells that keep none of their own: the grid asks when
// it paints, prints, copies, measures or edits, so a long table holds no text per cell.
class IGridCellSource {
public:
    virtual ~IGridCellSource() = default;
    virtual QString CellText(int nRow, int nCol) const = 0;
    virtual COLORREF CellTextColor(int nRow, int nCol) const = 0;

    // Characters besides digits that texts may hold and still print as wide as any text of
    // their shape (their digits read as 0s), in a font whose digits CGridCtrl finds alike.
    static constexpr char kShapePunctuation[] = ".-: /";

    // The few texts of the column's given rows (ascending) that can print widest, provided texts
    // of one shape print equally wide; a text with other characters than digits and
    // kShapePunctuation must be among them. A print fit measures these in place of every row's;
    // no answer where the source cannot say.
    virtual std::optional<QStringList> WidestTexts(int /*nCol*/, const std::vector<int>& /*rows*/) const
    {
        return std::nullopt;
    }
};

// The detail table's column switches of the print style (the six that can hide a column).
struct GridColumnSwitches {
    int m_bColControlLoad = 1;
    int m_bColInterval = 1;
    int m_bColLoad = 1;
    int m_bColThisReading = 1;
    int m_bColCumulative = 1;
    int m_bColThisLevel = 1;
};

class CGridCtrl : public QAbstractScrollArea {
    Q_OBJECT

public:
    using GridRow = std::vector<CGridCell>;
    // Touch-mode editor: shows the entry dialog for (row, col) beside screenRect; returns
    // true with the new text on OK.
    using TouchEditor = std::function<bool(CGridCtrl& grid, const CRect& screenRect, int row,
                                           int col, QString& text)>;

    explicit CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0,
                       QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Window
    BOOL Create(const CRect& rect, QWidget* parent, UINT nID, DWORD dwStyle = 0);
    bool IsWindow() const { return m_bCreated; }
    UINT GetDlgCtrlID() const { return m_nID; }
    CRect GetClientRect() const;
    void Invalidate();
    void AllowRedraw(BOOL bAllow, BOOL bResetScrollBars = FALSE);
    void SetFont(const QFont& font);  // the grid font: every cell and the default sizes
    QFont GetFont() const { return m_GridLogFont; }

    // Shape
    int GetRowCount() const { return m_nRowCount; }
    int GetColumnCount() const { return m_nColCount; }
    int GetFixedRowCount() const { return m_nFixedRowCount; }
    int GetFixedColumnCount() const { return m_nFixedColCount; }
    BOOL SetRowCount(int nRows);
    BOOL SetColumnCount(int nCols);
    BOOL SetFixedRowCount(int nFixedRows);
    BOOL SetFixedColumnCount(int nFixedCols);
    int InsertRow(const QString& strHeading, int nRow = -1);
    int InsertColumn(const QString& strHeading, UINT nFormat = 0x25, int nColumn = -1);
    BOOL DeleteRow(int nRow);
    BOOL DeleteColumn(int nColumn);
    void RemoveAllCells();
    BOOL RemoveNonFixedRows();

    // Cells. A row stores only the cells that carry state of their own; the others are their
    // column's cell (format, locks, hidden columns) with the source's text. The non-const
    // GetCell gives the cell a place of its own, as anything may be written through it.
    CGridCell* GetCell(int nRow, int nCol);
    const CGridCell* GetCell(int nRow, int nCol) const;
    void SetCellSource(const IGridCellSource* source);
    const IGridCellSource* GetCellSource() const { return m_pCellSource; }
    // Body cells give up their own texts, text colours and formats: the source shows again.
    void ReturnBodyCellsToSource();
    // The format of a column's cells that have no format of their own.
    void SetColumnCellFormat(int nCol, UINT nFormat);
    int GetStoredCellCount() const;
    BOOL SetCell(int nRow, int nCol, const CGridCell& cell);
    BOOL IsValidCell(int nRow, int nCol) const;
    BOOL IsValidCell(const CCellID& cell) const { return IsValidCell(cell.row, cell.col); }
    BOOL IsValidRange(const CCellRange& range) const;
    CCellRange GetWholeRange() const { return CCellRange(0, 0, m_nRowCount - 1, m_nColCount - 1); }

    // Colours and flags
    void SetTextColor(COLORREF c) { m_crCellText = c; }
    COLORREF GetTextColor() const { return m_crCellText; }
    void SetTextBkColor(COLORREF c) { m_crCellBack = c; }
    COLORREF GetTextBkColor() const { return m_crCellBack; }
    void SetBkColor(COLORREF c) { m_crOutside = c; }
    COLORREF GetBkColor() const { return m_crOutside; }
    void SetFixedTextColor(COLORREF c) { m_crHeadingText = c; }
    COLORREF GetFixedTextColor() const { return m_crHeadingText; }
    void SetFixedBkColor(COLORREF c) { m_crHeadingBack = c; }
    COLORREF GetFixedBkColor() const { return m_crHeadingBack; }
    void SetGridColor(COLORREF c) { m_crGridLine = c; }
    COLORREF GetGridColor() const { return m_crGridLine; }
    void SetGridLines(int nMode) { m_nGridLineMode = nMode; }
    int GetGridLines() const { return m_nGridLineMode; }
    void SetEditable(BOOL b = TRUE) { m_bEditable = b; }
    BOOL IsEditable() const { return m_bEditable; }
    void SetListMode(BOOL b = TRUE) { m_bListMode = b; }
    BOOL GetListMode() const { return m_bListMode; }
    void SetSingleRowSelection(BOOL b = TRUE) { m_bSingleRowSelect = b; }
    BOOL GetSingleRowSelection() const { return m_bSingleRowSelect; }
    void EnableDragAndDrop(BOOL b = TRUE) { m_bDragDrop = b; setAcceptDrops(b); }
    void SetSortOnClick(BOOL b = TRUE) { m_bSortOnClick = b; }
    void EnableSelection(BOOL b = TRUE) { ClearSelection(); m_bSelectionEnabled = b; }
    void EnableTitleTips(BOOL b = TRUE) { m_bTitleTips = b; }
    void SetRowResize(BOOL b = TRUE) { m_bRowResize = b; }
    void SetColumnResize(BOOL b = TRUE) { m_bColumnResize = b; }
    void SetHandleTabKey(BOOL b = TRUE) { m_bWantTab = b; }

    // Items
    BOOL SetItem(const GridItem_Struct* pItem);
    BOOL GetItem(GridItem_Struct* pItem) const;
    BOOL SetItemText(int nRow, int nCol, const QString& str);
    virtual QString GetItemText(int nRow, int nCol) const;
    BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
    LPARAM GetItemData(int nRow, int nCol) const;
    BOOL SetItemImage(int nRow, int nCol, int nImage);
    int GetItemImage(int nRow, int nCol) const;
    BOOL SetItemState(int nRow, int nCol, UINT state);
    UINT GetItemState(int nRow, int nCol) const;
    BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
    UINT GetItemFormat(int nRow, int nCol) const;
    BOOL SetItemBkColor(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    COLORREF GetItemBkColor(int nRow, int nCol) const;
    BOOL SetItemFgColor(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
    COLORREF GetItemFgColor(int nRow, int nCol) const;
    BOOL SetItemFont(int nRow, int nCol, const QFont* font);
    const QFont* GetItemFont(int nRow, int nCol) const;
    void SetModified(BOOL bModified = TRUE, int nRow = -1, int nCol = -1);
    BOOL GetModified(int nRow = -1, int nCol = -1) const;
    BOOL IsCellFixed(int nRow, int nCol) const;
    BOOL IsCellEditable(int nRow, int nCol) const;
    BOOL IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }
    BOOL IsCellVisible(int nRow, int nCol) const;
    BOOL IsCellVisible(const CCellID& cell) const { return IsCellVisible(cell.row, cell.col); }
    BOOL IsCellSelected(int nRow, int nCol) const;
    BOOL RedrawCell(int nRow, int nCol);
    BOOL RedrawCell(const CCellID& cell) { return RedrawCell(cell.row, cell.col); }
    BOOL RedrawRange(const CCellRange& range);

    // Sizes
    int GetRowHeight(int nRow) const;
    int GetColumnWidth(int nCol) const;
    BOOL SetRowHeight(int nRow, int height);
    BOOL SetColumnWidth(int nCol, int width);
    int GetTotalWidth() const;
    int GetTotalHeight() const;
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    CSize GetTextExtent(const QString& str, BOOL bBold = FALSE) const;
    virtual CSize GetCellExtent(int nRow, int nCol) const;
    BOOL AutoSizeColumn(int nCol);
    BOOL AutoSizeRow(int nRow);
    int AutoSizeColumns();
    int AutoSizeRows();
    void AutoSize();
    void FitColumnsToWidth();
    void FitRowsToHeight();
    void FitToWindow();

    // Sorting
    BOOL SortByColumnText(int nCol, BOOL bAscending = TRUE);
    using CompareFunc = int (*)(LPARAM, LPARAM, LPARAM);
    BOOL SortByItemData(CompareFunc compare, int nCol, BOOL bAscending, LPARAM data = 0);

    // Merged, locked and hidden cells, the row-header column
    BOOL MergeCells(int nRow, int nCol, int nExtraRows, int nExtraCols, BOOL bLocked);
    BOOL MergeFixedCells(int nRow, int nCol, int nExtraRows, int nExtraCols);
    void UnmergeCells(int nRow, int nCol);
    void LockColumns(int nFirstCol, int nLastCol);
    void UnlockColumns(int nFirstCol, int nLastCol, int nRowCount);
    void SetHiddenColumns(const GridColumnSwitches& style, int nLoadColumnMode, int nGaugeCount,
                          BOOL bTwoGroups);
    // Takes any style record with the six column switches (the print style).
    template <typename Style>
        requires requires(const Style& s) { s.m_bColCumulative; s.m_bColThisLevel; }
    void SetHiddenColumns(Style style, int nLoadColumnMode, int nGaugeCount, BOOL bTwoGroups)
    {
        GridColumnSwitches sw;
        sw.m_bColControlLoad = style.m_bColControlLoad;
        sw.m_bColInterval = style.m_bColInterval;
        sw.m_bColLoad = style.m_bColLoad;
        sw.m_bColThisReading = style.m_bColThisReading;
        sw.m_bColCumulative = style.m_bColCumulative;
        sw.m_bColThisLevel = style.m_bColThisLevel;
        SetHiddenColumns(sw, nLoadColumnMode, nGaugeCount, bTwoGroups);
    }
    const std::vector<int>& GetHiddenColumns() const { return m_HiddenCols; }
    BOOL IsColumnHidden(int nCol) const;
    int GetFirstAverageCol() const { return m_nFirstAverageCol; }
    void SetRowHeaderColumn(int nCol) { m_nRowHeaderCol = nCol; }
    int GetRowHeaderColumn() const { return m_nRowHeaderCol; }
    void ScrollToRow(int nRow);
    // The origin and last cell of the merged block that (row, col) belongs to; the cell itself
    // when it is in no block.
    void GetMergeBlock(int nRow, int nCol, CCellID& origin, CCellID& last) const;
    // Whether (row, col) is a covered cell of a merged block, and that block's origin.
    BOOL GetMergeOrigin(int nRow, int nCol, CCellID* pOrigin) const;

    // Geometry and scrolling
    CCellID GetTopLeftScrollCell() const;
    BOOL GetCellOrigin(int nRow, int nCol, CPoint* p) const;
    BOOL GetCellOrigin(const CCellID& cell, CPoint* p) const { return GetCellOrigin(cell.row, cell.col, p); }
    BOOL GetCellRect(int nRow, int nCol, CRect* pRect) const;  // inclusive right and bottom
    BOOL GetCellRect(const CCellID& cell, CRect* pRect) const { return GetCellRect(cell.row, cell.col, pRect); }
    BOOL GetRangeRect(const CCellRange& range, CRect* pRect) const;
    BOOL GetCellTextRect(int nRow, int nCol, CRect* pRect) const;
    CCellID CellFromPoint(CPoint point, BOOL bAllowFixedCellCheck = TRUE) const;
    CCellRange GetVisibleRange(CRect* pRect = nullptr) const;
    CCellRange GetFullyVisibleRange() const;
    BOOL IsOverRowDivider(CPoint point) const;
    BOOL IsOverColumnDivider(CPoint point) const;
    int GetScrollPosition(int nBar, BOOL bGetTrackPos = FALSE) const;
    void SetScrollPosition(int nBar, int nPos, BOOL bRedraw = TRUE);
    void ResetScrollBars();
    void ScrollCellIntoView(int nRow, int nCol);
    void ScrollCellIntoView(const CCellID& cell) { ScrollCellIntoView(cell.row, cell.col); }
    void OnVScroll(int nSBCode, int nPos = 0);
    void OnHScroll(int nSBCode, int nPos = 0);
    int GetVScrollLimit() const { return m_nVScrollLimit; }
    int GetHScrollLimit() const { return m_nHScrollLimit; }
    int RowTop(int nRow) const;  // sum of the heights of rows 0..nRow-1

    // Painting
    virtual void DrawGrid(QPainter* dc, const CRect& clip);
    virtual BOOL DrawFixedCell(QPainter* dc, int nRow, int nCol, CRect rect, BOOL bEraseBk = FALSE);
    virtual BOOL DrawCell(QPainter* dc, int nRow, int nCol, CRect rect, BOOL bEraseBk = FALSE);
    BOOL RepaintCell(int nRow, int nCol);
    BOOL RepaintRow(int nRow);
    BOOL RepaintColumn(int nCol);
    // Gives columns 0..2 room for their heading texts (text width + 15), before painting or printing.
    void WidenHeadingColumns();
    // The inverted grid lines of the visible cells, without the inner lines of merged blocks:
    // what the painting loop draws after the cells.
    void DrawMergedGridLines(QPainter* dc);

    // Focus and selection
    int NotifyOwner(int nRow, int nCol, int nCode);
    CCellID GetFocusCell() const { return m_idFocusCell; }
    CCellID SetFocusCell(const CCellID& cell);
    CCellID SetFocusCell(int nRow, int nCol) { return SetFocusCell(CCellID(nRow, nCol)); }
    void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE);
    void SetSelectedRange(const CCellRange& r, BOOL bForceRepaint = FALSE)
    {
        SetSelectedRange(r.GetMinRow(), r.GetMinCol(), r.GetMaxRow(), r.GetMaxCol(), bForceRepaint);
    }
    void ClearSelection();
    void SelectAllCells();
    void SelectColumns(CCellID currentCell);
    void SelectRows(CCellID currentCell);
    void SelectCells(CCellID currentCell);
    void ExtendSelection(CCellID currentCell);
    CCellRange GetSelectedCellRange() const;
    // The next cell after from whose state has one of the state bits in nFlags, searching row by
    // row (GVNI_BELOW, GVNI_TOLEFT, GVNI_TORIGHT) or up the column (GVNI_ABOVE); (-1, -1) if none.
    CCellID FindNextCell(const CCellID& from, UINT nFlags) const;
    int GetSelectedCount() const { return int(m_SelectedCells.size()); }

    // Keyboard
    void OnKeyDown(UINT nChar, Qt::KeyboardModifiers mods);
    void OnChar(UINT nChar, Qt::KeyboardModifiers mods);
    void OnTimer(int nIDEvent);

    // Clipboard and drag and drop
    virtual void ClearSelectedCells();
    virtual QMimeData* BuildClipboardData() const;
    QString BuildClipboardText() const;
    virtual BOOL PasteTextAt(int nRow, int nCol, const QMimeData* data);
    // Spreads tab-separated lines from (nRow, nCol); FALSE when the first cell is not editable
    // or a field was refused (the owner hears of it with cellsEdited).
    BOOL PasteText(int nRow, int nCol, const QString& text);
    // Whether every character of text could be typed into a cell.
    static bool IsTypeable(const QString& text);
    virtual void EditCut();
    virtual void EditCopy();
    virtual void EditPaste();
    virtual void EditSelectAll();
    BOOL CanCopy() const;
    BOOL CanCut() const;
    BOOL CanPaste() const;
    BOOL CanSelectAll() const { return m_bSelectionEnabled; }
    void BeginDrag();
    int DragEnter(const QMimeData* data, Qt::KeyboardModifiers keys, CPoint point);
    int DragOver(const QMimeData* data, Qt::KeyboardModifiers keys, CPoint point);
    void DragLeave();
    BOOL Drop(const QMimeData* data, int dropEffect, CPoint point);
    // The picture of the focus cell for a drag, masked by the cell back colour; the hot spot is
    // set to the picture's size. Empty when the focus cell has no rectangle.
    virtual QPixmap CreateDragImage(CPoint* pHotspot);

    // Text files of the table: one line a row, fields separated by commas (Load also takes tabs).
    BOOL Save(const QString& path) const;
    BOOL Load(const QString& path);

    // In-place editing
    virtual void StartCellEdit(int nRow, int nCol, UINT nFirstKey);
    virtual void CreateCellEditor(const CRect& rect, UINT dwStyle, UINT nID, int nRow, int nCol,
                                  const QString& text, UINT nFirstKey);
    virtual void EndCellEdit(int nRow, int nCol, const QString& str);
    // The end of an in-place edit: stores the text, tells the parent once, moves on by endKey.
    // The drop-down list editor tells only the owner (bTellParent false).
    void OnEndInPlaceEdit(int nRow, int nCol, const QString& text, UINT nEndKey, bool bCancelled,
                          bool bTellParent = true);
    // Ends the open in-place edit as Enter does (before a close).
    void CommitCellEdit();
    // Ends the open edit without storing it. Every change of the rows, the columns or the
    // edited cell's text does this first: the row may now show another reading.
    void CancelCellEdit();
    // The grid's character filter: whether ch may reach an editor whose text is current.
    static bool PassesCharFilter(QChar ch, const QString& current, bool hasSelection);
    void SetSoftKeyboardSource(std::function<bool()> source) { m_softKeyboard = std::move(source); }
    void SetTouchEditor(TouchEditor editor) { m_touchEditor = std::move(editor); }
    CInPlaceEdit* GetInPlaceEdit() const { return m_pEditor; }

    // Mouse
    virtual void OnHeaderRowClick(CCellID cell);
    virtual void OnHeaderColumnClick(CCellID cell);

    // Printing
    void SetPageSetup(const GridPageSetup_Struct& setup);
    const GridPageSetup_Struct& GetPageSetup() const { return m_PageSetup; }
    void SetPrintContext(const GridPrintContext& context) { m_PrintContext = context; }
    void SetFirstPage(int nPage) { m_nFirstPage = nPage; }
    // Logical units kept free on the table's first page (a report header block stands there).
    void SetFirstPageReserve(int reserve) { m_PageSetup.nFirstPageReserve = reserve; }
    // The window origin of the page being printed; what the table draws next moves with it.
    CPoint GetPrintOrigin() const { return m_ptPrintOrigin; }
    void OffsetPrintOrigin(QPainter* dc, int dx, int dy) { SetPrintOrigin(dc, m_ptPrintOrigin.x + dx, m_ptPrintOrigin.y + dy); }
    void ClearPageCount() { m_nPageCount = 0; }
    int GetPageCount() const { return m_nPageCount; }
    virtual void BeginPrinting(QPainter* dc, GridPrintInfo* pInfo);
    virtual void PrintPage(QPainter* dc, GridPrintInfo* pInfo);
    virtual void EndPrinting(QPainter* dc, GridPrintInfo* pInfo);
    virtual void PrintColumnHeadings(QPainter* dc, GridPrintInfo* pInfo);
    virtual void PrintHeader(QPainter* dc, GridPrintInfo* pInfo);
    virtual void PrintFooter(QPainter* dc, GridPrintInfo* pInfo);
    void PrintSignOff(QPainter* dc, GridPrintInfo* pInfo);
    // Prints every page of the table alone onto a device (a self-contained job).
    BOOL PrintTo(QPaintDevice* device);
    int GetGridPageOf(int nJobPage) const { return nJobPage - m_nFirstPage + 1; }
    int GetPageOfRow(int nRow) const;
    int GetPageRowsHeight() const { return m_nPageRowsHeight; }
    CSize GetLogicalPageSize() const { return m_LogicalPageSize; }
    CSize GetPrintCharSize() const { return m_CharSize; }  // 1-based page that holds a body row, 0 when none
    static QString PageNumberText(int nStyle, int nNumber, int nTotal);
    static QString PileLabel(int nTestKind);
    // Width a cell's text takes on paper, its margins included; 0 for an empty cell.
    int PrintedTextWidth(int nRow, int nCol) const;
    static int MarginToPixels(int mm, int dpi);
    static int PrintFontHeight(int nSizeIndex);

signals:
    void cellEdited(int row, int col);                  // WM_GRID_CELLEDITED
    // After a paste or cut, in row order, with the pasted fields the character filter refused.
    void cellsEdited(const QList<CCellID>& cells, const QList<RefusedField>& refused);
    void rowHighlighted(int wParam, int lParam);        // WM_GRID_ROWHIGHLIGHT
    void contextMenuRequested(UINT keyFlags, QPoint screenPos);  // WM_GRID_CONTEXTMENU
    void commandPosted(UINT id);                        // WM_COMMAND after a left release
    void messagePosted(UINT message, qint64 wParam, qint64 lParam);
    void notified(int row, int col, int code);          // WM_NOTIFY to the owner

public:
    // State, with the names the table control's code uses.
    int m_nPrintPage = 0, m_nPrintTable = 0;
    BYTE m_bEditing = 0;
    int m_nRowHeaderCol = -1;
    COLORREF m_crCellText = 0, m_crCellBack = 0, m_crOutside = 0;
    COLORREF m_crHeadingText = 0, m_crHeadingBack = 0, m_crGridLine = 0xC0C0C0;
    COLORREF m_crSysWindowText = 0, m_crSysWindow = 0, m_crSysFace = 0, m_crSysShadow = 0;
    int m_nGridLineMode = 3;
    BOOL m_bEditable = TRUE;
    BOOL m_bModified = FALSE;
    BOOL m_bDragDrop = FALSE;
    BOOL m_bListMode = FALSE;
    BOOL m_bSingleRowSelect = FALSE;
    BOOL m_bRedrawAllowed = TRUE;
    BOOL m_bSelectionEnabled = TRUE;
    BOOL m_bSortOnClick = TRUE;
    BOOL m_bWantTab = TRUE;
    BOOL m_bDoubleBuffer = TRUE;
    BOOL m_bTitleTips = TRUE;
    int m_nRowCount = 0, m_nFixedRowCount = 0, m_nColCount = 0, m_nFixedColCount = 0;
    std::vector<int> m_RowHeights, m_ColWidths;
    std::vector<int> m_screenColWidths;   // kept while a print job widens the columns
    int m_nCellMargin = 0;
    int m_nDefaultColWidth = 30;
    int m_nDefaultRowHeight = 10;
    int m_nVScrollLimit = 0, m_nHScrollLimit = 0;
    QFont m_GridLogFont;
    std::vector<GridRow> m_Rows;          // each row's stored cells, from column 0
    std::vector<CGridCell> m_ColumnCells;  // what a column's cells are until stored
    int m_nMouseMode = 0;
    CPoint m_ptButtonDown, m_ptLastMouse;
    CCellID m_idButtonDownCell, m_idSelectionAnchor, m_idFocusCell;
    int m_nAutoScrollTimer = 0;
    int m_nAutoScrollInterval = 25;
    int m_nResizeMargin = 3;
    BOOL m_bColumnResize = TRUE, m_bRowResize = TRUE;
    int m_nWheelLines = 3;
    QHash<quint64, CCellID> m_SelectedCells, m_KeptSelection;
    CCellID m_idDragOverCell;
    BOOL m_bSortAscending = TRUE;
    int m_nSortColumn = -1;
    BYTE m_bMouseClicked = 0;
    int m_nFirstAverageCol = 0;
    std::vector<int> m_HiddenCols;

    static quint64 SelectionKey(int row, int col) { return (quint64(quint32(col)) << 32) | quint32(row); }
    static int ReadWheelScrollLines();
    static COLORREF ToColorRef(const QColor& c);
    static QColor ToQColor(COLORREF c);

protected:
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void changeEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    friend class CInPlaceEdit;
    void ReadSysColors();
    void OnSysColorChange();
    const CGridCell* CellAt(int nRow, int nCol) const { return GetCell(nRow, nCol); }
    bool IsStored(int nRow, int nCol) const { return size_t(nCol) < m_Rows[size_t(nRow)].size(); }
    template <typename Change> void ForColumnCells(int nCol, Change change);
    void TakeFormatsFromAbove(int nRow);
    void ReleaseCellAt(int nRow, int nCol);
    void ForgetSelectionAt(int nRow, int nCol);
    bool IsMeasuredRow(int nRow) const;
    std::optional<QStringList> WidestSourceTexts(int nCol) const;
    std::optional<int> WidestSourceTextWidth(int nCol) const;
    int PrintedTextWidth(const QFontMetrics& fm, const QString& text) const;
    void ReapplyHiddenColumns();
    void KeepHeadingOverAverages();
    void InvalidateRowOffsets() { m_bRowOffsetsDirty = true; }
    void UpdateRowOffsets() const;
    int RowFromY(int y) const;  // body row whose span holds the absolute y (-1 past the end)
    int FontIndex(const QFont& f);
    const QFont& FontAt(int index) const { return m_Fonts[size_t(index)]; }
    int TextWidth(int fontIndex, bool bold, const QString& text) const;
    int TextHeight(int fontIndex, bool bold) const;
    const QFontMetrics& Metrics(int fontIndex, bool bold) const;
    void FillBackground(QPainter* dc, const CRect& clip);
    void DrawGridLines(QPainter* dc, const CRect& visibleRect, const CCellRange& visible);
    BOOL MapMergedBlock(QPainter* dc, int& nRow, int& nCol, CRect& rect, bool fixedPainter) const;
    void PostMessageToParent(UINT message, qint64 wParam, qint64 lParam);
    void SendMessageToParent(UINT message, qint64 wParam, qint64 lParam);
    bool IsEditedCell(int nRow, int nCol) const { return m_bEditing && m_idEditCell == CCellID(nRow, nCol); }
    QString RowAsCsvLine(int nRow) const;
    void PostRowNotice(int nRow);
    void CommitCellText(int nRow, int nCol, const QString& text);
    void TellCellsEdited(const QList<CCellID>& cells, const QList<RefusedField>& refused = {});
    BOOL SortTextRange(int nCol, BOOL bAscending, int low, int high);
    BOOL SortDataRange(CompareFunc compare, int nCol, BOOL bAscending, LPARAM data, int low, int high);
    void TakeSourceTexts(int nRow);
    void SwapRows(int a, int b);
    int ScrollTargetForRow(int nRow) const;
    int ScrollTargetForCol(int nCol) const;
    void InvertResizeLine(bool vertical, int pos);
    void PrintRows(QPainter* dc, GridPrintInfo* pInfo, int firstRow, int lastRow);
    QFont PrinterCellFont(const QFont& f) const;
    bool OnGridPage(const GridPrintInfo* pInfo) const;
    void SetPrintOrigin(QPainter* dc, int x, int y);
    void EndPrintPage(QPainter* dc);
    bool IsPrinting() const { return m_pPrintDC != nullptr; }
    void FitColumnsToPrintedText();

    bool m_bCreated = false;
    UINT m_nID = 0;
    const IGridCellSource* m_pCellSource = nullptr;
    std::deque<QFont> m_Fonts;  // 0 is the grid font; cells refer to these by index
    mutable std::vector<std::optional<QFontMetrics>> m_Metrics;  // [2 * index + bold]
    mutable std::vector<std::vector<int>> m_AsciiAdvance;        // [2 * index + bold][ch]
    mutable std::vector<int> m_RowOffsets;
    mutable bool m_bRowOffsetsDirty = true;
    CTitleTip* m_pTitleTip = nullptr;
    QPointer<CInPlaceEdit> m_pEditor;
    CCellID m_idEditCell;  // the cell of the edit in progress
    QBasicTimer m_AutoScroll;
    std::function<bool()> m_softKeyboard;
    TouchEditor m_touchEditor;
    bool m_bInScrollAction = false;
    int m_nWheelRemainder = 0;
    int m_nResizeLinePos = -1;
    bool m_bResizeLineVertical = false;
    int m_nResizeStart = 0;

    // Printing state
    GridPageSetup_Struct m_PageSetup;
    GridPrintContext m_PrintContext;
    int m_nPageCount = 0;
    int m_nFirstPage = 1;
    QFont m_PrinterFont;
    CSize m_CharSize;
    int m_nPageRowsHeight = 0;
    CSize m_LogicalPageSize;
    CSize m_PaperSize;
    CRect m_rcFirstColumn;
    int m_nMarginLeftPx = 0, m_nMarginTopPx = 0, m_nMarginRightPx = 0, m_nMarginBottomPx = 0;
    CPoint m_ptPrintOrigin;
    QPainter* m_pPrintDC = nullptr;
    bool m_bPrintFontSaved = false;
    std::vector<int> m_PageFirstRow;  // first body row of each page
};
