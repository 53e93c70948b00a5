// The detail table: creation, its columns by column mode, test kind and gauges, the header
// texts and merges, the read-only columns and the grouping of a level's rows.

#include "view/vok_qkivview.h"

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "platform/gdi/fontresolver.h"
#include "print/printsetdlg.h"
#include "record/testrecord.h"
#include "widgets/touchedit.h"

namespace {

const QString kSelfBalancedName = QStringLiteral("自平衡");

}  // namespace

QFont CVOK_QKIVView::TableFont()
{
    // Arial with a cell height of 18 pixels, as the tables' column widths expect.
    return gdifont::resolve(CFont(QStringLiteral("Arial"), 18));
}

// Counts the columns in front of the first gauge. Control load, interval and load stand there in
// each mode, and the time and pressure columns add one apiece: mode 0 gives 3, modes 1 and 2 give
// 4, mode 3 gives 5. Gauge k of the order therefore sits in column LeadCount + k.
int CVOK_QKIVView::LeadCount(int mode) { return mode == 3 ? 5 : (mode == 0 ? 3 : 4); }

// The positions are listed in the order time, interval, pressure, load, and -1 marks a column the
// mode does not show. Column 0 is not listed because the control load stands there in each mode.
// The load is the last lead column, at LeadCount - 1, so the two methods must change together.
CVOK_QKIVView::LeadColumns CVOK_QKIVView::Lead(int mode)
{
    switch (mode) {
    case 3: return {1, 2, 3, 4};
    case 1: return {1, 2, -1, 3};
    case 2: return {-1, 1, 2, 3};
    default: return {-1, 1, -1, 2};
    }
}

// The mode works like two flags: 1 for time, 2 for pressure, 3 for both and 0 for neither. Without
// a document the narrowest layout is used.
int CVOK_QKIVView::ColumnModeFromSettings() const
{
    if (!m_pDocument) return 0;
    const bool time = m_pDocument->m_dlgDataSet.m_bShowTime != 0;
    const bool pressure = m_pDocument->m_dlgDataSet.m_bShowPressure != 0;
    return time && pressure ? 3 : time ? 1 : pressure ? 2 : 0;
}

// A change of the control load by more than 0.1 in either direction starts a level, so unloading
// steps count too. From 200 to 200.05 stays in the level; from 400 to 200 starts a new one.
bool CVOK_QKIVView::StartsLevel(float previous, float current)
{
    return current - previous > 0.1 || previous - current > 0.1;
}

// Returns the sensor channels (0 to 15) in the order of their table columns. It also sets
// m_nTestKind and restarts m_nPileTopGauges from zero; AverageColumnCount and the header methods
// read both, so this must run before them. Without a document the order is empty and neither
// member is touched.
std::vector<int> CVOK_QKIVView::GaugeOrder()
{
    std::vector<int> order;
    if (!m_pDocument) return order;
    m_nPileTopGauges = 0;
    m_nTestKind = GetTestKindIndex();
    const CSensorSetDlg& s = m_pDocument->m_dlgSensorSet;
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    const bool selfBalanced = m_nTestKind == 3;
    const bool two = rec.HasUpAndDownGauges();
    auto enabled = [&](int i) { return s.m_bEnable[i] != 0; };
    auto pileTop = [&](int i) { return selfBalanced && s.m_nDirection[i] == CSensorSetDlg::kPileTop; };
    // With two directions the upward gauges come before the downward ones, channels ascending
    // within each group. Enabled channels 0 to 3 directed down, up, down, up give the order 1, 3,
    // 0, 2. The header merges need each group to be contiguous.
    if (two) {
        // A self-balanced test takes the direction from the sensor settings; other kinds take it
        // from the record, where '3' counts as upward and '2' as downward. A gauge that matches
        // neither gets no column from these two loops.
        auto upward = [&](int i) {
            return selfBalanced ? s.m_nDirection[i] == CSensorSetDlg::kUpward : rec.m_gaugeKind[i] == '3';
        };
        auto downward = [&](int i) {
            return selfBalanced ? s.m_nDirection[i] == CSensorSetDlg::kDownward : rec.m_gaugeKind[i] == '2';
        };
        for (int i = 0; i < 16; ++i)
            if (enabled(i) && upward(i)) order.push_back(i);
        for (int i = 0; i < 16; ++i)
            if (enabled(i) && downward(i)) order.push_back(i);
    } else {
        // With one direction the channels simply ascend. Pile-top gauges are held back here
        // because their group has to follow the others.
        for (int i = 0; i < 16; ++i)
            if (enabled(i) && !pileTop(i)) order.push_back(i);
    }
    // Pile-top gauges close the order, so the last m_nPileTopGauges gauge columns can be merged
    // under a heading of their own.
    if (selfBalanced && m_nPileTopGauges > 0)
        for (int i = 0; i < 16; ++i)
            if (enabled(i) && pileTop(i)) order.push_back(i);
    return order;
}

