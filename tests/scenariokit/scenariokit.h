#pragma once
// The scenario kit: drives the real program as a user meets it. A Scenario starts the
// application object with its main frame (offscreen, a private program folder and profile,
// scripted message boxes and file choices), writes test files with the program's own writer,
// opens them through the frame's File Open command and reaches the document, view, tables
// and charts. PaintCounter counts the paints of widgets, idleCpuShare measures how busy the
// process is while nothing happens, and Scenario::grab takes a picture of the main window.
//
//   scenario::Scenario s;
//   CVOK_QKIVDoc* doc = s.open(s.writeTest("a.VOK", {.kind = 3, .levels = 4}));
//   EXPECT_TRUE(s.trigger(ID_EDIT_UNDO));
//   scenario::PaintCounter paints(s.charts());
//
// The test program's screen is 1600 x 1000 offscreen (tests/scenariokit/screen.json);
// VOK_TEST_PLATFORM=xcb shows the scenario on a real display instead.
//
// Modal dialogs other than message boxes and file choices are scripted with ModalScript
// (app/modalscript.h), which finds the dialog once it is up.

#include "platform/prompt.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct Data_Struct;
class CChildFrame;
class CGraph;
class CGridCtrl;
class CMainFrame;
class CVOK_QKIVApp;
class CVOK_QKIVDoc;
class CVOK_QKIVView;
class QWidget;

namespace scenario {

// What a generated test file holds: `levels` load levels of `readingsPerLevel` readings each,
// the control load rising by `loadStep` kN per level from `loadStep`, readings `minutes` apart
// from 08:00, settlements growing by 0.1 mm per reading.
struct TestFile {
    int kind = 0;              // test kind index: 0 compression pile, 1 uplift pile,
                               // 2 rock anchor, 3 self-balanced, 4..9 the plate and rock kinds
    int levels = 3;
    int readingsPerLevel = 4;
    int gauges = 2;            // channels 1..gauges in use; self-balanced: the first half
                               // upward, the rest downward
    float loadStep = 100.0f;   // kN
    int minutes = 5;
    QString pileNo = QStringLiteral("1");
    float plateArea = 0.0f;    // m² of the plate kinds; 0 keeps the default
    // Changes reading `index` after it is generated (before the tables are computed).
    std::function<void(int index, Data_Struct&)> reading = nullptr;
};

// Writes the test with CFileORG into `path` (".VOK" layout) and returns the canonical path;
// empty when the writer failed.
QString writeTestFile(const QString& path, const TestFile& file);

class Scenario {
public:
    // Starts the application with a command line (arguments without the program name), with
    // Qt's Chinese translations installed as the program's main does. The program folder and
    // profile are the scenario's own, or `programDir` to start again where another left off.
    explicit Scenario(const QStringList& arguments = {}, const QString& programDir = {});
    ~Scenario();
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    bool started() const { return m_started; }
    CVOK_QKIVApp& app() const { return *m_app; }
    CMainFrame& frame() const { return *m_frame; }
    // Answers message boxes (queue `answers`, else OK/Yes) and file choices (queue
    // `fileAnswers`, else cancel) and records every text shown.
    ScriptedPrompt& prompts() { return *m_prompt; }

    // A file name in the scenario's private folder.
    QString path(const QString& name) const;
    QString programDir() const { return m_home; }
    QString writeTest(const QString& name, const TestFile& file = {});
    // Opens a file through the frame's File Open command; the active document, or null
    // when the open failed (the prompts hold why).
    CVOK_QKIVDoc* open(const QString& path);
    // Waits until the main window fills the screen, as it does after an open; false when
    // it does not within 5 s.
    bool waitMaximized();
    // Closes the active document window as its close box does (prompts answer questions).
    void closeActive();

    // ---- what the user sees; null (or empty) without an active document
    CChildFrame* childFrame() const;
    CVOK_QKIVDoc* document() const;
    CVOK_QKIVView* view() const;
    CGridCtrl* detailGrid() const;
    CGridCtrl* summaryGrid() const;
    CGraph* chart(int index) const;   // 0 Q-s, 1 s-lgQ, 2 s-lgt, 3 s-t, 4 Q-t, 5 lgQ-lgs, 6 equivalent Q-s
    QList<QWidget*> charts() const;

    // Raises a command by id as a click on its menu item does: the frame's update pass runs
    // first; false when no action carries the id or it is disabled.
    bool trigger(int id);
    bool enabled(int id);
    // Delivers posted events, deferred deletions and pending paints.
    static void settle();
    // The main window as the screen shows it.
    QImage grab() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
    QByteArray m_previousHome;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<CVOK_QKIVApp> m_app;
    CMainFrame* m_frame = nullptr;
    bool m_started = false;
};

// The texts of one table row, column by column.
QStringList rowTexts(const CGridCtrl* grid, int row);

// Clicks a tab of the view's curve strip as the user does.
void clickCurveTab(CVOK_QKIVView& view, int index);

// Runs a print command with the print dialog answered by a PDF file, and returns as the job
// ends, before any event is delivered; false when the command did not run or wrote no file.
bool printToPdf(Scenario& s, int command, const QString& pdf);
// Prints as printToPdf does, lets the events settle, and gives the text pdftotext reads from
// the file, laid out as on the page (empty when nothing was printed).
QString printedText(Scenario& s, int command, const QString& pdf);

// The cells of a table whose texts do not fit their cells (or merged blocks) as they are
// drawn: the header rows, and the body rows from `firstRow` to `lastRow` (-1: the last).
QStringList cutCells(const CGridCtrl& grid, int firstRow = 0, int lastRow = -1);

// What is wrong with the main view's layout as shown: its controls overlapping or sticking
// out (the check of the dialogs), and texts of its shown table that are cut.
QStringList viewLayoutFaults(CVOK_QKIVView& view);

// Runs the print preview of the active test (the parts the output settings choose) onto a
// recorder with the printer's measures, and gives what is wrong on its table pages: texts
// that cross a ruling of their table (cut in their cells) or overlap another text. `pages`
// receives the count of pages looked at.
QStringList printedLayoutFaults(Scenario& s, int* pages = nullptr);

// Counts the paint events that reach the given widgets from now on.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(const QList<QWidget*>& widgets);
    int count() const { return m_total; }
    int count(const QWidget* widget) const { return m_counts.value(widget); }
    void reset();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<const QWidget*, int> m_counts;
    int m_total = 0;
};

// Runs the event loop for `ms` milliseconds of wall time and returns the process's CPU time
// over that time (1.0 = one core busy throughout).
double idleCpuShare(int ms);

} // namespace scenario
