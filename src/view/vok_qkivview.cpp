/*
 * Builds the main view of one test, ties it to the document's signals, switches its table and
 * curve tabs and routes keys and commands. The constructor only creates the controls at the design
 * size; tables, timers and chart data wait for OnInitialUpdate, which the first show triggers
 * unless it has already run. Tab clicks and start-up both go through ShowTableTab and
 * ShowCurveTab, which keep the shown flags, the widgets and the tab strips in step. The document
 * pointer can be null, so code that reads the record tests it first.
 */
#include "view/vok_qkivview.h"

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "print/printsetdlg.h"
#include "record/testrecord.h"
#include "view/detailrowsource.h"
#include "view/spinbuttonctrl.h"

#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {

// The form in pixels: 662 x 308 dialog units of an 8-point dialog font.
constexpr int kFormWidth = 993;
// At 1.5 pixels per horizontal and 1.625 per vertical unit, 662 gives 993 and 308 gives 500.5, cut
// to 500.
constexpr int kFormHeight = 500;

// The position in this list is the test kind GetTestKindIndex returns, 0 to 9. Reordering entries
// changes the kinds, and a new entry needs that method's loop bound and range check widened.
const char* const kKindNames[] = {"单桩竖向抗压", "单桩竖向抗拔", "岩石锚杆抗拔", "自平衡", "复合地基",
                                  "浅层平板", "深层平板", "原位试验-土层", "原位试验-岩基", "岩基荷载"};

// The decimal id becomes the object name, so IDC_CLOCK gives "1055"; OnInitialUpdate anchors
// controls by the same ids.
void setId(QWidget* w, int id) { w->setObjectName(QString::number(id)); }

}  // namespace

CVOK_QKIVView::CVOK_QKIVView(CVOK_QKIVDoc* doc, QWidget* parent)
    : CResizableFormView(parent), m_pDocument(doc)
{
    setObjectName(QStringLiteral("mainView"));
    // Sized before CreateControls, which takes its rectangles from width() and height().
    resize(kFormWidth, kFormHeight);
    CreateControls();
    // Installed on the application, so that eventFilter sees keys before the child widget holding
    // the focus does.
    qApp->installEventFilter(this);
    if (doc) {
        doc->AttachView(this);
        // CreateControls has filled m_graph by now, so the loop needs no null test. With this as
        // context, Qt drops the connection when the view goes.
        connect(doc, &CVOK_QKIVDoc::curveFamilyChanged, this, [this](int family) {
            for (CGraph* g : m_graph) g->m_nCurveFamily = family;
        });
        connect(doc, &CVOK_QKIVDoc::readingsChanged, this, [this] { ExchangeTableData(true); });
    }
}

CVOK_QKIVView::~CVOK_QKIVView()
{
    // The flasher threads reach back into the view, so they are ended and joined while everything
    // they might use still exists.
    m_alarmLink.Close();
    qApp->removeEventFilter(this);
    // Detaches only itself: if the document has another view attached by now, that one stays. The
    // pointer is null when the document was destroyed first.
    if (m_pDocument && m_pDocument->GetFirstView() == this) m_pDocument->AttachView(nullptr);
    // Deleted here rather than left to Qt's child cleanup, so that the grid goes before the member
    // m_pDetailSource, which holds its body's texts.
    delete m_pDetailGrid;
    m_pDetailGrid = nullptr;
    delete m_pSummaryGrid;
    m_pSummaryGrid = nullptr;
    delete m_pLogGrid;
    m_pLogGrid = nullptr;
    delete m_pPrintFont;
    m_pPrintFont = nullptr;
}