// Averages come in groups of three columns: one group for the first direction, one more for a
// second direction and one more for pile-top gauges. In mode 3 with 8 gauge columns and three
// groups, the averages take columns 13 to 21 and the table has 5 + 8 + 9 = 22 columns.
int CVOK_QKIVView::AverageColumnCount() const
{
    const bool two = m_pDocument && m_pDocument->m_WorkRecord.HasUpAndDownGauges();
    return 3 + (two ? 3 : 0) + (m_nTestKind == 3 && m_nPileTopGauges > 0 ? 3 : 0);
}

void CVOK_QKIVView::WriteHeader(CGridCtrl* grid, int row, int col, const QString& text)
{
    GridItem_Struct item;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.nFormat = kHeaderFormat;
    item.row = row;
    item.col = col;
    item.strText = text;
    grid->SetItem(&item);
}

// Creates the grid on the first call and afterwards just resizes, relabels and refills it, so the
// signals are connected once. The gauge order is computed first because the column count and the
// header texts depend on it.
void CVOK_QKIVView::BuildDetailTable()
{
    if (!m_pDocument) return;
    m_detailOrder = GaugeOrder();
    if (!m_pDetailGrid) {
        CRect r = m_rectTableTab;
        r.left += 5;
        r.bottom -= 25;
        m_pDetailGrid = new CGridCtrl(0, 0, 0, 0);
        m_pDetailGrid->Create(r, this, IDC_GRID_DETAIL);
        m_pDetailGrid->SetEditable(TRUE);
        m_pDetailGrid->EnableDragAndDrop(FALSE);
        m_pDetailGrid->SetSingleRowSelection(TRUE);
        m_pDetailGrid->SetListMode(TRUE);
        m_pDetailGrid->SetRowHeaderColumn(0);
        m_pDetailGrid->SetSortOnClick(FALSE);
        m_pDetailGrid->SetFont(TableFont());
        m_pDetailGrid->SetTextColor(0xFA0000);  // RGB(0, 0, 250)
        m_pDetailGrid->SetTextBkColor(kTableBackground);
        // The setting is handed over as a function, not as a value, so a later change of it
        // reaches the existing grid.
        m_pDetailGrid->SetSoftKeyboardSource([] { return AfxGetAppContext().m_bSoftKeyboard != 0; });
        // In touch mode a cell is typed on the keypad, or on the time entry in the time column.
        m_pDetailGrid->SetTouchEditor([](CGridCtrl&, const CRect& cell, int, int col, QString& text) {
            // Column 1 is the time column in modes 1 and 3. In modes 0 and 2 it is the interval
            // column, which ApplyDetailHeaderMerges locks, so the fixed number does no harm there.
            return touchEditCell(cell, text, col == 1);
        });
        connect(m_pDetailGrid, &CGridCtrl::cellEdited, this,
                [this](int row, int col) { OnGridCellEdited(row, col); });
        connect(m_pDetailGrid, &CGridCtrl::cellsEdited, this, &CVOK_QKIVView::OnGridCellsEdited);
        const int L = LeadCount(m_nColumnMode);
        m_pDetailGrid->SetRowCount(10);
        // A provisional width: ApplyDetailHeaderMerges sets the column count again before the grid
        // is shown.
        m_pDetailGrid->SetColumnCount(L + 5);
        m_pDetailGrid->SetFixedRowCount(2);
        m_pDetailGrid->SetFixedColumnCount(0);
    }
    CVOK_QKIVDoc* doc = m_pDocument;
    const int L = LeadCount(m_nColumnMode);
    const bool acquisition = doc->m_bAcquisition;
    if (doc->m_bOpened || acquisition) {
        m_nGaugeColumns = int(m_detailOrder.size());
        m_pDetailGrid->SetColumnCount(m_nGaugeColumns + L + AverageColumnCount());
        // Two rows are added for the header, so reading i stands in row i + 2. GroupDetailRows
        // relies on the same offset.
        if (OpenedOrRestoring())
            m_pDetailGrid->SetRowCount(int(doc->m_WorkRecord.m_data.size()) + 2);
    } else {
        // With neither a record nor a test there are no gauge columns. The order is emptied as
        // well, so that it keeps matching the column count.
        m_nGaugeColumns = 0;
        m_detailOrder.clear();
    }
    SetDetailHeaderTexts();
    ApplyDetailHeaderMerges(m_nGaugeColumns);
    if (OpenedOrRestoring()) {
        ExchangeTableData(true);
    } else if (acquisition && doc->m_bManualTest) {
        m_pDetailGrid->SetRowCount(150);
        m_pDetailGrid->LockColumns(0, m_pDetailGrid->GetColumnCount() - 1);
    } else if (acquisition) {
        // Locks everything up to the last column of the first average group. The averages through
        // to the right edge were locked by ApplyDetailHeaderMerges, so no column stays open for
        // typing.
        m_pDetailGrid->LockColumns(0, m_nGaugeColumns + L + 2);
    }
    m_pDetailGrid->raise();
    m_pDetailGrid->show();
}

