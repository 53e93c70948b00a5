// The program as a new user meets it: the keys, the dialogs' Esc, the windows of the open
// tests, the menus and the screens after the first steps.
#include "hanglimit.h"
#include "scenariokit.h"

#include "app/doctemplate.h"
#include "app/filedialogex.h"
#include "app/mainfrm.h"
#include "app/modalscript.h"
#include "chart/graph.h"
#include "platform/gdi/recordingdc.h"
#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "view/tabctrl.h"
#include "view/vok_qkivview.h"
#include "app/recentfilelist.h"
#include "app/vok_qkiv.h"
#include "res/resource.h"
#include "settings/ui/sensorsetdialog.h"
#include "settings/ui/sensorsetgrid.h"
#include "widgets/inputnumdlg.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QStandardPaths>
#include <QTextLayout>
#include <QMdiSubWindow>
#include <QScreen>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

using scenario::Scenario;

// Readable texts in the failure messages.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Types a key combination into the widget that has the keyboard in the main window.
void press(Scenario& s, const QKeySequence& keys)
{
    // Qt reports no focus widget while no window of the program is active, so the frame is
    // activated first. If nothing has the focus even then, the frame itself takes the key.
    s.frame().activateWindow();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &s.frame();
    // Only the first chord of the sequence is typed. The shortcuts passed in here have one chord
    // each.
    const QKeyCombination k = keys[0];
    QTest::keyClick(target, k.key(), k.keyboardModifiers());
    Scenario::settle();
}

// Items of one popup (and of its sub-popups, each on its own) that share a mnemonic letter.
QStringList mnemonicClashes(const QMenu& menu)
{
    QStringList clashes;
    // The map is local to the call, so the recursion gives each sub-popup a fresh set of letters
    // while the clashes of all levels gather in one list.
    QHash<QChar, QString> taken;
    for (const QAction* a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        if (a->menu()) clashes << mnemonicClashes(*a->menu());
        // Qt turns the marked letter into an Alt shortcut: "窗口(&W)" becomes "Alt+W", whose last
        // character is the letter to compare. A text without a marker gives an empty sequence and
        // cannot clash.
        const QKeySequence key = QKeySequence::mnemonic(a->text());
        if (key.isEmpty()) continue;
        const QChar letter = key.toString().back().toUpper();
        if (taken.contains(letter)) clashes << taken[letter] + QStringLiteral(" / ") + a->text();
        // The newest holder of a letter replaces the earlier one, so three items on the same
        // letter are reported as two pairs, first with second and second with third.
        taken.insert(letter, a->text());
    }
    return clashes;
}

QStringList menuBarClashes(Scenario& s)
{
    // The command states are refreshed first, because the walk leaves out items that are invisible
    // at that moment. The titles in the bar itself are not compared with one another, only the
    // items inside each popup.
    s.frame().UpdateCommandUI();
    QStringList clashes;
    for (const QAction* popup : s.frame().menuBar()->actions())
        if (popup->menu()) clashes << mnemonicClashes(*popup->menu());
    return clashes;
}

QMenu* windowMenu(Scenario& s)
{
    // The popup is found by its full title, mnemonic marker included. A changed title gives null
    // here, and listedWindows then returns an empty list.
    s.frame().UpdateCommandUI();
    for (const QAction* popup : s.frame().menuBar()->actions())
        if (popup->text() == QStringLiteral("窗口(&W)")) return popup->menu();
    return nullptr;
}

// The open tests as the window menu lists them: the item texts, a '*' after the checked one.
QStringList listedWindows(Scenario& s)
{
    QStringList out;
    QMenu* menu = windowMenu(s);
    if (!menu) return out;
    // The menu is not really opened, so the signal Qt sends before a popup appears is emitted by
    // hand for whatever refreshes the entries on it.
    emit menu->aboutToShow();
    bool afterSeparator = false;
    for (const QAction* a : menu->actions()) {
        // Everything visible behind the first separator counts as a window entry; the fixed
        // commands stand before it. Later separators change nothing.
        if (a->isSeparator()) afterSeparator = true;
        else if (afterSeparator && a->isVisible()) out << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    }
    return out;
}

