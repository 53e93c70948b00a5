#pragma once
// The main view of one test: the detail, summary and modification-log tables on the left,
// the seven curve charts on the right, the read-out and the clock below. It fills the tables
// from the document's working record, takes single values typed into the detail table back
// into the record, and adapts its curve tabs and charts to the test kind.
//
// The operations are spread over several source files by concern:
//   vok_qkivview.cpp           structure, creation, tabs, key filter, clock
//   vok_qkivview_layout.cpp    placement, table-only mode, zoom and pan
//   vok_qkivview_detail.cpp    detail table layout by test kind, level grouping
//   vok_qkivview_summary.cpp   summary table
//   vok_qkivview_exchange.cpp  table fill and read-back, live refresh, column widths
//   vok_qkivview_oil.cpp       oil pressure of a reading
//   vok_qkivview_log.cpp       modification-log table
//   vok_qkivview_curves.cpp    curve tabs, gauge chooser, chart commands
//   vok_qkivview_edit.cpp      cell edit commit and validation

#include "widgets/resizableformview.h"
#include "chart/graph.h"
#include "chart/graphhost.h"
#include "document/appcontext.h"
#include "document/idocview.h"
#include "document/vok_qkivdoc.h"
#include "grid/cellid.h"
#include "grid/griditem.h"
#include "grid/gridpagesetup.h"
#include "platform/wintypes.h"
#include "record/recordtypes.h"
#include "view/tabctrl.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CDetailRowSource;
class CGridCtrl;
class CPrintSetDlg;
class CSpinButtonCtrl;
class CTestRecord;
struct Ztable_Struct;
class QComboBox;
class QDialog;
class QGroupBox;
class QFontMetrics;
class QLabel;
class QMenu;
class QPainter;
class QPrinter;
class IPreviewJob;
class QScrollBar;

class CVOK_QKIVView : public CResizableFormView, public CGraphHost, public IDocView {
    Q_OBJECT
public:
    enum { IDD = 130 };
    // Control ids of the form.
    enum ControlId {
        IDC_TAB_TABLES = 500, IDC_TAB_CURVES = 501,
        IDC_GRID_DETAIL = 100, IDC_GRID_SUMMARY = 101, IDC_GRID_LOG = 101,
        IDC_CLOCK = 1055, IDC_READOUT = 1056, IDC_GROUP_CLOCK = 1174, IDC_GROUP_READOUT = 1159,
        IDC_GROUP_ALARMS = 1094, IDC_GROUP_HIDDEN1 = 1160, IDC_GROUP_HIDDEN2 = 1158,
        IDC_ZOOM = 1324, IDC_PAN = 1325, IDC_GAUGE = 1336,
        IDC_SPIN_HORZ = 1247, IDC_SPIN_VERT = 1248, IDC_LABEL_HORZ = 1249, IDC_LABEL_VERT = 1250,
    };
    // Commands of menu 129 that the view handles.
    enum Command {
        ID_CURVE_QS = 32832, ID_CURVE_SLGQ = 32848, ID_CURVE_SLGT = 32834,
        ID_AUX_CURVES = 33005, ID_EQUIV_LOAD = 33031, ID_BEST_VIEW = 32999,
        ID_STANDARD_VIEW = 33007, ID_AXIS_SIZE = 32996, ID_SHIFT_CURVE = 32953,
        ID_PRINT_QS = 32841, ID_PRINT_SLGQ = 32842, ID_PRINT_SLGT = 32843,
        ID_PRINT_SUMMARY = 32844, ID_PRINT_DETAIL = 32845, ID_TABLE_ONLY = 32881,
        ID_SHOW_LOG = 32931, ID_EXPORT_LOG = 32986,
    };
    // What an update pass gives a command: enabled, check mark (-1 none) and text (empty:
    // keep the item's text).
    struct CommandState {
        bool enabled = true;
        int checked = -1;
        QString text;
    };