// Brings the existing table to the current settings without creating it anew. The old mode is kept
// because ChangeDetailColumnMode needs both layouts, and m_nGaugeColumns holds the old gauge count
// until the columns have been added or removed.
void CVOK_QKIVView::UpdateTableLayout()
{
    if (!m_pDocument || !m_pDetailGrid) return;
    const int oldMode = m_nColumnMode;
    m_nColumnMode = ColumnModeFromSettings();
    const std::vector<int> order = GaugeOrder();
    const int n = int(order.size());
    const bool two = m_pDocument->m_WorkRecord.HasUpAndDownGauges();

    m_pPrintSet = &AfxGetOutputSettings();
    m_pDetailGrid->SetHiddenColumns(m_pPrintSet->m_applied, m_nColumnMode, n, two);

    // Merges belong to cell positions, so they are undone before any column moves. The header
    // merges all begin in row 0, which is why unmerging that row is enough.
    UngroupDetailRows();
    for (int c = 0; c < m_pDetailGrid->GetColumnCount(); ++c) m_pDetailGrid->UnmergeCells(0, c);
    ChangeDetailColumnMode(oldMode);

    const int L = LeadCount(m_nColumnMode);
    if (n < m_nGaugeColumns) {
        // Surplus columns are deleted at the first gauge position, since the ones to the right
        // move left each time. Going from 6 gauges to 4 deletes column L twice; the headers are
        // rewritten below for the new order.
        for (int k = n; k < m_nGaugeColumns; ++k) m_pDetailGrid->DeleteColumn(L);
    } else {
        // New columns go behind the present gauge columns and in front of the averages: from 4
        // gauges to 6 they are inserted at L + 4 and L + 5.
        for (int k = m_nGaugeColumns; k < n; ++k) m_pDetailGrid->InsertColumn(QString(), kHeaderFormat, L + k);
    }
    m_nGaugeColumns = n;
    m_detailOrder = order;
    SetDetailHeaderTexts();
    ApplyDetailHeaderMerges(m_nGaugeColumns);
    m_pDetailGrid->ResetScrollBars();
    if (m_pDocument->m_bOpened || (m_pDocument->m_bAcquisition && m_pDocument->m_bStarted))
        ExchangeTableData(true);
    else
        GroupDetailRows();
    m_pDetailGrid->Invalidate();
    for (CGraph* g : m_graph) {
        g->m_bRescale = 1;
        g->Invalidate();
    }
}

