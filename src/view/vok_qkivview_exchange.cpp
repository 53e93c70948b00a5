// The tables in step with the working record: the fill with its phase colours and interval
// rule, the read-back, the live refresh of a running test, and the column widths.

#include "view/vok_qkivview.h"

#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "record/mathoperation.h"
#include "record/testrecord.h"
#include "view/detailrowsource.h"

#include <algorithm>
#include <cmath>

bool CVOK_QKIVView::LoadInKPa() const { return m_pDocument && m_pDocument->m_dlgInitSet.m_nLoadUnit != 0; }

float CVOK_QKIVView::PlateArea() const
{
    const float a = m_pDocument ? m_pDocument->m_dlgInitSet.m_fPlateArea : 1.0f;
    // The settings refuse a plate area of zero; an area from an old file is guarded here.
    return (std::isfinite(a) && a > 0.0f) ? a : 1.0f;
}

float CVOK_QKIVView::ShownLoad(float kn) const { return LoadInKPa() ? kn / PlateArea() : kn; }

float CVOK_QKIVView::StoredLoad(double shown) const
{
    return LoadInKPa() ? float(shown * PlateArea()) : float(shown);
}

void CVOK_QKIVView::PutCell(CGridCtrl* grid, GridItem_Struct& item, int row, int col, const QString& text)
{
    item.row = row;
    item.col = col;
    item.strText = text;
    grid->SetItem(&item);
}

void CVOK_QKIVView::SetGaugeHeaderCell(int row, int col, GridItem_Struct item, int number)
{
    if (!m_pDetailGrid) return;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.nFormat = kHeaderFormat;
    PutCell(m_pDetailGrid, item, row, col, cnum::qformat("表%d", number));
}

std::vector<int> CVOK_QKIVView::IntervalSums(bool dbj) const
{
    // Minutes since the level's first reading by the scheme's intervals; the ninth interval
    // repeats past the list.
    const CVOK_QKIVDoc* doc = m_pDocument;
    const ReadingArray& data = doc->m_WorkRecord.m_data;
    std::vector<int> sums(data.size());
    int p = 0, sum = 0;
    bool unloading = false;
    for (size_t i = 0; i < data.size(); ++i) {
        const Data_Struct& d = data[i];
        const bool loadStart = i == 0 || d.control - data[i - 1].control > 0.1;
        const bool unloadStart = i > 0 && data[i - 1].control - d.control > 0.1;
        if (loadStart || unloadStart) unloading = unloadStart;
        const int* list = unloading ? doc->m_dlgDataSet.m_nUnloadInterval : doc->m_dlgDataSet.m_nLoadInterval;
        if (loadStart || unloadStart) {
            const bool skipFirst = dbj && d.control != 0.0f;
            sum = skipFirst ? list[0] : 0;
            p = skipFirst ? 1 : 0;
        } else if (p > 8) {
            sum += list[8];
        } else {
            sum += list[p];
            ++p;
        }
        sums[i] = sum;
    }
    return sums;
}

void CVOK_QKIVView::CaptureDetailSource(int count, bool dbj)
{
    const CVOK_QKIVDoc* doc = m_pDocument;
    const CTestRecord& rec = doc->m_WorkRecord;
    const ReadingArray& data = rec.m_data;
    const LeadColumns lead = Lead(m_nColumnMode);
    CDetailRowSource::Layout layout;
    layout.leadCount = LeadCount(m_nColumnMode);
    layout.timeCol = lead.time;
    layout.intervalCol = lead.interval;
    layout.pressureCol = lead.pressure;
    layout.loadCol = lead.load;
    layout.gaugeColumns = m_nGaugeColumns;
    layout.gaugeOrder = m_detailOrder;
    layout.pileTopGauges = (m_nTestKind == 3 && m_nPileTopGauges > 0) ? m_nPileTopGauges : 0;
    layout.twoGroups = rec.HasUpAndDownGauges();
    layout.pileTopAverages = layout.pileTopGauges > 0;
    layout.threeDecimals = !layout.twoGroups && m_nTestKind == 9 && doc->m_dlgSensorSet.m_nDecimals == 1;
    layout.loadInKPa = LoadInKPa();
    layout.plateArea = PlateArea();
    layout.intervalShowsTime = doc->m_bAcquisition && !doc->m_bManualTest;

    std::vector<float> pressures;
    if (lead.pressure >= 0) {
        pressures = GetOilPressuresOfReadings();
        pressures.resize(size_t(count));
    }
    // Where the unloading colours begin: the leading columns from the third reading on, the
    // gauge columns from the second.
    auto firstFall = [&](size_t from) {
        for (size_t i = std::max<size_t>(from, 1); i < data.size(); ++i)
            if (data[i - 1].control - data[i].control > 0.1) return int(i);
        return int(data.size());
    };
    std::vector<size_t> shown(data.size());
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = rec.FullIndex(i);
    if (!m_pDetailSource) m_pDetailSource = std::make_unique<CDetailRowSource>(doc);
    m_pDetailSource->Capture(layout, count, std::move(shown), IntervalSums(dbj), std::move(pressures),
                             firstFall(2), firstFall(1));
}

