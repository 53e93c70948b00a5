#pragma once
// The document of one static load test: the two record copies, the file classes, the
// settings records, the table of test kinds and standards, undo and the run state.
// Its operations are spread over several source files by concern:
//   vok_qkivdoc.cpp            construction, new test, close
//   vok_qkivdoc_standards.cpp  standard selection and the standards queries
//   vok_qkivdoc_archive.cpp    the settings archive
//   vok_qkivdoc_file.cpp       open and save
//   vok_qkivdoc_settings.cpp   settings commands, record header, modification log
//   vok_qkivdoc_undo.cpp       undo by kind

#include "acquisition/gprsregister.h"
#include "document/exp.h"
#include "document/undostack.h"
#include "record/fileorg.h"
#include "record/filevok.h"
#include "record/testrecord.h"
#include "report/tablehead.h"
#include "settings/datasetdlg.h"
#include "settings/initsetdlg.h"
#include "settings/sensorsetdlg.h"
#include "settings/wizard.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTime>

#include "platform/suspendedthread.h"
#include "acquisition/testrungate.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CCmdUI;
class IDocView;
class RunBox;
class RunClock;

class CVOK_QKIVDoc : public QObject {
    Q_OBJECT
public:
    CVOK_QKIVDoc();
    ~CVOK_QKIVDoc() override;

