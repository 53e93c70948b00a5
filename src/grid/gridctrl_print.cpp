// The grid's printing: page layout, headings on every page, header, sign-off and footer.
// The table prints in its own pixel geometry, scaled isotropically onto the printable width;
// everything is laid out from the cells' sizes, never from the window's scroll position.
#include "grid/gridctrl.h"

#include "platform/cnum.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

using namespace gridfmt;

// Prints the grid in three stages. BeginPrinting widens the columns, derives a logical page from
// the table's width and splits the rows into pages in m_PageFirstRow. For each page PrintHeader
// must run before PrintPage, because it saves the painter state that EndPrintPage restores and
// sets the origin from which the headings are placed. Every stage moves m_ptPrintOrigin through
// SetPrintOrigin, so rows, sign-off and footer each draw from a local y of 0. m_rcFirstColumn
// passes the first column's geometry from the headings through the rows to the sign-off.
// EndPrinting gives the screen its column widths back.
void DrawGridText(QPainter* dc, const CRect& r, const QString& text, UINT format);

namespace {

constexpr int kFontSizes[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Values other than 1 and 2 mean left.
UINT AlignFlag(int align)
{
    return align == 1 ? DT_CENTER : align == 2 ? DT_RIGHT : DT_LEFT;
}

void BlackLine(QPainter* dc, int x1, int y1, int x2, int y2)
{
    // Both ends are drawn; the table's outline closes at the corners.
    const QRect r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
    // A QRect made from two corner points includes both, so 3 to 7 is 5 units wide and equal
    // coordinates give a line one unit thick. Filling instead of stroking keeps the result
    // independent of the current pen, and the thickness scales with the table.
    dc->fillRect(r.left(), r.top(), std::max(1, r.width()), std::max(1, r.height()), Qt::black);
}

void FrameRect(QPainter* dc, const CRect& r)
{
    // The rectangle's right and bottom are exclusive, so the far lines sit one unit inside them.
    BlackLine(dc, r.left, r.top, r.right - 1, r.top);
    BlackLine(dc, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
    BlackLine(dc, r.left, r.top, r.left, r.bottom - 1);
    BlackLine(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1);
}

QFont ArialFont(int sizeIndex)
{
    QFont f(QStringLiteral("Arial"));
    // The size is in pixels because the painter's scale already turns logical units into device
    // units; a point size would depend on the device's resolution.
    f.setPixelSize(CGridCtrl::PrintFontHeight(sizeIndex));
    f.setWeight(QFont::Normal);
    return f;
}

}  // namespace

int CGridCtrl::PrintFontHeight(int nSizeIndex)
{
    // Out-of-range indexes take the nearest end: -1 gives 8, 4 gives 12 and 20 gives 72. The upper
    // bound must follow the table's length.
    return kFontSizes[std::clamp(nSizeIndex, 0, 15)];
}

int CGridCtrl::MarginToPixels(int mm, int dpi)
{
    // The fraction is cut off, not rounded: 25 mm at 96 dpi is 94.49 and gives 94.
    return int(mm * dpi / 25.400051);
}

// Only style 4 uses nTotal. An unknown style yields a visible error text instead of an empty
// string.
QString CGridCtrl::PageNumberText(int nStyle, int nNumber, int nTotal)
{
    switch (nStyle) {
    case 0: return cnum::qformat("%d", nNumber);
    case 1: return cnum::qformat(".%d.", nNumber);
    case 2: return cnum::qformat("-%d-", nNumber);
    case 3: return cnum::qformat("第%d页", nNumber);
    case 4: return cnum::qformat("第%d页 共%d页", nNumber, nTotal);
    default: return QStringLiteral("error page style!");
    }
}

QString CGridCtrl::PileLabel(int nTestKind)
{
    if (nTestKind == 2) return QStringLiteral("锚杆编号：");
    if (nTestKind >= 4 && nTestKind <= 9) return QStringLiteral("试点编号：");
    return QStringLiteral("试桩编号：");
}

void CGridCtrl::SetPageSetup(const GridPageSetup_Struct& setup)
{
    // These values are read before the assignment overwrites them. A zero extra in the new setup
    // means "keep the current one", while the first-page reserve is kept whatever the new setup
    // holds.
    const int headerExtra = m_PageSetup.nHeaderExtra, footerExtra = m_PageSetup.nFooterExtra;
    const int reserve = m_PageSetup.nFirstPageReserve;
    m_PageSetup = setup;
    if (!setup.nHeaderExtra) m_PageSetup.nHeaderExtra = headerExtra;
    if (!setup.nFooterExtra) m_PageSetup.nFooterExtra = footerExtra;
    m_PageSetup.nFirstPageReserve = reserve;
}

QFont CGridCtrl::PrinterCellFont(const QFont& f) const
{
    // Logical units are screen pixels: a font sized in points gets its screen pixel size.
    if (f.pixelSize() > 0) return f;
    QFont copy = f;
    // At 96 dpi a 9 pt font becomes 12 pixels and a 10 pt font 13 (13.33 rounded). The lower bound
    // of 1 is there because Qt rejects a pixel size of zero or less.
    copy.setPixelSize(std::max(1, int(f.pointSizeF() * m_PrintContext.nScreenDpiY / 72.0 + 0.5)));
    return copy;
}

bool CGridCtrl::OnGridPage(const GridPrintInfo* pInfo) const
{
    // The job's page number is first turned into the grid's own, which counts from 1; numbers
    // outside the page table belong to no grid page.
    const int p = GetGridPageOf(pInfo->m_nCurPage);
    return p >= 1 && p <= m_nPageCount;
}

// Makes the logical point (x, y) the top left corner of the paper. A negative x therefore moves
// the drawing right: -m_nMarginLeftPx puts the table's x of 0 on the left margin.
void CGridCtrl::SetPrintOrigin(QPainter* dc, int x, int y)
{
    m_ptPrintOrigin = CPoint(x, y);
    // One factor, taken from the widths, serves both axes: a page 800 units wide on paper 4800
    // pixels wide is scaled by 6.
    const double s = m_LogicalPageSize.cx > 0 ? double(m_PaperSize.cx) / m_LogicalPageSize.cx : 1.0;
    QTransform t;
    t.scale(s, s);
    t.translate(-x, -y);
    // This replaces the painter's transform instead of adding to it, so callers pass absolute
    // origins, usually derived from m_ptPrintOrigin.
    dc->setTransform(t);
}

int CGridCtrl::GetPageOfRow(int nRow) const
{
    // Zero stands for "no page": heading rows, rows outside the grid and a grid that has not been
    // paginated.
    if (nRow < m_nFixedRowCount || nRow >= m_nRowCount || m_PageFirstRow.empty()) return 0;
    // The first page start beyond the row is found, and its index is the 1-based page. With starts
    // 1, 20 and 40, row 25 stops at 40, index 2, so it is on page 2.
    auto it = std::upper_bound(m_PageFirstRow.begin(), m_PageFirstRow.end(), nRow);
    return int(it - m_PageFirstRow.begin());
}

int CGridCtrl::PrintedTextWidth(int nRow, int nCol) const
{
    return PrintedTextWidth(QFontMetrics(PrinterCellFont(*GetItemFont(nRow, nCol))), GetItemText(nRow, nCol));
}

int CGridCtrl::PrintedTextWidth(const QFontMetrics& fm, const QString& text) const
{
    // Each line is measured without its outer blanks and the widest counts. With a margin of 3, a
    // line of 100 needs 114; a text with nothing to print needs 0, so it never widens a column.
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line.trimmed()));
    // The cell's margins and its ruling on both sides.
    return widest > 0 ? widest + 2 * m_nCellMargin + 8 : 0;
}

