/*
 * Moves the test settings between the dialog records, the work record, the file image and the
 * document's own fields, and carries out the commands that edit them. UpdateSettingsFromRecord
 * fills the dialog records from the work record; UpdateRecordHeader goes the other way, into the
 * header lines of both records. OnInitSet, OnDataSet and OnSensorSet share one course: snapshot
 * and undo ticket under m_recordLock, the dialog with the lock released, then apply or put back
 * under the lock and call HandSettingsToRun. Changed values go into the file image's log, which
 * OnExportLog writes as text.
 */
#include "vok_qkivdoc.h"

#include "acquisition/gprscommands.h"
#include "document/appcontext.h"
#include "document/cmdui.h"
#include "document/commandids.h"
#include "document/idocview.h"
#include "platform/cnum.h"
#include "platform/gbk.h"
#include "platform/oledatetime.h"
#include "platform/prompt.h"
#include "platform/savefile.h"
#include "record/fileorg.h"

#include <QFileInfo>

#include <cstring>

namespace {

// Builds the gauge header line: label, sixteen letters, five blanks, then sixteen digits, 2 for a
// settlement gauge and 3 otherwise. The letters are an argument because the two records need
// different ones; the digits come from the gauge dialog in both cases.
QString gaugeLine(const bool letters[16], const CSensorSetDlg& gauges)
{
    QString line = QStringLiteral("传感器表");
    for (int i = 0; i < 16; ++i) line += letters[i] ? QStringLiteral(" T") : QStringLiteral(" F");
    line += QStringLiteral("     ");
    for (int i = 0; i < 16; ++i) line += gauges.m_bSettlement[i] ? QStringLiteral(" 2") : QStringLiteral(" 3");
    return line;
}

} // namespace

void CVOK_QKIVDoc::UpdateRecordHeader()
{
    const CInitSetDlg& p = m_dlgInitSet;
    const CDataSetDlg& s = m_dlgDataSet;
    QString head[15];
    head[0] = p.m_strProjectName;
    head[1] = p.m_strPileNo;
    head[2] = QStringLiteral("实验经纬度") + cnum::qformat(" %.6f", m_dLongitude) + cnum::qformat(" %.6f", m_dLatitude);
    head[3] = p.m_dateTest.Format("%Y-%m-%d");
    head[4] = cnum::qformat("%.0f", p.m_fDesignCapacity);
    head[5] = cnum::qformat("%.2f", p.m_fPileLength);
    head[6] = cnum::qformat("%.2f", p.m_fPileDiameter);
    head[7] = p.m_strJackNo;
    head[8] = p.m_strDispSensorNo;
    head[9] = cnum::qformat("%.2f", p.m_fPlateArea);
    head[10] = p.m_strTestingUnit;
    head[12] = p.m_strTestType + cnum::qformat("     %.2f", s.m_fPressureCoef);
    // Three left-aligned columns of eight characters, then the two switches as digits. Loads of
    // 5000 and 500, an allowed drop of 10, fast loading on and hold time off give "5000.00 500.00
    // 10.00   10".
    head[13] = cnum::qformat("%-8.2f%-8.2f%-8.2f", s.m_fMaxLoad, s.m_fLoadStep, s.m_fLoadDropAllowed)
             + (s.m_bFastLoad ? QStringLiteral("1") : QStringLiteral("0"))
             + (s.m_bHoldTimeOn ? QStringLiteral("1") : QStringLiteral("0"));
    head[14] = p.m_strPressSensorNo + QString(11, QLatin1Char(' ')) + QStringLiteral("12");

    bool enabled[16];
    bool workLetters[16];
    for (int i = 0; i < 16; ++i) {
        enabled[i] = m_dlgSensorSet.m_bEnable[i] != 0;
        workLetters[i] = m_bManualTest ? m_bGenerateGauge[i] : enabled[i];
    }
    // The settings commands call this with the lock already held, which works because the mutex is
    // recursive.
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    for (int line = 0; line < 15; ++line) {
        if (line == 11) continue;
        m_WorkRecord.m_head[line] = head[line];
        m_FileRecord.m_head[line] = head[line];
    }
    m_WorkRecord.m_head[11] = gaugeLine(workLetters, m_dlgSensorSet);
    m_FileRecord.m_head[11] = gaugeLine(enabled, m_dlgSensorSet);
}