    static constexpr COLORREF kLoadingColour = 0xFF0000;    // blue
    static constexpr COLORREF kUnloadingColour = 0x0000FF;  // red
    static constexpr COLORREF kTableBackground = 0xFADCDC;  // RGB(220, 220, 250)
    static constexpr UINT kHeaderFormat = 0x25;
    static constexpr UINT kCellFormat = 0x8025;
    static constexpr float kDisplacementLimit = 1000.0f;    // mm, the largest typed displacement
    static constexpr float kLoadLimit = 200000.0f;          // kN, or kPa in a kPa test

    explicit CVOK_QKIVView(CVOK_QKIVDoc* doc, QWidget* parent = nullptr);
    ~CVOK_QKIVView() override;

    // ---- chart host
    CVOK_QKIVDoc* GetDocument() const override { return m_pDocument.data(); }
    bool IsReverseSign() const override { return m_bCurveReversed != 0; }
    bool IsEquivalentLoadMethod() const override { return m_bEquivLoadMethod; }
    int GetCurveTabCount() const override;
    float GetPrintLeftMargin() const override { return m_fPrintLeftMargin; }
    CTestRecord* DrawnRecord(CTestRecord* record) override;
    CTestRecord* EditedRecord(CTestRecord* drawn) override;

    // ---- structure and creation
    void OnInitialUpdate() override;
    int GetTestKindIndex();
    void ShowTableTab(int index);
    void ShowCurveTab(int index);
    void ResetCharts(bool withData) override;
    void ResizeTables(int extraDetailRows, int levelCount) override;
    static bool FormatClockText(const QDateTime& time, QString& out);
    QFont* CreatePrintFont(int kind);
    void ToggleLogTab();
    // Runs a command of the view; false when the view does not handle it.
    bool OnCommand(int id);
    // The update pass of a command; false when the view does not handle it.
    bool UpdateCommand(int id, CommandState& state);
    // Enabled by the update handlers the main menu's update pass asks (the view's, then the
    // document's); the table popup's items follow it.
    bool CommandEnabled(int id);

    // ---- layout, table-only mode, zoom and pan
    void PlaceTabContents();
    void ArrangePanes();
    void OnToggleTableOnly();
    void OnActivateView(bool activate);
    void OnHScroll(int code, int pos);
    void OnVScroll(int code, int pos);

    // ---- detail table
    void BuildDetailTable();
    void UpdateTableLayout() override;
    void ChangeDetailColumnMode(int oldMode);
    void SetDetailHeaderTexts();
    void ApplyDetailHeaderMerges(int gaugeColumns);
    void LayoutGaugeGroups(int gaugeColumns);
    void GroupDetailRows();
    void UngroupDetailRows();

    // ---- summary table
    void BuildSummaryTable();
    void AddSummaryGroupColumns();
    // Six columns for one gauge group, eight for two, with the headings of the groups.
    void ShapeSummaryColumns(bool two);
    QString SummaryDisplacementHeading() const;
    // Sizes the summary table to its texts; the two columns under a merged heading share
    // its width, so neither of them is squeezed away when the table is fitted or printed.
    void AutoSizeSummaryTable();

    // ---- data exchange
    void ExchangeTableData(bool fill) override;
    // A generated manual record: tables sized and refilled, its cells opened for editing.
    void ShowGeneratedRecord(bool lockComputedColumns) override;
    void SetChartsDrawEnabled(bool enabled) override;
    void RefreshLiveDetailRows();
    void RefreshLiveSummaryRows();
    // The fill of the detail body (`count` rows of readings) and of the summary table, which
    // the exchange and the live refresh share.
    void FillDetailBody(int count, bool dbj);
    void FillSummary(bool twoGroups);
    // Locks the live row (the newest of `readings`) and what is below it in the editable
    // columns; the rows above stay editable.
    void LockLiveRow(int readings);
    void SetDetailColumnWidths();
    void SetSummaryColumnWidths();
    void SetGaugeHeaderCell(int row, int col, GridItem_Struct item, int number);
    // Channels of the gauge columns in column order by the gauge settings: with both gauge
    // groups the upward, then the downward gauges, else every enabled gauge; then the pile-top
    // gauges of a self-balanced test. Sets m_nTestKind and m_nPileTopGauges on the way.
    std::vector<int> GaugeOrder();
    // Number of leading columns of a column mode (5, 4, 4, 3).
    static int LeadCount(int mode);
    // Columns of the leading cells of a column mode; -1 where the mode has none.
    struct LeadColumns {
        int time, interval, pressure, load;
    };
    static LeadColumns Lead(int mode);
    // Column mode from the data settings' "显示绝对时间" and "显示压强".
    int ColumnModeFromSettings() const;