// Converts the lead columns in place. From mode 3 to mode 0 the pressure column at 3 goes first
// and the time column at 1 second; in the reverse order the pressure would already have moved to 2
// and the load would be deleted instead.
void CVOK_QKIVView::ChangeDetailColumnMode(int oldMode)
{
    if (!m_pDetailGrid || oldMode == m_nColumnMode) return;
    const LeadColumns was = Lead(oldMode);
    const LeadColumns now = Lead(m_nColumnMode);
    CGridCtrl* g = m_pDetailGrid;
    // Remove what the new mode lacks (higher column first), then insert what it adds.
    if (was.pressure >= 0 && now.pressure < 0) g->DeleteColumn(was.pressure);
    if (was.time >= 0 && now.time < 0) g->DeleteColumn(was.time);
    // Time goes in before pressure because now.pressure already counts the time column. From mode
    // 0 to mode 3, time is inserted at 1 and pressure at 3, just ahead of the load.
    if (was.time < 0 && now.time >= 0) g->InsertColumn(QStringLiteral("观测时间"), kHeaderFormat, 1);
    if (was.pressure < 0 && now.pressure >= 0) g->InsertColumn(QStringLiteral("油压(MPa)"), kHeaderFormat, now.pressure);
}

// Reads m_nGaugeColumns, m_detailOrder and m_nPileTopGauges, so these must be up to date before
// the call. Merging is left to ApplyDetailHeaderMerges, which the callers run next.
void CVOK_QKIVView::SetDetailHeaderTexts()
{
    if (!m_pDetailGrid || !m_pDocument) return;
    CGridCtrl* grid = m_pDetailGrid;
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    const int L = LeadCount(m_nColumnMode);
    const LeadColumns lead = Lead(m_nColumnMode);
    const int g = m_nGaugeColumns;
    const bool two = rec.HasUpAndDownGauges();
    const bool pile = m_nTestKind == 3 && m_nPileTopGauges > 0;
    const bool sbName = m_pDocument->m_dlgInitSet.m_strTestType == kSelfBalancedName;
    const QString unit = LoadInKPa() ? QStringLiteral("(kPa)") : QStringLiteral("(kN)");

    // Both rows are blanked first because columns that moved may still carry texts of the former
    // layout. The blank second row under a lead column also makes CellRefusal fall back to the
    // title in the first row.
    for (int c = 0; c < grid->GetColumnCount(); ++c) {
        WriteHeader(grid, 0, c, QString());
        WriteHeader(grid, 1, c, QString());
    }
    WriteHeader(grid, 0, 0, QStringLiteral("控载\r\n") + unit);
    if (lead.time >= 0) WriteHeader(grid, 0, lead.time, QStringLiteral("观测时间"));
    WriteHeader(grid, 0, lead.interval, QStringLiteral("间隔时间\r\n(min)"));
    if (lead.pressure >= 0) WriteHeader(grid, 0, lead.pressure, QStringLiteral("油压\r\n(MPa)"));
    WriteHeader(grid, 0, lead.load, QStringLiteral("荷载\r\n") + unit);

    // One group follows its direction: uplift kinds and self-balanced tests with upward gauges
    // use the upward texts.
    int down = 0, up = 0;
    rec.CountUpDownGauges(down, up);
    const bool upward = m_nTestKind == 3 ? up > 0 : (m_nTestKind == 1 || m_nTestKind == 2);
    const QString upText = sbName ? QStringLiteral("向上位移(mm)") : QStringLiteral("上拔(mm)");
    const QString downText = sbName ? QStringLiteral("向下位移(mm)") : QStringLiteral("沉降(mm)");
    GridItem_Struct item;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.nFormat = kHeaderFormat;
    for (int k = 0; k < g && k < int(m_detailOrder.size()); ++k) {
        // Gauges are numbered from 1 for the user while channels count from 0, so channel 0 is
        // headed as gauge 1. The edit log uses the same numbering.
        SetGaugeHeaderCell(1, L + k, item, m_detailOrder[size_t(k)] + 1);
        WriteHeader(grid, 0, L + k, upward ? upText : downText);
    }
    // Replaces the direction text in the first pile-top column, the cell from which the pile-top
    // heading is merged later.
    if (pile) WriteHeader(grid, 0, L + g - m_nPileTopGauges, QStringLiteral("桩顶位移(mm)"));

    const QString firstAverage = upward ? (sbName ? QStringLiteral("平均向上位移(mm)") : QStringLiteral("平均上拔(mm)"))
                                        : (sbName ? QStringLiteral("平均向下位移(mm)") : QStringLiteral("平均沉降(mm)"));
    const QString parts[3] = {QStringLiteral("本次"), QStringLiteral("累计"), QStringLiteral("本级")};
    auto averageGroup = [&](int col, const QString& text) {
        WriteHeader(grid, 0, col, text);
        for (int k = 0; k < 3; ++k) WriteHeader(grid, 1, col + k, parts[k]);
    };
    averageGroup(L + g, two ? QStringLiteral("平均向上位移(mm)") : firstAverage);
    // With two directions this replaces the single direction text written by the loop above and
    // adds the downward averages. That is why the first average group is named upward in this
    // case.
    if (two) LayoutGaugeGroups(g);
    if (pile) averageGroup(L + g + (two ? 6 : 3), QStringLiteral("平均桩顶位移(mm)"));
}