// Creates every fixed control from the current size; the three grids come later, in
// OnInitialUpdate. At 993 x 500 the table tab is (0, 5, 496, 440) and the curve tab (501, 5, 988,
// 440), leaving 60 pixels below for the boxes.
void CVOK_QKIVView::CreateControls()
{
    const CRect client(0, 0, width(), height());

    // Table tab: the left half above the bottom boxes, tabs along the bottom.
    m_rectTableTab = CRect(client.left, client.top + 5, client.right / 2, client.bottom - 60);
    m_tabTables = new CTabCtrl(this);
    setId(m_tabTables, IDC_TAB_TABLES);
    m_tabTables->addTab(QStringLiteral("数据详表"));
    m_tabTables->addTab(QStringLiteral("数据总表"));
    m_tabTables->setCurrentIndex(0);
    MoveWidget(m_tabTables, m_rectTableTab);

    m_rectCurveTab = CRect(client.right / 2 + 5, client.top + 5, client.right - 5, client.bottom - 60);
    m_tabCurves = new CTabCtrl(this);
    setId(m_tabCurves, IDC_TAB_CURVES);
    for (const char* t : {"Q-s曲线", "s-lgQ曲线", "s-lgt曲线", "s-t曲线", "Q-t曲线"})
        m_tabCurves->addTab(QString::fromUtf8(t));
    m_tabCurves->setCurrentIndex(0);
    MoveWidget(m_tabCurves, m_rectCurveTab);

    // Connected after the tabs are added and selected, so that filling the strips does not run the
    // switches early; ShowCurveTab would meet null m_graph entries. An index of -1 means a strip
    // without tabs and is ignored.
    connect(m_tabTables, &CTabCtrl::currentChanged, this, [this](int i) {
        if (i >= 0) ShowTableTab(i);
    });
    connect(m_tabCurves, &CTabCtrl::currentChanged, this, [this](int i) {
        if (i >= 0) ShowCurveTab(i);
    });

    // The array index is also the offset from CGraph::kQs. There are seven charts but only five
    // tabs at first, so charts 5 and 6 start without a tab.
    for (int i = 0; i < 7; ++i) {
        m_graph[size_t(i)] = new CGraph(CGraph::kQs + i, this);
        m_graph[size_t(i)]->hide();
    }

    m_scrollZoom = new QScrollBar(Qt::Horizontal, this);
    setId(m_scrollZoom, IDC_ZOOM);
    m_scrollPan = new QScrollBar(Qt::Vertical, this);
    setId(m_scrollPan, IDC_PAN);
    connect(m_scrollZoom, &QScrollBar::actionTriggered, this, [this](int action) {
        // Actions without a case below, such as a jump to either end, count as a drop at the
        // slider position, which Qt has already moved when it emits this signal.
        int code = SB_THUMBPOSITION;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINELEFT; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINERIGHT; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGELEFT; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGERIGHT; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: break;
        }
        // Handled at once, while the bar's value is still the one before the action: the handler
        // takes its own step from there and its result replaces the bar's.
        OnHScroll(code, m_scrollZoom->sliderPosition());
    });
    // Works like the zoom bar, but jumps to the ends have codes of their own, SB_TOP and
    // SB_BOTTOM.
    connect(m_scrollPan, &QScrollBar::actionTriggered, this, [this](int action) {
        int code = SB_THUMBPOSITION;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        default: break;
        }
        OnVScroll(code, m_scrollPan->sliderPosition());
    });

    m_comboGauge = new QComboBox(this);
    setId(m_comboGauge, IDC_GAUGE);
    // activated comes only from a user's choice, so filling the list from code does not run the
    // handler.
    connect(m_comboGauge, &QComboBox::activated, this, [this](int) { OnSelchangeGauge(); });

    m_labelVert = new QLabel(QStringLiteral("垂直方向:"), this);
    setId(m_labelVert, IDC_LABEL_VERT);
    m_spinVert = new CSpinButtonCtrl(this);
    setId(m_spinVert, IDC_SPIN_VERT);
    m_labelHorz = new QLabel(QStringLiteral("水平方向："), this);
    setId(m_labelHorz, IDC_LABEL_HORZ);
    m_spinHorz = new CSpinButtonCtrl(this);
    setId(m_spinHorz, IDC_SPIN_HORZ);
    connect(m_spinVert, &CSpinButtonCtrl::deltaPos, this, &CVOK_QKIVView::OnDeltaposZoomVert);
    connect(m_spinHorz, &CSpinButtonCtrl::deltaPos, this, &CVOK_QKIVView::OnDeltaposZoomHorz);

    // The boxes along the bottom: read-out and clock on the right, the (hidden) status panel.
    m_groupReadout = new QGroupBox(QStringLiteral("鼠标指针"), this);
    setId(m_groupReadout, IDC_GROUP_READOUT);
    m_readout = new QLabel(this);
    setId(m_readout, IDC_READOUT);
    m_readout->setAlignment(Qt::AlignCenter);
    m_groupClock = new QGroupBox(QStringLiteral("系统时间"), this);
    setId(m_groupClock, IDC_GROUP_CLOCK);
    m_clock = new QLabel(this);
    setId(m_clock, IDC_CLOCK);
    m_clock->setAlignment(Qt::AlignCenter);
    m_groupAlarms = new QGroupBox(QStringLiteral("状态警示"), this);
    setId(m_groupAlarms, IDC_GROUP_ALARMS);
    m_groupAlarms->hide();
    PlaceBottomBoxes(client);
    // Boxes and labels are siblings, so the boxes go to the bottom of the stacking order, where
    // they cannot cover the texts.
    m_groupReadout->lower();
    m_groupClock->lower();

    // Only the intervals are set here, in milliseconds; OnInitialUpdate starts the timers once the
    // tables exist.
    m_timer0.setInterval(1000);
    m_timer1.setInterval(10000);
    m_timer111.setInterval(1500);
    ConnectNotifications();
}