    // ---- oil pressure of a reading
    float GetOilPressureOfReading(int n) override;
    std::vector<float> GetOilPressuresOfReadings() override;
    float ConvertLoadToPressure(int n);
    // Stores the shown oil pressure of every reading of the test, hidden ones included (those
    // that follow the loads too), so that an edit of some readings leaves the others as they
    // were shown, with the filter of a standard or without it.
    void StoreShownOilPressures() override;

    // ---- modification-log table
    void CreateLogTable();
    void RefreshLogTable();
    void SetLogColumnWidths();

    // ---- curve tabs, gauge chooser and chart commands
    void ApplyTestKind() override;
    void FillGaugeList() override;
    void OnSelchangeGauge() override;
    void AdjustDisplacementScale(CTestRecord* record);
    float GetMaxDisplacement(CTestRecord* record);
    void OnCurveQs();
    void OnCurveSlgQ();
    void OnCurveSlgt();
    void OnAuxCurves();
    void OnEquivLoadMethod();
    void OnBestView();
    void OnStandardView();
    void OnAxisSize();
    void OnShiftCurve();
    void OnPrintPart(int id);
    void OnDeltaposZoomVert(int delta);
    void OnDeltaposZoomHorz(int delta);

    // ---- cell edit commit
    int OnGridCellEdited(int row, int col);
    // The cells of a paste or cut: one undo step, one message naming each refused cell,
    // the fields the table refused to take among them.
    void OnGridCellsEdited(const QList<CCellID>& cells, const QList<RefusedField>& refused = {});
    // Ends an open cell edit as Enter does: what was typed reaches its reading (before a close).
    void CommitOpenCellEdit();
    QString ValidateTimeText(QString text);
    QString CheckValueLength(QString text);
    // The range 0~200000 of the message, in the unit the table shows (kN or kPa).
    QString CheckLoadRange(double shown);
    QString CheckDisplacementRange(double mm);
    // A typed number as a whole: optional sign, digits with at most one point, at least one
    // digit; false for anything else ("1-2", "-", ".").
    static bool ParseWholeNumber(const QString& text, double& value);

    // ---- what the document asks of its view
    void ResetDetailScrollBars() override;
    void RepaintSummaryGrid() override;
    void RepaintDetailGrid() override;
    // Shifts every reading of each enabled gauge by its new minus its old sensor value.
    void ApplyGaugeCorrections(const float* oldValues, const float* newValues) override;
    void SetChartData(CTestRecord* record) override;
    float& LoadAxisMax(int chart) override { return m_graph[size_t(chart)]->m_fLoadAxisMax; }
    float& SettleAxisMax(int chart) override { return m_graph[size_t(chart)]->m_fSettleAxisMax; }
    std::vector<Mark_Struct>& QsMarks() override { return m_graph[0]->m_marks; }
    void RepaintChart(int chart) override { m_graph[size_t(chart)]->update(); }

