// What the user types, tabs through and pastes into the detail table, as the keys and the mouse
// bring it in: a value reaches the reading it was typed for, a cell left as it was shown changes
// nothing, and closing a test with an open editor keeps what was typed.

#include "scenariokit.h"

#include "app/childfrm.h"
#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "record/fileorg.h"
#include "record/testrecord.h"
#include "res/resource.h"
#include "view/vok_qkivview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>

using scenario::Scenario;

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Readings whose shown texts are rounded: gauges of three decimals, loads 1.3 kN below their
// control load.
scenario::TestFile roundedTest(int kind = 0, float plateArea = 0.0f)
{
    scenario::TestFile file{.kind = kind, .levels = 3, .readingsPerLevel = 4, .gauges = 3};
    file.plateArea = plateArea;
    file.reading = [](int i, Data_Struct& d) {
        for (int g = 0; g < 3; ++g) d.gauge[g] = 0.123f + 0.111f * float(g) + 0.1f * float(i);
        d.load = d.control - 1.3f;
    };
    return file;
}

// The body column whose heading (either heading row) starts with text.
int columnOf(const CGridCtrl& grid, const QString& text)
{
    for (int c = 0; c < grid.GetColumnCount(); ++c)
        for (int r = 0; r < 2; ++r)
            if (grid.GetItemText(r, c).startsWith(text)) return c;
    return -1;
}

QPoint centreOf(CGridCtrl& grid, int row, int col)
{
    grid.ScrollCellIntoView(row, col);
    CRect r;
    grid.GetCellRect(row, col, &r);
    return QPoint(r.left + r.Width() / 2, r.top + r.Height() / 2);
}

void click(CGridCtrl& grid, int row, int col)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(grid, row, col));
    Scenario::settle();
}

// A click gives a cell the focus, a second click opens its editor.
CInPlaceEdit* openEditor(CGridCtrl& grid, int row, int col)
{
    click(grid, row, col);
    click(grid, row, col);
    return grid.GetInPlaceEdit();
}

// A key as the user presses it: to the widget that has the keyboard. A Ctrl chord of a letter
// carries its control character, as a keyboard gives it.
void press(Qt::Key key, Qt::KeyboardModifiers mods = {})
{
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    if (mods == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z)
        QTest::sendKeyEvent(QTest::Click, target, key, QString(QChar(char16_t(key - Qt::Key_A + 1))), mods);
    else
        QTest::keyClick(target, key, mods);
    Scenario::settle();
}

void type(const QString& text)
{
    if (QWidget* target = QApplication::focusWidget()) QTest::keyClicks(target, text);
    Scenario::settle();
}

// Types text over the whole text of the open editor.
void typeOver(const QString& text)
{
    press(Qt::Key_A, Qt::ControlModifier);
    type(text);
}

// The toolbar button of a command, clicked: a toolbar button takes no focus.
bool clickToolButton(Scenario& s, int id)
{
    s.frame().UpdateCommandUI();
    auto* bar = s.frame().findChild<QToolBar*>(QStringLiteral("toolBar"));
    if (!bar) return false;
    for (QAction* a : s.frame().CommandActions(id))
        if (QWidget* button = bar->widgetForAction(a); button && button->isVisible() && a->isEnabled()) {
            QTest::mouseClick(button, Qt::LeftButton);
            Scenario::settle();
            return true;
        }
    return false;
}

std::vector<Data_Struct> readingsOf(const CVOK_QKIVDoc& doc)
{
    return std::vector<Data_Struct>(doc.m_WorkRecord.m_data.begin(), doc.m_WorkRecord.m_data.end());
}

// Where two sets of readings differ, as "reading: field before -> after".
QStringList differences(const std::vector<Data_Struct>& a, const std::vector<Data_Struct>& b)
{
    QStringList out;
    if (a.size() != b.size()) out << QStringLiteral("%1 readings -> %2").arg(a.size()).arg(b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        auto field = [&](const char* name, double x, double y) {
            if (x != y) out << QStringLiteral("%1 %2: %3 -> %4").arg(i).arg(QString::fromUtf8(name)).arg(x).arg(y);
        };
        field("control", a[i].control, b[i].control);
        field("load", a[i].load, b[i].load);
        field("表1", a[i].gauge[0], b[i].gauge[0]);
        field("表2", a[i].gauge[1], b[i].gauge[1]);
        field("表3", a[i].gauge[2], b[i].gauge[2]);
        if (a[i].time != b[i].time) out << QStringLiteral("%1 time: %2 -> %3").arg(i).arg(a[i].time, b[i].time);
    }
    return out;
}