// Places the boxes from the right and bottom edges of the given size, not the view's own, so
// OnInitialUpdate can ask for the design places too. For 993 x 500 the clock box is (828, 442,
// 988, 498) and the read-out box (663, 442, 823, 498).
void CVOK_QKIVView::PlaceBottomBoxes(const CRect& client)
{
    const int H = client.bottom;
    const int W = client.right;
    // The texts start below the boxes' titles.
    MoveWidget(m_groupClock, CRect(W - 165, H - 58, W - 5, H - 2));
    // contentsRect is in the box's own coordinates, so the box's top, H - 58, is added to get the
    // view's.
    const int top = H - 58 + m_groupClock->contentsRect().top();
    MoveWidget(m_groupReadout, CRect(W - 330, H - 58, W - 170, H - 2));
    MoveWidget(m_readout, CRect(W - 325, top, W - 175, H - 4));
    MoveWidget(m_groupClock, CRect(W - 165, H - 58, W - 5, H - 2));
    MoveWidget(m_clock, CRect(W - 160, top, W - 10, H - 4));
    MoveWidget(m_groupAlarms, CRect(5, H - 55, W - 340, H - 3));
}

void CVOK_QKIVView::MoveWidget(QWidget* w, const CRect& r)
{
    if (w) w->setGeometry(r.toQRect());
}

int CVOK_QKIVView::GetCurveTabCount() const { return m_tabCurves ? m_tabCurves->count() : 0; }

