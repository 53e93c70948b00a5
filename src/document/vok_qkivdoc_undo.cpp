/*
 * Takes snapshots of the readings and settings so that an edit can be undone, and puts them back
 * on request. Each kind has a stack in m_undo, while m_vecOrder lists the kinds as they were
 * pushed; OnUndo reads its last entry to choose the stack, so the order list and the stacks must
 * grow and shrink together. SaveUndo compares the live state with the newest snapshot of a kind
 * and pushes only on a difference. BeginUndo wraps that in a ticket, with which WithdrawUndo takes
 * back an entry that is still the newest. While a run may store readings, only the graph and mark
 * kinds are saved or undone.
 */
#include "vok_qkivdoc.h"

#include "document/cmdui.h"
#include "document/idocview.h"

// Every comparison here is exact: a state counts as unchanged only when it equals the
// snapshot, so a small real correction is never taken for "nothing changed" and reverted.
// Each kind compares exactly the fields that its undo restores.

namespace {

// A NaN load or pressure makes two otherwise identical readings differ, because NaN equals
// nothing, itself included.
bool sameReading(const Data_Struct& a, const Data_Struct& b)
{
    if (a.control != b.control || a.load != b.load || a.pressure != b.pressure || a.time != b.time)
        return false;
    for (int g = 0; g < 16; ++g)
        if (a.gauge[g] != b.gauge[g]) return false;
    return true;
}

// The compared and restored fields of the project information, pair by pair. The load unit
// is restored apart (first) and not compared; the kind index follows the kind name.
template <class To, class From, class F>
void projectFields(To& a, From& b, F&& f)
{
    // One list serves both uses: visited with Equal it compares the pairs, visited with Assign it
    // copies b into a. A field added here is therefore compared and restored alike, and a field
    // that is left out needs its own handling in the snapshot, in the comparison and in OnUndo.
    f(a.m_strTestType, b.m_strTestType);
    f(a.m_strProjectName, b.m_strProjectName);
    f(a.m_strPileNo, b.m_strPileNo);
    f(a.m_dateTest, b.m_dateTest);
    f(a.m_fDesignCapacity, b.m_fDesignCapacity);
    f(a.m_fPileLength, b.m_fPileLength);
    f(a.m_fPileDiameter, b.m_fPileDiameter);
    f(a.m_nPlateShape, b.m_nPlateShape);
    f(a.m_fPlateArea, b.m_fPlateArea);
    f(a.m_strJackNo, b.m_strJackNo);
    f(a.m_strDispSensorNo, b.m_strDispSensorNo);
    f(a.m_strPressSensorNo, b.m_strPressSensorNo);
    f(a.m_strTestingUnit, b.m_strTestingUnit);
}

// The jack conversion block, every value (the equation included).
template <class To, class From, class F>
void conversionFields(To& a, From& b, F&& f)
{
    f(a.m_nOkPage, b.m_nOkPage);
    f(a.m_nAdHigh, b.m_nAdHigh);
    f(a.m_nAdLow, b.m_nAdLow);
    f(a.m_fJackRatedPa, b.m_fJackRatedPa);
    f(a.m_fSensorRatedPa, b.m_fSensorRatedPa);
    f(a.m_nJackCount, b.m_nJackCount);
    f(a.m_bOilEquation, b.m_bOilEquation);
    f(a.m_fOilSlope, b.m_fOilSlope);
    f(a.m_fOilOffset, b.m_fOilOffset);
    f(a.m_fJackRatedForce, b.m_fJackRatedForce);
    for (int i = 0; i < CConversionDlg::kCalRows; ++i) {
        f(a.m_fCalStress[i], b.m_fCalStress[i]);
        f(a.m_fCalPa[i], b.m_fCalPa[i]);
    }
    f(a.m_nCalPairs, b.m_nCalPairs);
    f(a.m_fMeanRatio, b.m_fMeanRatio);
    for (int i = 0; i < CConversionDlg::kRows; ++i) {
        f(a.m_bMeasUse[i], b.m_bMeasUse[i]);
        f(a.m_fMeasLoad[i], b.m_fMeasLoad[i]);
        f(a.m_fShownLoad[i], b.m_fShownLoad[i]);
        f(a.m_fMeasRatio[i], b.m_fMeasRatio[i]);
        f(a.m_bJackUse[i], b.m_bJackUse[i]);
        f(a.m_fJackForce[i], b.m_fJackForce[i]);
        f(a.m_fJackA[i], b.m_fJackA[i]);
        f(a.m_fJackB[i], b.m_fJackB[i]);
    }
    f(a.m_nMethod, b.m_nMethod);
}

// The compared and restored fields of the loading scheme, the standard first (the load unit
// and the command variant are kept beside the record in the snapshot).
template <class To, class From, class F>
void setFields(To& a, From& b, F&& f)
{
    f(a.m_nStandard, b.m_nStandard);
    f(a.m_bCustomStandard, b.m_bCustomStandard);
    f(a.m_nUnloadTime, b.m_nUnloadTime);
    f(a.m_nUnloadLevels, b.m_nUnloadLevels);
    f(a.m_bFastLoad, b.m_bFastLoad);
    f(a.m_nStableCount, b.m_nStableCount);
    f(a.m_nStablePeriod, b.m_nStablePeriod);
    f(a.m_fStableSettle, b.m_fStableSettle);
    f(a.m_nHoldTime, b.m_nHoldTime);
    f(a.m_fPressureShield, b.m_fPressureShield);
    f(a.m_nLastUnloadTime, b.m_nLastUnloadTime);
    f(a.m_nLockLoad, b.m_nLockLoad);
    f(a.m_fLoadCorrection, b.m_fLoadCorrection);
    f(a.m_fFirstLoad, b.m_fFirstLoad);
    f(a.m_fPressureCoef, b.m_fPressureCoef);
    f(a.m_fLevelSettleRatio, b.m_fLevelSettleRatio);
    f(a.m_fUnevenSettleRatio, b.m_fUnevenSettleRatio);
    f(a.m_fMaxSettle, b.m_fMaxSettle);
    f(a.m_nMaxLoadingTime, b.m_nMaxLoadingTime);
    f(a.m_fMaxLoad, b.m_fMaxLoad);
    f(a.m_fLoadStep, b.m_fLoadStep);
    f(a.m_fLoadDropAllowed, b.m_fLoadDropAllowed);
    for (int i = 0; i < CDataSetDlg::kIntervals; ++i) f(a.m_nLoadInterval[i], b.m_nLoadInterval[i]);
    for (int i = 0; i < CDataSetDlg::kIntervals; ++i) f(a.m_nUnloadInterval[i], b.m_nUnloadInterval[i]);
    f(a.m_bPressureShieldOn, b.m_bPressureShieldOn);
    f(a.m_bHoldTimeOn, b.m_bHoldTimeOn);
    f(a.m_bShowTime, b.m_bShowTime);
    f(a.m_bShowPressure, b.m_bShowPressure);
    f(a.m_nLevelReadings, b.m_nLevelReadings);
    // The conversion dialog writes the A/D range back into the scheme.
    f(a.m_nAdHigh, b.m_nAdHigh);
    f(a.m_nAdLow, b.m_nAdLow);
    // Here f is a named reference, so the nested call works on the very same visitor object. With
    // Equal, a difference in the conversion block thus ends up in the flag that SetEquals reads; a
    // copy of the visitor would lose it.
    conversionFields(a.m_conversion, b.m_conversion, f);
}

// The compared and restored fields of the gauge settings (the settlement flag is restored
// as "stored value nonzero", which a bool keeps by itself).
template <class To, class From, class F>
void sensorFields(To& a, From& b, F&& f)
{
    f(a.m_fOverRange, b.m_fOverRange);
    for (int i = 0; i < 16; ++i) {
        f(a.m_bPresent[i], b.m_bPresent[i]);
        f(a.m_bEnable[i], b.m_bEnable[i]);
        f(a.m_bSettlement[i], b.m_bSettlement[i]);
        f(a.m_fSensorValue[i], b.m_fSensorValue[i]);
        f(a.m_nDirection[i], b.m_nDirection[i]);
    }
}

// Collects "all pairs equal" over a field list.
struct Equal {
    // Starts true and can only turn false: after the first unequal pair the && skips the remaining
    // comparisons, though the list is still walked to its end.
    bool same = true;
    template <class T> void operator()(const T& a, const T& b) { same = same && a == b; }
};

// Writes the second argument into the first, so the live settings must be passed as the first
// record and the snapshot as the second. Swapping them would not compile with the const snapshots
// that OnUndo uses.
struct Assign {
    template <class T> void operator()(T& a, const T& b) { a = b; }
};

// Kinds whose undo leaves the readings and the settings the run works by alone.
bool leavesReadingsAlone(int kind) { return kind == kUndoGraph || kind == kUndoMark; }

// The member pointer selects the column to extract, such as load or pressure. Entry i of the
// result belongs to reading i of the record, and an empty record gives an empty list.
std::vector<float> valuesOf(const CTestRecord& record, float Data_Struct::*field)
{
    std::vector<float> out;
    out.reserve(record.m_allData.size());
    for (const Data_Struct& r : record.m_allData) out.push_back(r.*field);
    return out;
}

} // namespace