// How many pixels of the chart's plot differ from its background.
int drawnPixels(CGraph& chart)
{
    const QImage image = chart.grab().toImage();
    // The plot as far as the grabbed picture holds it; its commonest colour is the background.
    const QRect plot = QRect(QPoint(chart.m_rcPlot.left, chart.m_rcPlot.top),
                             QPoint(chart.m_rcPlot.right - 1, chart.m_rcPlot.bottom - 1)) & image.rect();
    // Counts each colour and takes the most frequent as background: a plot of 100 x 100 pixels
    // with 9700 white ones gives 300. A plot that lies outside the picture has no pixels and gives
    // 0.
    std::map<QRgb, int> counts;
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x) ++counts[image.pixel(x, y)];
    int commonest = 0;
    for (const auto& entry : counts) commonest = std::max(commonest, entry.second);
    return int(plot.width()) * plot.height() - commonest;
}

// The table the view shows, and the text of the table tab that is selected.
struct ShownTable {
    CGridCtrl* grid = nullptr;
    QString tab;
};

// Reads the visible grid and the selected tab separately, so that a test can notice a table
// standing under the tab of another one.
ShownTable shownTable(CVOK_QKIVView& view)
{
    ShownTable shown;
    for (CGridCtrl* g : {view.DetailGrid(), view.SummaryGrid(), view.LogGrid()})
        if (g && g->isVisible()) shown.grid = shown.grid ? nullptr : g;   // two at once: none
    shown.tab = view.TableTabs()->tabText(view.TableTabs()->currentIndex());
    return shown;
}

void clickTableTab(CVOK_QKIVView& view, const QString& text)
{
    // The click goes to the tab bar as real mouse input, so the switch takes the same way as a
    // user's. A text that matches no tab clicks nothing, which is why callers check the shown
    // table afterwards.
    CTabCtrl& tabs = *view.TableTabs();
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.tabText(i) == text) QTest::mouseClick(tabs.bar(), Qt::LeftButton, {}, tabs.bar()->tabRect(i).center());
    Scenario::settle();
}

QList<int> columnWidths(const CGridCtrl& grid)
{
    QList<int> widths;
    for (int c = 0; c < grid.GetColumnCount(); ++c) widths << grid.GetColumnWidth(c);
    return widths;
}

// Column widths alike but for the odd pixel that shares out the width.
bool sameLayout(const QList<int>& a, const QList<int>& b)
{
    // Different column counts never match. Otherwise each pair may differ by one pixel: 120
    // against 121 passes, 120 against 122 does not.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1) return false;
    return true;
}

} // namespace

TEST(ScenarioUser, UndoKeysUndoTheLastEditOfTheActiveTest)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}) {
        // Each key combination gets a program of its own, so the second one starts without undo
        // steps left by the first.
        Scenario s;
        CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("z.VOK")));
        ASSERT_NE(doc, nullptr);
        const float before = doc->m_WorkRecord.m_data[1].gauge[0];
        // The step is saved before the reading changes, because undo has to bring back the value
        // read into "before" above.
        doc->SaveUndo(0);
        doc->m_WorkRecord.ChangeReading(1, [&](Data_Struct& changed) { changed.gauge[0] = 5.0f; });
        EXPECT_TRUE(s.enabled(res::ID_EDIT_UNDO)) << keys.toString().toStdString();
        press(s, keys);
        EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].gauge[0], before) << keys.toString().toStdString();
        EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
        // Nothing left to undo: the key and the item are grey again.
        EXPECT_FALSE(s.enabled(res::ID_EDIT_UNDO));
    }
}

TEST(ScenarioUser, NoTwoItemsOfAMenuShareTheirMnemonic)
{
    Scenario s;
    // Comparing the joined list with an empty text makes a failure print the clashing pairs
    // themselves. The check is repeated with a test open because the visible items may differ
    // then.
    EXPECT_EQ(menuBarClashes(s).join(QLatin1Char('\n')).toStdString(), "") << "without a test";
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("m.VOK"))), nullptr);
    EXPECT_EQ(menuBarClashes(s).join(QLatin1Char('\n')).toStdString(), "") << "with a test open";
}