// The readings a file holds, as the program reads them.
std::vector<Data_Struct> savedReadings(const QString& path)
{
    CVOK_QKIVDoc doc;
    if (doc.m_FileORG.ParseORG(path, &doc, true) != CFileORG::kRead) return {};
    return std::vector<Data_Struct>(doc.m_FileRecord.m_data.begin(), doc.m_FileRecord.m_data.end());
}

}  // namespace

// Leaving a cell as it was shown, by any key or a click elsewhere, is no edit: the reading
// keeps its unrounded value, no undo step is left and the test is not modified.
TEST(ScenarioCellInput, LeavingAShownValueUntouchedChangesNoReading)
{
    struct Unit { const char* name; int kind; float plateArea; };
    for (const Unit unit : {Unit{"kN", 0, 0.0f}, Unit{"kPa", 5, 3.0f}}) {
        SCOPED_TRACE(unit.name);
        Scenario s;
        CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("r.VOK"), roundedTest(unit.kind, unit.plateArea)));
        ASSERT_NE(doc, nullptr);
        CGridCtrl& grid = *s.detailGrid();
        ASSERT_EQ(grid.GetItemText(2, columnOf(grid, QStringLiteral("表1"))), QStringLiteral("0.12"));

        struct Way {
            const char* name;
            std::function<void(int row, int col)> leave;  // with the editor open on (row, col)
        };
        const Way ways[] = {
            {"Enter", [](int, int) { press(Qt::Key_Return); }},
            {"Tab along the row", [](int, int) {
                 press(Qt::Key_Tab);
                 press(Qt::Key_Tab);
                 press(Qt::Key_Escape);
             }},
            {"arrows down the column", [](int, int) {
                 press(Qt::Key_Down, Qt::ControlModifier);
                 press(Qt::Key_Down);
                 press(Qt::Key_Escape);
             }},
            {"a click on another cell", [&grid](int row, int col) { click(grid, row + 4, col); }},
        };
        const char* columns[] = {"表1", "荷载", "控载", "观测时间"};
        for (const char* column : columns) {
            const int col = columnOf(grid, QString::fromUtf8(column));
            ASSERT_GE(col, 0) << column;
            for (const Way& way : ways) {
                SCOPED_TRACE(std::string(column) + ", " + way.name);
                const std::vector<Data_Struct> start = readingsOf(*doc);
                const size_t steps = doc->m_undo.m_vecOrder.size();
                const bool modified = doc->IsModified();
                ASSERT_NE(openEditor(grid, 3, col), nullptr);
                way.leave(3, col);
                EXPECT_EQ(grid.GetInPlaceEdit(), nullptr);
                EXPECT_EQ(differences(start, readingsOf(*doc)), QStringList());
                EXPECT_EQ(doc->IsModified(), modified);
                EXPECT_EQ(doc->m_undo.m_vecOrder.size(), steps);
            }
        }
        EXPECT_FALSE(doc->IsModified());
    }
}

// An editor open while the rows move (an undo of a deleted reading, by the toolbar, the key,
// the menu or from elsewhere) never stores its text into the reading that now stands in its row.
TEST(ScenarioCellInput, AnOpenEditorNeverWritesIntoTheReadingThatMovedIntoItsRow)
{
    struct Way { const char* name; std::function<void(Scenario&)> undo; };
    const Way ways[] = {
        {"toolbar 撤销", [](Scenario& s) { EXPECT_TRUE(clickToolButton(s, res::ID_UNDO)); }},
        {"Ctrl+Z", [](Scenario&) { press(Qt::Key_Z, Qt::ControlModifier); }},
        {"menu 撤销", [](Scenario& s) { EXPECT_TRUE(s.trigger(res::ID_EDIT_UNDO)); }},
        {"menu 删除当前行", [](Scenario& s) { EXPECT_TRUE(s.trigger(CVOK_QKIVView::ID_DELETE_ROW)); }},
        // Not through the frame's commands: the table refills under the editor.
        {"undo raised elsewhere", [](Scenario& s) { s.document()->OnUndo(); }},
    };
    for (const Way& way : ways) [&] {
        SCOPED_TRACE(way.name);
        Scenario s;
        CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("u.VOK"), roundedTest()));
        ASSERT_NE(doc, nullptr);
        CGridCtrl& grid = *s.detailGrid();
        const int gauge = columnOf(grid, QStringLiteral("表1"));
        const int time = columnOf(grid, QStringLiteral("观测时间"));
        const std::vector<Data_Struct> original = readingsOf(*doc);

        // The reading of row 3 goes; row 5 then shows the reading of 08:20.
        click(grid, 3, gauge);
        ASSERT_TRUE(s.trigger(CVOK_QKIVView::ID_DELETE_ROW));
        Scenario::settle();
        const QString typedFor = grid.GetItemText(5, time);
        ASSERT_EQ(typedFor, QStringLiteral("08:20:00"));
        ASSERT_NE(openEditor(grid, 5, gauge), nullptr);
        typeOver(QStringLiteral("9.99"));
        way.undo(s);
        press(Qt::Key_Return);
        Scenario::settle();

        // 9.99 is stored for 08:20 or nowhere; every other reading is as it was in the file.
        for (const Data_Struct& d : readingsOf(*doc)) {
            const auto it = std::find_if(original.begin(), original.end(),
                                         [&](const Data_Struct& o) { return o.time == d.time; });
            ASSERT_NE(it, original.end()) << d.time.toStdString();
            if (d.time == typedFor && d.gauge[0] == 9.99f) continue;
            EXPECT_EQ(d.gauge[0], it->gauge[0]) << d.time.toStdString();
        }
    }();
}