// Heads the gauge columns in the sequence GaugeOrder builds: upward, downward, pile-top. The
// counter k runs on through the three loops, so each group starts where the one before it ended.
void CVOK_QKIVView::LayoutGaugeGroups(int gaugeColumns)
{
    if (!m_pDetailGrid || !m_pDocument) return;
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    int down = 0, up = 0;
    if (!rec.CountUpDownGauges(down, up)) return;
    CGridCtrl* grid = m_pDetailGrid;
    const int L = LeadCount(m_nColumnMode);
    const int g = gaugeColumns;
    const bool pile = m_nTestKind == 3 && m_nPileTopGauges > 0;
    // The 9 or 6 average columns equal what AverageColumnCount gives for two directions with or
    // without pile-top gauges.
    grid->SetColumnCount(g + L + (pile ? 9 : 6));
    int k = 0;
    for (int i = 0; i < up; ++i, ++k) WriteHeader(grid, 0, L + k, QStringLiteral("向上位移(mm)"));
    for (int i = 0; i < down; ++i, ++k) WriteHeader(grid, 0, L + k, QStringLiteral("向下位移(mm)"));
    for (int i = 0; pile && i < m_nPileTopGauges; ++i, ++k) WriteHeader(grid, 0, L + k, QStringLiteral("桩顶位移(mm)"));
    WriteHeader(grid, 0, g + L + 3, QStringLiteral("平均向下位移(mm)"));
    WriteHeader(grid, 1, g + L + 3, QStringLiteral("本次"));
    WriteHeader(grid, 1, g + L + 4, QStringLiteral("累计"));
    WriteHeader(grid, 1, g + L + 5, QStringLiteral("本级"));
    grid->LockColumns(g + L + 3, g + L + 5);
}