void CVOK_QKIVView::ExchangeTableData(bool fill)
{
    if (!m_pDocument || !m_pDetailGrid || (fill && m_bDeferTableFill)) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
    CTestRecord& rec = doc->m_WorkRecord;
    const bool two = rec.HasUpAndDownGauges();
    m_detailOrder = GaugeOrder();
    const bool dbj = doc->IsDBJ15Standard();
    const int n = int(rec.m_data.size());
    const int L = LeadCount(m_nColumnMode);
    const LeadColumns lead = Lead(m_nColumnMode);
    const int G = m_nGaugeColumns;
    if (n > 0) m_pDetailGrid->SetRowCount(n + 2);
    if (m_pDetailGrid->GetRowCount() < 10) m_pDetailGrid->SetRowCount(23);

    if (fill) {
        FillDetailBody(std::min(n, int(rec.m_xtable.size())), dbj);
        if (m_pSummaryGrid) FillSummary(two);
    } else {
        const int count = std::min(n, int(rec.m_xtable.size()));
        std::vector<Xtable_Struct>& shown = two ? rec.m_upXtable : rec.m_xtable;
        // The table's cells come from the readings: all are read before any reading changes.
        std::vector<Data_Struct> typed(rec.m_data.begin(), rec.m_data.end());
        for (size_t i = 0; i < typed.size(); ++i) {
            Data_Struct& d = typed[i];
            const int row = int(i) + 2;
            for (int k = 0; k < int(m_detailOrder.size()); ++k)
                MathOperation::CStringToFloat(m_pDetailGrid->GetItemText(row, L + k), &d.gauge[m_detailOrder[size_t(k)]]);
            if (int(i) >= count) continue;
            float v = 0;
            MathOperation::CStringToFloat(m_pDetailGrid->GetItemText(row, 0), &v);
            d.control = StoredLoad(v);
            if (lead.time >= 0) d.time = m_pDetailGrid->GetItemText(row, lead.time);
            MathOperation::CStringToFloat(m_pDetailGrid->GetItemText(row, lead.load), &v);
            d.load = StoredLoad(v);
            if (i < shown.size()) {
                MathOperation::CStringToFloat(m_pDetailGrid->GetItemText(row, L + G), &shown[i].increment);
                MathOperation::CStringToFloat(m_pDetailGrid->GetItemText(row, L + G + 1), &shown[i].average);
                MathOperation::CStringToFloat(m_pDetailGrid->GetItemText(row, L + G + 2), &shown[i].inLevel);
            }
        }
        rec.ChangeEachRow([&](size_t i, Data_Struct& d) { d = typed[i]; });
        if (m_pSummaryGrid) {
            std::vector<Ztable_Struct>& z = rec.m_ztable;
            std::vector<Ztable_Struct>& zs = two ? rec.m_upZtable : rec.m_ztable;
            for (size_t k = 0; k + 1 < z.size(); ++k) {
                const int row = int(k) + 2;
                float v = 0;
                MathOperation::CStringToFloat(m_pSummaryGrid->GetItemText(row, 1), &v);
                z[k].load = StoredLoad(v);
                MathOperation::CStringToInt(m_pSummaryGrid->GetItemText(row, 2), &z[k].levelTime);
                MathOperation::CStringToInt(m_pSummaryGrid->GetItemText(row, 3), &z[k].totalTime);
                if (k < zs.size()) {
                    MathOperation::CStringToFloat(m_pSummaryGrid->GetItemText(row, 4), &zs[k].levelSettle);
                    MathOperation::CStringToFloat(m_pSummaryGrid->GetItemText(row, 5), &zs[k].totalSettle);
                }
            }
        }
    }
    // The live row stays the run's while it may replace it.
    if (doc->RunMayStoreReadings()) LockLiveRow(n);
    // Averages and every column right of them are read-only, as are the interval and the
    // oil pressure, in every row the table now has.
    m_pDetailGrid->LockColumns(L + G, m_pDetailGrid->GetColumnCount() - 1);
    m_pDetailGrid->LockColumns(lead.interval, lead.interval);
    if (lead.pressure >= 0) m_pDetailGrid->LockColumns(lead.pressure, lead.pressure);
}