// Works in two stages. The project data and a positive pressure coefficient are taken over from
// any record; scheme, AD range and gauges follow only when m_bRestore is set or m_bOpened and
// m_bFromOrgFile are both set, and then just the groups the layout stored.
void CVOK_QKIVDoc::UpdateSettingsFromRecord()
{
    const CTestRecord& r = m_WorkRecord;
    CInitSetDlg& p = m_dlgInitSet;
    CDataSetDlg& s = m_dlgDataSet;
    m_dLongitude = r.m_longitude;
    m_dLatitude = r.m_latitude;
    p.m_strTestType = r.m_testType.trimmed();
    p.m_nTestType = std::max(0, CExp::KindIndex(p.m_strTestType));
    p.m_strProjectName = r.m_projectName;
    p.m_strPileNo = r.m_pileNo;
    if (!p.m_dateTest.ParseDateTime(r.m_testDate)) p.m_dateTest = COleDateTime::GetCurrentTime();
    p.m_fDesignCapacity = r.m_designCapacity;
    p.m_fPileLength = r.m_pileLength;
    p.m_fPileDiameter = r.m_pileDiameter;
    p.m_strJackNo = r.m_jackNo;
    p.m_strDispSensorNo = r.m_gaugeNos;
    p.m_fPlateArea = r.m_plateArea == 0.0f ? 1.0f : r.m_plateArea;
    p.m_strPressSensorNo = r.m_pressureSensorNo;
    p.m_strTestingUnit = r.m_testingUnit;
    // Layouts without a coefficient read it as 0, which is none: the scheme keeps its own.
    // A coefficient past what the box's field carries is held to its largest.
    if (const float held = CFileORG::PressureCoefficientRead(r.m_pressureCoef); held > 0.0f) s.m_fPressureCoef = held;

    if (!(m_bRestore || (m_bOpened && m_bFromOrgFile))) return;
    // Only what the layout stored is taken over; the settings archive written at close
    // would carry unfilled zeros into the next test.
    if (r.m_storedSettings == CTestRecord::storedAll) TakeStoredScheme();
    if (r.m_storedSettings != CTestRecord::storedGauges) TakeStoredAdRange();
    if (r.m_storedSettings != CTestRecord::storedAdRange) TakeStoredGauges();
}

// The range is held in the document and in the dialog record. Both are set here so that the dialog
// opens with the values in force; OnDataSet copies them the other way after OK.
void CVOK_QKIVDoc::TakeStoredAdRange()
{
    m_nAdHigh = m_WorkRecord.m_adHigh;
    m_nAdLow = m_WorkRecord.m_adLow;
    m_dlgDataSet.m_nAdHigh = m_nAdHigh;
    m_dlgDataSet.m_nAdLow = m_nAdLow;
}

void CVOK_QKIVDoc::TakeStoredGauges()
{
    const CTestRecord& r = m_WorkRecord;
    for (int i = 0; i < 16; ++i) {
        m_dlgSensorSet.m_bEnable[i] = r.m_gaugeEnable[i] ? TRUE : FALSE;
        m_dlgSensorSet.m_bPresent[i] = r.m_gaugeMark[i] != 0;
        m_dlgSensorSet.m_bSettlement[i] = r.m_gaugeSettle[i] != 0;
        // No older layout stores directions (they follow the gauge kinds); the packed one
        // stores no run values either.
        if (r.m_storedSettings != CTestRecord::storedAll) continue;
        m_fGaugeValues[i] = r.m_gaugeRun[i];
    }
}

void CVOK_QKIVDoc::TakeStoredScheme()
{
    const CTestRecord& r = m_WorkRecord;
    CDataSetDlg& s = m_dlgDataSet;
    s.m_nUnloadTime = r.m_unloadTime;
    s.m_nUnloadLevels = r.m_unloadLevels;
    s.m_bFastLoad = r.m_fastLoading;
    s.m_nStableCount = r.m_stableCount;
    s.m_fStableSettle = r.m_stableSettle;
    s.m_nHoldTime = r.m_holdTime;
    s.m_fPressureShield = r.m_pressureShield;
    s.m_nLastUnloadTime = r.m_lastLevelTime;
    s.m_nLockLoad = r.m_lockLoad;
    s.m_fLoadCorrection = r.m_loadCorrection;
    s.m_fFirstLoad = r.m_firstLoad;
    // The scheme's coefficient and m_fRunPressureCoef are set as a pair, as OnDataSet does after
    // OK; setting one alone would let them drift apart.
    s.m_fPressureCoef = r.m_sensorCoef;
    m_fRunPressureCoef = r.m_sensorCoef;
    s.m_fLevelSettleRatio = r.m_settleRatio;
    s.m_fUnevenSettleRatio = r.m_unevenSettle;
    s.m_fMaxSettle = r.m_maxSettle;
    s.m_nMaxLoadingTime = r.m_maxLoadTime;
    s.m_fMaxLoad = r.m_maxLoad;
    s.m_fLoadStep = r.m_loadStep;
    s.m_fLoadDropAllowed = r.m_loadDrop;
    s.m_bPressureShieldOn = r.m_openShield;
    s.m_bHoldTimeOn = r.m_openHold;
    s.m_conversion.m_fJackRatedPa = r.m_jackPressure;
    s.m_conversion.m_fSensorRatedPa = r.m_sensorPressure;
    s.m_conversion.m_fJackRatedForce = r.m_jackForce;
    for (int i = 0; i < 9; ++i) {
        s.m_nLoadInterval[i] = r.m_loadIntervals[i];
        s.m_nUnloadInterval[i] = r.m_unloadIntervals[i];
    }
}

