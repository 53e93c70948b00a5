// The curve tabs by test kind, the gauge chooser and the view's chart commands.

#include "view/vok_qkivview.h"

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "print/printsetdlg.h"
#include "record/mathoperation.h"
#include "record/testrecord.h"

#include <QComboBox>

#include <cmath>

namespace {

const QString kEquivTitle = QStringLiteral("等效Q-s曲线");
const QString kBestViewRefusal = QStringLiteral("曲线已放大到最佳可视范围,无法继续执行此操作!");

// The power of ten p >= 1 with p < c <= 10p; 1 for c of 1 or less.
float decadeAbove(float c)
{
    // Since the test is strict, 40 and 100 both give 10, while 101 gives 100. The bound on p ends
    // the loop for an infinite c.
    float p = 1.0f;
    while (c > 10.0f * p && p < 1e30f) p *= 10.0f;
    return p;
}

}  // namespace

int CVOK_QKIVView::CurrentCurveTab() const { return m_tabCurves->currentIndex(); }

// A null record is passed on as null to every chart. The charts receive a pointer, which for an
// acquisition document leads to the view's own copy.
void CVOK_QKIVView::SetChartData(CTestRecord* record)
{
    // One copy of a growing record for all the charts, and one walk of its readings.
    CTestRecord* drawn = record ? DrawnRecord(record) : record;
    const PointBatch batch(*this);
    for (CGraph* g : m_graph) g->SetData(drawn);
}

// Gives the charts something they can read without holding the record lock. The copy lives in one
// member, so its address stays the same and the next call overwrites what earlier receivers of the
// pointer see.
CTestRecord* CVOK_QKIVView::DrawnRecord(CTestRecord* record)
{
    CVOK_QKIVDoc* doc = m_pDocument;
    // An acquisition document's record grows on its run or generator thread.
    if (!doc || record != &doc->m_WorkRecord || !doc->m_bAcquisition) return record;
    // The lock is needed only while copying; it is released on return, before any chart reads the
    // copy.
    std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
    m_chartRecord = doc->m_WorkRecord;
    return &m_chartRecord;
}

// Reverses DrawnRecord: the address of the copy leads back to the live record. An edit made on the
// copy itself would be lost the next time it is refreshed.
CTestRecord* CVOK_QKIVView::EditedRecord(CTestRecord* drawn)
{
    return drawn == &m_chartRecord && m_pDocument ? &m_pDocument->m_WorkRecord : drawn;
}