    // ---- editing commands
    // Row and level editing, bulk value changes, generated unloading data and re-timing of
    // the working record (vok_qkivview_bulk.cpp, vok_qkivview_rows.cpp,
    // vok_qkivview_unload.cpp).
    enum EditCommand {
        ID_DELETE_ROW = 32819, ID_ADD_FOLLOWING = 32820, ID_INVERT_DISPLACEMENT = 32822,
        ID_NORMALISE_LOAD = 32823, ID_RETIME_READINGS = 32824, ID_INSERT_ROW_BEFORE = 32828,
        ID_DELETE_LEVEL = 32943, ID_INSERT_LEVEL_BEFORE = 32945, ID_MULTIPLY_FOLLOWING = 32947,
        ID_ADD_UNLOADING = 32979, ID_INSERT_ROW_AFTER = 32988, ID_INSERT_LEVEL_AFTER = 32989,
    };
    // Runs an editing command; false when the id is none of them.
    bool OnEditCommand(int id);
    // The update pass of the editing commands the view decides (32979, 32824); the others
    // are the document's.
    bool UpdateEditCommand(int id, CommandState& state);
    void OnAddToFollowing();
    void OnMultiplyFollowing();
    void OnInvertDisplacement();
    void OnNormaliseLoad();
    // "hh:mm:ss" shifted by minutes and seconds, with carries and a 24-hour wrap.
    static QString AddToTime(const QString& time, int minutes, int seconds);
    // The record ends in loading (its last change of control load is a rise, or it has none).
    bool CheckUnloadingState();
    void OnDeleteRow();
    void OnDeleteLevel();
    void OnInsertRowBefore();
    void OnInsertRowAfter();
    void OnInsertLevelBefore();
    void OnInsertLevelAfter();
    // Mode 0 inserts reading at row - 2 and re-times the readings after it; mode 1 re-times
    // from row - 2 on.
    void RetimeFollowingReadings(CTestRecord* record, int row, int mode, QString time, Data_Struct reading);
    void RetimeFromFullIndex(CTestRecord* record, size_t at, int mode, QString time, Data_Struct reading);
    // "hhmmss" or "hh:mm:ss" shifted by whole minutes (seconds kept); "ERROR" for other lengths.
    static QString ShiftTimeText(QString time, bool add, int minutes);
    void OnAddUnloadingData();
    void OnUpdateAddUnloadingData(CommandState& state);
    void OnRetimeReadings();
    // Runs the editing commands' dialogs modally (IDOK or IDCANCEL); tests replace it.
    using EditDialogRunner = std::function<int(QDialog&)>;
    static EditDialogRunner& editDialogRunner();
    // Source of the random minutes and seconds of generated level starts.
    std::function<int()> m_editRandom;
    // Shared steps of the commands.
    void FollowingCommand(bool add);
    // The last selected detail row when it shows a reading; otherwise the message and -1.
    int SelectedReadingRow(const QString& noSelection);
    // First and last reading of the level run around reading i (|Δcontrol| < 0.1).
    std::pair<int, int> LevelRun(int i) const;
    void InsertRow(bool after);
    void InsertLevel(bool after);
    // Readings of a generated level: 8 loading, 4 unloading (the DBJ15 rule for unloading).
    int GeneratedLevelReadings(bool unloading) const;
    // Recompute, refill and rescale after the readings changed.
    void RefreshAfterEdit(bool setChartData);