TEST(ScenarioUser, RecentFilesBelongToTheProgramFolder)
{
    Scenario s;
    const QString file = s.writeTest(QStringLiteral("r.VOK"));
    ASSERT_NE(s.open(file), nullptr);
    // The list holds exactly one file because this scenario started in an empty temporary folder.
    ASSERT_EQ(s.app().RecentFiles().Files(), QStringList{file});
    // Another program folder of the same user keeps a list of its own.
    const QByteArray home = qgetenv("VOK_QKIV_HOME");
    QTemporaryDir other;
    // The variable is switched while the program still runs, and the list is built afresh
    // afterwards, so it has to look in the other folder and come up empty.
    qputenv("VOK_QKIV_HOME", other.path().toLocal8Bit());
    EXPECT_EQ(CRecentFileList(4).Files(), QStringList());
    // The home goes back before the second list is built and before the program shuts down. A
    // newly made list then has to find the file again, without help from the list object the
    // program holds.
    qputenv("VOK_QKIV_HOME", home);
    EXPECT_EQ(CRecentFileList(4).Files(), QStringList{file});
}

TEST(ScenarioUser, FileDialogNamesFoldersInChinese)
{
    Scenario s;
    const QString folder = s.path(QStringLiteral("桩基"));
    ASSERT_TRUE(QDir().mkpath(folder));
    CFileDialogEx dlg(true, QStringLiteral("VOK"), QString(), s.app().GetDocTemplate()->OpenFilter(), &s.frame());
    dlg.setDirectory(s.path(QString()));
    // Shown without a modal loop, so the test keeps control and can look inside the open dialog.
    dlg.show();
    // Qt's own file dialog keeps its entries in this model as a child object; a native system
    // dialog would have none, and the assertion below would stop the test.
    auto* model = dlg.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // The model gathers its entries in a worker thread, so the new folder is waited for before its
    // type is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->index(folder).isValid(); }));
    EXPECT_EQ(model->type(model->index(folder)), QStringLiteral("文件夹"));
    // Column 3 of the model is the modification date, after name, size and type.
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("修改日期"));
}

TEST(ScenarioUser, QtModulesInUseSpeakChinese)
{
    Scenario s;
    // The lookup needs no serial port. It returns the English source text when no installed
    // translation knows the message, so the comparison fails if the module's catalogue is not
    // loaded.
    EXPECT_EQ(QCoreApplication::translate("QSerialPort", "Device is not open"), QStringLiteral("设备未打开"));
}

TEST(ScenarioUser, EscCancelsDialogsUnlessTheyKeepItForTheirFields)
{
    // The settings dialogs are filled in with Enter moving on; Esc there must not throw the
    // entries away. Every other dialog closes on Esc, as with its Cancel.
    const struct {
        int command;
        bool closes;
    } cases[] = {
        {res::ID_APP_ABOUT, true},           {res::ID_AXIS_LIMITS, true},
        {res::ID_INIT_SETTINGS, false},      {res::ID_DATA_SETTINGS, false},
        {res::ID_SENSOR_SETTINGS, false},    {res::ID_FILE_PRINT_SETUP, false},
    };
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("e.VOK"))), nullptr);
    for (const auto& c : cases) {
        bool closed = false;
        // The script has to exist before the command is triggered: a modal dialog runs its own
        // event loop inside the trigger, and the callback works from within that loop.
        ModalScript script([&](QWidget* dialog) {
            // The key goes where the dialog's keyboard is, as the window manager hands it over.
            QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClick(target, Qt::Key_Escape);
            closed = !dialog->isVisible();
            // A dialog that ignored Esc is closed here, since otherwise its loop would go on and
            // the trigger below would not return.
            if (!closed) static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
        });
        ASSERT_TRUE(s.trigger(c.command)) << c.command;
        // "closed" also stays false when no dialog came up at all, which would look right for the
        // dialogs that keep Esc. A recorded title shows that there was one.
        EXPECT_FALSE(script.title.isEmpty()) << c.command;
        EXPECT_EQ(closed, c.closes) << script.title.toStdString();
    }
}