namespace {

// Texts that differ only in their digits print equally wide: every digit has one advance and
// none kerns with a digit or with the punctuation the cell sources' shapes allow.
bool DigitsPrintAlike(const QFont& font)
{
    // Floating-point metrics are used so that small differences between digits are not lost to
    // rounding.
    const QFontMetricsF fm(font);
    const QString digits = QStringLiteral("0123456789");
    const QString neighbours = digits + QLatin1String(IGridCellSource::kShapePunctuation);
    const qreal digit = fm.horizontalAdvance(QStringLiteral("0"));
    for (const QChar d : digits) {
        if (fm.horizontalAdvance(QString(d)) != digit) return false;
        for (const QChar n : neighbours) {
            const qreal both = digit + fm.horizontalAdvance(QString(n));
            // A pair whose width differs from the sum of its parts is kerned, so both orders are
            // tried with every neighbour.
            if (fm.horizontalAdvance(QString(d) + n) != both || fm.horizontalAdvance(QString(n) + d) != both)
                return false;
        }
    }
    return true;
}

}  // namespace

void CGridCtrl::FitColumnsToPrintedText()
{
    // The copy is taken only when none is held. A second run before EndPrinting would otherwise
    // store the widened columns as the screen's.
    if (m_screenColWidths.empty()) m_screenColWidths = m_ColWidths;
    const bool conclusion = m_PageSetup.bSummaryTable && m_PrintContext.bConclusionFlag;
    // Texts of one column first; a text over several columns then widens them alike.
    std::vector<std::pair<CCellID, int>> spans;
    // Metrics and the digit test are costly to build, so each is made on first use and kept per
    // font index for this call.
    std::vector<std::optional<QFontMetrics>> printed(m_Fonts.size());  // by font index
    std::vector<std::optional<bool>> alike(m_Fonts.size());
    auto metrics = [&](int font) -> const QFontMetrics& {
        std::optional<QFontMetrics>& fm = printed[size_t(font)];
        if (!fm) fm.emplace(PrinterCellFont(FontAt(font)));
        return *fm;
    };
    auto digitsAlike = [&](int font) {
        std::optional<bool>& known = alike[size_t(font)];
        if (!known) known = DigitsPrintAlike(PrinterCellFont(FontAt(font)));
        return *known;
    };
    for (int c = 0; c < m_nColCount; ++c) {
        if (IsColumnHidden(c)) continue;
        const int columnFont = m_ColumnCells[size_t(c)].m_nFont;
        // The conclusion text of the summary table prints over its row, not in its cell.
        const bool sourced = m_pCellSource && !(conclusion && c == 0) && digitsAlike(columnFont);
        // When the source can name its widest texts, they stand for all its rows. Without them,
        // every cell of the column is measured below.
        const std::optional<QStringList> widest = sourced ? WidestSourceTexts(c) : std::nullopt;
        int& width = m_ColWidths[size_t(c)];
        if (widest)
            for (const QString& text : *widest) width = std::max(width, PrintedTextWidth(metrics(columnFont), text));
        for (int r = 0; r < m_nRowCount; ++r) {
            // Headings and individually stored cells are not represented by the source's widest
            // texts, so these are still measured one by one.
            if (widest && r >= m_nFixedRowCount && !IsStored(r, c)) continue;
            const CGridCell* cell = CellAt(r, c);
            if (!cell || cell->m_bCovered || (conclusion && r == m_nRowCount - 1 && c == 0)) continue;
            const int need = PrintedTextWidth(metrics(cell->m_nFont), GetItemText(r, c));
            // A cell over several columns waits until the single columns have their final widths;
            // otherwise it would widen them for room they gain anyway.
            if (cell->m_nColSpan > 0) spans.push_back({CCellID(r, c), need});
            else width = std::max(width, need);
        }
    }
    // In reading order, as each block widens what the blocks after it find.
    std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.row, a.first.col) < std::pair(b.first.row, b.first.col);
    });
    for (const auto& [origin, need] : spans) {
        // m_nColSpan counts the columns after the first, so a span of 2 at column 3 covers 3 to 5.
        // The bound keeps it inside the grid.
        const int last = std::min(origin.col + CellAt(origin.row, origin.col)->m_nColSpan, m_nColCount - 1);
        int width = 0;
        for (int c = origin.col; c <= last; ++c) width += m_ColWidths[size_t(c)];
        const int extra = need - width, count = last - origin.col + 1;
        // The shortfall is divided with rounding up: 10 missing units over 3 columns add 4 to
        // each, 12 in all, so the text always fits. Nothing changes when the block is already wide
        // enough.
        for (int c = origin.col; extra > 0 && c <= last; ++c) m_ColWidths[size_t(c)] += (extra + count - 1) / count;
    }
}