    // ---- timers, notifications, header block, printing
    // Timers, the private notices of tables, charts, document and application, the table
    // edit popup and the alarm indicators (vok_qkivview_timers.cpp); the report header block
    // (vok_qkivview_header.cpp); the print job of tables and curve pages
    // (vok_qkivview_print.cpp).
    enum NotifyId {
        IDC_ALARM_SETTLE = 1073, IDC_ALARM_UNEVEN = 1074, IDC_ALARM_COMM = 1077,
        IDC_ALARM_GPRS = 1078, IDC_ALARM_PRESSURE = 1079, IDC_GROUP_STATUS_ALARMS = 1094,
        IDB_ALARM_ON = 144, IDB_ALARM_NORMAL = 146,
        ID_FILE_PRINT = 57607, ID_FILE_PRINT_PREVIEW = 57609,
        ID_EDIT_UNDO = 32981, ID_START_GENERATE = 32977,
    };
    static constexpr int kAlarmKinds = 5;
    // Connects the timers, the charts' notices and the frame's; the tables' once they exist.
    void ConnectNotifications();
    void ConnectTableNotifications();
    void OnTimer(int id);
    // Readings and the longest level of the working record, as the >500 warning last saw them.
    std::pair<size_t, int> ReadingsShape() const;
    std::pair<size_t, int> m_over500Warned{0, 0};
    // WM_GRID_CONTEXTMENU: the edit popup of the detail table at a screen point.
    void OnGridContextMenu(UINT flags, QPoint screenPos);
    // WM_ALARM_FLASH: 0 when a flasher started, 1 when that kind already flashes.
    int OnAlarmFlashMessage(int kind);
    void OnAlarmFlash(int kind) override { OnAlarmFlashMessage(kind); }
    void OnGridRowHighlight(int table, int index);
    void OnGraphPointClick(int table, int index);
    // The read-out of a chart drawing `curve` (CGraph::DrawnCurve).
    void OnGraphReadout(int curve, float x, float y);
    void OnSensorState(const QString& pileNo, int state, int gauge) override;
    void OnUserLevelChanged();
    // Picture 146 into all five holders and onto their indicators (a test starts).
    void ResetAlarmIndicators() override;
    // Loads a picture (144 or 146) into the holder of an alarm kind and shows it.
    void SetAlarmPicture(int kind, int picture);
    QLabel* AlarmIndicator(int kind) const;
    int m_bmpAlarm[kAlarmKinds] = {IDB_ALARM_NORMAL, IDB_ALARM_NORMAL, IDB_ALARM_NORMAL, IDB_ALARM_NORMAL,
                                   IDB_ALARM_NORMAL};
    // The main frame's alarm-sound settings (level 1) as the flasher reads them.
    struct AlarmSound {
        int frequency = 1000;   // Hz
        int duration = 1000;    // ms, also the pause of a silent alarm
        int mode = 2;           // 0 silent
    };
    static AlarmSound& alarmSound();
    // The beep of the flasher (frequency, duration), run on the window thread; the worker
    // waits the duration itself.
    static std::function<void(int, int)>& alarmBeeper();
    // Pause between the two passes of kinds 3 and 4 (1000 ms; tests shorten it).
    static int& alarmPassPauseMs();
    // Shows the edit popup and returns the chosen command (0 none); tests replace it.
    using PopupRunner = std::function<int(QMenu&, QPoint)>;
    static PopupRunner& popupRunner();
    // The record of one alarm flash, made by the view and freed by the flasher. The flasher
    // reaches the view only through the link, which the view cuts when it goes; its waits end
    // then too.
    struct AlarmLink {
        std::mutex lock;
        std::condition_variable wake;
        CVOK_QKIVView* view = nullptr;
        // Waits ms of real time, less when the view goes meanwhile.
        void Wait(int ms);
    };
    struct AlarmFlash_Struct {
        std::shared_ptr<AlarmLink> view;
        std::shared_ptr<AlarmBusyFlags> busy;  // holds the kind's busy flag, released at the end
        int duration = 0;    // ms
        int frequency = 0;   // Hz
        int kind = -1;       // -1 sound only, 0..4 an indicator
        bool silent = false;
    };
    // The flasher's work: waits on its own thread, swaps the pictures on the window thread.
    static int AlarmFlashThread(AlarmFlash_Struct* record);
    // The link and the flasher threads of a view: the view owns the threads, and when it goes
    // it cuts the link and waits for them, so that none outlives the view or the application.
    struct AlarmLinkOwner {
        std::shared_ptr<AlarmLink> link = std::make_shared<AlarmLink>();
        AlarmLinkOwner() = default;
        AlarmLinkOwner(const AlarmLinkOwner&) = delete;
        AlarmLinkOwner& operator=(const AlarmLinkOwner&) = delete;
        ~AlarmLinkOwner() { Close(); }
        // Cuts the link, ends the flashers' waits and joins them; the view's first step when
        // it goes, before any of it is torn down.
        void Close();
        // Runs a flasher on a thread of its own; threads of ended flashers are joined first.
        void Start(std::function<void()> flasher);
        // Waits until every flasher has ended.
        void JoinAll();

    private:
        struct Flasher {
            std::thread thread;
            std::shared_ptr<std::atomic<bool>> ended;
        };
        std::vector<Flasher> m_flashers;
    };
    // Waits until the flashers of this view have ended (their pictures are posted, not yet shown).
    void WaitForAlarmFlashes() { m_alarmLink.JoinAll(); }
    AlarmLinkOwner m_alarmLink;
    QLabel* m_alarmIndicator[kAlarmKinds] = {};