// ---------------------------------------------------------------- settings commands

namespace {

// One runner serves all documents. As a function-local static it is built on first use, and it
// stays empty until SetSettingsDialogRunner fills it.
CVOK_QKIVDoc::SettingsDialogRunner& settingsDialogRunner()
{
    static CVOK_QKIVDoc::SettingsDialogRunner runner;
    return runner;
}

// Gauge kind and settlement flag a change of the test kind gives every gauge: '2'/1 for the
// settlement kinds, '3'/0 for the two uplift kinds; 0 leaves the self-balanced kind's gauges.
char gaugeKindFor(int kind)
{
    switch (kind) {
    case CExp::kUplift: case CExp::kAnchor: return '3';
    case CExp::kSelfBalanced: return 0;
    default: return kind >= 0 && kind < CExp::kKindCount ? '2' : 0;
    }
}

// The settings record of dialog `to` becomes `from` again, except the pointers to the open
// dialog and to the document, which belong to the live record.
void restoreScheme(CDataSetDlg& to, const CDataSetDlg& from)
{
    CDataSetDlg::Controls* controls = to.m_pControls;
    CInitSetDlg* project = to.m_pProjectSettings;
    CVOK_QKIVDoc* doc = to.m_pDoc;
    to = from;
    to.m_pControls = controls;
    to.m_pProjectSettings = project;
    to.m_pDoc = doc;
}

} // namespace

void CVOK_QKIVDoc::SetSettingsDialogRunner(SettingsDialogRunner runner)
{
    settingsDialogRunner() = std::move(runner);
}

// Without a runner the answer is IDCANCEL, so the settings commands take their Cancel branch and
// put their settings back. The runner receives the document itself and can change its dialog
// records in place, which is why the callers copy them before the call.
int CVOK_QKIVDoc::RunSettingsDialog(int commandId)
{
    const SettingsDialogRunner& runner = settingsDialogRunner();
    return runner ? runner(*this, commandId) : IDCANCEL;
}

// Carries the gauge dialog's flags into the work record. SetChannelsInUse runs first, so the
// kinds, in-use flags and letters written by the loop are the ones that stand. It takes no lock;
// OnSensorSet calls it with m_recordLock held and recalculates afterwards.
void CVOK_QKIVDoc::ApplyGaugesToRecord()
{
    const CSensorSetDlg& g = m_dlgSensorSet;
    int enable[16];
    for (int i = 0; i < 16; ++i) enable[i] = g.m_bEnable[i];
    m_WorkRecord.SetChannelsInUse(enable);
    for (int i = 0; i < 16; ++i) {
        m_WorkRecord.m_gaugeKind[i] = g.m_bSettlement[i] ? '2' : '3';
        const bool on = g.m_bEnable[i] != 0;
        m_WorkRecord.m_inUse[i] = on;
        m_WorkRecord.m_gaugeFlag[i] = on ? 'T' : 'F';
    }
}

