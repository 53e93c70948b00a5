// Dialogs, touch mode, the tables' grid lines, the factory reset and the charts' mouse as the
// user meets them in the real main window.
#include "scenariokit.h"

#include "app/dialoglayout.h"
#include "app/mainfrm.h"
#include "app/modalscript.h"
#include "app/useraccounts.h"
#include "chart/graph.h"
#include "chart/graphxydlg.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/fakekeyboard.h"
#include "platform/prompt.h"
#include "print/ui/printsetdialog.h"
#include "res/resource.h"
#include "view/tabctrl.h"
#include "view/vok_qkivview.h"
#include "widgets/inputnumdlg.h"

#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using scenario::Scenario;

namespace {

// The page is chosen by its text in the tree and the faults come back as one string, empty when
// none is found. A failed selection is recorded without stopping, so the page then showing is
// still measured.
QString pageFaults(CPrintSetDialog& dlg, const char16_t* page)
{
    EXPECT_TRUE(dlg.SelectTreeItem(QString::fromUtf16(page)));
    QApplication::processEvents();
    return dialoglayout::shownFaults(dlg).join(QStringLiteral("\n  "));
}

// The point is meant for clicks on the grid's viewport: with left 40 and width 80, x is 40 + 80 /
// 2 = 80.
QPoint centreOf(const CGridCtrl& grid, int row, int col)
{
    CRect r;
    grid.GetCellRect(row, col, &r);
    return QPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
}

// The Q-s chart, chosen with a click on its curve tab, and drawn.
CGraph* showQs(Scenario& s)
{
    auto* bar = s.view()->CurveTabs()->findChild<QTabBar*>();
    if (!bar) return nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    Scenario::settle();
    CGraph* qs = s.chart(0);
    // The plot must have a height because callers aim their clicks by m_rcPlot; an undrawn or
    // hidden chart gives null instead.
    return qs && qs->isVisible() && qs->m_rcPlot.Height() > 0 ? qs : nullptr;
}

// Works the keypad that opens while the script runs: presses these keys (none: cancels it).
class KeypadScript {
public:
    // The click that opens a modal keypad does not return until the keypad closes, so the keys are
    // pressed from a timer that fires inside the keypad's own event loop. The script must
    // therefore exist before that click.
    explicit KeypadScript(std::vector<int> keys = {}) : m_keys(std::move(keys))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* keypad = qobject_cast<CInputNumDlg*>(QApplication::activeModalWidget());
            if (!keypad) return;
            // Stopped before any key is pressed, so a later tick cannot press the keys a second
            // time.
            m_timer.stop();
            title = keypad->windowTitle();
            seen = true;
            if (m_keys.empty()) keypad->done(QDialog::Rejected);
            // The keys should end with one that closes the keypad, as IDC_OKKEY does in the touch
            // test, since the script does nothing further.
            for (int key : m_keys) keypad->Button(key)->click();
        });
        m_timer.start();
    }
    bool seen = false;
    QString title;

private:
    std::vector<int> m_keys;
    QTimer m_timer;
};

} // namespace