// ---------------------------------------------------------------- the run's readings

bool CVOK_QKIVDoc::RunHoldsReadings() const { return m_bAcquisition && (m_bStarted || m_bRestore); }

// Once the test has ended, the run still holds its readings but this turns false, which lets
// SaveUndo and CanUndo accept every kind again.
bool CVOK_QKIVDoc::RunMayStoreReadings() const { return RunHoldsReadings() && !m_bTestEnded; }

// ---------------------------------------------------------------- snapshots

CProjectInfo_UNDO_Struct CVOK_QKIVDoc::MakeProjectInfoSnapshot() const
{
    CProjectInfo_UNDO_Struct s;
    s.m_info = m_dlgInitSet;
    // The gauge kinds live in the working record and the settlement flags in the gauge settings,
    // so copying m_dlgInitSet alone would miss them. OnUndo writes both back together with the
    // project information.
    for (int i = 0; i < 16; ++i) {
        s.m_gaugeKind[i] = m_WorkRecord.m_gaugeKind[i];
        s.m_bSettlement[i] = m_dlgSensorSet.m_bSettlement[i];
    }
    return s;
}

CSet_UNDO_Struct CVOK_QKIVDoc::MakeSetSnapshot() const
{
    CSet_UNDO_Struct s;
    s.m_set = m_dlgDataSet;
    // The snapshot must not carry a pointer to the live dialog's controls, which could outlast
    // them. Restoring does not need it: setFields leaves m_pControls out, so undo never writes
    // this null into m_dlgDataSet.
    s.m_set.m_pControls = nullptr;
    s.m_nLoadUnit = m_dlgInitSet.m_nLoadUnit;
    s.m_nCommandVariant = g_nCommandVariant;
    // These two lists are parallel, one entry per reading in record order. They have to be read
    // from the same state of the record, which SaveUndo ensures by holding the record lock around
    // the push.
    s.m_pressures = valuesOf(m_WorkRecord, &Data_Struct::pressure);
    s.m_loads = valuesOf(m_WorkRecord, &Data_Struct::load);
    s.m_fLoadFactor = m_fLoadFactor;
    return s;
}