    void LayoutReportHeader(TableHead_Struct head);
    void BuildHeaderItems();
    void FillHeaderValues();
    void PrintHeaderText(QPainter* dc, CRect B, int mode);
    // One printed header line: its texts, the left edge of each item's room and the font scale
    // that lets them fit B.
    struct HeaderLine {
        std::vector<QString> texts;
        std::vector<int> left;
        double scale = 1.0;
    };
    std::vector<HeaderLine> LayoutHeaderLines(const QFontMetrics& fm, const CRect& B) const;
    void PrintHeaderFrame(QPainter* dc, CRect B, int mode);
    // Header lines holding items in the current header.
    int HeaderLineCount() const;

    // The job information of the print framework: pages, the page range chosen in the print
    // dialog and the page's drawing rectangle.
    struct CPrintInfo : GridPrintInfo {
        int m_nMinPage = 1;
        int m_nFromPage = 1;
        int m_nToPage = 0xFFFF;
        bool m_bPageRange = false;   // the user chose From/To
        bool m_bPreview = false;
        int m_nDialogMaxPage = 0;    // highest page offered by the print dialog, 0 default
        QPrinter* m_pPrinter = nullptr;   // the printer the dialog sets up; none for preview
    };
    // Pages of the main curves after `base` table pages, by the curve layout; 0 for a curve
    // that does not print.
    struct CurvePages {
        int qs = 0, slgq = 0, slgt = 0;
        int mainPages = 0;   // distinct pages of the main curves
        int auxPage = 0;     // page of s-t, Q-t and lgQ-lgs
        int total = 0;       // base + main pages (+ 1 aux)
    };
    static CurvePages PlanCurvePages(int base, int layout, bool qs, bool slgq, bool slgt, bool aux);
    // Largest cumulative displacement, rebound and rebound ratio of a list of level rows.
    static void ReboundFigures(const std::vector<Ztable_Struct>& rows, float& maxSettle, float& rebound,
                               float& ratio);
    // The chart's print operations (set by the chart's print renderer; without them the job
    // has the table pages only).
    struct ChartPrinter {
        std::function<void(CGraph&, QPainter*, CPrintInfo*)> beginPrinting;
        std::function<void(CGraph&, QPainter*, CPrintInfo*)> printHeader;
        // chart, dc, info, print kind (0 Q-s, 1 s-lgQ, 2 s-lgt, 4 s-t, 5 Q-t, 6 lgQ-lgs), all
        // main curves on one page, print Q-s, s-lgQ, s-lgt, the three drawing options
        std::function<void(CGraph&, QPainter*, CPrintInfo*, int, BOOL, BOOL, BOOL, BOOL, int, int, int)> printPage;
        explicit operator bool() const { return beginPrinting && printHeader && printPage; }
    };
    static ChartPrinter& chartPrinter();
    BOOL OnPreparePrinting(CPrintInfo* pInfo);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    void OnBeginPrinting(QPainter* dc, CPrintInfo* pInfo);
    void OnPrint(QPainter* dc, CPrintInfo* pInfo);
    void OnEndPrinting(QPainter* dc, CPrintInfo* pInfo);
    void PrintReportHeader(CPrintInfo* pInfo, QPainter* dc);
    // One page of a begun job on the device's whole page.
    void PrintJobPage(QPainter* dc, CPrintInfo* pInfo, int page);
    // Begin, the pages of the chosen range, end; newPage starts every page after the first.
    // `nextPage` (page n of count, 1-based among the pages printed) is asked before each page
    // and stops the job with false.
    void RunPrintJob(QPainter* dc, CPrintInfo* pInfo, const std::function<bool()>& newPage,
                     const std::function<bool(int n, int count)>& nextPage = {});
    void OnFilePrint();
    void OnFilePrintPreview();
    // The print dialog (true to print) and the preview window (true when its "打印..." asks
    // for the real job); tests replace them.
    static std::function<bool(QPrinter&, CPrintInfo&)>& printDialogRunner();
    static std::function<bool(const QPrinter&, IPreviewJob&)>& previewRunner();
    bool OnNotifyCommand(int id);
    bool UpdateNotifyCommand(int id, CommandState& state);
    // Pages of the detail and summary tables in the last job.
    int m_nLastDetailPages = 0, m_nLastSummaryPages = 0;
    bool m_bPrintHidToolbar = false;   // this job hid the frame's menus and tool bar
    bool m_bReboundBothGroups = false; // the printed summary table carries three extra rows
    // First-page reserves of the tables before a tall header block enlarged them (-1 none).
    int m_nDetailReserve = -1, m_nSummaryReserve = -1;
    // The summary table's rows the job added for its rebound line (first -1: none). While
    // they are in the table the live refresh leaves the table alone, so that no level is
    // written into them and none of them is left behind among the levels.
    int m_nReboundRowFirst = -1, m_nReboundRowCount = 0;
    void AppendReboundRows();
    void RemoveReboundRows();
    // The tables follow the live run (a started acquisition, not a manual record).
    bool TablesFollowTheRun() const;

