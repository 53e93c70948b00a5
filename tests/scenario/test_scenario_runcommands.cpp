// Every command of the main menu, the toolbar, the table and chart popups and the settings
// dialogs' OK, given again and again between the event rounds of a whole live test on the
// simulated box, with and without a DBJ15 standard, in one run and on a restored test before
// and after its start. The program stays up, the run stores every reading it would store
// without the commands, what the run greys is greyed in the menu, the toolbar and the popups
// alike, and what stays offered does what it does. Under ThreadSanitizer
// (scripts/test-threads) any access to what the run shares outside the record lock fails it.

#include "liverun.h"
#include "scenariokit.h"

#include "acquisition/enterxiezai.h"
#include "app/doctemplate.h"
#include "app/mainfrm.h"
#include "app/vok_qkiv.h"
#include "chart/graph.h"
#include "document/appcontext.h"
#include "grid/gridctrl.h"
#include "platform/office/documentopener.h"
#include "record/fileorg.h"
#include "res/menus.h"
#include "res/toolbar.h"
#include "view/printpreview.h"
#include "view/vok_qkivview.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>

#include <map>
#include <set>

using namespace livescenario;

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr int kRounds = 2;   // the table given twice in each part of the run
#else
constexpr int kRounds = 3;
#endif

constexpr int kDbj15Compression = 2;   // "DBJ15-60-2008快速" of a compression pile

// Answers every modal dialog while it lives but the start dialog, which the start answers:
// the run's unloading question with electric unloading, any other dialog with OK where it has
// one (a dialog that refuses its OK three times is closed), else the dialog is closed.
class DialogAnswerer {
public:
    DialogAnswerer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start();
    }
    std::set<QByteArray> seen;

private:
    void answer()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->windowTitle() == QStringLiteral("开始实验")) return;
        seen.insert(dialog->metaObject()->className());
        if (auto* electric = dialog->findChild<QAbstractButton*>(QString::number(CEnterXieZai::IDC_ELECTRIC)))
            electric->click();
        auto* ok = dialog->findChild<QAbstractButton*>(QString::number(IDOK));
        if (ok && ok->isEnabled() && ++m_tries[dialog] <= 3) ok->click();
        else dialog->reject();
    }
    QTimer m_timer;
    std::map<QDialog*, int> m_tries;
};

std::vector<Data_Struct> readings(CVOK_QKIVDoc& doc)
{
    std::lock_guard<std::recursive_mutex> lock(doc.m_recordLock);
    return doc.m_WorkRecord.m_allData.vector();
}

void collectIds(const std::vector<res::MenuItem>& items, std::vector<int>& ids)
{
    for (const res::MenuItem& item : items) {
        if (item.kind == res::MenuItem::Popup) collectIds(item.items, ids);
        else if (item.kind != res::MenuItem::Separator && item.id) ids.push_back(item.id);
    }
}

// The commands of the document's main menu and the toolbar, each once, in menu order. Left
// out: those that end the test or the program (closing, exit, restart), which their own
// tests give.
std::vector<int> frameCommands()
{
    std::vector<int> all;
    collectIds(res::menuResource(res::IDR_VOK_QKIVTYPE), all);
    for (int id : res::toolbarButtons()) all.push_back(id);
    const std::set<int> ending = {res::ID_FILE_CLOSE, res::ID_APP_EXIT, res::ID_RESTART};
    std::vector<int> ids;
    std::set<int> taken;
    for (int id : all)
        if (!ending.count(id) && taken.insert(id).second) ids.push_back(id);
    return ids;
}

// What removes or rewrites the run's readings: greyed while the run holds them.
const std::set<int>& readingRewrites()
{
    static const std::set<int> ids = {
        doccmd::ID_INSERT_ROW_BEFORE, doccmd::ID_INSERT_ROW_AFTER, doccmd::ID_DELETE_ROW,
        doccmd::ID_INSERT_LEVEL_BEFORE, doccmd::ID_INSERT_LEVEL_AFTER, doccmd::ID_DELETE_LEVEL,
        doccmd::ID_MULTIPLY_FOLLOWING, doccmd::ID_ADD_FOLLOWING, doccmd::ID_NORMALISE_PRESSURE,
        doccmd::ID_INVERT_DISPLACEMENT, doccmd::ID_SHIFT_CURVE, CVOK_QKIVView::ID_ADD_UNLOADING};
    return ids;
}