// Does the second half of the construction, once. The order matters: anchors, then tables, then
// charts, then the test kind, and last the layout pass that fills the tables.
void CVOK_QKIVView::OnInitialUpdate()
{
    // Without a document the flag stays false, so a later show tries again. It is set before the
    // work starts, so a nested call returns at once.
    if (m_bInitialised || !m_pDocument) return;
    m_bInitialised = true;
    CVOK_QKIVDoc* doc = m_pDocument;

    // Anchors of the bottom boxes and the two tabs. The boxes' design places are those of
    // the form's design size; they are anchored where they belong at the size the view has
    // now, which need not be the design size.
    PlaceBottomBoxes(CRect(0, 0, kFormWidth, kFormHeight));
    // The four numbers are the percentages of growth that the left, top, right and bottom edges
    // follow: the status box stays at the bottom and widens, while the clock and read-out move
    // with the lower right corner.
    for (int id : {IDC_GROUP_ALARMS, IDC_GROUP_HIDDEN1}) AddControl(id, 0, 100, 100, 100);
    for (int id : {IDC_GROUP_CLOCK, IDC_GROUP_READOUT, IDC_GROUP_HIDDEN2, IDC_CLOCK, IDC_READOUT})
        AddControl(id, 100, 100, 100, 100);
    PlaceBottomBoxes(CRect(0, 0, width(), height()));
    // The tables take the left half of any growth and the curves the right half; both take the
    // full growth in height.
    AddControl(IDC_TAB_TABLES, 0, 0, 50, 100);
    AddControl(IDC_TAB_CURVES, 50, 0, 100, 100);
    CResizableFormView::OnInitialUpdate();

    // Setting range and value from code emits no actionTriggered, so OnHScroll and OnVScroll do
    // not run here.
    m_scrollZoom->setRange(0, 80);
    m_scrollZoom->setValue(0);
    m_scrollPan->setRange(0, 100);
    m_scrollPan->setValue(0);
    m_scrollPan->hide();

    FillGaugeList();
    // Shown at once, as the first tick of the clock timer is a second away.
    QString clock;
    FormatClockText(QDateTime::currentDateTime(), clock);
    m_clock->setText(clock);

    // The mode decides the number of leading columns of the detail table, so it is read before
    // that table is built.
    m_nColumnMode = ColumnModeFromSettings();

    // Most levels ending below zero mark a test whose displacements are recorded negative.
    const std::vector<Ztable_Struct>& z = doc->m_WorkRecord.m_ztable;
    if (!z.empty()) {
        unsigned negative = 0;
        for (const Ztable_Struct& row : z)
            if (row.totalSettle < 0) ++negative;
        // The division drops the fraction: 10 levels give a limit of 6, so 7 must be negative; a
        // single level gives 0, so one negative is enough. Levels at exactly zero do not count as
        // negative.
        if (negative > (2 * unsigned(z.size())) / 3) m_bCurveReversed = 1;
    }

    // A 20,000-reading test has half a million cells: they are written once, by the layout
    // pass at the end, when that pass refills the tables.
    m_bDeferTableFill = doc->m_bOpened || (doc->m_bAcquisition && doc->m_bStarted);
    BuildDetailTable();
    BuildSummaryTable();
    CreateLogTable();
    ConnectTableNotifications();
    ShowTableTab(0);
    AnchorControls();

    m_timer0.start();
    m_timer1.start();
    m_timer111.start();

    for (CGraph* g : m_graph) {
        g->m_nCurveFamily = doc->m_nCurveFamily;
        // The 25 pixels kept free at the bottom are for the tab strip: a tab area of (501, 5, 988,
        // 440) gives charts of (506, 5, 988, 415).
        MoveWidget(g, CRect(m_rectCurveTab.left + 5, m_rectCurveTab.top, m_rectCurveTab.right,
                            m_rectCurveTab.bottom - 25));
    }
    ShowCurveTab(2);
    // Only an opened file or a resumed run has readings to draw now; the charts of a new test get
    // no record here.
    if (OpenedOrRestoring()) {
        SetChartData(&doc->m_WorkRecord);
        m_graph[0]->m_bRescale = 1;
    }
    ApplyTestKind();
    // Must be cleared before UpdateTableLayout, as fills asked for while it is set are put off and
    // the tables would stay empty.
    m_bDeferTableFill = false;
    UpdateTableLayout();
    ArrangePanes();
}

// The restore flag counts only together with acquisition; an opened file counts by itself.
bool CVOK_QKIVView::OpenedOrRestoring() const
{
    return m_pDocument && (m_pDocument->m_bOpened || (m_pDocument->m_bAcquisition && m_pDocument->m_bRestore));
}