    // ---- accessors for the shell and the tests
    CGridCtrl* DetailGrid() const { return m_pDetailGrid; }
    // The reading of the full set that a detail row shows, size_t(-1) for none.
    size_t DetailRowReading(int row) const;
    CGridCtrl* SummaryGrid() const { return m_pSummaryGrid; }
    CGridCtrl* LogGrid() const { return m_pLogGrid; }
    CTabCtrl* TableTabs() const { return m_tabTables; }
    CTabCtrl* CurveTabs() const { return m_tabCurves; }
    QComboBox* GaugeChooser() const { return m_comboGauge; }
    QScrollBar* ZoomBar() const { return m_scrollZoom; }
    QScrollBar* PanBar() const { return m_scrollPan; }
    CGraph& Graph(int index) { return *m_graph[size_t(index)]; }
    QLabel* ClockLabel() const { return m_clock; }

    // Two consecutive readings belong to one load level unless their control loads differ
    // by more than 0.1 (the recalculation's rule).
    static bool StartsLevel(float previous, float current);

    // ---- members, in the order of the form view
    bool m_bHasPrinted = false;
    CTabCtrl* m_tabTables = nullptr;
    CTabCtrl* m_tabCurves = nullptr;
    QScrollBar* m_scrollZoom = nullptr;
    QScrollBar* m_scrollPan = nullptr;
    QComboBox* m_comboGauge = nullptr;
    bool m_bTableTabShown[3] = {};
    bool m_bCurveTabShown[7] = {};
    QFont* m_pPrintFont = nullptr;
    bool m_bLogTabShown = false;
    bool m_bAuxCurves = false;
    bool m_bTableOnly = false;
    int m_nGaugeColumns = 0;
    CRect m_rectTableTab;
    CRect m_rectCurveTab;
    std::array<CGraph*, 7> m_graph{};
    // What the charts draw while a run or generator thread writes the working record.
    CTestRecord m_chartRecord;
    CGridCtrl* m_pDetailGrid = nullptr;
    std::unique_ptr<CDetailRowSource> m_pDetailSource;  // the detail body's texts
    CGridCtrl* m_pSummaryGrid = nullptr;
    CGridCtrl* m_pLogGrid = nullptr;
    // The output settings in force (the main frame's); never null.
    CPrintSetDlg* m_pPrintSet = &AfxGetOutputSettings();
    float m_fPrintLeftMargin = 0.0f;   // mm, copied when printing begins
    int m_nPrintPart = 0;
    // Whether the job's page being drawn is one of the tables' (not of the curves).
    bool OnTablePage() const;
    int m_nColumnMode = 0;
    bool m_bCanAddUnload = false;
    // Most load levels settle negatively: IDocView::m_bCurveReversed, which undo keeps.
    int m_nTestKind = 0;
    int m_nPileTopGauges = 0;
    bool m_bEquivLoadMethod = false;
    QStringList* m_pHeldMessages = nullptr;

signals:
    // A message box the view showed (its text), for the shell's log and the tests.
    void messageShown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    // Shows a message box with an OK button; held in m_pHeldMessages while that is set.
    void Message(const QString& text);
    // What the cells of one commit did together.
    struct CellEditBatch {
        CUndoTicket ticket;
        bool undoBegun = false;
        bool accepted = false;   // a cell passed its checks
        bool stored = false;     // a value changed
    };
    void CommitCells(const QList<CCellID>& cells, const QList<RefusedField>& refused = {});
    // The text the detail table shows for the cell's reading, as the fill wrote it.
    QString ShownCellText(const CCellID& cell) const;
    // Checks the text of one cell and stores it; a refusal goes through Message.
    void CommitCell(int row, int col, const QString& text, CellEditBatch& batch);
    QString CellRefusal(const CCellID& cell, const QString& text, const QStringList& messages) const;
    void OnSize(int type, int cx, int cy);
    void CreateControls();
    void TableOnlyLayout(bool fitDetail);
    void SplitLayout();
    void SetTableOnlyAnchors(bool tableOnly);
    CRect TabClientRect(QWidget* tab) const;
    void WidenToHeaders(CGridCtrl& grid);
    // The read-out, clock and status boxes along the bottom edge of a view of this size.
    void PlaceBottomBoxes(const CRect& client);
    void MoveWidget(QWidget* w, const CRect& r);
    // Shown load of a stored one (kN, or kPa when the test's unit is kPa); the plate area is
    // kept above zero by the settings, and guarded here once more.
    float ShownLoad(float kn) const;
    float StoredLoad(double shown) const;
    bool LoadInKPa() const;
    float PlateArea() const;
    bool OpenedOrRestoring() const;
    // Writes one cell of the fill.
    void PutCell(CGridCtrl* grid, GridItem_Struct& item, int row, int col, const QString& text);
    void FillSummaryRows(bool twoGroups);
    // Cells 0..5 of summary row k + 2: number, load, durations and the shown group's settlements.
    void PutSummaryRow(GridItem_Struct& item, int k, const Ztable_Struct& level, const Ztable_Struct& shown,
                       const char* settleFormat);
    // Arial of height 18, the font of the detail and summary tables.
    static QFont TableFont();
    // Inserts count empty detail rows before row at, of the given height, heading in column 0.
    void InsertDetailRows(int at, int count, int height, const QString& heading);
    // The interval column's minutes of every reading.
    std::vector<int> IntervalSums(bool dbj) const;
    // Gives the detail source the fill's layout and fixed values; count rows have leading texts.
    void CaptureDetailSource(int count, bool dbj);
    // The shown oil pressure of every reading of the full set, hidden ones included.
    std::vector<float> OilPressuresOfTest();
    // A manual record being taken: every pressure is computed from its load, none stored.
    bool PressuresFollowLoads() const;
    void RepaintCharts();
    int CurrentCurveTab() const;
    void InsertCurveTab(int position, const QString& title);
    void OnTimer0();
    // Columns of the detail table after the gauges: the average groups and their count.
    int AverageColumnCount() const;
    void WriteHeader(CGridCtrl* grid, int row, int col, const QString& text);

    QPointer<CVOK_QKIVDoc> m_pDocument;  // the frame may outlive its document briefly
    QLabel* m_clock = nullptr;
    QLabel* m_readout = nullptr;
    QGroupBox* m_groupClock = nullptr;
    QGroupBox* m_groupReadout = nullptr;
    QGroupBox* m_groupAlarms = nullptr;
    CSpinButtonCtrl* m_spinVert = nullptr;
    CSpinButtonCtrl* m_spinHorz = nullptr;
    QLabel* m_labelVert = nullptr;
    QLabel* m_labelHorz = nullptr;
    QTimer m_timer0, m_timer1, m_timer111;
    bool m_bInitialised = false;
    // While the first layout is built, the fills asked for on the way wait for its last step,
    // which fills the tables anyway.
    bool m_bDeferTableFill = false;
    bool m_bChordDown = false;       // the log-tab key chord is held
    std::vector<int> m_detailOrder;  // channel of each gauge column of the detail table
};