CSensor_UNDO_Struct CVOK_QKIVDoc::MakeSensorSnapshot() const
{
    CSensor_UNDO_Struct s;
    s.m_sensor = m_dlgSensorSet;
    // The flags of the gauges in use belong to the document and not to the gauge settings, so they
    // are kept beside the copied dialog and restored in their own loop.
    for (int i = 0; i < 16; ++i) s.m_bAvailable[i] = m_bRunGaugeInUse[i];
    return s;
}

// The Push methods return 0 for a new entry, and SaveUndo passes that on; its own 1 means that
// nothing was pushed. The snapshot is pushed before the shown pressures are stored, so undoing the
// edit also takes back the values stored here.
int CVOK_QKIVDoc::PushDataUndo()
{
    m_undo.m_vecData.push_back(CData_UNDO_Struct{m_WorkRecord.m_allData});
    m_undo.m_vecOrder.push_back(kUndoData);
    // Pressures shown but not recorded become values of the readings before any of them
    // changes; otherwise the edit of one would change what the others show.
    if (IDocView* view = GetFirstView()) view->StoreShownOilPressures();
    return 0;
}

int CVOK_QKIVDoc::PushProjectInfoUndo()
{
    m_undo.m_vecProjectInfo.push_back(MakeProjectInfoSnapshot());
    m_undo.m_vecOrder.push_back(kUndoProjectInfo);
    return 0;
}

int CVOK_QKIVDoc::PushSetUndo()
{
    m_undo.m_vecSet.push_back(MakeSetSnapshot());
    m_undo.m_vecOrder.push_back(kUndoSet);
    return 0;
}