TEST(ScenarioDialogs, OutputSettingsShowEveryPageWholeAtTheirSizeAndWhenEnlarged)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
    // Faults are collected over all pages and checked after the dialog has closed, so one run
    // names every bad page at both sizes.
    QStringList faults;
    bool resizable = false;
    ModalScript script([&](QWidget* w) {
        auto* dlg = qobject_cast<CPrintSetDialog*>(w);
        // An unexpected dialog is closed so that the command can return; the className check below
        // then fails. The comma with void() lets the lambda return without a value.
        if (!dlg) return w->close(), void();
        const char16_t* pages[] = {u"表头", u"曲线样式", u"标题和坐标", u"标记和背景", u"纸张",
                                   u"页边距", u"页码", u"页眉页脚", u"曲线部分", u"表格部分"};
        for (const char16_t* page : pages)
            if (const QString f = pageFaults(*dlg, page); !f.isEmpty()) faults << QString::fromUtf16(page) + QStringLiteral(":\n  ") + f;
        // A dialog of fixed size has equal minimum and maximum, so both directions need room
        // between them.
        resizable = dlg->minimumWidth() < dlg->maximumWidth() && dlg->minimumHeight() < dlg->maximumHeight();
        dlg->resize(dlg->width() + 300, dlg->height() + 200);
        for (const char16_t* page : pages)
            if (const QString f = pageFaults(*dlg, page); !f.isEmpty()) faults << QString::fromUtf16(page) + QStringLiteral(" enlarged:\n  ") + f;
        // Cancelling ends the modal dialog, which lets the trigger below return.
        QTest::mouseClick(qobject_cast<QPushButton*>(dlg->GetDlgItem(IDCANCEL)), Qt::LeftButton);
    });
    ASSERT_TRUE(s.trigger(res::ID_FILE_PRINT_SETUP));
    Scenario::settle();
    EXPECT_EQ(script.className, "CPrintSetDialog");
    EXPECT_TRUE(resizable);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST(ScenarioDialogs, TouchModeTypesADetailCellOnTheKeypad)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("a.VOK")));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(s.trigger(res::ID_SOFT_KEYBOARD));
    CGridCtrl* grid = s.detailGrid();
    ASSERT_NE(grid, nullptr);
    const int row = 3, loadColumn = 4;
    // A first click chooses the cell, a second one on it edits it: on the keypad, 1 2 0 确定.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(*grid, row, loadColumn));
    // Created between the two clicks, because the second one opens the keypad.
    KeypadScript keypad({CInputNumDlg::IDC_1, CInputNumDlg::IDC_2, CInputNumDlg::IDC_0, CInputNumDlg::IDC_OKKEY});
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOf(*grid, row, loadColumn));
    EXPECT_TRUE(keypad.seen);
    // The keypad takes the place of the grid's in-place editor, so none may be left open.
    EXPECT_EQ(grid->GetInPlaceEdit(), nullptr);
    // Row 3 shows the reading at index 3 - 2 = 1. The wait runs the event loop until the typed
    // value reaches the record, and 120 is exact as a float, so == is sound.
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc->m_WorkRecord.m_data[size_t(row - 2)].load == 120.0f; }));
    EXPECT_EQ(grid->GetItemText(row, loadColumn), QStringLiteral("120"));
    ASSERT_TRUE(s.trigger(res::ID_SOFT_KEYBOARD));   // touch mode off again
}

// The file choice of Save As, made while the on-screen keyboard is up (Save As closes it).
class ChoiceWhileTheKeyboardIsUp : public ScriptedPrompt {
public:
    ChoiceWhileTheKeyboardIsUp(const FakeKeyboard& keyboard, QString answer) : m_keyboard(keyboard)
    {
        fileAnswers = {std::move(answer)};
    }
    QString GetSaveFileName(const FileChoice& choice) override
    {
        // Noted while the name is being asked for, as the keyboard is gone by the time the command
        // returns.
        placed = m_keyboard.placedAt();
        return ScriptedPrompt::GetSaveFileName(choice);
    }
    QString placed;

private:
    const FakeKeyboard& m_keyboard;
};

TEST(ScenarioDialogs, SaveAsInTouchModePlacesTheOnScreenKeyboard)
{
    // Declared before the scenario and the prompt, so it outlives both; the prompt keeps a
    // reference to it.
    FakeKeyboard keyboard;
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
    ASSERT_TRUE(s.trigger(res::ID_SOFT_KEYBOARD));
    ChoiceWhileTheKeyboardIsUp choice(keyboard, s.path(QStringLiteral("b.VOK")));
    ASSERT_TRUE(s.trigger(res::ID_FILE_SAVE_AS));
    Scenario::settle();
    EXPECT_TRUE(QFile::exists(s.path(QStringLiteral("b.VOK"))));
    EXPECT_EQ(choice.placed, FakeKeyboard::expected());
    EXPECT_FALSE(osk::isRunning());   // closed once the file is saved
    ASSERT_TRUE(s.trigger(res::ID_SOFT_KEYBOARD));
}