// Takes two copies before the dialog: backup, made by CopySettings, for comparing and logging, and
// beforeDialog, a plain copy, for Cancel. After OK, a changed test kind also resets the gauge
// kinds, where the new kind prescribes one, and selects the first standard of that kind.
void CVOK_QKIVDoc::OnInitSet()
{
    CInitSetDlg& p = m_dlgInitSet;
    // Shows the node address as at least two hexadecimal digits: 10 becomes "0a", 200 becomes
    // "c8". It precedes both copies, so Cancel keeps the new text.
    p.m_strDeviceIp = cnum::qformat("%02x", unsigned(m_nNodeAddress));
    CInitSetDlg backup;
    backup.CopySettings(p);
    // Cancel puts back everything, whatever the dialog's handlers already took over.
    const CInitSetDlg beforeDialog = p;
    IDocView* view = GetFirstView();
    // The run stores readings meanwhile: what the command reads and changes of the record it
    // does under the lock, which is let go while the dialog is open.
    std::unique_lock<std::recursive_mutex> lock(m_recordLock);
    const CProjectInfo_UNDO_Struct beforeState = MakeProjectInfoSnapshot();
    // The undo step is opened while the old values still stand. The ticket is kept so that the
    // step can be withdrawn after Cancel or when it proves needless.
    const CUndoTicket ticket = BeginUndo(kUndoProjectInfo);
    lock.unlock();

    const bool ok = RunSettingsDialog(doccmd::ID_INIT_SETTINGS) == IDOK;
    lock.lock();
    bool unitSet = false;
    bool changed = false;
    if (ok) {
        // The unit from the dialog is kept aside because SelectStandard below can set m_nLoadUnit
        // from the test kind. The change test compares this value, and it is written back near the
        // end.
        unitSet = p.m_nLoadUnit != 0;
        m_WorkRecord.m_testType = p.m_strTestType;
        // A negative m_nTestTypeAtOpen means no type was noted, and the one copied before the
        // dialog is used. Pressing OK with the kind unchanged therefore leaves the gauge kinds and
        // the selected standard alone.
        const int kindAtOpen = p.m_nTestTypeAtOpen >= 0 ? p.m_nTestTypeAtOpen : backup.m_nTestType;
        if (p.m_nTestType != kindAtOpen) {
            if (const char gaugeKind = gaugeKindFor(CExp::KindIndex(p.m_strTestType))) {
                for (int i = 0; i < 16; ++i) {
                    m_WorkRecord.m_gaugeKind[i] = gaugeKind;
                    m_dlgSensorSet.m_bSettlement[i] = gaugeKind == '2';
                }
            }
            SelectStandard(p.m_nTestType, 0);
        }
        m_WorkRecord.RecalculateAll();
        UpdateRecordHeader();
        if (view) view->UpdateTableLayout();
        // Decided before the undo step can be withdrawn. The load unit is compared separately,
        // since m_nLoadUnit may hold SelectStandard's value at this point and not the chosen one.
        changed = beforeState.m_info.m_nLoadUnit != (unitSet ? 1 : 0) || !ProjectInfoEquals(beforeState);
        if (IsProjectInfoUndoCurrent()) WithdrawUndo(ticket);
    } else {
        p = beforeDialog;
        WithdrawUndo(ticket);
    }
    if (m_bStarted) LogInitSetChanges(backup);
    if (ok) p.m_nLoadUnit = unitSet ? 1 : 0;
    // Repeated because the line above may have replaced the unit that the first recalculation
    // used.
    m_WorkRecord.RecalculateAll();
    if (view) {
        view->ApplyTestKind();
        view->ResetDetailScrollBars();
    }
    HandSettingsToRun();
    if (changed) SetModifiedFlag();
}

// After OK the order matters: the AD range and coefficient are taken over, changes are logged
// against backup, a changed factor rescales the loads, and the recalculation then works on the new
// loads. Cancel puts back the scheme, the command variant, the reading values and the load factor.
void CVOK_QKIVDoc::OnDataSet()
{
    CDataSetDlg& s = m_dlgDataSet;
    CDataSetDlg backup;
    backup.CopySettings(s);
    s.m_nTestKind = m_dlgInitSet.m_nTestType;
    // Cancel puts back the whole scheme with its conversion block, the command variant and
    // the oil pressures that a changed conversion marked for recomputation.
    const CDataSetDlg beforeDialog = s;
    IDocView* view = GetFirstView();
    std::unique_lock<std::recursive_mutex> lock(m_recordLock);
    const CSet_UNDO_Struct beforeState = MakeSetSnapshot();
    const CUndoTicket ticket = BeginUndo(kUndoSet);
    lock.unlock();

    const bool ok = RunSettingsDialog(doccmd::ID_DATA_SETTINGS) == IDOK;
    lock.lock();
    if (ok) {
        m_nAdHigh = s.m_nAdHigh;
        m_nAdLow = s.m_nAdLow;
        m_fRunPressureCoef = s.m_fPressureCoef;
        if (m_bStarted) LogDataSetChanges(backup);
        // A factor the dialog changed applies to the loads, once.
        if (backup.m_conversion.LoadFactorInForce() != s.m_conversion.LoadFactorInForce())
            ApplyLoadFactor(s.m_conversion.LoadFactorInForce());
        m_WorkRecord.RecalculateAll();
        if (view) {
            view->ApplyTestKind();
            view->UpdateTableLayout();
            view->ResetDetailScrollBars();
        }
        const bool changed = !SetEquals(beforeState);
        if (IsSetUndoCurrent()) WithdrawUndo(ticket);
        // Keeps a custom scheme in its table entry as well, so that selecting that entry again
        // brings these values back.
        if (s.m_bCustomStandard) WriteSchemeToStandard();
        if (changed) {
            UpdateRecordHeader();
            SetModifiedFlag();
        }
        HandSettingsToRun();
        return;
    }
    restoreScheme(s, beforeDialog);
    g_nCommandVariant = beforeState.m_nCommandVariant;
    RestoreReadingValues(beforeState);
    WithdrawUndo(ticket);
    HandSettingsToRun();
}

