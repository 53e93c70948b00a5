/*
 * Writes test files from a short description, runs the whole program on them inside the test
 * process and inspects what it shows or prints. writeTestFile fills a document and saves it
 * through the program's own writer; a Scenario then starts the program in a separate folder and
 * drives it by command through trigger, with settle letting the events of a step run out. Prepared
 * answers and exchanged runners stand in for the file, print and preview dialogs. The layout
 * checks return fault texts, an empty list meaning none found. Environment and settings paths
 * belong to the whole process, so one Scenario should end before the next begins.
 */
#include "scenariokit.h"

#include "app/childfrm.h"
#include "app/dialoglayout.h"
#include "app/doctemplate.h"
#include "app/fontlanguage.h"
#include "app/mainfrm.h"
#include "app/qttranslations.h"
#include "app/vok_qkiv.h"
#include "chart/graph.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "res/resource.h"
#include "settings/initsetdlg.h"
#include "view/paintrecorder.h"
#include "view/printpreview.h"
#include "view/tabctrl.h"
#include "view/vok_qkivview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <memory>

namespace scenario {

namespace {

// Scenarios run on an offscreen screen of a user's size (1600 x 1000), unless a platform was
// chosen (VOK_TEST_PLATFORM, read by the test main before the application starts).
// The fonts are looked up as the program's main has them looked up.
const bool g_userScreen = [] {
    // This initialiser runs before main, early enough for the variable to be read there. A
    // platform that is already set is left as it is.
    if (qEnvironmentVariableIsEmpty("VOK_TEST_PLATFORM"))
        qputenv("VOK_TEST_PLATFORM", QByteArray("offscreen:configfile=") + VOK_SCENARIO_SCREEN);
    preferSimplifiedChineseGlyphs();
    return true;
}();

// Self-balanced tests read their gauge directions from the sensor settings; the other kinds
// from the gauge kind letters, uplift kinds measuring upward.
void setGauges(CVOK_QKIVDoc& doc, const TestFile& file)
{
    CTestRecord& r = doc.m_WorkRecord;
    // All 16 places are written, so the ones beyond the gauge count are switched off explicitly
    // and do not keep a default.
    for (int i = 0; i < 16; ++i) {
        const bool on = i < file.gauges;
        // The first half of a self-balanced test's gauges measures upward: with 4 gauges these are
        // 0 and 1, with 5 also 0 and 1, because the division rounds down.
        const bool upward = file.kind == CInitSetDlg::kSelfBalancedKind && i < file.gauges / 2;
        doc.m_dlgSensorSet.m_bEnable[i] = on ? 1 : 0;
        doc.m_dlgSensorSet.m_nDirection[i] = upward ? CSensorSetDlg::kUpward : CSensorSetDlg::kDownward;
        doc.m_dlgSensorSet.m_bSettlement[i] = !upward;
        r.m_inUse[i] = on;
        const bool uplift = file.kind == 1 || file.kind == 2 || upward;
        // With four gauges, kind 0 gets "2222" and kind 1 gets "3333"; the other twelve places
        // hold '0'.
        r.m_gaugeKind[i] = on ? (uplift ? '3' : '2') : '0';
    }
}

QString clockText(int minutes)
{
    // The clock starts at 08:00 and wraps at midnight: 75 minutes give 09:15:00, and 960 minutes
    // give 00:00:00.
    return QString::asprintf("%02d:%02d:00", (8 + minutes / 60) % 24, minutes % 60);
}

void setReadings(CTestRecord& r, const TestFile& file)
{
    r.m_data.clear();
    // Settlement and time run on across the levels, while the load rises by one step per level.
    // With a load step of 100 the third level has load 300 and pressure 30.
    float settle = 0.0f;
    int minute = 0;
    for (int level = 0; level < file.levels; ++level) {
        for (int k = 0; k < file.readingsPerLevel; ++k) {
            Data_Struct d;
            d.control = file.loadStep * float(level + 1);
            d.load = d.control;
            d.pressure = d.control / 10.0f;
            // The time is taken before the minutes are added, so the first reading stands at
            // 08:00:00.
            d.time = clockText(minute);
            minute += file.minutes;
            settle += 0.1f;
            // Each gauge lies 0.01 above the one before it, so that mixed-up columns show: the
            // first reading has 0.10, 0.11, 0.12 and so on.
            for (int g = 0; g < file.gauges; ++g) d.gauge[g] = settle + 0.01f * float(g);
            // The hook comes last and gets the index the reading is about to have, so it can
            // replace any of the values set above.
            if (file.reading) file.reading(int(r.m_data.size()), d);
            r.m_data.push_back(d);
        }
    }
}

} // namespace

QString writeTestFile(const QString& path, const TestFile& file)
{
    CVOK_QKIVDoc doc;
    doc.m_dlgInitSet.m_nTestType = file.kind;
    doc.m_dlgInitSet.m_strTestType = CInitSetDlg::testKindNames().value(file.kind);
    doc.m_dlgInitSet.m_strPileNo = file.pileNo;
    doc.m_WorkRecord.m_testType = doc.m_dlgInitSet.m_strTestType;
    // An area of zero or less leaves the document's own default in place.
    if (file.plateArea > 0.0f) doc.m_dlgInitSet.m_fPlateArea = file.plateArea;
    setGauges(doc, file);
    setReadings(doc.m_WorkRecord, file);
    doc.m_WorkRecord.m_bReload = true;
    // The derived values and the header are brought up to date after the readings are complete and
    // before saving, so the file holds a consistent record.
    doc.m_WorkRecord.RecalculateAll();
    doc.UpdateRecordHeader();
    // A failed save gives an empty path. The canonical path is asked for only afterwards, because
    // Qt returns an empty one for a file that does not exist.
    if (doc.m_FileORG.SaveORG(path, &doc, true) != CFileORG::kSaved) return {};
    return QFileInfo(path).canonicalFilePath();
}

// A given program folder lets two scenarios share settings, one after the other. The temporary
// folder is made in either case, since path() puts the test files there.
Scenario::Scenario(const QStringList& arguments, const QString& programDir)
    : m_dir(std::make_unique<QTemporaryDir>()),
      m_home(programDir.isEmpty() ? m_dir->path() : programDir),
      m_previousHome(qgetenv("VOK_QKIV_HOME"))
{
    // Program folder and profile of this scenario alone.
    qputenv("VOK_QKIV_HOME", m_home.toLocal8Bit());
    // The settings are redirected before the program object exists, because setPath does not
    // affect settings objects already made. Both formats are moved, so neither reaches the real
    // user's profile.
    const QString profile = QDir(m_home).filePath(QStringLiteral("profile"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, profile);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, profile);
    // The scripted answers are in place before the program starts, so a question asked during
    // start-up finds them.
    m_prompt = std::make_unique<ScriptedPrompt>();
    installQtTranslations();   // as the program's main does
    m_app = std::make_unique<CVOK_QKIVApp>();
    // Reports success without starting anything, so no outside program is launched from a
    // scenario.
    m_app->m_startProcess = [](const QString&, const QStringList&) { return true; };
    m_started = m_app->InitInstance(arguments);
    m_frame = m_app->GetMainWnd();
    settle();
}

Scenario::~Scenario()
{
    // Whatever is still open goes without questions.
    if (CDocTemplate* tmpl = m_app->GetDocTemplate()) {
        tmpl->m_ops.closeDocument = [](CVOK_QKIVDoc&) { return true; };
        for (CVOK_QKIVDoc* d : tmpl->GetDocuments()) d->m_bTestRunning = false;
    }
    // The prompt outlives the program and the deferred deletions, because closing may still ask
    // something.
    m_app.reset();
    settle();
    m_prompt.reset();
    qputenv("VOK_QKIV_HOME", m_previousHome);
}

QString Scenario::path(const QString& name) const { return m_dir->filePath(name); }

QString Scenario::writeTest(const QString& name, const TestFile& file) { return writeTestFile(path(name), file); }

CVOK_QKIVDoc* Scenario::open(const QString& file)
{
    // The answer is queued first, as the file dialog asks for it while the command runs.
    m_prompt->fileAnswers.push_back(file);
    const bool ran = trigger(res::ID_FILE_OPEN);
    settle();
    if (!ran) {
        // An answer nobody took must not remain, or the next file dialog would receive it.
        m_prompt->fileAnswers.clear();
        return nullptr;
    }
    waitMaximized();
    CVOK_QKIVDoc* doc = document();
    // Compares files and not path texts, so two spellings of one path agree. If opening failed and
    // an earlier test is still active, the result is null and not that other test.
    return doc && QFileInfo(doc->GetPathName()) == QFileInfo(file) ? doc : nullptr;
}

bool Scenario::waitMaximized()
{
    // A window manager carries the maximise out some time after the request.
    return QTest::qWaitFor([this] {
        const QScreen* screen = m_frame->screen();
        // The state flag can change before the window has its new size, so the width is checked as
        // well.
        return m_frame->isMaximized() && screen
               && m_frame->frameGeometry().width() >= screen->availableGeometry().width();
    }, 5000);
}

void Scenario::closeActive()
{
    if (CChildFrame* child = childFrame()) child->close();
    settle();
}

CChildFrame* Scenario::childFrame() const { return m_frame ? m_frame->MDIGetActive() : nullptr; }

CVOK_QKIVDoc* Scenario::document() const { return m_frame ? m_frame->GetActiveDocument() : nullptr; }

CVOK_QKIVView* Scenario::view() const { return m_frame ? m_frame->GetActiveView() : nullptr; }

CGridCtrl* Scenario::detailGrid() const { return view() ? view()->DetailGrid() : nullptr; }

CGridCtrl* Scenario::summaryGrid() const { return view() ? view()->SummaryGrid() : nullptr; }

CGraph* Scenario::chart(int index) const { return view() ? &view()->Graph(index) : nullptr; }

QList<QWidget*> Scenario::charts() const
{
    // Without an open test the list is empty; otherwise the seven charts stand in index order.
    QList<QWidget*> out;
    if (view())
        for (int i = 0; i < 7; ++i) out << chart(i);
    return out;
}

bool Scenario::trigger(int id)
{
    // A greyed command is refused, as a user could not choose it either. The check also ensures
    // that there is an action for first() to return.
    if (!enabled(id)) return false;
    m_frame->CommandActions(id).first()->trigger();
    return true;
}

bool Scenario::enabled(int id)
{
    if (!m_frame) return false;
    // The states are refreshed on request, so the answer fits the present document and not the
    // last idle update. If several actions share the number, the first one speaks for all.
    m_frame->UpdateCommandUI();
    const QList<QAction*> actions = m_frame->CommandActions(id);
    return !actions.isEmpty() && actions.first()->isEnabled();
}

void Scenario::settle()
{
    // Objects marked with deleteLater are not removed by processEvents alone, so they are deleted
    // explicitly first. The second round handles what the first one posted. Timers that are not
    // yet due are not waited for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QImage Scenario::grab() const { return m_frame ? m_frame->grab().toImage() : QImage(); }

QStringList rowTexts(const CGridCtrl* grid, int row)
{
    QStringList out;
    for (int c = 0; c < grid->GetColumnCount(); ++c) out << grid->GetItemText(row, c);
    return out;
}

void clickCurveTab(CVOK_QKIVView& view, int index)
{
    QTabBar* bar = view.CurveTabs()->bar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    Scenario::settle();
}

bool printToPdf(Scenario& s, int command, const QString& pdf)
{
    auto& runner = CVOK_QKIVView::printDialogRunner();
    // The runner is shared by all views, so the original is kept and put back even when the
    // command was refused.
    const auto saved = runner;
    runner = [pdf](QPrinter& printer, CVOK_QKIVView::CPrintInfo&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Stands for a print dialog the user has accepted.
        return true;
    };
    const bool ran = s.trigger(command);
    runner = saved;
    return ran && QFile::exists(pdf);
}

namespace {

// The width a cell's text takes as the grid draws it: on one line, or its widest line.
int drawnWidth(const QFontMetrics& metrics, const QString& text, UINT format)
{
    QString shown = text;
    shown.remove(QLatin1Char('\r'));
    // A single-line cell shows its breaks as spaces, so "a\nbb" is measured as "a bb". Otherwise
    // only the wider of "a" and "bb" counts.
    if (format & DT_SINGLELINE) return metrics.horizontalAdvance(shown.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    int widest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The block a cell's text is drawn in: the cell, or the merged block it starts.
int blockWidth(const CGridCtrl& grid, int row, int col)
{
    CCellID origin, last;
    grid.GetMergeBlock(row, col, origin, last);
    int width = 0;
    // A block over three columns of 60 pixels offers 180.
    for (int c = origin.col; c <= last.col; ++c) width += grid.GetColumnWidth(c);
    return width;
}

} // namespace

QStringList cutCells(const CGridCtrl& grid, int firstRow, int lastRow)
{
    QStringList cut;
    const int margin = QFontMetrics(grid.font()).horizontalAdvance(QLatin1Char(' '));
    // A negative last row, or one beyond the table, means up to the end.
    if (lastRow < 0 || lastRow >= grid.GetRowCount()) lastRow = grid.GetRowCount() - 1;
    for (int row = 0; row <= lastRow; ++row) {
        // The fixed heading rows are checked whatever the first row is.
        if (row >= grid.GetFixedRowCount() && row < firstRow) continue;
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            // Hidden columns are passed over, and so are cells covered by a merged block, whose
            // text is measured once at its first cell.
            if (grid.GetColumnWidth(col) <= 0 || grid.GetMergeOrigin(row, col, nullptr)) continue;
            const QString text = grid.GetItemText(row, col).trimmed();
            if (text.isEmpty()) continue;
            QFont font = *grid.GetItemFont(row, col);
            // Fixed cells are measured in bold, which usually takes more room.
            if (grid.IsCellFixed(row, col)) font.setBold(true);
            // One space width on both sides and 2 pixels more are required: a text of 50 pixels
            // with a margin of 4 needs 60, so a block of 59 is reported.
            const int needed = drawnWidth(QFontMetrics(font), text, grid.GetItemFormat(row, col)) + 2 * margin + 2;
            const int room = blockWidth(grid, row, col);
            if (needed > room)
                cut << QStringLiteral("%1 (%2, %3): \"%4\" needs %5 px, has %6").arg(grid.objectName()).arg(row).arg(col)
                           .arg(text).arg(needed).arg(room);
        }
    }
    return cut;
}

QStringList viewLayoutFaults(CVOK_QKIVView& view)
{
    // The tab strips hold their pages, and the zoom controls beside their tabs.
    const auto holds = [](const QWidget* outer, const QWidget* inner) {
        return qobject_cast<const CTabCtrl*>(outer) && outer->geometry().contains(inner->geometry());
    };
    QStringList faults = dialoglayout::shownFaults(view, holds);
    // Only tables on show are measured, and of those the rows up to 40.
    for (CGridCtrl* grid : {view.DetailGrid(), view.SummaryGrid(), view.LogGrid()})
        if (grid && grid->isVisible()) faults << cutCells(*grid, 0, 40);
    return faults;
}

namespace {

// The box a recorded text's glyphs take.
QRectF inkBox(const RecordedText& t) { return QRectF(QPointF(t.baseline.x(), t.inkTop), QPointF(t.end, t.inkBottom)); }

// Whether a ruling (a thin black fill) runs into the inside of a box.
bool crosses(const QRectF& ruling, const QRectF& box)
{
    constexpr double slack = 1.0;
    // The box shrinks by 1 on every side, so a ruling along its edge passes. For a box from 10 to
    // 50, a ruling from 49.5 to 50.5 is no fault, but one from 48 to 49.5 is.
    const QRectF inner = box.adjusted(slack, slack, -slack, -slack);
    const bool overX = ruling.right() > inner.left() && ruling.left() < inner.right();
    const bool overY = ruling.bottom() > inner.top() && ruling.top() < inner.bottom();
    return overX && overY;
}

QStringList pageFaults(const PaintRecorder& page, int number)
{
    std::vector<QRectF> rulings;
    for (const RecordedRect& r : page.engine().rects)
        if (r.page == number && r.fill == Qt::black) rulings.push_back(r.rect);
    QStringList faults;
    if (rulings.size() < 4) return faults;   // no table on the page
    const std::vector<RecordedText> texts = page.textsOn(number);
    for (size_t i = 0; i < texts.size(); ++i) {
        const QRectF box = inkBox(texts[i]);
        if (std::any_of(rulings.begin(), rulings.end(), [&](const QRectF& r) { return crosses(r, box); }))
            faults << QStringLiteral("page %1: \"%2\" is cut by a ruling").arg(number).arg(texts[i].text);
        for (size_t k = i + 1; k < texts.size(); ++k) {
            const QRectF both = box.intersected(inkBox(texts[k]));
            // Boxes may share up to one unit in either direction before two texts count as
            // overlapping.
            if (both.width() > 1.0 && both.height() > 1.0)
                faults << QStringLiteral("page %1: \"%2\" overlaps \"%3\"").arg(number).arg(texts[i].text, texts[k].text);
        }
    }
    return faults;
}

} // namespace

QStringList printedLayoutFaults(Scenario& s, int* pages)
{
    auto& runner = CVOK_QKIVView::previewRunner();
    const auto saved = runner;
    PaintRecorder* recorded = nullptr;
    // Declared outside the runner because the recording is read after the command has returned,
    // when the painter inside is already gone.
    std::unique_ptr<PaintRecorder> recorder;
    runner = [&](const QPrinter& printer, IPreviewJob& job) {
        recorder = std::make_unique<PaintRecorder>(printer);
        QPainter painter(recorder.get());
        const int count = job.BeginPreview(&painter);
        for (int page = 1; page <= count; ++page) {
            // The painter begins on the first page, so a new one is started only from the second
            // page on.
            if (page > 1) recorder->newPage();
            job.PreviewPage(&painter, page);
        }
        job.EndPreview(&painter);
        recorded = recorder.get();
        return false;
    };
    const bool ran = s.trigger(res::ID_FILE_PRINT_PREVIEW);
    runner = saved;
    // A preview that did not run is reported as a fault, since an empty list would read as a clean
    // layout. The page count is left untouched in that case.
    if (!ran || !recorded) return {QStringLiteral("the preview did not run")};
    if (pages) *pages = recorded->pages();
    QStringList faults;
    for (int page = 1; page <= recorded->pages(); ++page) faults << pageFaults(*recorded, page);
    return faults;
}

PaintCounter::PaintCounter(const QList<QWidget*>& widgets)
{
    for (QWidget* w : widgets) w->installEventFilter(this);
}

void PaintCounter::reset()
{
    m_counts.clear();
    m_total = 0;
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // The cast holds because the filter is installed on widgets only. Paints of their child
        // widgets are not counted unless those are in the list too.
        ++m_counts[static_cast<const QWidget*>(watched)];
        ++m_total;
    }
    // Returning false passes the event on, so the widget still paints.
    return false;
}

double idleCpuShare(int ms)
{
    const auto cpuSeconds = [] {
        timespec t{};
        // Processor time of the whole process, all threads together: 0.25 seconds used in one
        // second of waiting give 0.25, and several busy threads can exceed 1.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    };
    const double cpuStart = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // The wait keeps the event loop running, so timers and repaints of the idle program are part
    // of the measurement.
    QTest::qWait(ms);
    const double wallSeconds = double(wall.nsecsElapsed()) * 1e-9;
    return wallSeconds > 0 ? (cpuSeconds() - cpuStart) / wallSeconds : 0.0;
}

QString printedText(Scenario& s, int command, const QString& pdf)
{
    const bool printed = printToPdf(s, command, pdf);
    Scenario::settle();
    if (!printed) return {};
    QProcess p;
    // The layout option keeps columns side by side as on the page, and the dash sends the text to
    // standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The output is normalised afterwards, which also turns full-width forms into plain ones, so
    // callers must search for the normalised text. The character replaced separately has no such
    // mapping in Unicode.
    p.waitForFinished(60000);
    // The extractor gives some characters as their radical forms ("⼯", "⻓").
    return QString::fromUtf8(p.readAllStandardOutput())
        .normalized(QString::NormalizationForm_KC)
        .replace(QChar(0x2ED3), QChar(0x957F));
}

} // namespace scenario