    // ---- new test, open, save, close (the shell's document template calls these)
    bool OnNewDocument();
    bool OnOpenDocument(const QString& pathName);
    bool OnSaveDocument(const QString& pathName);
    // Asks and closes; false when the user kept the document open.
    bool OnCloseDocument();
    void OnFileSave();
    void OnFileSaveAs();
    QString GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& pathName);
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    QString GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);

    // The readings of the working copy differ from those last loaded or saved (exact
    // comparison; the oil pressure is not compared).
    bool ReadingsDifferFromSaved() const;
    // Oil pressure (MPa) of a load (kN) by the test's jack conversion; editedByHand for a
    // load just typed into the tables.
    float LoadToOilPressure(float load, bool editedByHand = false) const;
    // The same by the loading scheme given (the run's copy of it).
    float LoadToOilPressure(const CDataSetDlg& scheme, float load, bool editedByHand) const;
    // Readings, settings or log changed since the last load or save.
    bool HasUnsavedChanges() const;

    // ---- record header and settings (kept in step with each other)
    void UpdateRecordHeader();
    void UpdateSettingsFromRecord();
    // The parts of UpdateSettingsFromRecord, each from the working copy's settings snapshot:
    // the loading scheme with the jack's rated values, the A/D range, the gauge settings.
    void TakeStoredScheme();
    void TakeStoredAdRange();
    void TakeStoredGauges();

    // ---- view
    // The document's first (and only) view; null until a view attaches.
    IDocView* GetFirstView() const { return m_pView; }
    void AttachView(IDocView* view) { m_pView = view; }

    // ---- command routing: the frame asks the active document first
    // Runs the document's handler of a command; false when the document has none.
    bool OnCmdMsg(int id);
    // The document's update handler of a command; false when the document has none.
    bool OnUpdateCmdUI(CCmdUI* ui);

    // ---- settings commands (project information, loading scheme, gauges)
    // Runs the document's own settings record of a command as the modal dialog and returns
    // IDOK or IDCANCEL. The dialogs install it; without one every dialog is cancelled.
    using SettingsDialogRunner = std::function<int(CVOK_QKIVDoc&, int commandId)>;
    static void SetSettingsDialogRunner(SettingsDialogRunner runner);
    int RunSettingsDialog(int commandId);
    void OnInitSet();
    void OnDataSet();
    // Rescales the readings' loads from the measured-load factor they carry (m_fLoadFactor)
    // to `factor` (1 for none) and logs it; the data-settings undo takes the loads back.
    void ApplyLoadFactor(float factor);
    // The measured-load factor the readings' loads carry: 1 for a new test, the stored one
    // for a test read from a file; saved with the test.
    float m_fLoadFactor = 1.0f;
    // A base load as a reading stored now carries it: times m_fLoadFactor.
    float FactoredLoad(float baseLoad) const
    {
        return m_fLoadFactor == 1.0f ? baseLoad : float(double(baseLoad) * double(m_fLoadFactor));
    }
    // The readings' oil pressures and loads of a data-settings snapshot, where it has them.
    void RestoreReadingValues(const CSet_UNDO_Struct& snap);
    void OnSensorSet();
    void OnUpdateInitSet(CCmdUI* ui);
    void OnUpdateDataSet(CCmdUI* ui);
    void OnUpdateSensorSet(CCmdUI* ui);
    void OnUpdatePasswordModify(CCmdUI* ui);
    // The view's data-editing commands are greyed while the run holds the readings
    // (RunHoldsReadings, the rule of the table and chart popups too); displacement inversion
    // also for the self-balanced kind.
    void OnUpdateDataEditing(CCmdUI* ui);

    // ---- modification log
    // One kind-1 entry in the file image for every value that differs from before.
    int LogInitSetChanges(const CInitSetDlg& before);
    int LogDataSetChanges(const CDataSetDlg& before);
    int LogSensorSetChanges(const CSensorSetDlg& before);
    // The log the log table shows, as 80-byte lines, to a text file the user chooses.
    void OnExportLog();

    // ---- undo
    // The readings of an acquisition test that was started or restored belong to its run:
    // the main menu, the toolbar and the popups of the tables and charts offer nothing that
    // removes or rewrites them. Every other command changes the record under m_recordLock.
    bool RunHoldsReadings() const;
    // The run may still store readings (it runs, is paused, or was restored and not yet
    // ended): a snapshot of the readings would take back what it stored since, so the data
    // kinds are neither taken nor undone meanwhile.
    bool RunMayStoreReadings() const;
    // 0 when a snapshot of the kind was pushed, 1 when the state equals the kind's newest
    // snapshot and nothing was pushed.
    int SaveUndo(int kind);
    // SaveUndo for a caller that may withdraw its snapshot again with WithdrawUndo.
    CUndoTicket BeginUndo(int kind);
    // Undoes the ticket's snapshot if it is still the newest entry; true when it did.
    bool WithdrawUndo(const CUndoTicket& ticket);
    void OnUndo();
    // Undo is offered: a snapshot is there and taking it back cannot touch the run's readings.
    bool CanUndo() const;
    void OnUpdateUndo(CCmdUI* ui);
    void OnRedo();
    void OnUpdateRedo(CCmdUI* ui);
    bool IsDataUndoCurrent() const;
    bool IsProjectInfoUndoCurrent() const;
    bool IsSetUndoCurrent() const;
    bool IsSensorUndoCurrent() const;
    bool IsViewUndoCurrent() const;
    bool IsGraphUndoCurrent() const;
    bool IsMarkUndoCurrent() const;
    int PushDataUndo();
    int PushProjectInfoUndo();
    int PushSetUndo();
    int PushSensorUndo();
    int PushViewUndo();
    int PushGraphUndo();
    int PushMarkUndo();
    // Snapshots of the current state, as the pushes take them.
    CProjectInfo_UNDO_Struct MakeProjectInfoSnapshot() const;
    CSet_UNDO_Struct MakeSetSnapshot() const;
    CSensor_UNDO_Struct MakeSensorSnapshot() const;
    // The current settings equal a snapshot by the kind's rule.
    bool ProjectInfoEquals(const CProjectInfo_UNDO_Struct& snap) const;
    bool SetEquals(const CSet_UNDO_Struct& snap) const;
    bool SensorEquals(const CSensor_UNDO_Struct& snap) const;
    CUndoStack_Struct m_undo;
    CUndoStack_Struct m_redo;   // never filled: there is no redo

    // ---- the settings the run works by
    // The settings dialogs edit the live records on the window thread; the run reads this
    // copy, which the window thread hands over whole under m_recordLock once a command has
    // applied its answer, so that the run never sees a record half edited.
    struct RunSettings_Struct {
        CDataSetDlg m_scheme;
        CSensorSetDlg m_gauges;
        QString m_strProjectName;
        QString m_strPileNo;
    };
    std::shared_ptr<const RunSettings_Struct> RunSettings() const;
    void HandSettingsToRun();
    // The settings the record is computed by: the live records on the window thread, the
    // run's copy on any other, whose caller holds m_recordLock (the copy is replaced only
    // under it).
    const CDataSetDlg& SchemeInForce() const;
    const CSensorSetDlg& GaugesInForce() const;
    // The pressure channel's A/D range and the coefficient the box converts with (the run
    // copies m_nAdHigh, m_nAdLow, m_fRunPressureCoef), read under m_recordLock.
    struct AdConversion_Struct {
        int m_nHigh = 0;
        int m_nLow = 0;
        float m_fCoef = 0.0f;
    };
    AdConversion_Struct RunAdConversion() const;

    // ---- acquisition side
    void CreateRunThread();
    // Asks the run thread to stop and waits until it has ended.
    void StopRunThread();

    // ---- acquisition
    // The live-test side and the manual-record generator (vok_qkivdoc_acquisition.cpp).
    // Several run-state members of the document carry older names:
    //   m_bRunGaugeInUse  gauges in use in the run      m_nNodeAddress   the box's node address
    //   m_fRunPressureCoef kN per A/D count             m_bTestRunning   run active
    //   m_bStopRun        stop flag of the run thread   m_bGaugesFixed   the test was begun
    //   m_bManualTest     manual-record test            m_bOpened        opened from a file
    //   m_bRestore        opened in restore mode        m_nThirdSpeed    third speed
    //   m_nGenerationStarted generation started         m_bGenerated     unsaved generated record
    //   m_bGenerateGauge  gauges in use when generation started (the header's T/F flags)
    // The reading sink is AddReading (store a reading) and RemoveLastReading (drop the
    // trailing live reading).

    // "开始生成": generates the readings of a manual-record test on a worker thread.
    void OnStartGenerate();
    void OnUpdateStartGenerate(CCmdUI* ui);
    // Window-thread end of a generation: tables, record header, file image, charts.
    void OnGenerateFinished();
    // A generation is running.
    bool IsGenerating() const { return m_pGenerateThread != nullptr; }
    // Waits until a running generation has ended (its window-thread end not included).
    void WaitGenerateThread();

    // Data-box exchanges: 0 on success, -1 after three failed tries; called with
    // g_csNetwork held, except ApplyLoad, UpdateSetupForLoad and ConnectDataBox, which take
    // it themselves.
    BYTE IOSend(BYTE* frame, int length, BYTE kind);
    BYTE IORecv(BYTE* buffer, int* length, BYTE flush);
    int ReadAdRange(int* high, int* low, bool raiseAlarm);
    int SendSetup(const char flags[18], float coefficient);
    int SendLoadValues(int targetLoad);
    int SendWordValue(int value);
    int DetectSensors(char flags[17]);
    int ReadReadings(char present[17], float values[16], float* load, bool raiseAlarm);
    int ReadPressure(float* load);
    int ReadStatusFlag(char* flag);
    int SendShortCommand(int type);
    int SendControl(int code, bool pressureMaskOn);
    int ApplyLoad();
    bool UpdateSetupForLoad(int targetLoad);
    // Alarm kind 0..4 to the first view, on the window thread; from any thread.
    void RaiseAlarm(int kind);
    // A new networked test: zero readings, gauges, A/D range, node, run thread.
    bool ConnectDataBox();

    // Sensor supervision and restore. CheckSensors answers false when the test has ended
    // (all gauges gone, or the user ended it at a loss prompt): the run must end then.
    bool CheckSensors(char present[16], float values[16], bool checkLoss);
    void ReportSensorState(int state, int gauge);
    bool RestoreRunState();

    std::atomic<bool> m_bTestEnded{false};
    std::atomic<int> m_nTargetLoad{-1};  // kN, set-point of the next level
    std::atomic<int> m_nLevelLoad{0};    // kN, level being held (the unloading level's load while unloading)
    int m_nStartCorrection = 0;          // kN, load correction at the first start
    std::atomic<unsigned char> m_bLevelLoadSet{0};
    float m_fGaugeZero[16] = {};         // readings at connection
    bool m_bGaugeOverRange[16] = {};     // the run thread's last over-range report per gauge
    unsigned char m_bBoxConnected = 0;
    int m_nReadFailures = 0;             // failed readings exchanges in a row
    std::atomic<unsigned char> m_bAutomatic{1};
    std::atomic<unsigned char> m_bProtection{0};
    unsigned char m_bAdjusting = 0;
    float m_fAdjustStart[16] = {};
    unsigned char m_bPausedByAdjust = 0;
    std::atomic<unsigned char> m_bStartPending{0};
    std::atomic<long> m_lPausePending{0};
    std::atomic<long> m_lNextLevelPending{0};
    std::atomic<bool> m_bStepUnclamped{false};
    std::atomic<bool> m_bNextLevelDeferred{false};
    std::atomic<bool> m_bNextLevelRequested{false};
    QTime m_tPauseStart;
    std::atomic<int> m_nPausedSeconds{-1};
    unsigned char m_bLevelRefValid[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float m_fLevelRef[16] = {};
    float m_fLevelRefMean = 0.0f;
    float m_fLevelRefMean2 = -100.0f;
    int m_bUnloading = 0;
    unsigned char m_bLockComputedColumns = 1;

    // ---- run control
    // The commands of a live test (vok_qkivdoc_run.cpp) and what the run thread keeps here.
    // m_bGaugesFixed stands for "the start dialog was confirmed".
    void OnStartTest();
    void OnUpdateStartTest(CCmdUI* ui);
    void OnPauseTest();
    void OnUpdatePauseTest(CCmdUI* ui);
    void OnStopTest();
    void OnUpdateStopTest(CCmdUI* ui);
    void OnNextLevel();
    void OnUpdateNextLevel(CCmdUI* ui);
    void OnAdjustGauges();
    void OnUpdateAdjustGauges(CCmdUI* ui);
    void OnDetect();
    void OnUpdateDetect(CCmdUI* ui);
    void OnProtectionOn();
    void OnUpdateProtectionOn(CCmdUI* ui);
    void OnProtectionOff();
    void OnUpdateProtectionOff(CCmdUI* ui);
    void OnSpeedSet();
    void StartAutomatic();
    void StartManual();
    void StartBoxRun();
    void ResumeTest();
    // Stop flag, gate opened, a pending prompt of the run cancelled; the run then ends.
    void RequestRunStop();
    // Waits for the pause and next-level helpers.
    void JoinRunHelpers();
    // A kind-1 entry of the file image's log.
    void LogRunEvent(const QString& text);
    // The run's exchanges and clock: the document's own unless a test installed others.
    RunBox& Box();
    RunClock& Clock();
    std::shared_ptr<RunBox> m_pRunBox;
    std::shared_ptr<RunClock> m_pRunClock;
    RunGate m_runGate;
    // Orders the pause, resume and stop commands' changes of the run state (running, ended,
    // the gate's pause) against one another. Not the network lock: an exchange with a box
    // that does not answer holds that one for seconds.
    std::mutex m_runStateLock;
    std::thread m_pauseThread;
    std::thread m_nextLoadThread;
    std::atomic<int> m_nRunExitCode{-1};     // how the run thread ended; -1 while it runs
    int m_nReadingIndex = -1;                // loading interval awaited in the level, 0..8
    qint64 m_tLevelStart = 0;                // run clock (ms) when the level was reached
    int m_nOverloadMark = 0;                 // kN, load mark of the overload guard
    int m_bRestoreFixPending = 1;            // a restored test still has to find its place
    std::vector<Data_Struct> m_levelReadings;   // the level's readings, newest first
    std::vector<float> m_levelMeans;            // mean displacements 30 minutes apart

private:
    // Sends the request of an exchange; on a refused send waits sendFailPause and, when
    // flushOnSendFail, empties the queue. True when sent.
    bool SendRequest(BYTE* frame, int length, BYTE kind, int sendFailPause, bool flushOnSendFail);
    // Reads one frame into buffer after waiting wait; its kind and address, or -1.
    int ReceiveReply(int wait, BYTE* buffer, int* length, BYTE* address);
    // Empties the queue and sends a short query; true when the box acknowledged it from its
    // address after ackWait. A failed step pauses (and empties the queue) as the readings
    // and detection exchanges do.
    bool QueryAcknowledged(int type, int ackWait);
    std::unique_ptr<QThread> m_pGenerateThread;
public:

signals:
    void titleChanged(const QString& title);
    // The document wants its frame closed and itself destroyed.
    void closeRequested();
    // Hide the view while the wizard runs, show it once the test is set up.
    void viewVisibilityRequested(bool visible);
    // Restore the main window, then maximise it.
    void maximizeRequested();

public:
    // ---- records and file classes
    CTestRecord m_WorkRecord;
    CTestRecord m_FileRecord;
    std::vector<CExp> m_vecExp;
    CFileVOK m_FileVOK{&m_WorkRecord};
    CFileORG m_FileORG{&m_FileRecord};

    bool m_bOpened = false;
    bool m_bAcquisition = false;
    bool m_bStarted = false;
    int m_nDocSerial = 0;

    // ---- view and export values
    int m_nExportRendering = 0;   // 1 while the Excel export renders its pictures
    int m_nViewOption = 1;
    float m_fViewScale = 1000.0f;
    int m_nCoordMode = 1;         // chart coordinate mode 0..2
    int m_nCurveStart = 0;        // 1: the load-settlement curve starts at the first detail row
    unsigned char m_bOver500Readings = 0;  // a load level holds more readings than the 500 chart time slots

    // ---- settings records
    CDataSetDlg m_dlgDataSet;
    CInitSetDlg m_dlgInitSet;
    CSensorSetDlg m_dlgSensorSet;
    CWizard m_dlgWizard;
    CGPRSREGISTER m_GprsRegister;

    // ---- run state of an acquisition test
    std::atomic<bool> m_bTestRunning{false};
    std::atomic<bool> m_bStopRun{false};
    bool m_bRestore = false;
    bool m_bFromOrgFile = false;
    bool m_bManualTest = false;
    bool m_bGenerated = false;
    unsigned char m_nNodeAddress = 0;
    std::array<bool, 16> m_bRunGaugeInUse{};
    unsigned char m_bGaugePresent[16] = {};  // gauge channel found at connection
    unsigned char m_bGaugeReturned = 0;      // detection took a lost gauge back into use
    int m_nAdHigh = 0;
    int m_nAdLow = 0;
    float m_fRunPressureCoef = 0.0f;
    // The engineer has been told that the conversion gives no coefficient for a load.
    bool m_bNoCoefficientTold = false;
    int m_nLoadSpeed = 30;
    int m_nTopUpSpeed = 20;
    int m_nPromptSpeed = 30;     // the third speed, percent; not archived
    int m_nThirdSpeed = 30;

    // ---- values the binary test-data file carries beside the settings records
    double m_dLongitude = 0.0;          // test site, shown with six decimals
    double m_dLatitude = 0.0;
    QString m_strArchiveNo;             // "原始档案编号" of the report header
    bool m_bPrevGeneration = false;     // a test of the previous instrument generation (QKIII)
    float m_fGaugeAdjust[16] = {};      // per-gauge adjustment offsets of the run
    unsigned char m_nStartMode = 0;     // start-mode switch of the run
    unsigned char m_nTestRunFlag = 0;   // set while a run has been started

    // Gauges 1-8 in use, all 16 present settlement gauges pointing down.
    void SetGaugeDefaults();

private:
    std::shared_ptr<const RunSettings_Struct> m_pRunSettings;
public:

    // ---- settings archive beside the program
    static QString SettingsFilePath();
    void ReadSettingsFile();
    // False when the archive could not be written, with the cause in reason; the old one is
    // then left as it was.
    bool WriteSettingsFile(QString* reason = nullptr);
    // The same for the user's own changes of the settings (the wizard's OK, the output
    // settings): a failed write is told, once until a write succeeds again.
    bool SaveSettingsArchive();

    // ---- test kinds and standards
    // The ten kinds with their standards, as every document holds them in m_vecExp.
    static std::vector<CExp> BuildStandardsTable();
    // Construction step: builds m_vecExp, takes the project's kind index from its kind name
    // and, when the loading scheme uses the custom standard, writes the scheme into it.
    void InitStandards();
    // block[0..8] := values (a block's entry 0 or its entry 9).
    static void SetIntervalBlock(int* block, const std::array<int, 9>& values);
    // block[18] := the threshold's bits, block[19..23] := the five ints.
    static void SetCriteriaBlock(int* block, float threshold, int count, int period,
                                 int unloadTime, int lastTime, int holdTime);
    // Makes a standard of a kind current: load unit, chart curve family, the output
    // settings' title and the loading scheme's values.
    void SelectStandard(int kind, int standardIndex);
    // Readings per level of a new test from its kind and standard; project is not used.
    void SetLevelReadingCount(CInitSetDlg* project, CDataSetDlg* scheme, std::vector<CExp> table);
    // Writes the loading scheme into the standard at m_nStandard of the project's kind (its
    // fast block when the scheme is fast); nothing when kind or index lie outside the table.
    void WriteSchemeToStandard();
    // The selected standard is one of the DBJ15-60-2008 standards.
    bool IsDBJ15Standard() const;
    // The test starts with a preload, drops to a lower second level and then rises; index
    // -1 asks for the test, a reading index whether that reading lies in the second level.
    bool IsInitialLoadDip(int index) const;
    // The same of the readings given (a chart's copy of the record).
    static bool IsInitialLoadDip(const std::vector<Data_Struct>& data, int index);
    // Curve family of the charts (0 compression, 1 uplift, 2 self-balanced), last set by
    // SelectStandard; the view hands it to its seven charts.
    int m_nCurveFamily = 0;
    Q_SIGNAL void curveFamilyChanged(int family);

    bool m_bGenerateGauge[16] = {};   // gauges the manual-record generator fills
    bool m_bGaugesFixed = false;      // the acquisition or generation start fixed the gauges
    int m_nGenerationStarted = 0;     // the generator has started on this manual-record test
    float m_fGaugeValues[16] = {};    // per-gauge values taken from files of the acquisition layout

    int m_nDecimals = 0;          // display decimals of displacements: 0 two, 1 three

    std::unique_ptr<SuspendedThread> m_hRunThread;

    // ---- report headers and their files beside the program (defined in the report library)
    TableHead_Struct m_summaryHead;
    TableHead_Struct m_detailHead;
    TableHead_Struct m_curveHead;
    std::vector<QString> m_headItemNames;    // the 23 items of the full header list
    std::vector<QString> m_headItemValues;
    // The current report header, laid out and filled by the view: items in layout order and
    // 30 lines of three slot flags and an item count.
    std::vector<QString> m_curHeadNames;
    std::vector<QString> m_curHeadValues;
    int m_curHeadGrid[30][4] = {};
    // The font of the reports: face and size in tenths of a point (180: the 18-point titles).
    struct ReportFont_Struct {
        QString m_strFaceName = QStringLiteral("宋体");
        int m_nPointSize = 180;
    };
    ReportFont_Struct m_reportFont;
    unsigned char m_bPileTest = 0;           // test kinds 0..3
    // The writers return false when the file could not be written (the old one then stays),
    // with the cause in reason.
    bool WriteHeadModesFile(QString path, TableHead_Struct head, QString* reason = nullptr);
    bool ReadHeadModesFile(QString path, TableHead_Struct* head);
    bool WriteUsedHeadFile(QString path, TableHead_Struct head, QString* reason = nullptr);
    bool ReadUsedHeadFile(QString path, TableHead_Struct* head);
    bool SaveSummaryHeadFile(QString* reason = nullptr);
    bool SaveDetailHeadFile(QString* reason = nullptr);
    bool SaveCurveHeadFile(QString* reason = nullptr);
    bool LoadSummaryHeadFile();
    bool LoadDetailHeadFile();
    bool LoadCurveHeadFile();
    bool SaveSummaryUsedHeadFile();
    bool SaveDetailUsedHeadFile();
    bool SaveCurveUsedHeadFile();
    bool LoadSummaryUsedHeadFile();
    bool LoadDetailUsedHeadFile();
    bool LoadCurveUsedHeadFile();
    // The custom header the user confirmed in the editor for a kind (0 summary table,
    // 1 detail table, 2 curve page): the kind's header in use, and stored in its used-header
    // file at once, so that every document's 自定义 prints the header last confirmed (a file
    // that cannot take it is told, and the header prints from memory).
    void KeepUserHead(int kind, std::vector<QString> names, std::vector<QString> values, HeadLayout layout);
    bool PrepareSummaryHead();
    bool PrepareDetailHead();
    bool PrepareCurveHead();
    void BuildStandardHead(TableHead_Struct* head, int style);
    bool IsPileTest() const;
    static std::vector<QString> SplitString(QString text, wchar_t separator);

    // ---- report export (defined in the report library)
    // The working record as the exports write it: while an export runs, the copy it took
    // under m_recordLock as it began (a run stores readings meanwhile); else the record.
    const CTestRecord& ReportRecord() const { return m_pReportRecord ? *m_pReportRecord : m_WorkRecord; }
    // For the life of an export: the working record's channels in use become the gauge
    // settings' and the record is taken with the pressures the view shows for it, all under
    // the lock.
    class ReportSnapshot {
    public:
        explicit ReportSnapshot(CVOK_QKIVDoc& doc);
        ~ReportSnapshot();
        ReportSnapshot(const ReportSnapshot&) = delete;
        ReportSnapshot& operator=(const ReportSnapshot&) = delete;

    private:
        CVOK_QKIVDoc& m_doc;
    };
    std::unique_ptr<const CTestRecord> m_pReportRecord;
    // The oil pressures the view showed for the rows of m_pReportRecord, taken with it.
    std::vector<float> m_reportPressures;
    // A new manual-record test whose generation has not started: no output commands yet.
    bool IsManualRecordPending() const { return m_bManualTest && m_nGenerationStarted == 0; }
    // The report headers ready for output; false after the failing kind's message.
    BOOL CheckReportHeads();
    void OnWordReport();
    // Builds the Word report; an empty path hands it to the user's word processor, any other
    // saves it there. False when no complete report was written.
    bool ExportWordReport(QString savePath);
    void OnExcelReport();
    void OnUploadReport();
    // The upload program (a setting, "QK_VarOdoza_Upload.exe" in the program folder by
    // default) run with the values as separate arguments; its exit code, or -1 when it could
    // not be started or did not end in time.
    int RunUploadProgram(const QStringList& arguments);
    static QString GetExeDirectory();
    // Cuts a picture into tiles saved beside it as name_1.ext, name_2.ext, ... (row by row, left
    // before right): two parts give two halves, 2k parts two columns of k rows; an odd count
    // is rounded up. False for a missing or unreadable picture, fewer than two parts, or a tile
    // that could not be written.
    static BOOL SplitPictureFile(const QString& path, int parts);
    // The main frame's progress animation around an export: n > 0 starts it, 0 stops it.
    // The frame installs it; without one the exports run without.
    static inline std::function<void(int n)> s_exportProgress;
    // Called between the steps of a long export so that the window repaints and the
    // progress animation moves; the frame installs it.
    static inline std::function<void()> s_exportStep;
    // Where the report of this test goes: beside its file, named after it, else in the
    // user's documents folder; a name already taken gets " (2)", " (3)", ...
    QString ReportFilePath(const QString& suffix) const;
    void OnUpdateWordReport(CCmdUI* ui);
    void OnUpdateExcelReport(CCmdUI* ui);
    void OnUpdateFilePrint(CCmdUI* ui);
    void OnUpdateFilePrintPreview(CCmdUI* ui);
    void OnUpdateOutputSettings(CCmdUI* ui);
    void OnUpdatePrintSummaryTable(CCmdUI* ui);
    void OnUpdatePrintDetailTable(CCmdUI* ui);
    void OnUpdateFileSaveAs(CCmdUI* ui);
    void OnUpdateFileSave(CCmdUI* ui);
    // The export commands (Word 32830, Excel 32829, upload 33011) and the update handlers of
    // the output commands; false for other ids. The frame routes its commands through them.
    bool OnReportCmdMsg(int id);
    bool OnReportUpdateCmdUI(CCmdUI* ui);

private:
    // Read the file's bytes, already taken whole, in the layout its name gives.
    bool OpenOrgFile(const QString& pathName, const QByteArray& bytes);
    bool OpenVokFile(const QString& pathName, const QByteArray& bytes);
    void ApplyLegacyFixups();
    void TakeGaugesFromRecord();
    void TakeGaugesIntoRecord();
    void SaveAsChosen(const QString& chosen);
    void RefreshSavedData();
    QString ManualSavePrompt() const;
    // The save question a close asks of this test (live, generated or opened).
    QString ClosePrompt() const;
    // The close's save question (是/否/取消).
    int AskToSaveBeforeClose() const;
    // Saves before a close; false when the test has readings still not in a file.
    bool SaveBeforeClose();

    // The record's in-use flags, gauge kinds and on/off letters from the gauge settings.
    void ApplyGaugesToRecord();

    IDocView* m_pView = nullptr;
    QString m_strPathName;
    QString m_strTitle;
    bool m_bModified = false;

public:
    // Guards the records while a worker thread writes readings and the window reads them.
    mutable std::recursive_mutex m_recordLock;

    // ---- reading sink
    // Both take m_recordLock: the working copy first, then the file image.
    bool AddReading(const bool inUse[16], Data_Struct reading, bool append);
    // The file image first, then the working copy; then asks for a redraw.
    bool RemoveLastReading();
    // Emitted (from the calling thread) after the last reading was removed.
    Q_SIGNAL void readingsChanged();
};