// Every close of a test with an open editor first ends the edit: the close asks about the
// typed value and 是 saves it. A save by the toolbar or its key, which take no focus from the
// editor, ends it first too and writes it.
TEST(ScenarioCellInput, ClosingOrSavingWithAnOpenEditorKeepsTheTypedValue)
{
    struct Way { const char* name; bool closes; std::function<void(Scenario&)> run; };
    const Way ways[] = {
        {"close box", true, [](Scenario& s) { s.closeActive(); }},
        {"Ctrl+F4", true, [](Scenario&) { press(Qt::Key_F4, Qt::ControlModifier); }},
        {"File > Close", true, [](Scenario& s) { EXPECT_TRUE(s.trigger(res::ID_FILE_CLOSE)); }},
        {"main window", true, [](Scenario& s) { s.frame().close(); }},
        {"toolbar 保存", false, [](Scenario& s) { EXPECT_TRUE(clickToolButton(s, res::ID_FILE_SAVE)); }},
        {"Ctrl+S", false, [](Scenario&) { press(Qt::Key_S, Qt::ControlModifier); }},
    };
    for (const Way& way : ways) [&] {
        SCOPED_TRACE(way.name);
        Scenario s;
        const QString file = s.writeTest(QStringLiteral("c.VOK"), roundedTest());
        ASSERT_NE(s.open(file), nullptr);
        CGridCtrl& grid = *s.detailGrid();
        ASSERT_NE(openEditor(grid, 4, columnOf(grid, QStringLiteral("表2"))), nullptr);
        typeOver(QStringLiteral("0.77"));
        s.prompts().shown.clear();
        s.prompts().answers = {IDYES};
        way.run(s);
        Scenario::settle();
        if (way.closes) {
            // The save question, then the save's own question about the file it replaces.
            ASSERT_FALSE(s.prompts().shown.empty());
            EXPECT_TRUE(s.prompts().shown[0].text.startsWith(QStringLiteral("数据已修改")))
                << s.prompts().shown[0].text.toStdString();
        } else {
            EXPECT_FALSE(s.document()->IsModified());
        }
        const std::vector<Data_Struct> saved = savedReadings(file);
        ASSERT_EQ(saved.size(), 12u);
        EXPECT_EQ(saved[2].gauge[1], 0.77f);
    }();
}