TEST(ScenarioUser, FirstStartFillsTheWorkingAreaAndTheNextRestoresTheLastPlace)
{
    // The folder is declared outside both scenarios and handed to each, so the second start finds
    // what the first one stored. Without it each scenario would use a temporary folder of its own.
    QTemporaryDir home;
    const QRect chosen(120, 90, 900, 640);
    {
        Scenario s({}, home.path());
        ASSERT_TRUE(s.waitMaximized());
        const QRect area = s.frame().screen()->availableGeometry();
        EXPECT_TRUE(s.frame().frameGeometry().contains(area) || s.frame().isMaximized());
        // The user makes it smaller and quits.
        s.frame().showNormal();
        s.frame().setGeometry(chosen);
        // A window manager may apply the new place with a delay. Closing earlier could leave a
        // geometry other than the chosen one to be remembered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.frame().geometry() == chosen; }));
        s.frame().close();
        Scenario::settle();
    }
    // The first program is destroyed at the end of the block above, so the two never run at the
    // same time on the same folder.
    Scenario again({}, home.path());
    EXPECT_FALSE(again.frame().isMaximized());
    EXPECT_EQ(again.frame().geometry(), chosen);
}

TEST(ScenarioUser, CascadeLeavesEveryTestWindowUsable)
{
    Scenario s;
    for (const char* name : {"a.VOK", "b.VOK", "c.VOK"})
        ASSERT_NE(s.open(s.writeTest(QString::fromLatin1(name))), nullptr) << name;
    ASSERT_TRUE(s.trigger(res::ID_WINDOW_CASCADE));
    Scenario::settle();
    // The viewport is the space the test windows can really use, and their geometry is given in
    // its coordinates.
    const QSize area = s.frame().MDIClient()->viewport()->size();
    const QList<QMdiSubWindow*> windows = s.frame().MDIClient()->subWindowList();
    ASSERT_EQ(windows.size(), 3);
    // Equal positions fall together in the set, so three entries mean three different heights.
    QSet<int> tops;
    for (const QMdiSubWindow* w : windows) {
        EXPECT_GE(w->width(), area.width() / 2) << w->windowTitle().toStdString();
        EXPECT_GE(w->height(), area.height() / 2) << w->windowTitle().toStdString();
        EXPECT_TRUE(QRect(QPoint(), area).contains(w->geometry())) << w->windowTitle().toStdString();
        tops << w->y();
    }
    EXPECT_EQ(tops.size(), 3) << "each title bar stays in sight";
    // The active test's view shows whole in its window.
    CVOK_QKIVView& view = *s.view();
    // The view's geometry is in its parent's coordinates, so it is compared with a rectangle of
    // the parent's size that starts at the origin.
    EXPECT_TRUE(QRect(QPoint(), view.parentWidget()->size()).contains(view.geometry()));
    const QStringList faults = scenario::viewLayoutFaults(view);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n  ")).toStdString();
}

TEST(ScenarioUser, WindowMenuListsTheOpenTestsWithTheActiveOneChecked)
{
    Scenario s;
    EXPECT_TRUE(listedWindows(s).isEmpty());
    CVOK_QKIVDoc* a = s.open(s.writeTest(QStringLiteral("a.VOK")));
    ASSERT_NE(a, nullptr);
    // The number is the place in the list, not a fixed mark of the test: after the first test is
    // closed at the end, b moves up from "&2" to "&1".
    const QString first = QStringLiteral("&1 ") + a->GetTitle();
    CVOK_QKIVDoc* b = s.open(s.writeTest(QStringLiteral("b.VOK")));
    ASSERT_NE(b, nullptr);
    const QString second = QStringLiteral("&2 ") + b->GetTitle();
    EXPECT_EQ(listedWindows(s), (QStringList{first, second + QLatin1Char('*')}));
    // Choosing an entry activates its window.
    QMenu* menu = windowMenu(s);
    ASSERT_NE(menu, nullptr);
    for (QAction* item : menu->actions())
        if (item->text() == first) item->trigger();
    Scenario::settle();
    EXPECT_EQ(s.document(), a);
    EXPECT_EQ(listedWindows(s), (QStringList{first + QLatin1Char('*'), second}));
    s.closeActive();
    EXPECT_EQ(listedWindows(s), QStringList{QStringLiteral("&1 ") + b->GetTitle() + QLatin1Char('*')});
}