// Brings gauge groups, tabs, headers, tables and charts in line with the test type. The order
// matters: the gauge groups settle first, and the tabs are rebuilt before a selection is put back.
void CVOK_QKIVView::ApplyTestKind()
{
    if (!m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    // Read before the loop below overwrites the gauge kinds for every type but 3.
    const bool both = rec.HasUpAndDownGauges();
    m_nTestKind = GetTestKindIndex();
    const bool kPa = LoadInKPa();
    const int k = doc->m_dlgInitSet.m_nTestType;

    // Gauge groups: uplift kinds are all upward, the self-balanced kind keeps its settings.
    if (k == 1 || k == 2 || k != 3) {
        // The record's gauge kinds and the sensor settings hold the same choice in two places, so
        // both are written together.
        const bool up = k == 1 || k == 2;
        for (int i = 0; i < 16; ++i) {
            rec.m_gaugeKind[i] = up ? '3' : '2';
            doc->m_dlgSensorSet.m_bSettlement[i] = !up;
        }
    }

    // Remembered before the tabs are removed, because removing them changes the current index.
    int s = CurrentCurveTab();
    QString t[6];
    m_graph[0]->GetCurveTitles(t[0], t[1], t[2], t[3], t[4], t[5]);
    while (m_tabCurves->count() > 0) m_tabCurves->removeTab(0);
    const bool selfBalancedBoth = m_nTestKind == 3 && both;
    // With both gauge directions n also counts the equivalent-curve tab, so the loop below stops
    // one short and leaves it the last place: n = 4 gives three titled tabs with that curve at
    // index 3, n = 7 puts it at index 6.
    const int n = selfBalancedBoth ? (m_bAuxCurves ? 7 : 4) : (m_bAuxCurves ? 6 : 3);
    for (int i = 0; i < (selfBalancedBoth ? n - 1 : n); ++i) m_tabCurves->addTab(t[i]);
    if (k == 3 && both) {
        m_tabCurves->addTab(kEquivTitle);
        SetChartData(&rec);
    }
    const int shown = s;
    // Without the auxiliary tabs a selection beyond the basic ones falls back to the first. Type 3
    // may keep index 3 for the equivalent curve; if that tab is absent, the limit to count - 1
    // moves the selection to 2.
    if (!m_bAuxCurves && ((k != 3 && s > 2) || (k == 3 && s > 3))) s = 0;
    if (s < 0) s = 0;
    s = std::min(s, m_tabCurves->count() - 1);
    // The chart shown stays, unless its tab is gone: then the chart follows the selection.
    if (s != shown) ShowCurveTab(s);
    m_tabCurves->setCurrentIndex(s);
    PlaceTabContents();

    const QString unit = kPa ? QStringLiteral("(kPa)") : QStringLiteral("(kN)");
    if (m_pDetailGrid) {
        m_pDetailGrid->SetItemText(0, 0, QStringLiteral("控载") + unit);
        m_pDetailGrid->SetItemText(0, Lead(m_nColumnMode).load, QStringLiteral("荷载") + unit);
    }
    if (m_pSummaryGrid) m_pSummaryGrid->SetItemText(0, 1, QStringLiteral("荷载") + unit);

    if (m_pDetailGrid && (!doc->m_bAcquisition || doc->m_bManualTest))
        m_pDetailGrid->SetRowCount(int(rec.m_data.size()) + 2);
    ExchangeTableData(true);
    SetDetailColumnWidths();
    if (m_pDetailGrid) m_pDetailGrid->Invalidate();
    if (m_pSummaryGrid) m_pSummaryGrid->Invalidate();

    // The largest load of the level rows, in the unit shown and cut to a whole number, becomes the
    // axis end of the first two charts: 1234.6 gives 1234. Without rows it is 0.
    float M = 0.0f;
    for (const Ztable_Struct& z : rec.m_ztable) M = std::max(M, ShownLoad(z.load));
    M = std::trunc(M);
    m_graph[0]->m_fLoadAxisMax = M;
    m_graph[1]->m_fLoadAxisMax = M;
    for (CGraph* g : m_graph) {
        g->m_bRescale = 1;
        g->Invalidate();
    }
}

// The average must stay the last item, because OnSelchangeGauge recognises it by position.
// Refilling also drops the former choice and puts every chart back to the average, channel -1.
void CVOK_QKIVView::FillGaugeList()
{
    if (!m_pDocument) return;
    const CSensorSetDlg& s = m_pDocument->m_dlgSensorSet;
    const bool selfBalanced = m_pDocument->m_dlgInitSet.m_nTestType == 3;
    m_comboGauge->clear();
    // Item numbers start at 1 and skip gauges that are off: with gauges 0 and 4 enabled the list
    // holds numbers 1 and 5. The position in the list is therefore not the channel.
    for (int i = 0; i < 16; ++i)
        if (s.m_bEnable[i] && !(selfBalanced && s.m_nDirection[i] == CSensorSetDlg::kPileTop))
            m_comboGauge->addItem(cnum::qformat("表%d", i + 1));
    m_comboGauge->addItem(QStringLiteral("平均"));
    m_comboGauge->setCurrentIndex(m_comboGauge->count() - 1);
    for (CGraph* g : m_graph) g->m_nChannel = -1;
}

void CVOK_QKIVView::OnSelchangeGauge()
{
    const int sel = m_comboGauge->currentIndex();
    int channel = -1;
    if (sel >= 0 && sel != m_comboGauge->count() - 1) {
        int number = 0;
        // The channel is read from the item text after its one-character prefix, so number 12
        // gives channel 11. A change of the prefix length in FillGaugeList has to be matched here.
        MathOperation::CStringToInt(m_comboGauge->itemText(sel).mid(1), &number);
        channel = number - 1;
    }
    // Anything outside the sixteen gauges falls back to the average, in the list as well as in the
    // charts.
    if (channel < 0 || channel > 15) {
        channel = -1;
        m_comboGauge->setCurrentIndex(m_comboGauge->count() - 1);
    }
    // Takes the keyboard focus from the gauge list, so that arrow keys no longer step through the
    // gauges.
    m_tabCurves->setFocus();
    for (CGraph* g : m_graph) {
        g->m_nChannel = channel;
        g->UpdateScale();
    }
}

// Compares sizes without sign, so upward or inverted displacements count too. The third tab uses
// the averages in m_xtable, the other tabs the level totals in m_ztable. A null record or one
// without rows gives 0.
float CVOK_QKIVView::GetMaxDisplacement(CTestRecord* record)
{
    if (!record) return 0.0f;
    float d = 0.0f;
    if (CurrentCurveTab() == 2) {
        for (const Xtable_Struct& x : record->m_xtable) d = std::max(d, std::fabs(x.average));
    } else {
        for (const Ztable_Struct& z : record->m_ztable) d = std::max(d, std::fabs(z.totalSettle));
    }
    return d;
}

void CVOK_QKIVView::AdjustDisplacementScale(CTestRecord* record)
{
    const float d = GetMaxDisplacement(record);
    const int tab = CurrentCurveTab();
    float c = (tab >= 0 && tab <= 3) ? m_graph[size_t(tab)]->m_fSettleAxisMax : 0.0f;
    // The axis end stays while the largest displacement fills 80 to 100 percent of it; otherwise
    // it becomes the next multiple of 5. With an end of 40, a displacement of 33 keeps 40, 42
    // gives 45 and 20 gives 20.
    if (c < d || d < 0.8f * c) c = 5.0f * std::ceil(d / 5.0f);
    bool allStandard = true;
    for (int i = 0; i < 4; ++i) allStandard = allStandard && m_graph[size_t(i)]->m_bStandardView;
    // While all four charts are in standard view the end never drops below 40, so the 20 above
    // becomes 40 again. As soon as one has left that view, the others leave it too, since all four
    // share the same end.
    if (allStandard) {
        c = c < 40.0f ? 40.0f : 5.0f * std::ceil(c / 5.0f);
    } else {
        for (int i = 0; i < 4; ++i) m_graph[size_t(i)]->m_bStandardView = 0;
    }
    for (int i = 0; i < 4; ++i) m_graph[size_t(i)]->m_fSettleAxisMax = c;
    // This load axis ends at the power of ten that covers the displacement end: 40 and 100 give
    // 100, 101 gives 1000, and the least is 10.
    m_graph[5]->m_fLoadAxisMax = 10.0f * decadeAbove(c);
}

// The charts are hidden in table-only mode, so that mode is switched off before the tab is chosen;
// the next two commands do the same.
void CVOK_QKIVView::OnCurveQs()
{
    if (m_bTableOnly) OnToggleTableOnly();
    ShowCurveTab(0);
}

void CVOK_QKIVView::OnCurveSlgQ()
{
    if (m_bTableOnly) OnToggleTableOnly();
    ShowCurveTab(1);
}

void CVOK_QKIVView::OnCurveSlgt()
{
    if (m_bTableOnly) OnToggleTableOnly();
    ShowCurveTab(2);
}

void CVOK_QKIVView::InsertCurveTab(int position, const QString& title) { m_tabCurves->insertTab(position, title); }

// Decides by the number of tabs rather than by m_bAuxCurves, then sets the flag to match. Kind 3
// can have four basic tabs because of the equivalent curve, hence its higher limit.
void CVOK_QKIVView::OnAuxCurves()
{
    m_nTestKind = GetTestKindIndex();
    const int T = m_tabCurves->count();
    const int s = CurrentCurveTab();
    const int limit = m_nTestKind == 3 ? 5 : 4;
    m_bAuxCurves = T < limit;
    if (T < limit) {
        QString t[6];
        m_graph[0]->GetCurveTitles(t[0], t[1], t[2], t[3], t[4], t[5]);
        // Inserting at 3 to 5 pushes an equivalent-curve tab from index 3 to 6; removing the same
        // three later brings it back to 3.
        for (int i = 3; i <= 5; ++i) InsertCurveTab(i, t[i]);
    } else {
        // Removes from the back, so that the indices still to be removed do not shift.
        for (int i = 5; i >= 3; --i)
            if (i < m_tabCurves->count()) m_tabCurves->removeTab(i);
        // The selection was read before the removal; beyond index 2 it stood on a removed or a
        // moved tab.
        if (s > 2) ShowCurveTab(0);
    }
    PlaceTabContents();
    if (m_nTestKind == 3) ShowCurveTab(0);
}

void CVOK_QKIVView::OnEquivLoadMethod()
{
    m_bEquivLoadMethod = !m_bEquivLoadMethod;
    RepaintCharts();
}

// Fits each chart to its own data, so the four ends may differ. Clearing the standard mark also
// lifts the minimum of 40 in AdjustDisplacementScale.
void CVOK_QKIVView::OnBestView()
{
    for (int i = 0; i < 4; ++i) {
        CGraph* g = m_graph[size_t(i)];
        g->m_fSettleAxisMax = g->m_fFitSettleMax;
        g->m_bRescale = 1;
        g->m_bStandardView = 0;
        g->Invalidate();
    }
}

// Sets the same 40 that AdjustDisplacementScale keeps as its minimum while all four marks are set.
void CVOK_QKIVView::OnStandardView()
{
    for (int i = 0; i < 4; ++i) {
        CGraph* g = m_graph[size_t(i)];
        g->m_fSettleAxisMax = 40.0f;
        g->m_bRescale = 1;
        g->m_bStandardView = 1;
        g->Invalidate();
    }
}

// Limits accepted in the dialog clear the rescale mark, so that the repaint does not ask for new
// ones; a cancelled dialog leaves the mark as it was.
void CVOK_QKIVView::OnAxisSize()
{
    const int tab = CurrentCurveTab();
    if (tab < 0 || tab > 6 || !m_pDocument) return;
    CGraph* g = m_graph[size_t(tab)];
    // The chart's own dialog: the same limits, undo and divisions as its double-click.
    if (g->RunAxisDialog()) g->m_bRescale = 0;
    g->Invalidate();
}

// The offset applies to every gauge of the record, so the Q-s chart's command serves all.
void CVOK_QKIVView::OnShiftCurve() { m_graph[0]->OnShiftCurve(); }

// Exactly one part is switched on by each of the five ids and the others go off. The choice is
// written into the applied print style and is not put back here.
void CVOK_QKIVView::OnPrintPart(int id)
{
    PrintStyle& s = m_pPrintSet->m_applied;
    s.m_bPrintQs = id == ID_PRINT_QS;
    s.m_bPrintSlgQ = id == ID_PRINT_SLGQ;
    s.m_bPrintSlgt = id == ID_PRINT_SLGT;
    s.m_bPrintSummaryTable = id == ID_PRINT_SUMMARY;
    s.m_bPrintDetailTable = id == ID_PRINT_DETAIL;
    OnFilePrint();
}

void CVOK_QKIVView::OnDeltaposZoomVert(int delta)
{
    if (!m_pDocument) return;
    if (m_pDocument->m_bAcquisition && m_pDocument->m_bManualTest) return;
    // Only the direction counts, so a large delta still moves the axis end by half a unit.
    const int d = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
    const float step = 0.5f * d;
    const int tab = CurrentCurveTab();
    // Tab and chart index differ in one case: for kind 2 and kinds from 5 up, the second tab works
    // on chart 2. A tab outside 0 to 5 leaves -1 and the command ends.
    int chart = -1;
    if (tab == 0) chart = 0;
    else if (tab == 1) chart = (m_nTestKind == 2 || m_nTestKind >= 5) ? 2 : 1;
    else if (tab >= 2 && tab <= 5) chart = tab;
    if (chart < 0) return;
    CGraph* g = m_graph[size_t(chart)];
    // Only shrinking is limited. The first tab must still show the whole fitted range, while the
    // second may cut off a twenty-fifth of it: with a fit of 30 the bound is 28.8, so 29 is
    // accepted and 28.5 refused.
    if (d < 0) {
        const bool refuse = tab == 0 ? g->m_fFitSettleMax > g->m_fSettleAxisMax + step
                          : tab == 1 ? g->m_fFitSettleMax - g->m_fFitSettleMax / 25 > g->m_fSettleAxisMax + step
                                     : g->m_fFitSettleMax - g->m_fFitSettleMax / 25 > g->m_fSettleAxisMax;
        if (refuse) {
            Message(kBestViewRefusal);
            return;
        }
    }
    // Saved after the tests, so a refused step leaves no undo entry.
    m_pDocument->SaveUndo(16);
    g->m_fSettleAxisMax += step;
    g->Invalidate();
}

void CVOK_QKIVView::OnDeltaposZoomHorz(int delta)
{
    if (!m_pDocument) return;
    if (m_pDocument->m_bAcquisition && m_pDocument->m_bManualTest) {
        Message(QStringLiteral("当前手动记录没有生成数据，此操作无效！"));
        return;
    }
    const int mode = m_pDocument->m_nCoordMode;
    if (mode == 1) {
        Message(QStringLiteral("当前坐标方式为“坐标方式2”,可先切换到“坐标方式1”再执行该操作！"));
        return;
    }
    const float step = 100.0f * (delta > 0 ? 1 : (delta < 0 ? -1 : 0));
    const int tab = CurrentCurveTab();
    // The second and third tabs respond only in coordinate mode 0; in other modes they keep -1 and
    // nothing happens.
    int chart = -1;
    if (tab == 0) chart = 0;
    else if (tab == 1 && mode == 0) chart = (m_nTestKind == 2 || m_nTestKind >= 5) ? 2 : 1;
    else if (tab == 2 && mode == 0) chart = 2;
    else if (tab >= 3 && tab <= 5) chart = tab;
    if (chart < 0) return;
    CGraph* g = m_graph[size_t(chart)];
    // Unlike the vertical zoom this allows no cut-off: with a fit of 950, an end of 1100 may go to
    // 1000, but 1000 may not go to 900.
    if (step < 0 && g->m_fFitLoadMax > g->m_fLoadAxisMax + step) {
        Message(kBestViewRefusal);
        return;
    }
    m_pDocument->SaveUndo(16);
    g->m_fLoadAxisMax += step;
    g->Invalidate();
}

// Asks the notify commands first, then the items listed here, and hands the rest to
// UpdateEditCommand. Cases that break go on to the print rule at the end; those that return true
// bypass it. False means no document or an unknown id.
bool CVOK_QKIVView::UpdateCommand(int id, CommandState& state)
{
    if (!m_pDocument) return false;
    if (UpdateNotifyCommand(id, state)) return true;
    const int k = m_pDocument->m_dlgInitSet.m_nTestType;
    const bool kPa = LoadInKPa();
    const bool manual = m_pDocument->m_bManualTest;
    state = CommandState();
    switch (id) {
    case ID_CURVE_QS:
    case ID_PRINT_QS:
        state.text = (k == 1 || k == 2) ? QStringLiteral("U -δ曲线") : kPa ? QStringLiteral("p-s曲线") : QStringLiteral("Q-s曲线");
        break;
    case ID_CURVE_SLGQ:
    case ID_PRINT_SLGQ:
        state.text = k == 1 ? QStringLiteral("δ-lgU曲线") : kPa ? QStringLiteral("s-lgp曲线") : QStringLiteral("s-lgQ曲线");
        // Holds for the curve item only, as the print item gets its enabled state at the end.
        state.enabled = !(k == 2 || (k >= 5 && k <= 9));
        break;
    case ID_CURVE_SLGT:
    case ID_PRINT_SLGT:
        state.text = (k == 1 || k == 2) ? QStringLiteral("δ-lgt曲线") : QStringLiteral("s-lgt曲线");
        break;
    case ID_AUX_CURVES:
        state.enabled = !m_bTableOnly;
        state.checked = m_bAuxCurves ? 1 : 0;
        return true;
    case ID_EQUIV_LOAD: {
        // Querying the menu state also refreshes the stored test kind, which the zoom commands
        // read.
        m_nTestKind = GetTestKindIndex();
        // A run writes the gauges in use with every reading it stores.
        std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
        state.enabled = m_nTestKind == 3 && m_pDocument->m_WorkRecord.HasUpAndDownGauges();
        // The item names the load method and is ticked while it is the one drawn; unticked,
        // the curve comes from the balance points (the displacement method).
        state.text = QStringLiteral("等效荷载法");
        state.checked = m_bEquivLoadMethod ? 1 : 0;
        return true;
    }
    case ID_AXIS_SIZE:
        state.enabled = !m_bTableOnly;
        return true;
    case ID_TABLE_ONLY:
        return true;
    case ID_SHOW_LOG:
        state.enabled = false;
        if (AfxGetAppContext().m_nUserLevel == 2) state.checked = m_tabTables->count() > 2 ? 1 : 0;
        return true;
    case ID_EXPORT_LOG:
        state.enabled = m_bLogTabShown;
        return true;
    case ID_BEST_VIEW:
    case ID_STANDARD_VIEW:
    case ID_PRINT_SUMMARY:
    case ID_PRINT_DETAIL:
        return true;
    default:
        return UpdateEditCommand(id, state);
    }
    // The print items of a manual record stay off; the curve items keep their own state.
    if ((id == ID_PRINT_QS || id == ID_PRINT_SLGQ || id == ID_PRINT_SLGT) && manual) {
        state.enabled = false;
        state.text.clear();
    } else if (id == ID_PRINT_QS || id == ID_PRINT_SLGQ || id == ID_PRINT_SLGT) {
        state.enabled = true;
    }
    return true;
}

void CVOK_QKIVView::ResetDetailScrollBars()
{
    if (m_pDetailGrid) m_pDetailGrid->ResetScrollBars();
}

void CVOK_QKIVView::RepaintSummaryGrid()
{
    if (m_pSummaryGrid) m_pSummaryGrid->Invalidate();
}

void CVOK_QKIVView::RepaintDetailGrid()
{
    if (m_pDetailGrid) m_pDetailGrid->Invalidate();
}

// Both arrays must hold sixteen values. The readings already contain the old corrections, so only
// the difference is added: going from 0.10 to 0.25 shifts that gauge by 0.15 in every reading.
// Disabled gauges keep their readings.
void CVOK_QKIVView::ApplyGaugeCorrections(const float* oldValues, const float* newValues)
{
    if (!m_pDocument || !m_pDocument->m_bOpened || m_pDocument->m_WorkRecord.m_data.empty()) return;
    CTestRecord& rec = m_pDocument->m_WorkRecord;
    {
        std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
        for (int i = 0; i < 16; ++i) {
            if (!m_pDocument->m_dlgSensorSet.m_bEnable[i]) continue;
            const float shift = newValues[i] - oldValues[i];
            if (shift == 0.0f) continue;
            rec.ChangeAllReadings([&](Data_Struct& d) { d.gauge[i] += shift; });
        }
        // Done once after all gauges and still under the lock, so that the derived rows never lag
        // behind the shifted readings for a thread that takes it.
        rec.Recalculate();
    }
    ExchangeTableData(true);
    // The charts of an acquisition document draw a copy that does not follow the edit, so the
    // record is handed to them again.
    SetChartData(&rec);
    for (CGraph* g : m_graph) {
        g->m_bRescale = 1;
        g->Invalidate();
    }
}
