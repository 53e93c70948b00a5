// The summary table: one row per load level, 6 columns, 8 with both gauge groups.

#include "view/vok_qkivview.h"

#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "record/testrecord.h"

#include <algorithm>

// Creates the summary grid on the first call and, on each call, adapts and refills it from the
// document's record. One displacement group gives six columns; gauges in both directions give
// eight. The column count itself is the state: AddSummaryGroupColumns does nothing once it is 8,
// and ShapeSummaryColumns cuts the grid back to 6 when one group remains. Each change of shape is
// followed by AutoSizeSummaryTable and a fit to the width. BuildSummaryTable leaves the grid
// hidden, so showing it is up to the caller.
void CVOK_QKIVView::BuildSummaryTable()
{
    if (!m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    const CTestRecord& rec = doc->m_WorkRecord;
    int down = 0, up = 0;
    const bool two = rec.CountUpDownGauges(down, up);
    const QString displacement = SummaryDisplacementHeading();
    if (!m_pSummaryGrid) {
        CRect r = m_rectTableTab;
        r.left += 5;
        r.bottom -= 25;
        m_pSummaryGrid = new CGridCtrl(0, 0, 0, 0);
        m_pSummaryGrid->Create(r, this, IDC_GRID_SUMMARY);
        m_pSummaryGrid->SetEditable(FALSE);
        m_pSummaryGrid->EnableDragAndDrop(FALSE);
        m_pSummaryGrid->SetSingleRowSelection(TRUE);
        m_pSummaryGrid->SetListMode(TRUE);
        m_pSummaryGrid->SetSortOnClick(FALSE);
        m_pSummaryGrid->SetTextBkColor(kTableBackground);
        m_pSummaryGrid->SetFont(TableFont());
        m_pSummaryGrid->SetRowCount(10);
        m_pSummaryGrid->SetColumnCount(6);
        m_pSummaryGrid->SetFixedRowCount(2);
        m_pSummaryGrid->SetFixedColumnCount(1);
        const QString row0[6] = {QStringLiteral("序号"), QStringLiteral("荷载(kN)"), QStringLiteral("历时(min)"),
                                 QString(), displacement, QString()};
        const QString row1[6] = {QString(), QString(), QStringLiteral("本级"), QStringLiteral("累计"),
                                 QStringLiteral("本级"), QStringLiteral("累计")};
        for (int c = 0; c < 6; ++c) {
            WriteHeader(m_pSummaryGrid, 0, c, row0[c]);
            WriteHeader(m_pSummaryGrid, 1, c, row1[c]);
        }
        GridItem_Struct item;
        item.mask = GVIF_TEXT | GVIF_FORMAT;
        // Eight blank rows, 2 to 9, fill the ten-row grid until a record sets the real count.
        for (int r2 = 2; r2 < 10; ++r2)
            for (int c = 0; c < 6; ++c) {
                item.row = r2;
                item.col = c;
                item.nFormat = c == 0 ? 0x26 : kHeaderFormat;
                item.strText = c == 0 ? QString() : QStringLiteral(" ");
                m_pSummaryGrid->SetItem(&item);
            }
        AutoSizeSummaryTable();
        // The last two arguments are extra rows and columns: 0, 1, 1, 0 joins column 1 over both
        // header rows, while 0, 2, 0, 1 joins columns 2 and 3 in the top row.
        m_pSummaryGrid->MergeFixedCells(0, 0, 1, 0);
        m_pSummaryGrid->MergeFixedCells(0, 1, 1, 0);
        m_pSummaryGrid->MergeFixedCells(0, 2, 0, 1);
        m_pSummaryGrid->MergeFixedCells(0, 4, 0, 1);
        if (OpenedOrRestoring()) {
            m_nGaugeColumns = 0;
            for (bool u : rec.m_inUse) m_nGaugeColumns += u ? 1 : 0;
            // Two header rows come on top of the levels, so 7 levels need 9 rows.
            m_pSummaryGrid->SetRowCount(int(rec.m_ztable.size()) + 2);
        }
    }
    // This stands outside the creation block so that a grid built earlier for one group is widened
    // too. The way back to six columns is in ShapeSummaryColumns.
    if (two) AddSummaryGroupColumns();
    if (OpenedOrRestoring()) {
        FillSummaryRows(two);
    } else if (doc->m_bAcquisition) {
        GridItem_Struct item;
        item.mask = GVIF_TEXT | GVIF_FORMAT;
        item.nFormat = kHeaderFormat;
        for (int r2 = 2; r2 < m_pSummaryGrid->GetRowCount(); ++r2) {
            item.row = r2;
            item.col = 0;
            // Row 2 is the first below the headers and shows 1.
            item.strText = QString::number(r2 - 1);
            m_pSummaryGrid->SetItem(&item);
        }
    }
    AutoSizeSummaryTable();
    m_pSummaryGrid->FitColumnsToWidth();
    m_pSummaryGrid->hide();
    SetSummaryColumnWidths();
}

QString CVOK_QKIVView::SummaryDisplacementHeading() const
{
    int down = 0, up = 0;
    m_pDocument->m_WorkRecord.CountUpDownGauges(down, up);
    const bool sbName = m_pDocument->m_dlgInitSet.m_strTestType == QStringLiteral("自平衡");
    // The upward wording wins as soon as one upward gauge counts, which agrees with columns 4-5
    // holding the upward group in the wide form.
    return up > 0 ? (sbName ? QStringLiteral("向上位移(mm)") : QStringLiteral("上拔(mm)"))
                  : (sbName ? QStringLiteral("向下位移(mm)") : QStringLiteral("沉降(mm)"));
}

void CVOK_QKIVView::ShapeSummaryColumns(bool two)
{
    if (!m_pSummaryGrid || !m_pDocument) return;
    if (two) {
        AddSummaryGroupColumns();
        return;
    }
    // Dropping columns 6-7 leaves the widths of the wide form behind, so they are computed again.
    if (m_pSummaryGrid->GetColumnCount() == 8) {
        m_pSummaryGrid->SetColumnCount(6);
        AutoSizeSummaryTable();
        m_pSummaryGrid->FitColumnsToWidth();
    }
    // The one group's heading follows the kind and the gauges in use.
    WriteHeader(m_pSummaryGrid, 0, 4, SummaryDisplacementHeading());
}

void CVOK_QKIVView::AddSummaryGroupColumns()
{
    if (!m_pSummaryGrid || !m_pDocument) return;
    // The record is asked again here, so a caller passing two groups cannot widen the grid unless
    // the gauges bear it out.
    if (m_pSummaryGrid->GetColumnCount() == 8 || !m_pDocument->m_WorkRecord.HasUpAndDownGauges()) return;
    // Columns 4-5 show the upward group once the downward group has its own pair.
    WriteHeader(m_pSummaryGrid, 0, 4, QStringLiteral("向上位移(mm)"));
    m_pSummaryGrid->InsertColumn(QStringLiteral("向下位移(mm)"), kHeaderFormat);
    m_pSummaryGrid->InsertColumn(QStringLiteral("向下位移(mm)"), kHeaderFormat);
    WriteHeader(m_pSummaryGrid, 1, 6, QStringLiteral("本级"));
    WriteHeader(m_pSummaryGrid, 1, 7, QStringLiteral("累计"));
    m_pSummaryGrid->MergeFixedCells(0, 6, 0, 1);
    m_pSummaryGrid->SetColumnCount(8);
    AutoSizeSummaryTable();
    m_pSummaryGrid->FitColumnsToWidth();
}

void CVOK_QKIVView::AutoSizeSummaryTable()
{
    CGridCtrl* g = m_pSummaryGrid;
    g->AutoSize();
    // The automatic sizing counts a merged heading's width in its first column alone.
    for (int first = 2; first + 1 < g->GetColumnCount(); first += 2) {
        // Each column of a pair gets at least half the heading, rounded up: an extent of 91 gives
        // 46.
        const int half = (g->GetCellExtent(0, first).cx + 1) / 2;
        for (int c = first; c <= first + 1; ++c) {
            int width = half;
            // Row 0 is skipped because its text spans both columns; a wider cell further down
            // still raises the width above the half.
            for (int r = 1; r < g->GetRowCount(); ++r) width = std::max(width, g->GetCellExtent(r, c).cx);
            g->SetColumnWidth(c, width);
        }
    }
}