int CVOK_QKIVDoc::PushSensorUndo()
{
    m_undo.m_vecSensor.push_back(MakeSensorSnapshot());
    m_undo.m_vecOrder.push_back(kUndoSensor);
    return 0;
}

// Adds two entries to the order list, kUndoData and then kUndoView, so a list of 3 grows to 5. The
// view branch of OnUndo checks for this sequence and removes both in one step, so the order must
// not change.
int CVOK_QKIVDoc::PushViewUndo()
{
    // The direction is undone together with the readings it was applied to.
    PushDataUndo();
    const IDocView* view = GetFirstView();
    m_undo.m_vecView.push_back(CView_UNDO_Struct{view ? view->m_bCurveReversed : static_cast<unsigned char>(0)});
    m_undo.m_vecOrder.push_back(kUndoView);
    return 0;
}

int CVOK_QKIVDoc::PushGraphUndo()
{
    CGraph_UNDO_Struct s;
    if (IDocView* view = GetFirstView()) {
        for (int c = 0; c < IDocView::kAxisCharts; ++c) {
            // Each chart fills two neighbouring slots, the load limit at 2c and the settlement
            // limit at 2c + 1; chart 1 uses slots 2 and 3. IsGraphUndoCurrent and OnUndo index the
            // array in the same way, so all three must change together.
            s.m_fAxisMax[2 * c] = view->LoadAxisMax(c);
            s.m_fAxisMax[2 * c + 1] = view->SettleAxisMax(c);
        }
    }
    m_undo.m_vecGraph.push_back(s);
    m_undo.m_vecOrder.push_back(kUndoGraph);
    return 0;
}

int CVOK_QKIVDoc::PushMarkUndo()
{
    CMark_UNDO_Struct s;
    if (IDocView* view = GetFirstView()) s.m_marks = view->QsMarks();
    m_undo.m_vecMark.push_back(s);
    m_undo.m_vecOrder.push_back(kUndoMark);
    return 0;
}

// ---------------------------------------------------------------- comparisons

bool CVOK_QKIVDoc::IsDataUndoCurrent() const
{
    if (m_undo.m_vecData.empty()) return false;
    const ReadingArray& snap = m_undo.m_vecData.back().m_data;
    const ReadingArray& now = m_WorkRecord.m_allData;
    // Arrays that share their storage are equal without a look at the elements, which spares the
    // walk over all readings with their sixteen gauges. Separate arrays can still hold equal
    // values, so a miss here only leads on to the full comparison.
    if (snap.sharesWith(now)) return true;
    if (snap.size() != now.size()) return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (!sameReading(snap[i], now[i])) return false;
    return true;
}

bool CVOK_QKIVDoc::ProjectInfoEquals(const CProjectInfo_UNDO_Struct& snap) const
{
    Equal eq;
    projectFields(snap.m_info, m_dlgInitSet, eq);
    return eq.same;
}

bool CVOK_QKIVDoc::SetEquals(const CSet_UNDO_Struct& snap) const
{
    Equal eq;
    setFields(snap.m_set, m_dlgDataSet, eq);
    return eq.same && snap.m_nLoadUnit == m_dlgInitSet.m_nLoadUnit
        && snap.m_nCommandVariant == g_nCommandVariant;
}

bool CVOK_QKIVDoc::SensorEquals(const CSensor_UNDO_Struct& snap) const
{
    Equal eq;
    sensorFields(snap.m_sensor, m_dlgSensorSet, eq);
    return eq.same;
}

bool CVOK_QKIVDoc::IsProjectInfoUndoCurrent() const
{
    return !m_undo.m_vecProjectInfo.empty() && ProjectInfoEquals(m_undo.m_vecProjectInfo.back());
}

bool CVOK_QKIVDoc::IsSetUndoCurrent() const
{
    return !m_undo.m_vecSet.empty() && SetEquals(m_undo.m_vecSet.back());
}

bool CVOK_QKIVDoc::IsSensorUndoCurrent() const
{
    return !m_undo.m_vecSensor.empty() && SensorEquals(m_undo.m_vecSensor.back());
}

bool CVOK_QKIVDoc::IsViewUndoCurrent() const
{
    if (m_undo.m_vecView.empty()) return false;
    const IDocView* view = GetFirstView();
    // Uses the same 0 for a missing view as PushViewUndo, so that a snapshot taken without a view
    // still matches as long as there is none.
    const unsigned char now = view ? view->m_bCurveReversed : 0;
    return m_undo.m_vecView.back().m_bCurveReversed == now;
}