void CGridCtrl::BeginPrinting(QPainter* dc, GridPrintInfo* pInfo)
{
    if (!dc || !pInfo || m_nRowCount <= m_nFixedRowCount || !m_bCreated) return;
    WidenHeadingColumns();
    // The paper shows every text whole, whatever room the screen gave it.
    FitColumnsToPrintedText();
    // Margins are converted into the grid's own members: the page setup keeps millimetres.
    m_nMarginLeftPx = MarginToPixels(m_PageSetup.nMarginLeft, m_PrintContext.nScreenDpiX);
    m_nMarginRightPx = MarginToPixels(m_PageSetup.nMarginRight, m_PrintContext.nScreenDpiX);
    m_nMarginTopPx = MarginToPixels(m_PageSetup.nMarginTop, m_PrintContext.nScreenDpiY);
    m_nMarginBottomPx = MarginToPixels(m_PageSetup.nMarginBottom, m_PrintContext.nScreenDpiY);

    m_PrinterFont = QFont(m_PrintContext.strPrinterFace);
    m_PrinterFont.setPixelSize(8);
    m_PrinterFont.setWeight(QFont::Normal);
    const QFontMetrics fm(m_PrinterFont);
    const QString sample = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ");
    m_CharSize = CSize(fm.horizontalAdvance(sample) / 52, fm.height());

    m_PaperSize = CSize(dc->device()->width(), dc->device()->height());
    // The page is as wide as the table plus its margins, so the columns must have been widened
    // before this. Its height follows the paper's proportions: 800 units on paper of 2100 by 2970
    // give 1131. The 64-bit product avoids overflow at high resolutions.
    m_LogicalPageSize.cx = GetTotalWidth() + m_nMarginLeftPx + m_nMarginRightPx;
    m_LogicalPageSize.cy = m_PaperSize.cx > 0
        ? int((qint64(m_LogicalPageSize.cx) * m_PaperSize.cy + m_PaperSize.cx / 2) / m_PaperSize.cx) : 0;
    // What remains for body rows after the headings, which repeat on every page, the margins, two
    // text lines and a fixed gap of 20.
    m_nPageRowsHeight = m_LogicalPageSize.cy - GetFixedRowHeight() - (m_nMarginTopPx + m_nMarginBottomPx)
        - 2 * m_CharSize.cy - 20;

    m_nPageCount = 1;
    m_PageFirstRow.assign(1, m_nFixedRowCount);
    // Only the first page gives up the reserve; later pages use the full height.
    int capacity = m_nPageRowsHeight - m_PageSetup.nFirstPageReserve;
    int running = 0;
    for (int r = m_nFixedRowCount; r < m_nRowCount; ++r) {
        const int h = GetRowHeight(r);
        running += h;
        // A row that would overflow starts the next page and its height opens the new sum: with a
        // capacity of 100 and rows of 40, the third row moves on. The second condition keeps at
        // least one row on each page, so a row taller than the page gets a page of its own and no
        // page stays empty.
        if (running > capacity && r > m_PageFirstRow.back()) {
            ++m_nPageCount;
            m_PageFirstRow.push_back(r);
            capacity = m_nPageRowsHeight;
            running = h;
        }
    }
}