TEST(ScenarioUser, GeneratedManualRecordShowsItsQsCurveAtOnce)
{
    Scenario s;
    // Accepts the wizard with the values it opens with. It is set up before the command for the
    // same reason as every modal script: the trigger returns only after the dialog has closed.
    ModalScript wizard([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    ASSERT_TRUE(s.trigger(res::ID_MANUAL_RECORD));
    ASSERT_EQ(wizard.className, "CWizardDialog");
    Scenario::settle();
    CVOK_QKIVDoc* doc = s.document();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->m_bManualTest);
    CGraph* qs = s.chart(0);
    // A chart on a tab not shown keeps no picture: grabbed there it shows nothing of its own.
    const int blank = qs->isVisible() ? drawnPixels(*qs) : 0;
    // Started at once, before the view's clock has handed the record to the charts.
    ASSERT_TRUE(s.trigger(res::ID_START_GENERATION));
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_bGenerated; }, hanglimit::Ms(20000)));
    Scenario::settle();
    // The visibility is checked again because a hidden chart would count as undrawn whatever its
    // data are.
    ASSERT_TRUE(qs->isVisible());
    // The margin of 200 pixels keeps a small change from passing as a curve: a plot that had 1500
    // drawn pixels before must have more than 1700 now.
    EXPECT_GT(drawnPixels(*qs), blank + 200) << "the curve of the generated readings";
}