bool CVOK_QKIVDoc::IsGraphUndoCurrent() const
{
    if (m_undo.m_vecGraph.empty()) return false;
    IDocView* view = GetFirstView();
    // Without a view there are no axis limits to compare, so an existing snapshot counts as
    // current and SaveUndo adds no further entry.
    if (!view) return true;
    const CGraph_UNDO_Struct& snap = m_undo.m_vecGraph.back();
    for (int c = 0; c < IDocView::kAxisCharts; ++c)
        if (snap.m_fAxisMax[2 * c] != view->LoadAxisMax(c) || snap.m_fAxisMax[2 * c + 1] != view->SettleAxisMax(c))
            return false;
    return true;
}

bool CVOK_QKIVDoc::IsMarkUndoCurrent() const
{
    if (m_undo.m_vecMark.empty()) return false;
    IDocView* view = GetFirstView();
    // Stands in for the marks when there is no view, which makes only an empty snapshot count as
    // current. It has to outlive the reference bound to it on the next line.
    const std::vector<Mark_Struct> none;
    const std::vector<Mark_Struct>& now = view ? view->QsMarks() : none;
    const std::vector<Mark_Struct>& snap = m_undo.m_vecMark.back().m_marks;
    if (snap.size() != now.size()) return false;
    for (size_t i = 0; i < now.size(); ++i)
        if (snap[i].load != now[i].load || snap[i].displacement != now[i].displacement || snap[i].text != now[i].text)
            return false;
    return true;
}

// ---------------------------------------------------------------- taking and withdrawing

int CVOK_QKIVDoc::SaveUndo(int kind)
{
    // The snapshots copy the working record, which a run thread may be appending to.
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    // Undoing one of the other kinds puts back older readings or settings. With a run still adding
    // readings, a restored array would drop whatever arrived after the snapshot, so no entry is
    // made for them, and CanUndo applies the same condition on the way back.
    if (RunMayStoreReadings() && !leavesReadingsAlone(kind)) {
        // Pressures shown but not recorded still become values before an edit changes one.
        if (kind == kUndoData || kind == kUndoView)
            if (IDocView* view = GetFirstView()) view->StoreShownOilPressures();
        return 1;
    }
    // The comparison is with the newest snapshot of the same kind, even if other kinds were pushed
    // after it. With the order Set, Data and an unchanged scheme, saving kUndoSet returns 1 and
    // leaves the order list as it is.
    switch (kind) {
    case kUndoData: return IsDataUndoCurrent() ? 1 : PushDataUndo();
    case kUndoProjectInfo: return IsProjectInfoUndoCurrent() ? 1 : PushProjectInfoUndo();
    case kUndoSet: return IsSetUndoCurrent() ? 1 : PushSetUndo();
    case kUndoSensor: return IsSensorUndoCurrent() ? 1 : PushSensorUndo();
    // The view kind pairs the direction with a data snapshot; both must match.
    case kUndoView: return IsViewUndoCurrent() && IsDataUndoCurrent() ? 1 : PushViewUndo();
    case kUndoGraph: return IsGraphUndoCurrent() ? 1 : PushGraphUndo();
    case kUndoMark: return IsMarkUndoCurrent() ? 1 : PushMarkUndo();
    default: return 1;
    }
}

// The size is read after SaveUndo, so it counts the new entry. From an order list of 4, a pushed
// data entry gives a ticket with 5, and the view kind gives 6 because it pushes two entries.
CUndoTicket CVOK_QKIVDoc::BeginUndo(int kind)
{
    CUndoTicket t;
    t.kind = kind;
    t.pushed = SaveUndo(kind) == 0;
    t.orderSize = m_undo.m_vecOrder.size();
    return t;
}

bool CVOK_QKIVDoc::WithdrawUndo(const CUndoTicket& ticket)
{
    const std::vector<int>& order = m_undo.m_vecOrder;
    // The entry may be withdrawn only while it is on top. If the ticket says 5 and another edit
    // has since pushed a sixth entry, undoing now would revert that later edit, so the call is
    // refused. The same holds when SaveUndo pushed nothing, since the top entry then belongs to an
    // earlier edit.
    if (!ticket.pushed || order.size() != ticket.orderSize || order.empty() || order.back() != ticket.kind)
        return false;
    OnUndo();
    return true;
}

// ---------------------------------------------------------------- undo