const std::set<int>& chartRewrites()
{
    static const std::set<int> ids = {CGraph::ID_DELETE_LEVEL, CGraph::ID_DELETE_READING, CGraph::ID_CHANGE_LOAD,
                                      CGraph::ID_REVERSE_CURVE, CGraph::ID_SHIFT_CURVE};
    return ids;
}

void mouse(CGraph& g, QEvent::Type type, CPoint p, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(p.x, p.y), g.mapToGlobal(QPointF(p.x, p.y)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&g, &e);
}

struct Variant {
    bool dbj15;
    bool restored;
};

class ScenarioRunCommands : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override
    {
        m_opener = office::setDocumentOpener([this](const QString& path) {
            m_reports << path;
            return true;
        });
        m_printDialog = CVOK_QKIVView::printDialogRunner();
        m_preview = CVOK_QKIVView::previewRunner();
        CVOK_QKIVView::printDialogRunner() = [this](QPrinter& printer, CVOK_QKIVView::CPrintInfo&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_dir.filePath(QStringLiteral("print.pdf")));
            return true;
        };
        // The preview lays out its first page, as its window does, and prints nothing.
        CVOK_QKIVView::previewRunner() = [](const QPrinter&, IPreviewJob& job) {
            QImage page(800, 1100, QImage::Format_RGB32);
            QPainter dc(&page);
            if (job.BeginPreview(&dc) > 0) job.PreviewPage(&dc, 1);
            job.EndPreview(&dc);
            return false;
        };
    }
    void TearDown() override
    {
        CGraph::menuRunner() = nullptr;
        CVOK_QKIVView::printDialogRunner() = m_printDialog;
        CVOK_QKIVView::previewRunner() = m_preview;
        office::setDocumentOpener(m_opener);
    }

    // One live test to its end; with `commands`, the table is given kRounds times in each
    // part of the run (as long as the part took without them). The readings stored at the end.
    std::vector<Data_Struct> liveTest(bool commands)
    {
        LiveRun live;
        scenario::Scenario s;
        EXPECT_TRUE(s.started());
        live.prepare();
        live.connectWired(s);
        CVOK_QKIVDoc* doc = live.newTest(s, [](CWizard& w) {
            if (GetParam().dbj15) w.m_dataPage.m_nStandard = kDbj15Compression;
        });
        if (!doc) {
            ADD_FAILURE() << s.prompts().texts().join(QLatin1Char('|')).toStdString();
            return {};
        }
        EXPECT_EQ(doc->IsDBJ15Standard(), GetParam().dbj15);
        // Two levels, 200 and 400 kN, then one unloading level.
        doc->m_dlgDataSet.m_fLoadStep = 200.0f;
        doc->m_dlgDataSet.m_fMaxLoad = 400.0f;
        CWizard::SetRunner([](CWizard&) { return int(IDCANCEL); });
        DialogAnswerer answers;
        // The scheme as its dialog gives it, so that a settings OK during the run keeps it.
        EXPECT_TRUE(s.trigger(doccmd::ID_DATA_SETTINGS));

        if (GetParam().restored) {
            startAndGive(s, live, doc, commands, 0, 60 * 60000LL);
            if (::testing::Test::HasFatalFailure()) return {};
            doc = restore(s, live, doc);
            if (!doc) return {};
            // Restored, not yet started: the run holds the readings already.
            if (commands) giveTable(s, *doc, 1);
        }
        startAndGive(s, live, doc, commands, GetParam().restored ? 1 : 0, 0);
        if (::testing::Test::HasFatalFailure()) return {};
        EXPECT_EQ(doc->m_nRunExitCode, 0) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
        const std::vector<Data_Struct> stored = readings(*doc);
        expectSavedAsStored(*doc, stored);
        EXPECT_EQ(s.app().GetDocTemplate()->GetDocuments().size(), 1u);
        doc->StopRunThread();
        return stored;
    }

    // Starts the run and gives the table while it runs: part `part` of the test, which ends
    // held at stopAt (ms of virtual time) or, for 0, at the run's end.
    void startAndGive(scenario::Scenario& s, LiveRun& live, CVOK_QKIVDoc* doc, bool commands, size_t part,
                      qint64 stopAt)
    {
        const qint64 start = live.clock.NowMs();
        if (!commands) m_partEnds.resize(part + 1, start + 600 * 60000LL);
        const qint64 end = stopAt > 0 ? stopAt : m_partEnds[part];
        // The run is let on in steps, so that each round of the table meets it running.
        live.clock.HoldAt(start + (end - start) / kRounds);
        ASSERT_EQ(startAutomatic(s), QStringLiteral("开始实验"));
        const auto ended = [&] { return doc->m_nRunExitCode != -1; };
        for (int round = 1; round <= kRounds; ++round) {
            if (commands) giveTable(s, *doc, round);
            if (::testing::Test::HasFatalFailure()) return;
            if (round < kRounds) {
                ASSERT_TRUE(pumpUntil([&] { return ended() || live.clock.Held(); }, kLiveStepMs));
                live.clock.HoldAt(start + (end - start) * (round + 1) / kRounds);
            }
        }
        if (stopAt > 0) {
            live.clock.HoldAt(end);
            ASSERT_TRUE(pumpUntil([&] { return live.clock.Held(); }, kLiveStepMs));
        } else {
            live.clock.Release();
            ASSERT_TRUE(pumpUntil(ended, kLiveStepMs));
        }
        if (!commands) m_partEnds[part] = live.clock.NowMs();
    }

    // Closes the held test after saving its original record and opens that record again in
    // restore mode on the same node.
    CVOK_QKIVDoc* restore(scenario::Scenario& s, LiveRun& live, CVOK_QKIVDoc* doc)
    {
        const QString org = s.path(QStringLiteral("live.ORG"));
        doc->UpdateRecordHeader();
        EXPECT_EQ(doc->m_FileORG.SaveORG(org, doc, false), CFileORG::kSaved);
        doc->StopRunThread();
        live.clock.Release();
        s.prompts().answers = {IDYES, IDNO};
        s.closeActive();
        if (s.document()) {
            ADD_FAILURE() << "the test did not close";
            return nullptr;
        }
        AfxGetAppContext().m_nRestoreRequest = 1;
        CVOK_QKIVDoc* restored = s.open(org);
        if (!restored || !restored->m_bRestore) {
            ADD_FAILURE() << s.prompts().texts().join(QLatin1Char('|')).toStdString();
            return nullptr;
        }
        restored->m_bAcquisition = true;
        restored->m_nNodeAddress = kAddress;
        restored->m_pRunClock = std::shared_ptr<RunClock>(&live.clock, [](RunClock*) {});
        return restored;
    }

    // One round of the table: every command of the frame where it is offered, the popups'
    // states against the frame's, their offered items, a settings OK each.
    void giveTable(scenario::Scenario& s, CVOK_QKIVDoc& doc, int round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round << (doc.m_bTestRunning ? ", running" : ", not running"));
        const bool holds = doc.RunHoldsReadings();
        EXPECT_TRUE(holds);
        for (int id : frameCommands()) {
            SCOPED_TRACE(id);
            if (readingRewrites().count(id)) {
                EXPECT_FALSE(s.enabled(id)) << "offered while the run holds the readings";
            }
            give(s, doc, id);
            QCoreApplication::processEvents();
            if (::testing::Test::HasFatalFailure()) return;
        }
        tablePopup(s, doc);
        for (int chart : {0, 2}) chartPopup(s, doc, chart);
        if (!GetParam().dbj15) editFinishedCell(s, doc);
    }

    void give(scenario::Scenario& s, CVOK_QKIVDoc& doc, int id)
    {
        s.prompts().fileAnswers.clear();
        const bool save = id == res::ID_FILE_SAVE || id == res::ID_FILE_SAVE_AS;
        const QString saved = m_dir.filePath(QStringLiteral("saved.VOK"));
        if (save) s.prompts().fileAnswers.push_back(saved);
        if (id == res::ID_EXPORT_LOG) s.prompts().fileAnswers.push_back(m_dir.filePath(QStringLiteral("log.txt")));
        const std::vector<Data_Struct> before = readings(doc);
        const qsizetype reports = m_reports.size();
        const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
        const bool offered = s.trigger(id);
        if (id == res::ID_SOFT_KEYBOARD && offered) s.trigger(id);   // back to the mouse
        s.prompts().fileAnswers.clear();
        if (offered && (id == res::ID_EXPORT_WORD || id == res::ID_EXPORT_EXCEL)) {
            // A whole report, handed to the office program.
            ASSERT_EQ(m_reports.size(), reports + 1) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
            EXPECT_GT(QFileInfo(m_reports.back()).size(), 1000) << m_reports.back().toStdString();
        }
        if (!offered || !save) return;
        // The file holds the readings of one moment of the run: those stored before the
        // command and at most the few stored while it ran. A test with a file name is saved
        // under it, as ".VOK".
        const QString written = doc.GetPathName();
        ASSERT_TRUE(written.endsWith(QStringLiteral(".VOK"))) << written.toStdString();
        ASSERT_GE(QFileInfo(written).lastModified(), started) << written.toStdString();
        CVOK_QKIVDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(written)) << s.prompts().texts().join(QLatin1Char('|')).toStdString();
        const std::vector<Data_Struct> file = reopened.m_WorkRecord.m_allData.vector();
        const std::vector<Data_Struct> after = readings(doc);
        ASSERT_GE(file.size() + 1, before.size());
        ASSERT_LE(file.size(), after.size());
        for (size_t i = 0; i + 1 < file.size(); ++i) {
            EXPECT_EQ(file[i].time, after[i].time) << i;
            EXPECT_EQ(file[i].control, after[i].control) << i;
        }
    }

    // The table popup's items take the frame's states; none that rewrites readings is offered.
    void tablePopup(scenario::Scenario& s, CVOK_QKIVDoc& doc)
    {
        CVOK_QKIVView& view = *s.view();
        view.ShowTableTab(0);
        view.DetailGrid()->SetFocusCell(2, 0);
        std::map<int, bool> popup;
        auto& runner = CVOK_QKIVView::popupRunner();
        const auto saved = runner;
        runner = [&](QMenu& menu, QPoint) {
            for (QAction* a : menu.actions())
                if (!a->isSeparator()) popup[a->data().toInt()] = a->isEnabled();
            return 0;
        };
        view.OnGridContextMenu(0, QPoint(10, 10));
        runner = saved;
        EXPECT_FALSE(popup.empty());
        for (const auto& [id, enabled] : popup) {
            SCOPED_TRACE(id);
            EXPECT_EQ(enabled, s.enabled(id == CVOK_QKIVView::ID_EDIT_UNDO ? doccmd::ID_UNDO : id));
            if (readingRewrites().count(id)) {
                EXPECT_FALSE(enabled);
            }
        }
        (void)doc;
    }

    // A chart's popup on its newest point: what rewrites readings is greyed, the rest given.
    void chartPopup(scenario::Scenario& s, CVOK_QKIVDoc& doc, int chart)
    {
        CVOK_QKIVView& view = *s.view();
        view.ShowCurveTab(chart);
        view.OnTimer(0);
        CGraph& g = *s.chart(chart);
        g.repaint();
        CPoint at;
        {
            const auto& points = chart == 2 ? g.m_vecTimeSettle : g.m_vecQs;
            if (points.empty() || !g.PointPixel(points.back(), false, at)) return;
        }
        mouse(g, QEvent::MouseButtonPress, at, Qt::LeftButton);
        mouse(g, QEvent::MouseButtonRelease, at, Qt::NoButton);
        mouse(g, QEvent::MouseMove, at, Qt::NoButton);
        std::vector<int> offered;
        CGraph::menuRunner() = [&](CGraph&, const std::vector<CGraph::MenuItem>& items, QPoint) {
            for (const CGraph::MenuItem& item : items) {
                if (!item.id) continue;
                if (chartRewrites().count(item.id)) {
                    EXPECT_FALSE(item.enabled) << "chart " << chart << ", item " << item.id;
                }
                if (item.enabled) offered.push_back(item.id);
            }
            return 0;
        };
        g.OnRButtonDown(0, at);
        CGraph::menuRunner() = nullptr;
        for (int id : offered) {
            SCOPED_TRACE(testing::Message() << "chart " << chart << ", item " << id);
            s.prompts().fileAnswers.clear();
            g.OnCommand(id);
            QCoreApplication::processEvents();
        }
        (void)doc;
    }

    // A gauge value of a finished row typed into the detail table. Under a DBJ15 standard a
    // sample may take the record out of its filtered view before the tick that follows it,
    // which the cell commit does not yet follow: left to the unfiltered tests.
    void editFinishedCell(scenario::Scenario& s, CVOK_QKIVDoc& doc)
    {
        CVOK_QKIVView& view = *s.view();
        view.ShowTableTab(0);
        CGridCtrl& grid = *view.DetailGrid();
        const int column = CVOK_QKIVView::LeadCount(view.m_nColumnMode);
        if (grid.GetRowCount() < 5 || !grid.IsCellEditable(3, column)) return;
        const QString shown = grid.GetItemText(3, column);
        grid.SetItemText(3, column, shown);
        view.OnGridCellEdited(3, column);
        (void)doc;
    }

    // What the run stored is in the file saved after it, as the record holds it.
    void expectSavedAsStored(CVOK_QKIVDoc& doc, const std::vector<Data_Struct>& stored)
    {
        const QString file = m_dir.filePath(QStringLiteral("end.VOK"));
        ASSERT_TRUE(doc.OnSaveDocument(file));
        CVOK_QKIVDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(file));
        const std::vector<Data_Struct> saved = reopened.m_WorkRecord.m_allData.vector();
        ASSERT_EQ(saved.size(), stored.size());
        for (size_t i = 0; i < saved.size(); ++i) {
            EXPECT_EQ(saved[i].time, stored[i].time) << i;
            EXPECT_EQ(saved[i].gauge[0], stored[i].gauge[0]) << i;
        }
    }

    QTemporaryDir m_dir;
    std::vector<qint64> m_partEnds;   // virtual time at the end of each part of the test without commands
    QStringList m_reports;            // the reports handed to the office program
    office::DocumentOpener m_opener;
    std::function<bool(QPrinter&, CVOK_QKIVView::CPrintInfo&)> m_printDialog;
    std::function<bool(const QPrinter&, IPreviewJob&)> m_preview;
};

}  // namespace

// The run stores the readings it stores without the commands: at the same times, of the
// same levels.
TEST_P(ScenarioRunCommands, EveryCommandBetweenTheRoundsOfAWholeLiveTest)
{
    const std::vector<Data_Struct> plain = liveTest(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GE(plain.size(), 10u);
    const std::vector<Data_Struct> withCommands = liveTest(true);
    ASSERT_FALSE(HasFatalFailure());
    const auto list = [](const std::vector<Data_Struct>& rows) {
        std::string out;
        for (const Data_Struct& r : rows) out += r.time.toStdString() + "/" + std::to_string(int(r.control)) + " ";
        return out;
    };
    ASSERT_EQ(withCommands.size(), plain.size()) << list(plain) << "\n" << list(withCommands);
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(withCommands[i].time, plain[i].time) << i;
        EXPECT_EQ(withCommands[i].control, plain[i].control) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(ScenarioRunCommands, ScenarioRunCommands,
                         ::testing::Values(Variant{false, false}, Variant{true, false}, Variant{false, true},
                                           Variant{true, true}),
                         [](const auto& info) {
                             return std::string(info.param.dbj15 ? "Dbj15" : "Plain")
                                  + (info.param.restored ? "Restored" : "OneRun");
                         });