TEST(ScenarioUser, LogTableGoesWithTheHigherUserLevel)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("l.VOK"))), nullptr);
    CVOK_QKIVView& view = *s.view();
    const QString summaryTab = QStringLiteral("数据总表"), detailTab = QStringLiteral("数据详表");
    clickTableTab(view, summaryTab);
    // Confirms the starting point, so that the log table seen next is known to come from the key
    // chord.
    ASSERT_EQ(shownTable(view).grid, view.SummaryGrid());
    // The higher level's key chord shows the log.
    press(s, QKeySequence(Qt::ALT | Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    ASSERT_EQ(shownTable(view).grid, view.LogGrid());
    ASSERT_EQ(shownTable(view).tab, QStringLiteral("日志记录"));

    // An ordinary account takes over: the log goes, the table shown is the selected tab's.
    AfxGetAppContext().m_nUserLevel = 1;
    // The level was written straight into the context, so the frame is told of the change by hand.
    s.frame().OnAccessLevelChanged();
    Scenario::settle();
    EXPECT_FALSE(view.LogGrid()->isVisible());
    const ShownTable after = shownTable(view);
    // Which tab is selected after the log has gone is left open; the table shown only has to be
    // the one that belongs to it.
    EXPECT_EQ(after.grid, after.tab == summaryTab ? view.SummaryGrid() : view.DetailGrid()) << after.tab.toStdString();
    // Each tab shows its own table again.
    for (const QString& tab : {summaryTab, detailTab, summaryTab}) {
        // The summary is visited twice, so both directions of the switch are covered, including
        // the return to a table that had been hidden.
        clickTableTab(view, tab);
        EXPECT_EQ(shownTable(view).grid, tab == summaryTab ? view.SummaryGrid() : view.DetailGrid()) << tab.toStdString();
    }
}

TEST(ScenarioUser, TestNamedOnTheCommandLineLaysItsTablesOutAsFileOpenDoes)
{
    for (const int kind : {0, 3}) {
        const scenario::TestFile test{.kind = kind, .levels = 6, .gauges = 4};
        // The widths are copied out because the grids are gone once their scenario ends.
        QList<int> summary, detail;
        {
            Scenario opened;
            ASSERT_NE(opened.open(opened.writeTest(QStringLiteral("o.VOK"), test)), nullptr);
            Scenario::settle();
            summary = columnWidths(*opened.summaryGrid());
            detail = columnWidths(*opened.detailGrid());
        }
        // The program last closed in a small window.
        QTemporaryDir home;
        {
            // Leaves a small window as the last place in the shared folder, so the next start has
            // that place on record when it lays out the tables.
            Scenario small({}, home.path());
            small.frame().showNormal();
            small.frame().setGeometry(100, 100, 640, 480);
            small.frame().close();
        }
        // The test is written before the program starts, since its path is handed over as a
        // command line argument and must exist by then.
        const QString file = scenario::writeTestFile(QDir(home.path()).filePath(QStringLiteral("c.VOK")), test);
        Scenario s({file}, home.path());
        ASSERT_TRUE(s.started());
        // The reference widths come from a maximised window, so the comparison makes sense only
        // after this one has reached its full size too.
        ASSERT_TRUE(s.waitMaximized());
        Scenario::settle();
        ASSERT_NE(s.summaryGrid(), nullptr);
        // The predicate form prints both width lists on failure, which a plain true or false check
        // would not.
        EXPECT_PRED2(sameLayout, columnWidths(*s.summaryGrid()), summary) << kind;
        EXPECT_PRED2(sameLayout, columnWidths(*s.detailGrid()), detail) << kind;
        EXPECT_TRUE(s.frame().isMaximized()) << kind;
    }
}

TEST(ScenarioUser, TouchModeTypesCalibrationCellsOnTheKeypad)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("t.VOK"))), nullptr);
    ASSERT_TRUE(s.trigger(res::ID_SOFT_KEYBOARD));
    QStringList editors;   // the entry dialog of each cell tried, by class
    // Created only when the sensor dialog is already up, right before the click that opens the
    // table. It is kept outside the callback so that its results can be read after both dialogs
    // have closed.
    std::unique_ptr<ModalScript> table;
    ModalScript gauges([&](QWidget* dialog) {
        table = std::make_unique<ModalScript>([&](QWidget* calibration) {
            auto* grid = calibration->findChild<CGridCtrl*>();
            for (int col : {1, 2}) {
                // Without a grid the list of editors stays empty, and the comparison at the end
                // fails with that.
                if (!grid) break;
                CRect r;
                grid->GetCellRect(3, col, &r);
                const QPoint centre(r.left + r.Width() / 2, r.top + r.Height() / 2);
                // This first click comes before the entry script exists and only picks the cell.
                // The second click below is the one expected to bring up the entry dialog.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
                ModalScript entry([&](QWidget* editor) {
                    editors << QString::fromLatin1(editor->metaObject()->className());
                    static_cast<QDialog*>(editor)->reject();
                });
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
                // Notes what came instead of a dialog, so that the failure message names the
                // editor really used.
                if (!entry.seen) editors << (grid->GetInPlaceEdit() ? QStringLiteral("in-place edit") : QStringLiteral("none"));
                // Ends an in-place edit that may still be open, so the next column starts from a
                // plain grid.
                QTest::keyClick(grid, Qt::Key_Escape);
            }
            static_cast<QDialog*>(calibration)->reject();
        });
        // The calibration table opens from its button, which the dialog keeps hidden.
        auto* button = dialog->findChild<QPushButton*>(QString::number(CSensorSetDialog::IDC_CALIBRATION));
        // A click from code reaches the button although it is hidden, which a simulated mouse
        // click at its place would not do.
        if (button) button->click();
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(s.trigger(res::ID_SENSOR_SETTINGS));
    // The pointer is still null if the sensor dialog never appeared, so it is tested before the
    // script's own flag.
    ASSERT_TRUE(table && table->seen);
    EXPECT_EQ(table->className, "CSensorSetGrid");
    EXPECT_EQ(editors, (QStringList{QStringLiteral("CInputNumDlg"), QStringLiteral("CInputNumDlg")}));
    ASSERT_TRUE(s.trigger(res::ID_SOFT_KEYBOARD));
}

TEST(ScenarioUser, ChineseTextTakesTheSimplifiedChineseGlyphsOnScreenAndOnPaper)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        << "pdffonts (poppler-utils) is installed by scripts/setup";
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("f.VOK"))), nullptr);
    // The tables' and charts' faces hold no Chinese: the glyphs come from the fallback.
    for (const char* face : {"宋体", "Times New Roman"}) {
        // The text is laid out for real, because the font object only names the face asked for.
        // The glyph runs tell which face supplied each glyph after the fallback.
        QTextLayout layout(QStringLiteral("沉降曲线"), QFont(QString::fromUtf8(face)));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns())
            EXPECT_TRUE(run.rawFont().familyName().endsWith(QStringLiteral(" SC")))
                << face << ": " << run.rawFont().familyName().toStdString();
    }
    const QString pdf = s.path(QStringLiteral("summary.pdf"));
    ASSERT_TRUE(scenario::printToPdf(s, res::ID_PRINT_SUMMARY, pdf));
    Scenario::settle();
    QProcess fonts;
    // Chinese and Japanese forms of a character share one code, so the extracted text could not
    // tell them apart. The names of the fonts in the PDF can.
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished(60000));
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains(QStringLiteral("CJKsc"))) << list.toStdString();
    EXPECT_FALSE(list.contains(QStringLiteral("CJKjp"))) << list.toStdString();
}