void CGridCtrl::EndPrinting(QPainter* /*dc*/, GridPrintInfo* /*pInfo*/)
{
    m_PrinterFont = QFont();
    // The screen gets its own column widths back.
    if (!m_screenColWidths.empty()) {
        // Both sizes bound the loop in case the number of columns changed meanwhile. Clearing the
        // copy afterwards makes a repeated call harmless to the widths. The page table is kept, so
        // GetPageOfRow still answers after printing.
        for (size_t c = 0; c < m_screenColWidths.size() && c < m_ColWidths.size(); ++c)
            m_ColWidths[c] = m_screenColWidths[c];
        m_screenColWidths.clear();
        ResetScrollBars();
    }
}

void CGridCtrl::PrintHeader(QPainter* dc, GridPrintInfo* pInfo)
{
    if (!dc || !pInfo) return;
    const bool onPage = OnGridPage(pInfo);
    // This save stays open when the function returns, holding the font for PrintPage. The flag
    // tells EndPrintPage that there is a state to restore.
    dc->save();
    m_bPrintFontSaved = true;
    m_pPrintDC = dc;
    dc->setFont(m_PrinterFont);
    SetPrintOrigin(dc, -m_nMarginLeftPx, 0);

    const int printable = m_LogicalPageSize.cx - m_nMarginLeftPx - m_nMarginRightPx;
    pInfo->m_rectDraw = CRect(0, 0, printable, m_nMarginTopPx);
    CRect rc = pInfo->m_rectDraw;
    // The text is bottom-aligned in this rectangle, so moving it up by 40 lifts the header line
    // away from the table.
    rc.OffsetRect(0, -40);

    dc->save();
    dc->setFont(ArialFont(m_PageSetup.nHeaderFontSize));
    dc->setPen(Qt::black);
    QString header = m_PageSetup.strHeaderText;
    // The label is left out on the job's first page and on summary tables.
    const bool useLabel = !m_PrintContext.bPileLabelSuppressed && !m_PageSetup.bSummaryTable && pInfo->m_nCurPage != 1;
    const QString label = PileLabel(m_PrintContext.nTestKind) + m_PrintContext.strPileNumber;
    const UINT base = DT_SINGLELINE | DT_BOTTOM | DT_NOPREFIX;
    if (onPage && m_PageSetup.bHeaderOn) {
        if (m_PageSetup.nHeaderAlign == 2) {
            // A right-aligned header would share its place with the label, so the two are joined
            // into one text. For the other alignments the label is drawn separately on the right.
            if (useLabel) header += QStringLiteral("   ") + label;
            DrawGridText(dc, rc, header, base | DT_RIGHT);
        } else {
            DrawGridText(dc, rc, header, base | AlignFlag(m_PageSetup.nHeaderAlign));
            if (useLabel) DrawGridText(dc, rc, label, base | DT_RIGHT);
        }
    } else if (onPage && useLabel) {
        DrawGridText(dc, rc, label, base | DT_RIGHT);
    }
    dc->restore();
    rc.OffsetRect(0, 5);
    if (onPage && m_PageSetup.bHeaderOn) BlackLine(dc, rc.left, rc.bottom, rc.right, rc.bottom);

    // The table's y of 0 moves below the top margin plus one text height; the headings are drawn
    // from there.
    SetPrintOrigin(dc, m_ptPrintOrigin.x, m_ptPrintOrigin.y - m_nMarginTopPx - m_CharSize.cy);
}