// Looks the test's name up in kKindNames and falls back on the number in the project settings. For
// a self-balanced test it also recounts m_nPileTopGauges, so the call is not a pure query. Without
// a document the result is 0.
int CVOK_QKIVView::GetTestKindIndex()
{
    const QString name = m_pDocument ? m_pDocument->m_dlgInitSet.m_strTestType : QString();
    if (name == QLatin1String("自平衡") || name == QString::fromUtf8("自平衡")) {
        // Every pile-top gauge in use gets its column, also where a file brings more than the
        // settings dialog allows: a gauge with values is never left out unseen.
        const CSensorSetDlg& s = m_pDocument->m_dlgSensorSet;
        m_nPileTopGauges = 0;
        for (int i = 0; i < 16; ++i)
            if (s.m_bEnable[i] && s.m_nDirection[i] == CSensorSetDlg::kPileTop) ++m_nPileTopGauges;
    }
    for (int i = 0; i < 10; ++i)
        if (name == QString::fromUtf8(kKindNames[i])) return i;
    // A name outside the list: the kind index of the project settings.
    const int k = m_pDocument ? m_pDocument->m_dlgInitSet.m_nTestType : 0;
    // A number outside 0 to 9 becomes kind 0, so callers can index by the result.
    return (k >= 0 && k <= 9) ? k : 0;
}

// Shows one of the three tables and disables and hides the others. Index 2, the log, is accepted
// even while its tab is absent; the strip then keeps its selection.
void CVOK_QKIVView::ShowTableTab(int index)
{
    index = std::clamp(index, 0, 2);
    for (int i = 0; i < 3; ++i) m_bTableTabShown[i] = i == index;
    // Refilled on each showing, so that changes logged while the table was hidden appear.
    if (index == 2) RefreshLogTable();
    CGridCtrl* grids[3] = {m_pDetailGrid, m_pSummaryGrid, m_pLogGrid};
    for (int i = 0; i < 3; ++i) {
        // A grid not built yet is skipped.
        if (!grids[i]) continue;
        grids[i]->setEnabled(m_bTableTabShown[i]);
        grids[i]->setVisible(m_bTableTabShown[i]);
        if (m_bTableTabShown[i]) grids[i]->raise();
    }
    // This can emit currentChanged and enter the method again with the same index; that second
    // call finds the tab already current, so it ends there.
    if (index < m_tabTables->count()) m_tabTables->setCurrentIndex(index);
}

// Needs all seven charts to exist. An index without a tab still shows its chart and leaves the
// strip alone.
void CVOK_QKIVView::ShowCurveTab(int index)
{
    index = std::clamp(index, 0, 6);
    for (int i = 0; i < 7; ++i) {
        m_bCurveTabShown[i] = i == index;
        m_graph[size_t(i)]->setEnabled(i == index);
        // In table-only mode no chart is visible, but the flag and the enabled state still record
        // the chosen one.
        m_graph[size_t(i)]->setVisible(i == index && !m_bTableOnly);
    }
    if (index < m_tabCurves->count()) m_tabCurves->setCurrentIndex(index);
}

// Without withData the charts keep the record they have; either way the Q-s chart comes to the
// front.
void CVOK_QKIVView::ResetCharts(bool withData)
{
    if (withData && m_pDocument)
        SetChartData(&m_pDocument->m_WorkRecord);
    ShowCurveTab(0);
}