// Puts pressures and loads back by position. A list whose length differs from the number of
// readings is skipped, as its values could land on the wrong readings: 40 values for 41 readings
// change nothing. The counter advances once per reading, so ChangeAllReadings must visit them in
// the snapshot's order.
void CVOK_QKIVDoc::RestoreReadingValues(const CSet_UNDO_Struct& snap)
{
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    // The snapshot holds one value per reading of the full set.
    const size_t n = m_WorkRecord.m_allData.size();
    size_t i = 0;
    if (snap.m_pressures.size() == n)
        m_WorkRecord.ChangeAllReadings([&](Data_Struct& d) { d.pressure = snap.m_pressures[i++]; });
    i = 0;
    if (snap.m_loads.size() == n)
        m_WorkRecord.ChangeAllReadings([&](Data_Struct& d) { d.load = snap.m_loads[i++]; });
    m_fLoadFactor = snap.m_fLoadFactor;
}

// Rescales the loads from the factor they carry to the new one: a load of 120 under 1.2 has the
// base 100 and becomes 150 under 1.5. The early return keeps a repeated call from scaling twice.
// The old factor is a divisor and must not be 0. The entry goes into the log whether or not
// m_bStarted is set.
void CVOK_QKIVDoc::ApplyLoadFactor(float after)
{
    const float before = m_fLoadFactor;
    if (before == after) return;
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    // The oil pressures stay those of the jacks: only the loads are corrected.
    if (IDocView* view = GetFirstView()) view->StoreShownOilPressures();
    // The loads carry the factor before; they become base x after, and with a factor of 1
    // the base loads come back.
    m_WorkRecord.ChangeAllReadings(
        [&](Data_Struct& d) { d.load = float(double(d.load) / double(before) * double(after)); });
    m_fLoadFactor = after;
    m_FileRecord.AddLog({1, QStringLiteral("荷载换算系数"), before, after});
}

// Brings the gauge record in line with the run, opens the dialog and applies the result. The
// preparation comes before the beforeDialog copy and so survives Cancel. After OK the record's
// flags are set first, because the filling of newly used gauges reads m_inUse, and the
// recalculation follows the filling.
void CVOK_QKIVDoc::OnSensorSet()
{
    CSensorSetDlg& g = m_dlgSensorSet;
    if (m_bAcquisition) {
        if (!m_bGaugesFixed) {
            for (int i = 0; i < 16; ++i) {
                g.m_bPresent[i] = m_bRunGaugeInUse[i];
                g.m_bEnable[i] = m_bRunGaugeInUse[i] ? TRUE : FALSE;
            }
        }
        if (m_bManualTest) {
            for (int i = 0; i < 16; ++i) g.m_bPresent[i] = m_bRunGaugeInUse[i];
            for (int i = 0; i < 16; ++i) {
                // Before generation starts, all sixteen gauges are offered. Afterwards the present
                // marks follow m_bGenerateGauge, and a gauge outside it is disabled too, so that
                // none opens enabled but not present.
                if (m_nGenerationStarted == 0) {
                    g.m_bPresent[i] = true;
                } else {
                    g.m_bPresent[i] = m_bGenerateGauge[i];
                    if (!m_bGenerateGauge[i]) g.m_bEnable[i] = FALSE;
                }
            }
        }
    }
    CSensorSetDlg backup;
    backup.CopySettings(g);
    std::unique_lock<std::recursive_mutex> lock(m_recordLock);
    // The current corrections become the previous ones, which ApplyGaugeCorrections later receives
    // beside the new ones. Source marks left by an earlier command are cleared, or they could fill
    // a gauge unasked.
    for (int i = 0; i < 16; ++i) {
        g.m_fPrevSensorValue[i] = g.m_fSensorValue[i];
        g.m_bHasData[i] = m_WorkRecord.m_hasData[i];
        for (int j = 0; j < 16; ++j) g.m_bSource[i][j] = false;
    }
    const CUndoTicket ticket = BeginUndo(kUndoSensor);
    g.m_nTestKind = m_dlgInitSet.m_nTestType;
    const CSensorSetDlg beforeDialog = g;
    const CSensor_UNDO_Struct beforeState = MakeSensorSnapshot();
    lock.unlock();

    const bool ok = RunSettingsDialog(doccmd::ID_SENSOR_SETTINGS) == IDOK;
    lock.lock();
    if (!ok) {
        // Back first, so that withdrawing the snapshot shifts no table value.
        g = beforeDialog;
        WithdrawUndo(ticket);
        HandSettingsToRun();
        return;
    }

    if (!m_bGaugesFixed)
        for (int i = 0; i < 16; ++i) m_bRunGaugeInUse[i] = g.m_bEnable[i] != 0;
    ApplyGaugesToRecord();
    bool filled = false;
    for (int i = 0; i < 16; ++i) {
        // A gauge that already has data is passed over, so its readings are not replaced by a
        // mean.
        if (!m_WorkRecord.m_inUse[i] || m_WorkRecord.m_hasData[i]) continue;
        std::vector<int> sources;
        for (int j = 0; j < 16; ++j) {
            if (g.m_bSource[i][j]) sources.push_back(j);
            g.m_bSource[i][j] = false;
        }
        if (sources.empty()) continue;
        // A newly used gauge takes the mean of its sources in every reading.
        m_WorkRecord.ChangeAllReadings([&](Data_Struct& r) {
            // Sources 0 and 3 reading 1.20 and 1.40 give the new gauge 1.30. Gauges are filled in
            // rising order, so a lower-numbered source that was itself filled in this loop counts
            // with its filled values.
            float sum = 0.0f;
            for (int j : sources) sum += r.gauge[j];
            r.gauge[i] = static_cast<float>(sum * 1.0 / double(sources.size()));
        });
        m_WorkRecord.m_hasData[i] = true;
        g.m_bHasData[i] = true;
        filled = true;
    }
    m_WorkRecord.RecalculateAll();
    if (IDocView* view = GetFirstView()) {
        view->FillGaugeList();
        view->OnSelchangeGauge();
        view->UpdateTableLayout();
        view->ApplyTestKind();
        view->ApplyGaugeCorrections(g.m_fPrevSensorValue, g.m_fSensorValue);
    }
    if (m_bStarted) LogSensorSetChanges(backup);
    const bool changed = filled || !SensorEquals(beforeState);
    if (IsSensorUndoCurrent()) WithdrawUndo(ticket);
    if (changed) {
        UpdateRecordHeader();
        SetModifiedFlag();
    }
    HandSettingsToRun();
}