void CGridCtrl::PrintColumnHeadings(QPainter* dc, GridPrintInfo* /*pInfo*/)
{
    dc->save();
    dc->setFont(m_PrinterFont);
    std::vector<int> left(size_t(m_nColCount + 1), 0);
    // Running sums give each column's left edge, with the table's right edge as the extra last
    // entry: widths 50 and 80 give 0, 50 and 130.
    for (int c = 0; c < m_nColCount; ++c) left[size_t(c + 1)] = left[size_t(c)] + GetColumnWidth(c);
    for (int row = 0; row < m_nFixedRowCount; ++row) {
        const int top = RowTop(row);
        for (int col = 0; col < m_nColCount; ++col) {
            const CGridCell* cell = CellAt(row, col);
            if (GetMergeOrigin(row, col, nullptr)) continue;  // painted with its block
            if (cell->m_bCovered) continue;                  // hidden column
            CCellID origin, last;
            GetMergeBlock(row, col, origin, last);
            // The rectangle spans the whole merged block and stops one unit short of the next
            // column and row.
            const CRect rect(left[size_t(col)], top, left[size_t(last.col + 1)] - 1, RowTop(last.row + 1) - 1);
            DrawFixedCell(dc, row, col, rect);
            // Later heading rows overwrite this, so the lowest block starting in column 0 remains
            // for PrintRows and PrintSignOff.
            if (col == 0) m_rcFirstColumn = rect;
        }
    }
    dc->restore();
}