void CVOK_QKIVView::FillDetailBody(int count, bool dbj)
{
    UngroupDetailRows();
    // The body shows the record through the source; what cells held of their own goes.
    CaptureDetailSource(count, dbj);
    for (int c = 0; c < m_pDetailGrid->GetColumnCount(); ++c) m_pDetailGrid->SetColumnCellFormat(c, kCellFormat);
    m_pDetailGrid->ReturnBodyCellsToSource();
    m_pDetailGrid->SetCellSource(m_pDetailSource.get());
    m_pDetailGrid->Invalidate();
    GroupDetailRows();
}

void CVOK_QKIVView::FillSummary(bool twoGroups)
{
    ShapeSummaryColumns(twoGroups);
    FillSummaryRows(twoGroups);
}

void CVOK_QKIVView::LockLiveRow(int readings)
{
    // Every reading row but the newest stays editable; the newest and the empty rows below
    // it are locked. Rows the table gains later take their column's state, so each fill of
    // a running test locks again once the table has grown.
    const int L = LeadCount(m_nColumnMode);
    const int G = m_nGaugeColumns;
    m_pDetailGrid->LockColumns(0, L + G + 2);
    m_pDetailGrid->UnlockColumns(0, L + G + 1, readings + 1);
}

void CVOK_QKIVView::PutSummaryRow(GridItem_Struct& item, int k, const Ztable_Struct& level,
                                  const Ztable_Struct& shown, const char* settleFormat)
{
    const int row = k + 2;
    PutCell(m_pSummaryGrid, item, row, 0, cnum::qformat("%d", k + 1));
    PutCell(m_pSummaryGrid, item, row, 1, cnum::qformat("%.0f", double(ShownLoad(level.load))));
    PutCell(m_pSummaryGrid, item, row, 2, cnum::qformat("%d", level.levelTime));
    PutCell(m_pSummaryGrid, item, row, 3, cnum::qformat("%d", level.totalTime));
    PutCell(m_pSummaryGrid, item, row, 4, cnum::qformat(settleFormat, double(shown.levelSettle)));
    PutCell(m_pSummaryGrid, item, row, 5, cnum::qformat(settleFormat, double(shown.totalSettle)));
}

void CVOK_QKIVView::FillSummaryRows(bool twoGroups)
{
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    const std::vector<Ztable_Struct>& z = rec.m_ztable;
    GridItem_Struct item;
    item.mask = GVIF_TEXT | GVIF_FGCLR | GVIF_FORMAT;
    item.nFormat = kCellFormat;
    item.crFgClr = kLoadingColour;
    const char* fmt = (m_nTestKind == 9 && m_pDocument->m_dlgSensorSet.m_nDecimals == 1) ? "%.3f" : "%.2f";
    for (size_t k = 0; k < z.size(); ++k) {
        if (k > 0 && z[k - 1].load - z[k].load > 0.1) item.crFgClr = kUnloadingColour;
        // A first level above the second does not start unloading while loading goes on.
        if (k == 1 && z.size() > 2 && z[2].load - z[1].load > 0.1) item.crFgClr = kLoadingColour;
        const int row = int(k) + 2;
        const Ztable_Struct& shown = (twoGroups && k < rec.m_upZtable.size()) ? rec.m_upZtable[k] : z[k];
        PutSummaryRow(item, int(k), z[k], shown, twoGroups ? "%.2f" : fmt);
        if (twoGroups) {
            PutCell(m_pSummaryGrid, item, row, 6, cnum::qformat("%.2f", double(z[k].levelSettle)));
            PutCell(m_pSummaryGrid, item, row, 7, cnum::qformat("%.2f", double(z[k].totalSettle)));
        }
    }
    m_pSummaryGrid->Invalidate();
}

void CVOK_QKIVView::RefreshLiveDetailRows()
{
    if (!m_pDocument || !m_pDetailGrid) return;
    // An open edit keeps the rows it was opened on, and what was typed: the first tick after
    // it ends shows the run's newer readings.
    if (m_pDetailGrid->GetInPlaceEdit()) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
    const CTestRecord& rec = doc->m_WorkRecord;
    const int n = int(rec.m_data.size());
    const LeadColumns lead = Lead(m_nColumnMode);
    if (n > m_pDetailGrid->GetRowCount() - 3) m_pDetailGrid->SetRowCount(n + 10);
    // The newest readings show as the full fill shows them: through the same source.
    m_detailOrder = GaugeOrder();
    FillDetailBody(std::min(n, int(rec.m_xtable.size())), doc->IsDBJ15Standard());
    LockLiveRow(n);
    m_pDetailGrid->LockColumns(lead.interval, lead.interval);
    if (lead.pressure >= 0) m_pDetailGrid->LockColumns(lead.pressure, lead.pressure);
    // The average columns stay read-only in every row.
    m_pDetailGrid->LockColumns(LeadCount(m_nColumnMode) + m_nGaugeColumns, m_pDetailGrid->GetColumnCount() - 1);
}