// ---------------------------------------------------------------- modification log

namespace {

// Appends one settings entry to the file image's log when before and after differ.
class ChangeLog {
public:
    explicit ChangeLog(CTestRecord& record) : m_record(record) {}
    // Compares exactly, without a tolerance, in the setting's own type. The entry then holds both
    // values as float, so a switch turned on is logged as 0 and 1.
    template <class T> void value(const char* text, T before, T after)
    {
        if (before != after)
            m_record.AddLog({1, QString::fromUtf8(text), static_cast<float>(before), static_cast<float>(after)});
    }
    void text(const char* text, const QString& before, const QString& after)
    {
        if (before != after) m_record.AddLog({1, QString::fromUtf8(text), 0.0f, 0.0f});
    }

private:
    CTestRecord& m_record;
};

} // namespace

// Compares the copy taken before the dialog with the present record. The test kind is checked as a
// name and as an index, so changing both gives two entries under one label: the first with zeros,
// the second with the two indexes.
int CVOK_QKIVDoc::LogInitSetChanges(const CInitSetDlg& before)
{
    const CInitSetDlg& after = m_dlgInitSet;
    ChangeLog log(m_FileRecord);
    log.text("工程名称", before.m_strProjectName, after.m_strProjectName);
    log.text("实验类型", before.m_strTestType, after.m_strTestType);
    log.value("设计承载力", before.m_fDesignCapacity, after.m_fDesignCapacity);
    log.value("承压板面积", before.m_fPlateArea, after.m_fPlateArea);
    log.value("桩长", before.m_fPileLength, after.m_fPileLength);
    log.value("桩径", before.m_fPileDiameter, after.m_fPileDiameter);
    log.value("实验类型", before.m_nTestType, after.m_nTestType);
    return 0;
}

// A changed load factor gets its entry from ApplyLoadFactor, not here. The intervals of one list
// share a label, so an entry shows the old and new value but not the position in the list.
int CVOK_QKIVDoc::LogDataSetChanges(const CDataSetDlg& before)
{
    const CDataSetDlg& after = m_dlgDataSet;
    ChangeLog log(m_FileRecord);
    log.value("压力传感器系数", before.m_fPressureCoef, after.m_fPressureCoef);
    log.value("快速加载", before.m_bFastLoad, after.m_bFastLoad);
    log.value("每级卸载时间", before.m_nUnloadTime, after.m_nUnloadTime);
    log.value("卸载分级", before.m_nUnloadLevels, after.m_nUnloadLevels);
    log.value("判稳次数", before.m_nStableCount, after.m_nStableCount);
    log.value("稳定沉降", before.m_fStableSettle, after.m_fStableSettle);
    log.value("维荷时间", before.m_nHoldTime, after.m_nHoldTime);
    log.value("压力屏蔽", before.m_fPressureShield, after.m_fPressureShield);
    log.value("末级时间", before.m_nLastUnloadTime, after.m_nLastUnloadTime);
    log.value("锁定加载值", before.m_nLockLoad, after.m_nLockLoad);
    log.value("加载修订", before.m_fLoadCorrection, after.m_fLoadCorrection);
    log.value("首级荷载", before.m_fFirstLoad, after.m_fFirstLoad);
    log.value("级间沉降倍数", before.m_fLevelSettleRatio, after.m_fLevelSettleRatio);
    log.value("不均匀沉降允许", before.m_fUnevenSettleRatio, after.m_fUnevenSettleRatio);
    log.value("最大允许沉降", before.m_fMaxSettle, after.m_fMaxSettle);
    log.value("最长加载时间", before.m_nMaxLoadingTime, after.m_nMaxLoadingTime);
    log.value("最大荷载值", before.m_fMaxLoad, after.m_fMaxLoad);
    log.value("单级加荷值", before.m_fLoadStep, after.m_fLoadStep);
    log.value("允许掉载值(补载下限)", before.m_fLoadDropAllowed, after.m_fLoadDropAllowed);
    log.value("开放压力屏蔽", before.m_bPressureShieldOn, after.m_bPressureShieldOn);
    log.value("开放维荷时间", before.m_bHoldTimeOn, after.m_bHoldTimeOn);
    for (int i = 0; i < CDataSetDlg::kIntervals; ++i) {
        log.value("加载定时", before.m_nLoadInterval[i], after.m_nLoadInterval[i]);
        log.value("卸载定时", before.m_nUnloadInterval[i], after.m_nUnloadInterval[i]);
    }
    return 0;
}