void CGridCtrl::PrintPage(QPainter* dc, GridPrintInfo* pInfo)
{
    if (!dc || !pInfo) return;
    const int p = GetGridPageOf(pInfo->m_nCurPage);
    if (p < 1 || p > m_nPageCount || p > int(m_PageFirstRow.size())) {
        // A page outside the grid still has to undo the save made by PrintHeader, or the painter's
        // stack would grow with each one.
        EndPrintPage(dc);
        return;
    }
    m_pPrintDC = dc;
    pInfo->m_rectDraw.bottom = GetFixedRowHeight();
    // A default for a table without heading rows, where PrintColumnHeadings sets no rectangle.
    m_rcFirstColumn = CRect(0, 0, GetColumnWidth(0) - 1, -1);
    PrintColumnHeadings(dc, pInfo);
    // The body's first row now starts at y 0, directly under the headings.
    SetPrintOrigin(dc, m_ptPrintOrigin.x, m_ptPrintOrigin.y - GetFixedRowHeight());

    const int firstRow = m_PageFirstRow[size_t(p - 1)];
    // A page ends before the next one starts, and the last page ends with the grid: with starts 1,
    // 20 and 40, page 2 prints rows 20 to 39.
    const int lastRow = (p < int(m_PageFirstRow.size()) ? m_PageFirstRow[size_t(p)] : m_nRowCount) - 1;
    if (firstRow < m_nRowCount) PrintRows(dc, pInfo, firstRow, lastRow);

    // From here the drawing rectangle describes the bottom band. The sign-off must follow
    // PrintRows, as it is placed by the m_rcFirstColumn left there.
    pInfo->m_rectDraw.bottom = m_nMarginBottomPx;
    PrintSignOff(dc, pInfo);

    // A y of 0 now lies two text heights below the start of the bottom margin: with a page height
    // of 1131, a margin of 94 and a text height of 10, that is 1057.
    SetPrintOrigin(dc, -m_nMarginLeftPx, m_nMarginBottomPx - m_LogicalPageSize.cy - 2 * m_CharSize.cy);
    PrintFooter(dc, pInfo);
    EndPrintPage(dc);
}

void CGridCtrl::EndPrintPage(QPainter* dc)
{
    // The flag limits this to one restore per PrintHeader, so a second call cannot pop a state
    // saved by someone else.
    if (m_bPrintFontSaved) {
        dc->restore();
        m_bPrintFontSaved = false;
    }
    m_pPrintDC = nullptr;
}