// A pasted row keeps every field in its column: an empty field leaves its cell alone, and
// fields the table cannot take are named in one message and change nothing.
TEST(ScenarioCellInput, PasteKeepsFieldsInTheirColumnsAndNamesWhatItRefuses)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("p.VOK"), roundedTest()));
    ASSERT_NE(doc, nullptr);
    CGridCtrl& grid = *s.detailGrid();
    const int gauge = columnOf(grid, QStringLiteral("表1"));
    const int load = columnOf(grid, QStringLiteral("荷载"));
    const std::vector<Data_Struct> original = readingsOf(*doc);

    // A click on a row other than the focus row only moves the focus.
    auto pasteAt = [&](int row, int col, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        click(grid, row, col);
        ASSERT_EQ(grid.GetInPlaceEdit(), nullptr);
        s.prompts().shown.clear();
        press(Qt::Key_V, Qt::ControlModifier);
        Scenario::settle();
    };
    // A spreadsheet's row with an empty cell, and its line end.
    pasteAt(2, gauge, QStringLiteral("1.11\t\t3.33\r\n"));
    std::vector<Data_Struct> pasted = readingsOf(*doc);
    EXPECT_EQ(pasted[0].gauge[0], 1.11f);
    EXPECT_EQ(pasted[0].gauge[1], original[0].gauge[1]);
    EXPECT_EQ(pasted[0].gauge[2], 3.33f);
    EXPECT_EQ(s.prompts().shown.size(), 0u);

    struct Refused { const char* text; int row; int col; };
    const Refused refused[] = {
        {"1,200", 4, load}, {"12.5mm", 5, gauge}, {"+1.5", 6, gauge}, {"1.5e-3", 7, gauge}, {"１.５", 8, gauge},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.text);
        const QString text = QString::fromUtf8(r.text);
        pasteAt(r.row, r.col, text);
        EXPECT_EQ(differences(pasted, readingsOf(*doc)), QStringList());
        ASSERT_EQ(s.prompts().shown.size(), 1u);
        EXPECT_TRUE(s.prompts().shown[0].text.contains(QStringLiteral("“") + text + QStringLiteral("”")))
            << s.prompts().shown[0].text.toStdString();
    }
    // Several refused fields of one paste share the one message, each named.
    pasteAt(3, gauge, QStringLiteral("x1\t0.5\ty2"));
    ASSERT_EQ(s.prompts().shown.size(), 1u);
    EXPECT_TRUE(s.prompts().shown[0].text.contains(QStringLiteral("“x1”")));
    EXPECT_TRUE(s.prompts().shown[0].text.contains(QStringLiteral("“y2”")));
    EXPECT_EQ(doc->m_WorkRecord.m_data[1].gauge[1], 0.5f);

    // A level shares one control-load cell: a value pasted onto any of its rows is the
    // level's, as one typed there is; the block takes the first of the fields it receives.
    const int control = columnOf(grid, QStringLiteral("控载"));
    pasteAt(11, control, QStringLiteral("250\n260"));
    for (int i = 8; i < 12; ++i) EXPECT_EQ(doc->m_WorkRecord.m_data[size_t(i)].control, 250.0f) << i;
    EXPECT_EQ(doc->m_WorkRecord.m_data[7].control, original[7].control);
    pasted = readingsOf(*doc);

    // Pasted into an open editor, such a text does not get in either.
    QGuiApplication::clipboard()->setText(QStringLiteral("+1.5"));
    ASSERT_NE(openEditor(grid, 9, gauge), nullptr);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid.GetInPlaceEdit()->text(), QStringLiteral("0.82"));
    press(Qt::Key_Return);
    EXPECT_EQ(differences(pasted, readingsOf(*doc)), QStringList());
}

// A session of typing: edits, a tab through the row, a paste, an undo and the close. The saved
// file holds what was typed and, everywhere else, the readings as they were.
TEST(ScenarioCellInput, TheSavedFileHoldsExactlyTheValuesTyped)
{
    Scenario s;
    const QString file = s.writeTest(QStringLiteral("t.VOK"), roundedTest());
    CVOK_QKIVDoc* doc = s.open(file);
    ASSERT_NE(doc, nullptr);
    CGridCtrl& grid = *s.detailGrid();
    const int gauge = columnOf(grid, QStringLiteral("表1"));
    const int load = columnOf(grid, QStringLiteral("荷载"));
    std::vector<Data_Struct> expected = readingsOf(*doc);

    // 表1 typed, 表2 passed over, 表3 typed.
    ASSERT_NE(openEditor(grid, 2, gauge), nullptr);
    typeOver(QStringLiteral("1.5"));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    type(QStringLiteral("2.5"));
    press(Qt::Key_Return);
    expected[0].gauge[0] = 1.5f;
    expected[0].gauge[2] = 2.5f;
    // A load typed, then a value walked over with the arrows.
    ASSERT_NE(openEditor(grid, 3, load), nullptr);
    typeOver(QStringLiteral("450"));
    press(Qt::Key_Down, Qt::ControlModifier);
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    expected[1].load = 450.0f;
    // A paste taken back by the undo button, another kept.
    QGuiApplication::clipboard()->setText(QStringLiteral("7.77\t\t8.88"));
    click(grid, 6, gauge);
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc->m_WorkRecord.m_data[4].gauge[0], 7.77f);
    ASSERT_TRUE(clickToolButton(s, res::ID_UNDO));
    QGuiApplication::clipboard()->setText(QStringLiteral("\t6.66"));
    click(grid, 7, gauge);
    press(Qt::Key_V, Qt::ControlModifier);
    expected[5].gauge[1] = 6.66f;
    // The last value is still in its editor when the window closes.
    ASSERT_NE(openEditor(grid, 8, gauge), nullptr);
    typeOver(QStringLiteral("3.25"));
    expected[6].gauge[0] = 3.25f;

    s.prompts().answers = {IDYES};
    s.closeActive();
    ASSERT_EQ(s.document(), nullptr);
    EXPECT_EQ(differences(expected, savedReadings(file)), QStringList());
}