TEST(ScenarioDialogs, TableGridLinesInvertTheCellsUnderThem)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
    CGridCtrl* grid = s.detailGrid();
    ASSERT_NE(grid, nullptr);
    // Cell rectangles are used directly as image pixels, which holds at a device pixel ratio of 1.
    const QImage image = grid->viewport()->grab().toImage();
    CRect cell;
    grid->GetCellRect(4, 4, &cell);
    // One pixel inside the corner gives the background; the line itself lies on the cell's right
    // and bottom edges. Inverting works per channel: a background of 192 needs a line of 63.
    const QColor back = image.pixelColor(cell.left + 1, cell.top + 1);
    const QColor line = image.pixelColor(cell.right, cell.top + cell.Height() / 2);
    EXPECT_EQ(line, QColor(255 - back.red(), 255 - back.green(), 255 - back.blue()))
        << back.name().toStdString() << " " << line.name().toStdString();
    EXPECT_EQ(image.pixelColor(cell.left + cell.Width() / 2, cell.bottom), line);
}

TEST(ScenarioDialogs, FactoryResetWritesTheAccountsOfTheSettingsFile)
{
    Scenario s;
    // The count is static and shared with other tests, so the old value is kept and put back at
    // the end.
    const int iterations = CUserAccounts::s_nIterations;
    CUserAccounts::s_nIterations = 1000;   // quick hashes
    // A changed password gives the reset something to undo; otherwise the check of this account
    // would pass even if the command did nothing.
    ASSERT_TRUE(CUserAccounts().SetPassword(CUserAccounts::kPassword2, QStringLiteral("other")));
    ASSERT_TRUE(s.trigger(res::ID_FACTORY_RESET));
    EXPECT_EQ(s.prompts().texts().last(), QStringLiteral("系统已恢复到出厂设置!")) << s.prompts().texts().join('|').toStdString();
    EXPECT_TRUE(CUserAccounts().CheckPassword(CUserAccounts::kPassword2, QStringLiteral("pirtz")));
    EXPECT_TRUE(CUserAccounts().CheckPassword(CUserAccounts::kPassword1, QStringLiteral("klob")));
    CUserAccounts::s_nIterations = iterations;
}

TEST(ScenarioDialogs, DoubleClickUnderTheQsPlotOpensTheAxisLimits)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
    CGraph* qs = showQs(s);
    ASSERT_NE(qs, nullptr);
    ASSERT_EQ(qs->m_nCurveFamily, 0);
    const int x = qs->m_rcPlot.left + qs->m_rcPlot.Width() / 2;
    // Set up before the double click, which would otherwise wait on the dialog it opens.
    ModalScript script([](QWidget* w) { w->close(); });
    // Five pixels below the plot's bottom edge, at half its width, is outside the plot but beside
    // the load axis.
    QTest::mouseDClick(qs, Qt::LeftButton, {}, QPoint(x, qs->m_rcPlot.bottom + 5));
    Scenario::settle();
    EXPECT_EQ(script.className, "CGraphXYDlg");
}

// 初始设置 of a test with long names and many gauges opens with every field's text in view
// and its buttons whole.
TEST(ScenarioDialogs, InitialSettingsOpenWithEveryFieldTextInView)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("i.VOK"), {.kind = 3, .gauges = 16}));
    ASSERT_NE(doc, nullptr);
    doc->m_dlgInitSet.m_strProjectName = QStringLiteral("南站二期扩建工程第三标段桩基检测项目");
    doc->m_dlgInitSet.m_strTestingUnit = QStringLiteral("省建设工程质量安全检测中心有限公司");
    // Sixteen names, one for each of the test's 16 gauges, make this field's text long.
    doc->m_dlgInitSet.m_strDispSensorNo = QStringLiteral("1#,2#,3#,4#,5#,6#,7#,8#,9#,10#,11#,12#,13#,14#,15#,16#");
    // Starts non-empty so that the test fails if the dialog never opens.
    QString faults = QStringLiteral("not shown");
    ModalScript script([&](QWidget* dialog) {
        faults = dialoglayout::shownFaults(*dialog).join(QLatin1Char('\n'));
        static_cast<QDialog*>(dialog)->reject();
    });
    ASSERT_TRUE(s.trigger(res::ID_INIT_SETTINGS));
    Scenario::settle();
    EXPECT_EQ(script.title, QStringLiteral("初始设置"));
    EXPECT_TRUE(faults.isEmpty()) << faults.toStdString();
}