// Works in passes whose order matters: cells and ruling first, then the column-0 blocks, which
// paint over them, and last the conclusion text, which the blocks would otherwise cover.
void CGridCtrl::PrintRows(QPainter* dc, GridPrintInfo* /*pInfo*/, int firstRow, int lastRow)
{
    const bool summary = m_PageSetup.bSummaryTable;
    const bool conclusion = summary && m_PrintContext.bConclusionFlag;
    const int conclusionRows = m_PrintContext.bPrintPageFlag ? 3 : 1;
    const bool lines = m_nGridLineMode == 3 || m_nGridLineMode == 2;
    const bool hlines = m_nGridLineMode == 3 || m_nGridLineMode == 1;
    std::vector<int> left(size_t(m_nColCount + 1), 0);
    for (int c = 0; c < m_nColCount; ++c) left[size_t(c + 1)] = left[size_t(c)] + GetColumnWidth(c);
    // Tops are relative to the page's first row, matching the origin set by PrintPage.
    auto rowTop = [&](int r) { return RowTop(r) - RowTop(firstRow); };

    for (int row = firstRow; row <= lastRow; ++row) {
        const int top = rowTop(row), bottom = top + GetRowHeight(row) - 1;
        const bool inConclusion = conclusion && row >= m_nRowCount - conclusionRows;
        for (int col = 0; col < m_nColCount; ++col) {
            const CGridCell* cell = CellAt(row, col);
            const CRect rect(left[size_t(col)], top, left[size_t(col + 1)] - 1, bottom);
            // Cells that head a block of several rows are not drawn here; in column 0 the second
            // pass draws them, limited to this page.
            if (!cell->m_bCovered && cell->m_nRowSpan == 0) {
                const bool skip = col == 0 && conclusion && row == m_nRowCount - 1;
                if (!skip) DrawCell(dc, row, col, rect);
            }
            // Cells covered by a merge pass this test and still get their ruling.
            if (cell->m_bCovered && !GetMergeOrigin(row, col, nullptr)) continue;  // hidden column
            if (lines) {
                const bool edge = col == m_nColCount - 1;
                // Starting one unit higher joins the line to the row above, which the page's first
                // row does not have. Conclusion rows keep only the outer right edge, leaving room
                // for a text across the columns.
                if (!inConclusion || edge) BlackLine(dc, rect.right, row == firstRow ? top : top - 1, rect.right, bottom);
                if (col == 0) BlackLine(dc, rect.left, row == firstRow ? top : top - 1, rect.left, bottom);
            }
            if (hlines && !cell->m_bNoBottomLine) {
                BlackLine(dc, col == 0 ? rect.left : rect.left - 1, bottom, rect.right, bottom);
                // Row 0 is printed here only when the grid has no heading rows, and then nothing
                // else draws the top edge.
                if (row == 0) BlackLine(dc, rect.left, top, rect.right, top);
            }
        }
    }

    // Column-0 blocks: merged level cells, drawn over the rows of this page only.
    CRect block;
    int row = firstRow;
    while (row <= lastRow) {
        const CGridCell* cell = CellAt(row, 0);
        CCellID origin(row, 0);
        int last = row;
        bool draw = false;
        if (cell->m_nRowSpan > 0) {
            // m_nRowSpan counts the rows after the first, so a span of 2 at row 10 covers 10 to
            // 12, cut at the page's last row.
            last = std::min(row + cell->m_nRowSpan, lastRow);
            draw = true;
        } else if (row == firstRow && GetMergeOrigin(row, 0, &origin)) {
            // A block begun on an earlier page is drawn again for its remaining rows. Its text
            // comes from the origin, which is not on this page.
            last = std::min(origin.row + CellAt(origin.row, 0)->m_nRowSpan, lastRow);
            draw = true;
        } else if (!summary && !cell->m_bCovered) {
            // In a summary table, single cells of column 0 keep what the first pass drew.
            draw = true;
        }
        if (draw && !(conclusion && row == m_nRowCount - 1)) {
            // The top moves up by one so that neighbouring blocks share a line; the page's first
            // block has no neighbour above.
            block = CRect(m_rcFirstColumn.left, rowTop(row) - (row == firstRow ? 0 : 1),
                          m_rcFirstColumn.right + 2, rowTop(last + 1));
            GridItem_Struct item;
            item.row = origin.row;
            item.col = 0;
            item.mask = GVIF_TEXT | GVIF_IMAGE | GVIF_STATE | GVIF_BKCLR | GVIF_FGCLR | GVIF_FORMAT;
            if (!GetItem(&item)) return;
            // White removes the text and inner ruling the first pass left under the block.
            dc->fillRect(QRect(block.left, block.top, block.Width(), block.Height()), Qt::white);
            FrameRect(dc, block);
            dc->save();
            dc->setFont(PrinterCellFont(*GetItemFont(row, std::min(2, m_nColCount - 1))));
            dc->setPen(Qt::black);
            DrawGridText(dc, block, item.strText, item.nFormat);
            dc->restore();
        }
        // Going on after the block skips its covered rows.
        row = last + 1;
    }
    // With no block drawn on this page, the rectangle from the headings stays in force.
    if (block.bottom > block.top) m_rcFirstColumn = CRect(block.left, block.top, block.right - 1, block.bottom - 1);

    // The conclusion text of the summary table prints as a line over its conclusion rows.
    if (conclusion && m_PageSetup.bConclusionLine && m_nRowCount - 3 >= firstRow && m_nRowCount - 1 <= lastRow) {
        const int r = m_nRowCount - 3;
        const int w = GetColumnWidth(0);
        const CRect rect(left[0] + 5, rowTop(r), left[1] + 5 * w, rowTop(r) + GetRowHeight(r));
        dc->save();
        dc->setFont(PrinterCellFont(*GetItemFont(std::min(3, m_nRowCount - 1), std::min(2, m_nColCount - 1))));
        dc->setPen(Qt::black);
        DrawGridText(dc, rect, GetItemText(m_nRowCount - 1, 0), DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
        dc->restore();
    }
}

void CGridCtrl::PrintSignOff(QPainter* dc, GridPrintInfo* pInfo)
{
    if (!OnGridPage(pInfo)) return;
    bool print = false;
    switch (m_PrintContext.nSignOffMode) {
    case 0:
    case 2: print = true; break;
    case 4:
        // In this mode a summary table signs on the page right after the detail pages, other
        // tables on the job's first page.
        print = m_PageSetup.bSummaryTable ? pInfo->m_nCurPage == m_PrintContext.nDetailPageCount + 1
                                          : pInfo->m_nCurPage == 1;
        break;
    default: break;
    }
    if (!print || !m_PrintContext.bPileLabelSuppressed) return;
    dc->save();
    dc->setFont(PrinterCellFont(*GetItemFont(3, 2)));
    dc->setPen(Qt::black);
    const CPoint saved = m_ptPrintOrigin;
    // The same origin as the footer's, which places the signing line on the bottom band; the
    // previous origin is put back afterwards.
    SetPrintOrigin(dc, -m_nMarginLeftPx, m_nMarginBottomPx - m_LogicalPageSize.cy - 2 * m_CharSize.cy);
    const int y0 = pInfo->m_rectDraw.top;
    const int width = m_rcFirstColumn.Width();
    const QFontMetrics fm(dc->font());
    // QPainter places text by its baseline, so adding the ascent lets callers give the top edge.
    auto textOut = [&](int x, int y, const QString& s) { dc->drawText(QPoint(x, y + fm.ascent()), s); };
    textOut(m_rcFirstColumn.left, y0 - 15, QStringLiteral("试验:"));
    BlackLine(dc, pInfo->m_rectDraw.left, y0, pInfo->m_rectDraw.right, y0);
    const bool conclusion = m_PageSetup.bConclusionLine && m_PageSetup.bSummaryTable;
    // The second caption is placed in multiples of the first column's width: with a right edge of
    // 60 and a width of 60 it starts at 300, or at 220 when the conclusion line is on.
    const int x = conclusion ? m_rcFirstColumn.right + 3 * width - 20 : m_rcFirstColumn.right + 4 * width;
    textOut(x, y0 - 15, QStringLiteral("校核:"));
    SetPrintOrigin(dc, saved.x, saved.y);
    dc->restore();
}

void CGridCtrl::PrintFooter(QPainter* dc, GridPrintInfo* pInfo)
{
    if (!m_PageSetup.bFooterOn && !m_PageSetup.bPageNumberOn) return;
    CRect rc = pInfo->m_rectDraw;
    rc.OffsetRect(0, m_CharSize.cy / 2);
    rc.OffsetRect(0, -26);
    dc->save();
    dc->setFont(ArialFont(m_PageSetup.nFooterFontSize));
    dc->setPen(Qt::black);
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX;
    const int mode = m_PrintContext.nPageNumberMode;
    if ((mode == 1 || mode == 2) && pInfo->m_nCurPage > 0) {
        const int start = m_PrintContext.nFirstPageNumber;
        // The printed number counts on from the chosen first number: a start of 5 makes page 3
        // print 7.
        const int n = start + pInfo->m_nCurPage - 1;
        int total = m_PrintContext.nJobLastPage;
        // The text "0" means that no total was given, and the job's last page is used. The total
        // is shifted like the page number: a start of 5 and a total of 10 give 14.
        if (m_PrintContext.strTotalPages != QStringLiteral("0")) total = cnum::atoi(m_PrintContext.strTotalPages);
        DrawGridText(dc, rc, PageNumberText(m_PageSetup.nPageNumberStyle, n, start + total - 1),
                     flags | AlignFlag(m_PageSetup.nPageNumberAlign));
    }
    if (m_PageSetup.bFooterOn && !m_PageSetup.strFooterText.isEmpty()) {
        CRect text = rc;
        // A centred page number shares this line, so the footer text starts a seventh of the width
        // further in.
        if (m_PageSetup.nPageNumberAlign == 1) text.left += rc.Width() / 7;
        DrawGridText(dc, text, m_PageSetup.strFooterText, flags | AlignFlag(m_PageSetup.nFooterAlign));
    }
    dc->restore();
}

BOOL CGridCtrl::PrintTo(QPaintDevice* device)
{
    if (!device) return FALSE;
    QPainter dc;
    if (!dc.begin(device)) return FALSE;
    GridPrintInfo info;
    BeginPrinting(&dc, &info);
    if (m_nPageCount < 1) {
        dc.end();
        return FALSE;
    }
    // Both ends count: a first page of 3 with 4 grid pages runs from 3 to 6. The context needs the
    // last page before the loop, as PrintFooter reads it on each page.
    info.m_nMaxPage = m_nFirstPage + m_nPageCount - 1;
    m_PrintContext.nJobLastPage = info.m_nMaxPage;
    for (int page = m_nFirstPage; page <= info.m_nMaxPage; ++page) {
        if (page > m_nFirstPage) {
            auto* paged = dynamic_cast<QPagedPaintDevice*>(device);
            // The painter already stands on the first page, so a new one is asked for only between
            // pages. A device without pages, or one that fails to add one, ends the loop early;
            // EndPrinting still runs and the result is still TRUE.
            if (!paged || !paged->newPage()) break;
        }
        info.m_nCurPage = page;
        PrintHeader(&dc, &info);
        PrintPage(&dc, &info);
    }
    EndPrinting(&dc, &info);
    dc.end();
    return TRUE;
}