int CVOK_QKIVDoc::LogSensorSetChanges(const CSensorSetDlg& before)
{
    const CSensorSetDlg& after = m_dlgSensorSet;
    ChangeLog log(m_FileRecord);
    for (int i = 0; i < 16; ++i) {
        const std::string text = cnum::format("%d号:位移值修订", i);
        log.value(text.c_str(), before.m_fSensorValue[i], after.m_fSensorValue[i]);
    }
    log.value("传感器超值阀", before.m_fOverRange, after.m_fOverRange);
    return 0;
}

void CVOK_QKIVDoc::OnExportLog()
{
    FileChoice choice;
    choice.fileName = QStringLiteral("log");
    choice.filter = QStringLiteral("(*.txt)|*.TXT||");
    choice.defaultExt = QStringLiteral("txt");
    QString path = prompt().GetSaveFileName(choice);
    // An empty path ends the command without writing. A name without a suffix gets one: "log"
    // becomes "log.txt", while "log.dat" stays as it is.
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");

    // Lines of exactly 80 bytes, cut between characters and filled with blanks, each ended
    // by a bare line feed. The log written is the file image's, the one the log table shows.
    constexpr int kLineBytes = 80;
    // The heading takes a full line too, so 3 entries give 4 lines of 81 bytes, 324 in total.
    QByteArray out = gbk::fixedField(QStringLiteral("序号\t修改内容\t\t\t修改时间\t原始值\t新值"), kLineBytes);
    out += '\n';
    const std::vector<Log_Struct>& entries = m_FileRecord.m_log;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Log_Struct& e = entries[i];
        // The length is capped at the array's size, because a text that fills the array has no
        // closing zero.
        const QString text = gbk::decode(QByteArrayView(e.text, qsizetype(strnlen(e.text, sizeof e.text))));
        const QString line = cnum::qformat("%d", int(i)) + QLatin1Char('\t') + text
                           + QStringLiteral("\t\t\t") + e.time.Format("%H:%M:%S") + QLatin1Char('\t')
                           + cnum::qformat("%9.2f", double(e.oldValue)) + QLatin1Char('\t')
                           + cnum::qformat("%9.2f ", double(e.newValue));
        out += gbk::fixedField(line, kLineBytes);
        out += '\n';
    }

    QString reason;
    if (!writeOwnedFile(path, out, &reason))
        AfxMessageBox(QStringLiteral("输出日志失败!无法写入文件 %1 。\n").arg(path) + reason, MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------- command enabling

void CVOK_QKIVDoc::OnUpdateInitSet(CCmdUI* ui)
{
    // Works one way: below level 1 the item is disabled, otherwise its state stays as it was. The
    // three handlers below share this test, so a change here reaches them too.
    if (AfxGetAppContext().m_nUserLevel < 1) ui->Enable(false);
}

void CVOK_QKIVDoc::OnUpdateDataSet(CCmdUI* ui) { OnUpdateInitSet(ui); }
void CVOK_QKIVDoc::OnUpdateSensorSet(CCmdUI* ui) { OnUpdateInitSet(ui); }
void CVOK_QKIVDoc::OnUpdatePasswordModify(CCmdUI* ui) { OnUpdateInitSet(ui); }

// Sets the state both ways, unlike the user-level test. Inverting the displacement needs one thing
// more: the test must not be of the self-balanced kind.
void CVOK_QKIVDoc::OnUpdateDataEditing(CCmdUI* ui)
{
    bool enable = !RunHoldsReadings();
    if (ui->m_nID == doccmd::ID_INVERT_DISPLACEMENT)
        enable = enable && m_dlgInitSet.m_nTestType != CExp::kSelfBalanced;
    ui->Enable(enable);
}

// Returns true when the id has a case here, even if its handler changed nothing; false leaves the
// id to the caller. The row, level and curve commands known to OnUpdateCmdUI are not run here and
// give false.
bool CVOK_QKIVDoc::OnCmdMsg(int id)
{
    switch (id) {
    case doccmd::ID_INIT_SETTINGS: OnInitSet(); return true;
    case doccmd::ID_DATA_SETTINGS: OnDataSet(); return true;
    case doccmd::ID_SENSOR_SETTINGS: OnSensorSet(); return true;
    case doccmd::ID_EXPORT_LOG: OnExportLog(); return true;
    case doccmd::ID_UNDO: OnUndo(); return true;
    case doccmd::ID_REDO: OnRedo(); return true;
    case doccmd::ID_START_GENERATE: OnStartGenerate(); return true;
    case doccmd::ID_START_TEST: OnStartTest(); return true;
    case doccmd::ID_PAUSE_TEST: OnPauseTest(); return true;
    case doccmd::ID_STOP_TEST: case doccmd::ID_STOP_TEST_2: OnStopTest(); return true;
    case doccmd::ID_NEXT_LEVEL: OnNextLevel(); return true;
    case doccmd::ID_ADJUST_GAUGES: OnAdjustGauges(); return true;
    case doccmd::ID_DETECT: OnDetect(); return true;
    case doccmd::ID_PROTECTION_ON: OnProtectionOn(); return true;
    case doccmd::ID_PROTECTION_OFF: OnProtectionOff(); return true;
    case doccmd::ID_SPEED_SET: OnSpeedSet(); return true;
    case gprscmd::ID_GPRS_ON: case gprscmd::ID_GPRS_OFF: case gprscmd::ID_GPRS_REGISTER:
    case gprscmd::ID_QUERY_GPS: case gprscmd::ID_GPS_INFO:
        return gprscmd::OnCmdMsg(*this, id);
    default: return false;
    }
}

// Does not match OnCmdMsg id for id: ID_EXPORT_LOG and ID_SPEED_SET have no case and return false.
// A new command that edits readings belongs in the group served by OnUpdateDataEditing, or it will
// not be disabled while the run holds the readings.
bool CVOK_QKIVDoc::OnUpdateCmdUI(CCmdUI* ui)
{
    switch (ui->m_nID) {
    case doccmd::ID_INIT_SETTINGS: OnUpdateInitSet(ui); return true;
    case doccmd::ID_DATA_SETTINGS: OnUpdateDataSet(ui); return true;
    case doccmd::ID_SENSOR_SETTINGS: OnUpdateSensorSet(ui); return true;
    case doccmd::ID_PASSWORD_CHANGE: OnUpdatePasswordModify(ui); return true;
    case doccmd::ID_UNDO: OnUpdateUndo(ui); return true;
    case doccmd::ID_REDO: OnUpdateRedo(ui); return true;
    case doccmd::ID_START_GENERATE: OnUpdateStartGenerate(ui); return true;
    case doccmd::ID_START_TEST: OnUpdateStartTest(ui); return true;
    case doccmd::ID_PAUSE_TEST: OnUpdatePauseTest(ui); return true;
    case doccmd::ID_STOP_TEST: case doccmd::ID_STOP_TEST_2: OnUpdateStopTest(ui); return true;
    case doccmd::ID_NEXT_LEVEL: OnUpdateNextLevel(ui); return true;
    case doccmd::ID_ADJUST_GAUGES: OnUpdateAdjustGauges(ui); return true;
    case doccmd::ID_DETECT: OnUpdateDetect(ui); return true;
    case doccmd::ID_PROTECTION_ON: OnUpdateProtectionOn(ui); return true;
    case doccmd::ID_PROTECTION_OFF: OnUpdateProtectionOff(ui); return true;
    case doccmd::ID_INSERT_ROW_BEFORE: case doccmd::ID_INSERT_ROW_AFTER:
    case doccmd::ID_DELETE_ROW:
    case doccmd::ID_INSERT_LEVEL_BEFORE: case doccmd::ID_INSERT_LEVEL_AFTER:
    case doccmd::ID_DELETE_LEVEL:
    case doccmd::ID_MULTIPLY_FOLLOWING: case doccmd::ID_ADD_FOLLOWING:
    case doccmd::ID_NORMALISE_PRESSURE: case doccmd::ID_INVERT_DISPLACEMENT:
    case doccmd::ID_SHIFT_CURVE:
        OnUpdateDataEditing(ui);
        return true;
    // The GPS commands have no update rule in the family: they stay enabled.
    case gprscmd::ID_GPRS_ON: case gprscmd::ID_GPRS_OFF: case gprscmd::ID_GPRS_REGISTER:
    case gprscmd::ID_QUERY_GPS: case gprscmd::ID_GPS_INFO:
        gprscmd::OnUpdateCmdUI(*this, ui);
        return true;
    default:
        return false;
    }
}