void CVOK_QKIVDoc::OnUndo()
{
    // Held until the undo is complete, because the readings are replaced and recalculated here
    // while a run thread may be appending to the same record.
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    IDocView* view = GetFirstView();
    std::vector<int>& order = m_undo.m_vecOrder;
    if (!CanUndo()) return;
    // Copied by value, since order is a reference to the live list and its last entry changes with
    // the pops below.
    const int kind = order.back();

    switch (kind) {
    case kUndoData: {
        if (m_undo.m_vecData.empty()) return;
        const RecordReadings& data = m_WorkRecord.m_data;
        // The count must be taken before ReplaceReadings, because data refers to the live readings
        // and shows the restored ones afterwards. With 12 readings now and 10 in the snapshot, d
        // becomes -2.
        const long long before = static_cast<long long>(data.size());
        m_WorkRecord.ReplaceReadings(std::move(m_undo.m_vecData.back().m_data));
        const long long d = static_cast<long long>(data.size()) - before;
        m_undo.m_vecData.pop_back();
        order.pop_back();
        // Both tables are emptied before Recalculate, so that nothing belonging to the replaced
        // readings remains in them.
        m_WorkRecord.m_xtable.clear();
        m_WorkRecord.m_ztable.clear();
        m_WorkRecord.Recalculate();
        if (!view) return;
        if (d != 0) {
            // Counts the places where the control value differs from the reading before. Controls
            // 1, 1, 2, 2, 3 give 2 changes; with no reading or a single one the loop does not run
            // and the count stays 0.
            int changes = 0;
            for (size_t k = 1; k < data.size(); ++k)
                if (data[k].control != data[k - 1].control) ++changes;
            view->ResizeTables(int(d), changes);
        }
        view->SetChartData(&m_WorkRecord);
        view->UpdateTableLayout();
        view->ApplyTestKind();
        view->RepaintSummaryGrid();
        view->RepaintDetailGrid();
        return;
    }
    case kUndoProjectInfo: {
        if (m_undo.m_vecProjectInfo.empty()) return;
        // Moved out before the pop, because pop_back destroys the entry while its fields are
        // needed throughout the branch.
        const CProjectInfo_UNDO_Struct snap = std::move(m_undo.m_vecProjectInfo.back());
        m_undo.m_vecProjectInfo.pop_back();
        order.pop_back();
        CInitSetDlg& p = m_dlgInitSet;
        // Must be read before the restored kind is written below; taken later, it would always
        // equal the new value and SelectStandard would never be called.
        const int kindBefore = p.m_nTestType;
        p.m_nLoadUnit = snap.m_info.m_nLoadUnit;
        projectFields(p, snap.m_info, Assign{});
        p.m_nTestType = snap.m_info.m_nTestType;
        for (int i = 0; i < 16; ++i) {
            m_WorkRecord.m_gaugeKind[i] = snap.m_gaugeKind[i];
            m_dlgSensorSet.m_bSettlement[i] = snap.m_bSettlement[i];
        }
        // The kind undone brings its own standard back; the unit stays the one restored.
        if (p.m_nTestType != kindBefore) {
            SelectStandard(p.m_nTestType, 0);
            p.m_nLoadUnit = snap.m_info.m_nLoadUnit;
        }
        m_WorkRecord.m_testType = p.m_strTestType;
        UpdateRecordHeader();
        m_WorkRecord.RecalculateAll();
        if (!view) return;
        view->UpdateTableLayout();
        view->ApplyTestKind();
        view->ResetDetailScrollBars();
        return;
    }
    case kUndoSet: {
        if (m_undo.m_vecSet.empty()) return;
        const CSet_UNDO_Struct snap = std::move(m_undo.m_vecSet.back());
        m_undo.m_vecSet.pop_back();
        order.pop_back();
        setFields(m_dlgDataSet, snap.m_set, Assign{});
        g_nCommandVariant = snap.m_nCommandVariant;
        RestoreReadingValues(snap);
        // The document keeps its own copies of the A/D range and the pressure coefficient. They
        // are refreshed from the restored scheme before RecalculateAll, otherwise they would still
        // hold the values that were just undone.
        m_nAdHigh = m_dlgDataSet.m_nAdHigh;
        m_nAdLow = m_dlgDataSet.m_nAdLow;
        m_fRunPressureCoef = m_dlgDataSet.m_fPressureCoef;
        UpdateRecordHeader();
        m_WorkRecord.RecalculateAll();
        if (!view) return;
        view->ApplyTestKind();
        view->UpdateTableLayout();
        view->ResetDetailScrollBars();
        return;
    }
    case kUndoSensor: {
        if (m_undo.m_vecSensor.empty()) return;
        const CSensor_UNDO_Struct snap = std::move(m_undo.m_vecSensor.back());
        m_undo.m_vecSensor.pop_back();
        order.pop_back();
        CSensorSetDlg& g = m_dlgSensorSet;
        // Saves the values in force before sensorFields overwrites them, because
        // ApplyGaugeCorrections needs both sets. If a gauge stands at 1.5 and the snapshot holds
        // 1.2, the view receives 1.5 as the previous value and 1.2 as the new one.
        for (int i = 0; i < 16; ++i) g.m_fPrevSensorValue[i] = g.m_fSensorValue[i];
        sensorFields(g, snap.m_sensor, Assign{});
        for (int i = 0; i < 16; ++i) m_bRunGaugeInUse[i] = snap.m_bAvailable[i];
        ApplyGaugesToRecord();
        UpdateRecordHeader();
        m_WorkRecord.RecalculateAll();
        if (!view) return;
        view->UpdateTableLayout();
        view->ApplyGaugeCorrections(g.m_fPrevSensorValue, g.m_fSensorValue);
        return;
    }
    case kUndoView: {
        // The view snapshot sits on top of the data snapshot pushed with it.
        if (m_undo.m_vecView.empty() || m_undo.m_vecData.empty() || order.size() < 2
            || order[order.size() - 2] != kUndoData)
            return;
        // Reached only after both stacks and the order list were checked, so nothing is changed
        // unless the pair is complete. Without a view the readings are still restored and both
        // entries are removed; only the direction has nowhere to go.
        if (view) view->m_bCurveReversed = m_undo.m_vecView.back().m_bCurveReversed;
        m_WorkRecord.ReplaceReadings(std::move(m_undo.m_vecData.back().m_data));
        m_undo.m_vecData.pop_back();
        m_undo.m_vecView.pop_back();
        order.pop_back();
        order.pop_back();
        m_WorkRecord.m_xtable.clear();
        m_WorkRecord.m_ztable.clear();
        m_WorkRecord.Recalculate();
        if (!view) return;
        view->UpdateTableLayout();
        view->RepaintSummaryGrid();
        view->RepaintDetailGrid();
        for (int c = 0; c < IDocView::kChartCount; ++c) view->RepaintChart(c);
        return;
    }
    case kUndoGraph: {
        if (m_undo.m_vecGraph.empty()) return;
        const CGraph_UNDO_Struct snap = m_undo.m_vecGraph.back();
        m_undo.m_vecGraph.pop_back();
        order.pop_back();
        if (!view) return;
        for (int c = 0; c < IDocView::kAxisCharts; ++c) {
            // The accessors return references, so these assignments write straight into the view's
            // limits. Only the charts with axis limits are restored, whereas the loop that follows
            // repaints every chart.
            view->LoadAxisMax(c) = snap.m_fAxisMax[2 * c];
            view->SettleAxisMax(c) = snap.m_fAxisMax[2 * c + 1];
        }
        for (int c = 0; c < IDocView::kChartCount; ++c) view->RepaintChart(c);
        return;
    }
    case kUndoMark: {
        if (m_undo.m_vecMark.empty()) return;
        std::vector<Mark_Struct> marks = std::move(m_undo.m_vecMark.back().m_marks);
        m_undo.m_vecMark.pop_back();
        order.pop_back();
        if (!view) return;
        // The marks come back with their texts.
        view->QsMarks() = std::move(marks);
        view->RepaintChart(0);
        return;
    }
    default:
        return;
    }
}

// Looks at the top entry alone. During a run a graph change on top can be undone, but a data entry
// below it then blocks further undo until the run may no longer store readings.
bool CVOK_QKIVDoc::CanUndo() const
{
    const std::vector<int>& order = m_undo.m_vecOrder;
    return !order.empty() && (!RunMayStoreReadings() || leavesReadingsAlone(order.back()));
}

void CVOK_QKIVDoc::OnUpdateUndo(CCmdUI* ui) { ui->Enable(CanUndo()); }

void CVOK_QKIVDoc::OnRedo() {}

void CVOK_QKIVDoc::OnUpdateRedo(CCmdUI* ui) { ui->Enable(!m_redo.m_vecData.empty()); }