// Settles the column count, merges the header cells and locks the columns that are not typed. The
// merge calls take the number of extra rows or columns: a lead title over both header rows passes
// 1, a group of three columns passes 2.
void CVOK_QKIVView::ApplyDetailHeaderMerges(int gaugeColumns)
{
    if (!m_pDetailGrid || !m_pDocument) return;
    CGridCtrl* grid = m_pDetailGrid;
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    const int L = LeadCount(m_nColumnMode);
    const LeadColumns lead = Lead(m_nColumnMode);
    const int g = gaugeColumns;
    const bool two = rec.HasUpAndDownGauges();
    const bool pile = m_nTestKind == 3 && m_nPileTopGauges > 0;
    const int pileCount = pile ? m_nPileTopGauges : 0;

    grid->SetColumnCount(g + L + AverageColumnCount());
    for (int c = 0; c < L; ++c) grid->MergeFixedCells(0, c, 1, 0);
    auto mergeRow0 = [&](int col, int count) {
        // An empty group is skipped, as a count of 0 would ask for a span of -1.
        if (count > 0) grid->MergeFixedCells(0, col, 0, count - 1);
    };
    if (two) {
        int down = 0, up = 0;
        rec.CountUpDownGauges(down, up);
        // The gauge columns are the enabled gauges of the settings; count them from there.
        int upCols = 0, downCols = 0;
        // The loop stops before the pile-top columns at the end of the order, which belong to
        // neither direction and are merged separately below.
        for (int k = 0; k < g - pileCount && k < int(m_detailOrder.size()); ++k) {
            const int ch = m_detailOrder[size_t(k)];
            const bool isUp = m_nTestKind == 3 ? m_pDocument->m_dlgSensorSet.m_nDirection[ch] == CSensorSetDlg::kUpward
                                               : rec.m_gaugeKind[ch] == '3';
            (isUp ? upCols : downCols)++;
        }
        mergeRow0(L, upCols);
        mergeRow0(L + upCols, downCols);
        mergeRow0(g + L + 3, 3);
    } else {
        mergeRow0(L, g - pileCount);
    }
    if (pile) {
        mergeRow0(g + L + (two ? 6 : 3), 3);
        mergeRow0(L + g - pileCount, pileCount);
    }
    mergeRow0(g + L, 3);
    // Interval and pressure are shown but not typed. CommitCell has no branch for them, and a
    // typed load brings its own pressure.
    grid->LockColumns(lead.interval, lead.interval);
    if (lead.pressure >= 0) grid->LockColumns(lead.pressure, lead.pressure);
    grid->LockColumns(g + L, grid->GetColumnCount() - 1);
    grid->SetFixedRowCount(2);
    grid->SetFixedColumnCount(0);
    SetDetailColumnWidths();
}

// Merges the control-load cells of each level into one. If rows 2 to 4 share a level and row 5
// starts the next, the run begins at 2 and is closed at j = 5 with a span of 5 - 1 - 2 = 2 extra
// rows. CommitCell reads this span to apply a typed control load to the level.
void CVOK_QKIVView::GroupDetailRows()
{
    if (!m_pDetailGrid || !m_pDocument) return;
    CGridCtrl* grid = m_pDetailGrid;
    const ReadingArray& data = m_pDocument->m_WorkRecord.m_data;
    const int last = grid->GetRowCount() - 1;
    // Rows join a run while their readings stay in one level by the recalculation's rule;
    // rows without a reading (empty control-load text) never join.
    auto sameLevel = [&](int row) {
        const int i = row - 2;
        // Row 2 holds the first reading, which has no predecessor to compare with, and rows past
        // the data have no reading at all.
        if (i < 1 || i >= int(data.size())) return false;
        if (grid->GetItemText(row, 0).isEmpty() || grid->GetItemText(row - 1, 0).isEmpty()) return false;
        return !StartsLevel(data[size_t(i - 1)].control, data[size_t(i)].control);
    };
    int start = -1;
    for (int j = 3; j <= last; ++j) {
        if (sameLevel(j)) {
            if (start < 0) start = j - 1;
            // A run that reaches the last row has no later row to close it, so it is merged here.
            if (j == last) grid->MergeCells(start, 0, j - start, 0, FALSE);
        } else if (start >= 0) {
            grid->MergeCells(start, 0, j - 1 - start, 0, FALSE);
            start = -1;
        }
    }
    grid->ResetScrollBars();
}

void CVOK_QKIVView::UngroupDetailRows()
{
    if (!m_pDetailGrid) return;
    for (int r = 2; r < m_pDetailGrid->GetRowCount(); ++r) m_pDetailGrid->UnmergeCells(r, 0);
    m_pDetailGrid->Invalidate();
}
