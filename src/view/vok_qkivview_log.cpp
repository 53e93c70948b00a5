// The modification-log table: one row per entry of the file image's log.

#include "view/vok_qkivview.h"

#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "platform/gbk.h"
#include "record/testrecord.h"

#include <cstring>

namespace {

// Fills a read-only grid from the document's log and keeps its column widths. CreateLogTable
// builds the grid once and leaves it hidden, RefreshLogTable matches it to the log's present
// length, and both write entries through writeLogRow. Old and new values are plain numbers, except
// that entries about observation times hold days, whose fraction is the time of day: 0.5 reads
// 12:00:00.
QString timeOfDay(double days)
{
    COleDateTime t;
    t.m_dt = days;
    return t.Format("%H:%M:%S");
}

// Entry m goes to row m + 1, below the header, and the caller must have made that row. The text is
// measured within its array's size, so an entry that fills the array without a terminator is still
// read correctly. Its wording decides whether both values are shown as times or with two decimals.
void writeLogRow(CGridCtrl* grid, int m, const Log_Struct& e)
{
    GridItem_Struct item;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.nFormat = CVOK_QKIVView::kCellFormat;
    item.row = m + 1;
    const QString text = gbk::decode(QByteArray(e.text, int(strnlen(e.text, sizeof e.text))));
    const bool times = text.contains(QStringLiteral("观测时间"));
    const QString cells[6] = {
        cnum::qformat("%d", m + 1),
        e.kind == 0 ? QStringLiteral("数据参数") : QStringLiteral("控制参数"),
        text,
        e.time.Format("%H:%M:%S"),
        times ? timeOfDay(e.oldValue) : cnum::qformat("%.2f", double(e.oldValue)),
        times ? timeOfDay(e.newValue) : cnum::qformat("%.2f", double(e.newValue)),
    };
    for (int c = 0; c < 6; ++c) {
        item.col = c;
        item.strText = cells[c];
        grid->SetItem(&item);
    }
}

}  // namespace

void CVOK_QKIVView::CreateLogTable()
{
    if (!m_pDocument) return;
    CRect r = m_rectTableTab;
    r.left += 5;
    r.bottom -= 25;
    if (!m_pLogGrid) {
        m_pLogGrid = new CGridCtrl(0, 0, 0, 0);
        m_pLogGrid->Create(r, this, IDC_GRID_LOG);
        m_pLogGrid->SetEditable(FALSE);
        m_pLogGrid->EnableDragAndDrop(FALSE);
        m_pLogGrid->SetSingleRowSelection(TRUE);
        m_pLogGrid->SetListMode(TRUE);
        m_pLogGrid->SetSortOnClick(FALSE);
        m_pLogGrid->SetTextBkColor(kTableBackground);
        m_pLogGrid->SetRowCount(10);
        m_pLogGrid->SetColumnCount(6);
        m_pLogGrid->SetFixedRowCount(1);
        m_pLogGrid->SetFixedColumnCount(1);
        const char* const heads[6] = {"序号", "修改类别", "修改内容", "修改时间", "原始值", "新值"};
        for (int c = 0; c < 6; ++c) WriteHeader(m_pLogGrid, 0, c, QString::fromUtf8(heads[c]));
        m_pLogGrid->AutoSize();
        // One row more than the log has entries, for the header; without an opened or restored
        // test the 10 starting rows stay.
        if (OpenedOrRestoring()) m_pLogGrid->SetRowCount(int(m_pDocument->m_FileRecord.m_log.size()) + 1);
    }
    SetLogColumnWidths();
    if (OpenedOrRestoring()) {
        const std::vector<Log_Struct>& log = m_pDocument->m_FileRecord.m_log;
        for (size_t m = 0; m < log.size(); ++m) writeLogRow(m_pLogGrid, int(m), log[m]);
    }
    m_pLogGrid->setGeometry(r.toQRect());
    m_pLogGrid->hide();
}

// Rows are added or dropped before writing, so each entry has its row. The fixed widths are set
// after AutoSize, which would otherwise replace them.
void CVOK_QKIVView::RefreshLogTable()
{
    if (!m_pLogGrid || !m_pDocument) return;
    const std::vector<Log_Struct>& log = m_pDocument->m_FileRecord.m_log;
    m_pLogGrid->SetRowCount(int(log.size()) + 1);
    for (size_t m = 0; m < log.size(); ++m) writeLogRow(m_pLogGrid, int(m), log[m]);
    m_pLogGrid->AutoSize();
    SetLogColumnWidths();
    m_pLogGrid->ResetScrollBars();
    m_pLogGrid->Invalidate();
}

// The widths add up to 440 pixels and serve the split layout; table-only mode fits the columns to
// the grid instead.
void CVOK_QKIVView::SetLogColumnWidths()
{
    if (!m_pLogGrid) return;
    const int widths[6] = {50, 100, 100, 70, 60, 60};
    for (int c = 0; c < 6; ++c) m_pLogGrid->SetColumnWidth(c, widths[c]);
    m_pLogGrid->Invalidate();
}