// The first argument is added to the present row count, while the second is the total number of
// levels.
void CVOK_QKIVView::ResizeTables(int extraDetailRows, int levelCount)
{
    if (m_pDetailGrid) {
        // The grouping belongs to the old rows, so it is undone before the count changes and
        // rebuilt afterwards.
        UngroupDetailRows();
        m_pDetailGrid->SetRowCount(m_pDetailGrid->GetRowCount() + extraDetailRows);
        m_pDetailGrid->Invalidate();
        GroupDetailRows();
    }
    if (m_pSummaryGrid) {
        // Level k sits in row k + 2, below the heading rows: 12 levels fill rows 2 to 13 of 15,
        // with one row after them.
        m_pSummaryGrid->SetRowCount(levelCount + 3);
        m_pSummaryGrid->Invalidate();
    }
}

// Pads by choosing the format: month 3 becomes "/03", and 9:05:02 becomes "09:05:02". The date and
// the time stand on separate lines, and the result is always true.
bool CVOK_QKIVView::FormatClockText(const QDateTime& time, QString& out)
{
    const QDate d = time.date();
    const QTime t = time.time();
    out = cnum::qformat(d.month() >= 10 ? "%d/%d" : "%d/0%d", d.year(), d.month());
    out += cnum::qformat(d.day() >= 10 ? "/%d\n\r " : "/0%d\n\r ", d.day());
    out += cnum::qformat(t.hour() >= 10 ? "%d" : "0%d", t.hour());
    out += cnum::qformat(t.minute() >= 10 ? ":%d" : ":0%d", t.minute());
    out += cnum::qformat(t.second() >= 10 ? ":%d" : ":0%d", t.second());
    return true;
}

// The view owns the font and frees the previous one on each call, so a pointer from an earlier
// call must not be kept. Kinds other than 1 to 3 get Arial in its default size. Sizes are pixels,
// not points.
QFont* CVOK_QKIVView::CreatePrintFont(int kind)
{
    delete m_pPrintFont;
    m_pPrintFont = new QFont(QStringLiteral("Arial"));
    m_pPrintFont->setStyleHint(QFont::SansSerif);
    switch (kind) {
    case 1:
        m_pPrintFont->setPixelSize(30);
        m_pPrintFont->setWeight(QFont::Bold);
        break;
    case 2:
        m_pPrintFont->setPixelSize(16);
        m_pPrintFont->setWeight(QFont::Normal);
        break;
    case 3: {
        QString face = QStringLiteral("宋体");
        int height = 16;
        // An empty name or a size of zero or less in the output settings keeps the fallback, 宋体 at
        // 16 pixels.
        if (!m_pPrintSet->m_applied.m_strHeadFont.isEmpty()) face = m_pPrintSet->m_applied.m_strHeadFont;
        if (m_pPrintSet->m_applied.m_nHeadFontSize > 0) height = m_pPrintSet->m_applied.m_nHeadFontSize;
        m_pPrintFont->setFamily(face);
        if (height > 0) m_pPrintFont->setPixelSize(height);
        m_pPrintFont->setWeight(QFont::Normal);
        break;
    }
    default:
        break;
    }
    return m_pPrintFont;
}

void CVOK_QKIVView::ToggleLogTab()
{
    m_bLogTabShown = m_tabTables->count() <= 2;
    // Only user level 2 may add or remove the tab, whether asked by the key chord or by
    // ID_SHOW_LOG.
    if (AfxGetAppContext().m_nUserLevel != 2) return;
    if (m_tabTables->count() < 3) {
        // The tab goes in first, because ShowTableTab selects only tabs that the strip has.
        m_tabTables->insertTab(2, QStringLiteral("日志记录"));
        ShowTableTab(2);
    } else {
        m_tabTables->removeTab(2);
        ShowTableTab(0);
    }
}

void CVOK_QKIVView::Message(const QString& text)
{
    // While a caller holds messages, the text is only collected: no box opens and messageShown is
    // not emitted. The caller that set the list must report its texts.
    if (m_pHeldMessages) {
        m_pHeldMessages->push_back(text);
        return;
    }
    emit messageShown(text);
    AfxMessageBox(text, MB_OK);
}