void CVOK_QKIVView::RefreshLiveSummaryRows()
{
    if (!m_pDocument || !m_pSummaryGrid || m_nReboundRowFirst >= 0) return;
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    if (int(rec.m_ztable.size()) > m_pSummaryGrid->GetRowCount() - 3)
        m_pSummaryGrid->SetRowCount(m_pSummaryGrid->GetRowCount() + 10);
    // The levels show as the full fill shows them, each group under its own heading.
    FillSummary(rec.HasUpAndDownGauges());
}

void CVOK_QKIVView::SetDetailColumnWidths()
{
    if (!m_pDetailGrid || !m_pDocument) return;
    CGridCtrl* g = m_pDetailGrid;
    const int G = m_nGaugeColumns;
    const int L = LeadCount(m_nColumnMode);
    const bool two = m_pDocument->m_WorkRecord.HasUpAndDownGauges();
    g->SetColumnWidth(0, 85);
    switch (m_nColumnMode) {
    case 3: g->SetColumnWidth(1, 90); g->SetColumnWidth(2, 120); g->SetColumnWidth(3, 85); g->SetColumnWidth(4, 85); break;
    case 1: g->SetColumnWidth(1, 90); g->SetColumnWidth(2, 120); g->SetColumnWidth(3, 85); break;
    case 2: g->SetColumnWidth(1, 120); g->SetColumnWidth(2, 85); g->SetColumnWidth(3, 85); break;
    default: g->SetColumnWidth(1, 120); g->SetColumnWidth(2, 85); break;
    }
    // Every column the leading ones do not cover was sized to its contents by the table;
    // the gauge and average columns are 65 pixels.
    const int last = L + G + (two ? 6 : 3) + ((m_nTestKind == 3 && m_nPileTopGauges > 0) ? 3 : 0);
    for (int c = L; c < last && c < g->GetColumnCount(); ++c) g->SetColumnWidth(c, 65);
    WidenToHeaders(*g);
    g->Invalidate();
}

void CVOK_QKIVView::WidenToHeaders(CGridCtrl& grid)
{
    // The widths above suit the Windows fonts; a heading on one column never gets less room
    // than its text takes on one line within the cell's border.
    constexpr int kBorder = 2;
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
        for (int r = 0; r < grid.GetFixedRowCount(); ++r) {
            CCellID origin, last;
            grid.GetMergeBlock(r, c, origin, last);
            if (origin.col != last.col || origin.row != r) continue;
            QString text = grid.GetItemText(r, c);
            text.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            const int needed = grid.GetTextExtent(text, TRUE).cx + kBorder;
            if (grid.GetColumnWidth(c) > 0 && grid.GetColumnWidth(c) < needed) grid.SetColumnWidth(c, needed);
        }
    }
}

void CVOK_QKIVView::SetSummaryColumnWidths()
{
    if (!m_pSummaryGrid || !m_pDocument) return;
    if (m_nTestKind != 3 || !m_pDocument->m_WorkRecord.HasUpAndDownGauges()) return;
    AutoSizeSummaryTable();
    m_pSummaryGrid->SetColumnWidth(0, 120);
    m_pSummaryGrid->SetColumnWidth(1, 80);
    m_pSummaryGrid->SetColumnWidth(2, 90);
    m_pSummaryGrid->SetColumnWidth(3, 80);
    m_pSummaryGrid->Invalidate();
}

void CVOK_QKIVView::ShowGeneratedRecord(bool lockComputedColumns)
{
    if (!m_pDocument || !m_pDetailGrid) return;
    int readings = 0, levels = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
        readings = int(m_pDocument->m_WorkRecord.m_data.size());
        levels = int(m_pDocument->m_WorkRecord.m_ztable.size());
    }
    m_pDetailGrid->SetRowCount(readings + 2);
    if (m_pSummaryGrid) m_pSummaryGrid->SetRowCount(levels + 2);
    ExchangeTableData(true);

    // The live table was locked whole; a generated record is edited like an opened one.
    const int columns = m_pDetailGrid->GetColumnCount();
    m_pDetailGrid->UnlockColumns(0, columns - 1, m_pDetailGrid->GetRowCount());
    const LeadColumns lead = Lead(m_nColumnMode);
    m_pDetailGrid->LockColumns(lead.interval, lead.interval);
    if (lead.pressure >= 0) m_pDetailGrid->LockColumns(lead.pressure, lead.pressure);
    if (lockComputedColumns) m_pDetailGrid->LockColumns(columns - 3, columns - 1);

    if (m_pSummaryGrid) m_pSummaryGrid->Invalidate();
    RepaintCharts();
}

void CVOK_QKIVView::SetChartsDrawEnabled(bool enabled)
{
    for (CGraph* g : m_graph) g->m_bDrawEnabled = enabled ? 1 : 0;
}