TEST(ScenarioUser, MainViewShowsItsTablesAndChartsWhole)
{
    for (const QSize window : {QSize(1600, 1000), QSize(1280, 800)}) {
        // Pairs of test kind and gauge count. With two window sizes and two table tabs this makes
        // sixteen layouts, each pair and size in a program of its own.
        for (const auto& [kind, gauges] : {std::pair{0, 4}, {3, 4}, {3, 2}, {4, 4}}) {
            Scenario s;
            ASSERT_NE(s.open(s.writeTest(QStringLiteral("v.VOK"), {.kind = kind, .levels = 6, .gauges = gauges})), nullptr);
            // Opening a test waits for the maximised state, so the window is set back to normal
            // before it is given the size under test.
            s.frame().showNormal();
            s.frame().setGeometry(QRect(QPoint(0, 0), window));
            Scenario::settle();
            CVOK_QKIVView& view = *s.view();
            for (const QString& tab : {QStringLiteral("数据详表"), QStringLiteral("数据总表")}) {
                clickTableTab(view, tab);
                const QStringList faults = scenario::viewLayoutFaults(view);
                EXPECT_TRUE(faults.isEmpty()) << window.width() << "x" << window.height() << " kind " << kind << "/" << gauges << " "
                                              << tab.toStdString() << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
            }
        }
    }
}

TEST(ScenarioUser, SelfBalancedChartTitlesKeepTheirSubscriptsApart)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("sb.VOK"), {.kind = 3, .levels = 5, .gauges = 4})), nullptr);
    // Only texts equal to one of these pieces are compared; axis numbers and other labels the
    // chart draws are passed over.
    const QSet<QString> titleParts = {QStringLiteral("s"), QStringLiteral("下"), QStringLiteral("上"),
                                      QStringLiteral("-lgt曲线"), QStringLiteral("Q"), QStringLiteral("-"),
                                      QStringLiteral("曲线"), QStringLiteral("(mm)")};
    for (const int index : {0, 2}) {
        CGraph& chart = *s.chart(index);
        chart.OnPaint();
        CRecordingDC dc(96);
        chart.RenderScreen(&dc);
        QList<QPair<QString, CRect>> boxes;
        for (const GdiRecord& r : dc.ofKind(GdiRecord::Text)) {
            if (!titleParts.contains(r.text)) continue;
            // The extent depends on the font selected in the device context, so each piece is
            // measured with the font it was drawn with. A smaller subscript would otherwise get
            // too wide a box.
            dc.SelectObject(r.font);
            const CSize extent = dc.GetTextExtent(r.text);
            boxes.append({r.text, CRect(r.from.x, r.from.y, r.from.x + extent.cx, r.from.y + extent.cy)});
        }
        // Guards against an empty comparison: if the pieces were drawn under other texts, the
        // loops below would find no pairs and the test would pass for nothing.
        ASSERT_GE(boxes.size(), 6) << index;
        for (qsizetype i = 0; i < boxes.size(); ++i)
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                const CRect& a = boxes[i].second;
                const CRect& b = boxes[j].second;
                // Boxes that merely touch do not overlap: 10-20 beside 20-30 is fine, beside 19-30
                // it is not. Both directions must overlap, so pieces at different heights may
                // share their x range.
                const bool overlap = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_FALSE(overlap) << "chart " << index << ": \"" << boxes[i].first.toStdString() << "\" at "
                                      << a.left << "-" << a.right << " / \"" << boxes[j].first.toStdString()
                                      << "\" at " << b.left << "-" << b.right;
            }
    }
}