// Sees the key events of the whole application and acts only on those for this view and its
// children. Returning true swallows the key, false lets it go on.
bool CVOK_QKIVView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return CResizableFormView::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    // Qt's isAncestorOf is false across windows, so typing in a dialog is not filtered even when
    // the view is its parent.
    if (!w || (w != this && !isAncestorOf(w))) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers chord = Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier;
    if (key->key() == Qt::Key_Insert) {
        // The chord toggles once per press of Insert while the three modifiers are held.
        if (event->type() == QEvent::KeyPress && (key->modifiers() & chord) == chord && !key->isAutoRepeat()
            && !m_bChordDown) {
            m_bChordDown = true;
            ToggleLogTab();
            return true;
        }
        // Releasing Insert rearms the chord, even if the modifiers were let go earlier.
        if (event->type() == QEvent::KeyRelease) m_bChordDown = false;
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const QString text = key->text();
    // Keys without text, such as arrows and function keys, go through.
    if (text.isEmpty()) return false;
    const QChar ch = text.at(0);
    // Control characters (Enter, Tab, Escape, clipboard chords) are keys, not typed text.
    if (ch.unicode() < 0x20 || ch.unicode() == 0x7F) return false;
    const auto c = static_cast<signed char>(ch.unicode() & 0xFF);
    const bool passes = (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':' || c == '\b';
    // A typed "7" reaches its widget, while a letter such as "a" is stopped here.
    return !passes;
}

void CVOK_QKIVView::resizeEvent(QResizeEvent* event)
{
    // The base class handles the new size first; OnSize then works from the view's resulting width
    // and height.
    CResizableFormView::resizeEvent(event);
    OnSize(SIZE_RESTORED, width(), height());
}

// The queued call runs after the show is finished and tests m_bTableOnly only then, as the mode
// may have changed meanwhile. Qt discards it if the view is gone.
void CVOK_QKIVView::showEvent(QShowEvent* event)
{
    CResizableFormView::showEvent(event);
    // The document has read its file by the time its window first shows.
    if (!m_bInitialised) OnInitialUpdate();
    // The tab strips know their tab sizes once shown: place the controls beside them again.
    QMetaObject::invokeMethod(this, [this] { if (!m_bTableOnly) PlaceTabContents(); }, Qt::QueuedConnection);
}

void CVOK_QKIVView::childEvent(QChildEvent* event) { CResizableFormView::childEvent(event); }

void CVOK_QKIVView::OnTimer0()
{
    QString clock;
    FormatClockText(QDateTime::currentDateTime(), clock);
    m_clock->setText(clock);
}

// Offers the id to three handlers in turn: the notification and print commands, the switch below,
// then the editing commands. False means that none of them knows it.
bool CVOK_QKIVView::OnCommand(int id)
{
    if (OnNotifyCommand(id)) return true;
    switch (id) {
    case ID_CURVE_QS: OnCurveQs(); return true;
    case ID_CURVE_SLGQ: OnCurveSlgQ(); return true;
    case ID_CURVE_SLGT: OnCurveSlgt(); return true;
    case ID_AUX_CURVES: OnAuxCurves(); return true;
    case ID_EQUIV_LOAD: OnEquivLoadMethod(); return true;
    case ID_BEST_VIEW: OnBestView(); return true;
    case ID_STANDARD_VIEW: OnStandardView(); return true;
    case ID_AXIS_SIZE: OnAxisSize(); return true;
    case ID_SHIFT_CURVE: OnShiftCurve(); return true;
    case ID_PRINT_QS:
    case ID_PRINT_SLGQ:
    case ID_PRINT_SLGT:
    case ID_PRINT_SUMMARY:
    // The five print commands share one handler, which tells them apart by the id.
    case ID_PRINT_DETAIL: OnPrintPart(id); return true;
    case ID_TABLE_ONLY: OnToggleTableOnly(); return true;
    case ID_SHOW_LOG: ToggleLogTab(); return true;
    default: return OnEditCommand(id);
    }
}
