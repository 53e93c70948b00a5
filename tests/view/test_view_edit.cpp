// Cell edits of the detail table: checks and their messages, storing, logging, undo and the
// recomputed tables.

#include "viewfixture.h"

#include "grid/inplaceedit.h"
#include "widgets/inputnumdlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <future>

#include "platform/gbk.h"

namespace {

// Types text into a cell and commits it as the table's editor does.
void commit(CVOK_QKIVView& v, int row, int col, const QString& text)
{
    // OnGridCellEdited is given the row and column but no text, so the text must be in the cell
    // before the call.
    v.DetailGrid()->SetItemText(row, col, text);
    v.OnGridCellEdited(row, col);
}

}  // namespace

TEST_F(ViewTest, ControlLoadEditChangesTheWholeLevelAndUndoes)
{
    setKind(0, {{0, 1}});
    std::vector<Row> rows = {{0, {0}}, {100, {0.5f}}};
    // The level at 200 takes readings 2 to 6. Readings start at table row 2, so these are table
    // rows 4 to 8.
    for (int k = 0; k < 5; ++k) rows.push_back({200, {1.0f + 0.1f * float(k)}});
    setRows(rows);
    doc->m_bAcquisition = true;  // a restored acquisition test logs its edits
    open();
    // The control load is one merged cell for the whole level, which reaches from row 4 down to
    // row 8.
    ASSERT_EQ(block(detail(), 4, 0).second.row, 8);

    commit(*view, 4, 0, QStringLiteral("250"));
    for (int i = 2; i < 7; ++i) EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[size_t(i)].control, 250.0f);
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].control, 100.0f);
    EXPECT_EQ(cell(detail(), 6, 0), QStringLiteral("250"));
    // The summary table is derived from the readings and has to be recomputed by the same edit.
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_ztable.back().load, 250.0f);
    const std::vector<Log_Struct>& log = doc->m_FileRecord.m_log;
    // The log gets an entry for each changed reading, not one for the edit. Its row numbers count
    // readings from 1, so reading 2 is logged as 3行 and reading 6 as 7行. The stored text is GBK,
    // which is why the expected text is encoded before the comparison.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_STREQ(log.front().text, gbk::encode(QStringLiteral("控载: 3行")).constData());
    EXPECT_STREQ(log.back().text, gbk::encode(QStringLiteral("控载: 7行")).constData());
    EXPECT_FLOAT_EQ(log.front().oldValue, 200.0f);
    EXPECT_FLOAT_EQ(log.front().newValue, 250.0f);

    // One undo takes back all five readings, because the edit of a level is a single step.
    doc->OnUndo();
    for (int i = 2; i < 7; ++i) EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[size_t(i)].control, 200.0f);
    EXPECT_EQ(cell(detail(), 6, 0), QStringLiteral("200"));
}

TEST_F(ViewTest, UnchangedValueLeavesNoUndoStep)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}});
    open();
    // Column 5 is the first gauge and shows two decimals. Typing 0.5 for 0.50 is a different text
    // but the same value, so it counts as no change.
    commit(*view, 3, 5, QStringLiteral("0.5"));
    commit(*view, 3, 1, doc->m_WorkRecord.m_data[1].time);
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
    // A real change leaves exactly one step.
    commit(*view, 3, 5, QStringLiteral("0.6"));
    EXPECT_EQ(doc->m_undo.m_vecOrder.size(), 1u);
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].gauge[0], 0.6f);
    EXPECT_EQ(cell(detail(), 3, 5), QStringLiteral("0.60"));
    // Files opened for analysis write no log entries.
    EXPECT_TRUE(doc->m_FileRecord.m_log.empty());
}

TEST_F(ViewTest, RefusedValuesShowTheirMessageAndChangeNothing)
{
    struct Case {
        int col;
        const char* typed;
        const char* message;
    };
    const QString range = QStringLiteral("输入的值不在范围(0~200000)内，修改失败！");
    const QString disp = QStringLiteral("输入的位移值超过最大范围，修改失败！");
    // Columns 0, 1, 4 and 5 are the control load, the time, the load and the first gauge. The
    // numbers lie just outside their limits, such as 200001 for a load. The text 123456789 is also
    // far above the displacement limit, but is refused for its length, so that check comes first.
    const Case cases[] = {
        {4, "200001", "输入的值不在范围(0~200000)内，修改失败！"},
        {4, "-0.5", "输入的值不在范围(0~200000)内，修改失败！"},
        {4, "1-2", "输入的内容不是数字，修改失败！"},
        {0, "-", "输入的内容不是数字，修改失败！"},
        {0, ".", "输入的内容不是数字，修改失败！"},
        {5, "1000.5", "输入的位移值超过最大范围，修改失败！"},
        {5, "abc", "输入的内容不是数字，修改失败！"},
        {5, "123456789", "输入数值的长度太长,修改失败!"},
        {1, "24:00:00", "修改失败！小时不能大于23且不能小于0，例如： 23:20:05"},
        {1, "08-20-05", "修改失败！请按正确格式输入(两个冒号为英文冒号)，例如： 08:20:05"},
        {1, "123:4:5", "修改失败！小时输入错误,请按正确格式输入，例如： 08:20:05"},
    };
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}});
    open();
    // This is a copy, not a reference, so each case is compared with the readings as they were
    // before the first refused edit.
    const ReadingArray before = doc->m_WorkRecord.m_data;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString shown = cell(detail(), 3, c.col);
        commit(*view, 3, c.col, QString::fromUtf8(c.typed));
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message));
        // The refused text must not stay in the table, or the cell would show a value that the
        // record does not hold.
        EXPECT_EQ(cell(detail(), 3, c.col), shown);
        const Data_Struct& d = doc->m_WorkRecord.m_data[1];
        EXPECT_EQ(d.control, before[1].control);
        EXPECT_EQ(d.load, before[1].load);
        EXPECT_EQ(d.gauge[0], before[1].gauge[0]);
        EXPECT_EQ(d.time, before[1].time);
    }
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
    // Rows outside the readings are not committed.
    commit(*view, 10, 0, QStringLiteral("50"));
    // Row 10 would be reading 8, past the three readings of the record, and the edit may not add
    // readings to reach it.
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 3u);
}

// A text that is no number, typed into a cell's editor or pasted onto the cell, is refused
// with that reason (a time column's check names its own), and the cell shows its reading's
// value again while the message is up.
TEST_F(ViewTest, ATextThatIsNoNumberIsRefusedAsSuchAndTheCellShowsItsValueMeanwhile)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}});
    open();
    const char* const notANumber = "输入的内容不是数字，修改失败！";
    struct Case {
        int col;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {0, "-", notANumber},
        {0, "1-2", notANumber},
        {4, ".", notANumber},
        {4, "1.2.3", notANumber},
        {4, "1:5", notANumber},
        {5, "--", notANumber},
        {5, "-.", notANumber},
        {5, "0.5.1", notANumber},
        {5, "12:30", notANumber},
        {1, "1-2", "修改失败！输入时间的长度不正确，请按正确格式输入,例如： 08:20:05"},
        {1, "8.20.05", "修改失败！请按正确格式输入(两个冒号为英文冒号)，例如： 08:20:05"},
    };
    struct Way {
        const char* name;
        std::function<void(int col, const QString& text)> enter;
    };
    const Way ways[] = {
        {"typed", [&](int col, const QString& text) {
             detail().StartCellEdit(3, col, gridvk::VK_LBUTTON);
             CInPlaceEdit* editor = detail().GetInPlaceEdit();
             ASSERT_NE(editor, nullptr);
             // The keys must replace the old value. Without the selection they would be added to
             // it and form another text.
             editor->selectAll();
             QTest::keyClicks(editor, text);
             // The editor lets these characters in, so the refusal has to come from the check at
             // the commit and not from a filter on the keys.
             ASSERT_EQ(editor->text(), text);
             QTest::keyClick(editor, Qt::Key_Return);
         }},
        {"pasted", [&](int col, const QString& text) { detail().PasteText(3, col, text); }},
    };
    QString shownMeanwhile;
    int shownCol = 0;
    // The handler runs while the message is up and notes what the cell shows at that moment. It
    // reads shownCol by reference, so the loop sets the column before it enters the text.
    QObject::connect(view.get(), &CVOK_QKIVView::messageShown, [&] { shownMeanwhile = cell(detail(), 3, shownCol); });
    const ReadingArray before = doc->m_WorkRecord.m_allData;
    for (const Way& way : ways)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + " " + c.typed);
            shownCol = c.col;
            const QString shown = cell(detail(), 3, c.col);
            // The prompt keeps the messages of earlier cases, so a new one is recognised by the
            // count growing.
            const size_t messages = prompt.shown.size();
            // Cleared so that the text noted in the case before cannot pass for this one.
            shownMeanwhile.clear();
            way.enter(c.col, QString::fromUtf8(c.typed));
            // The commit is posted and may run after enter has returned, so the event loop is
            // given up to two seconds for the message to appear.
            ASSERT_TRUE(QTest::qWaitFor([&] { return prompt.shown.size() > messages; }, 2000));
            EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message));
            EXPECT_EQ(shownMeanwhile, shown);
            EXPECT_EQ(cell(detail(), 3, c.col), shown);
        }
    const ReadingArray& after = doc->m_WorkRecord.m_allData;
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].control, before[i].control) << i;
        EXPECT_EQ(after[i].load, before[i].load) << i;
        EXPECT_EQ(after[i].gauge[0], before[i].gauge[0]) << i;
        EXPECT_EQ(after[i].time, before[i].time) << i;
    }
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
    EXPECT_FALSE(doc->IsModified());
}

// A prompt that, while each message is open, lets the run thread store a reading.
class ReadingWhileOpenPrompt : public ScriptedPrompt {
public:
    // The document is held by reference and must outlive the prompt.
    explicit ReadingWhileOpenPrompt(CVOK_QKIVDoc& doc) : m_doc(doc) {}
    int MessageBox(const QString& text, const QString& caption, unsigned type) override
    {
        // The lock is recursive, so a try from the thread that shows the message would succeed
        // even while that thread holds it. A second thread is needed to find out whether the lock
        // is free. The call to get() waits for it, so the attempt is over before the message is
        // answered.
        stored.push_back(std::async(std::launch::async, [this] {
            // The lock is tried, not waited for: if the view still held it, a waiting thread and
            // the get() below would block each other for good. A failed try is noted as false
            // instead.
            std::unique_lock<std::recursive_mutex> lock(m_doc.m_recordLock, std::try_to_lock);
            if (!lock.owns_lock()) return false;
            Data_Struct reading{};
            reading.load = 300.0f;
            m_doc.AddReading(m_doc.m_WorkRecord.m_inUse, reading, true);
            return true;
        }).get());
        return ScriptedPrompt::MessageBox(text, caption, type);
    }
    std::vector<bool> stored;

private:
    CVOK_QKIVDoc& m_doc;
};

TEST_F(ViewTest, ARefusalMessageLeavesTheRecordToTheRunThread)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}, {100, {0.75f}}});
    doc->m_bAcquisition = true;  // a running test: its earlier rows can be edited
    open();
    ReadingWhileOpenPrompt running(*doc);
    // One refusal for each kind of check: not a number, out of range, too long, and a wrong hour.
    // Each has to release the record before it shows its message.
    const std::pair<int, const char*> refused[] = {
        {0, "-"}, {4, "200001"}, {4, "123456789"}, {5, "abc"}, {5, "1000.5"}, {1, "24:00:00"},
    };
    for (const auto& [col, typed] : refused) commit(*view, 3, col, QString::fromUtf8(typed));
    ASSERT_EQ(running.shown.size(), std::size(refused)) << running.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(running.stored, std::vector<bool>(std::size(refused), true));
    // Every message let one reading in, so the three readings at the start and the six refusals
    // make nine.
    EXPECT_EQ(doc->m_WorkRecord.m_data.size(), 3u + std::size(refused));
}

TEST_F(ViewTest, TimeEditsAreNormalised)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}});
    open();
    commit(*view, 3, 1, QStringLiteral("8:5:3"));
    EXPECT_EQ(doc->m_WorkRecord.m_data[1].time, QStringLiteral("08:05:03"));
    EXPECT_EQ(cell(detail(), 3, 1), QStringLiteral("08:05:03"));

    m_app.m_bSoftKeyboard = 1;
    // With the soft keyboard a time is typed as digits without colons. Five digits are taken as an
    // hour of one digit, so 82005 and 082005 both give 08:20:05.
    EXPECT_EQ(view->ValidateTimeText(QStringLiteral("82005")), QStringLiteral("08:20:05"));
    EXPECT_EQ(view->ValidateTimeText(QStringLiteral("082005")), QStringLiteral("08:20:05"));
    // A refused time is returned as the text ERROR, after the message has been shown. The touch
    // form has its own wording, which speaks of the second digit instead of the hour.
    EXPECT_EQ(view->ValidateTimeText(QStringLiteral("240000")), QStringLiteral("ERROR"));
    EXPECT_EQ(prompt.lastText(), QStringLiteral("修改失败！小时不能大于23，即：输入的第二位不能大于3！"));
}

TEST_F(ViewTest, TouchModeTypesACellOnTheKeypad)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}});
    open();
    m_app.m_bSoftKeyboard = 1;
    bool keypadShown = false;
    // The timer is set before the edit starts, because StartCellEdit returns only once the keypad
    // is closed. The keys are then pressed from the keypad's own event loop.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* keypad = qobject_cast<CInputNumDlg*>(w); keypad && keypad->isVisible()) {
                keypadShown = true;
                for (int key : {CInputNumDlg::IDC_1, CInputNumDlg::IDC_2, CInputNumDlg::IDC_0, CInputNumDlg::IDC_OKKEY})
                    keypad->Button(key)->click();
            }
    });
    view->DetailGrid()->StartCellEdit(3, 4, gridvk::VK_LBUTTON);
    EXPECT_TRUE(keypadShown);
    EXPECT_EQ(view->DetailGrid()->GetInPlaceEdit(), nullptr);   // no text box over the cell
    EXPECT_EQ(cell(detail(), 3, 4), QStringLiteral("120"));
    // The cell shows the typed text at once, but the record follows when the posted commit runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc->m_WorkRecord.m_data[1].load == 120.0f; }));   // the posted commit
}

TEST_F(ViewTest, LoadEditInKpaStoresKnAndRecomputesThePressure)
{
    setKind(5, {{0, 1}});
    doc->m_dlgInitSet.m_nLoadUnit = 1;
    doc->m_dlgInitSet.m_fPlateArea = 0.5f;
    CConversionDlg& conv = doc->m_dlgDataSet.m_conversion;
    conv.m_bOilEquation = false;
    conv.m_fOilSlope = 0.1f;
    conv.m_fOilOffset = 2.0f;
    setRows({{0, {0}}, {100, {0.5f}}});
    doc->m_bAcquisition = true;
    open();
    commit(*view, 3, 4, QStringLiteral("100"));
    const ReadingArray& data = doc->m_WorkRecord.m_data;
    const Data_Struct& d = data[1];
    // The load is stored in kN: 100 kPa on a plate of 0.5 m2 is 50 kN. The jack equation works on
    // that stored load and gives 0.1 * 50 + 2 = 7.
    EXPECT_FLOAT_EQ(d.load, 50.0f);
    // A typed load takes its pressure from the jack equation.
    EXPECT_FLOAT_EQ(d.pressure, 0.1f * 50.0f + 2.0f);
    ASSERT_EQ(doc->m_FileRecord.m_log.size(), 1u);
    // The log keeps values in the unit the user sees, so the old load of 100 kN is logged as 100 /
    // 0.5 = 200 kPa.
    EXPECT_FLOAT_EQ(doc->m_FileRecord.m_log[0].oldValue, 200.0f);
    EXPECT_FLOAT_EQ(doc->m_FileRecord.m_log[0].newValue, 100.0f);
    // The range of the message is checked in its unit, kPa: on a plate of 2 m2 150000 kPa
    // (300000 kN) is taken, 200001 kPa is refused.
    doc->m_dlgInitSet.m_fPlateArea = 2.0f;
    commit(*view, 3, 4, QStringLiteral("150000"));
    EXPECT_FLOAT_EQ(data[1].load, 300000.0f);
    commit(*view, 3, 4, QStringLiteral("200001"));
    EXPECT_FLOAT_EQ(data[1].load, 300000.0f);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("输入的值不在范围(0~200000)内，修改失败！"));
}

TEST_F(ViewTest, NestedCommitDuringAMessageIsIgnored)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.5f}}});
    open();
    // The message of the first commit runs the second one from its message loop.
    bool nested = false;
    QObject::connect(view.get(), &CVOK_QKIVView::messageShown, [&] {
        if (nested) return;
        // Set before the nested commit, so that a further message would not start another one.
        nested = true;
        view->DetailGrid()->SetItemText(3, 5, QStringLiteral("0.9"));
        view->OnGridCellEdited(3, 5);
    });
    // A displacement of 2000 is out of range and brings up the message. The nested 0.9 would be
    // accepted on its own, so the reading still being 0.5 shows that the commit inside the message
    // was dropped.
    commit(*view, 3, 5, QStringLiteral("2000"));
    EXPECT_TRUE(nested);
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].gauge[0], 0.5f);
}

TEST_F(ViewTest, EditingOneLoadKeepsTheOtherShownPressuresAndUndoTakesThemBack)
{
    setKind(0, {{0, 1}});
    CConversionDlg& conv = doc->m_dlgDataSet.m_conversion;
    conv.m_bOilEquation = false;
    conv.m_nMethod = CConversionDlg::methodSimple;
    conv.m_nJackCount = 4;
    conv.m_fJackRatedPa = 63.0f;
    conv.m_fJackRatedForce = 200.0f;
    conv.m_fOilSlope = 0.1f;
    conv.m_fOilOffset = 0.0f;
    setRows({{0, {0}}, {200, {0.5f}}, {400, {0.9f}}});
    doc->m_WorkRecord.ChangeAllReadings([&](Data_Struct& d) { d.pressure = 0.0f; });  // a file without pressures
    open();
    // With no stored pressure the shown one is worked out from the jacks: four jacks of 200 kN
    // carry 800 kN at 63, so 400 kN shows 31.5.
    ASSERT_EQ(cell(detail(), 4, 3), QStringLiteral("31.50"));

    commit(*view, 3, 4, QStringLiteral("300"));
    EXPECT_EQ(cell(detail(), 3, 3), QStringLiteral("30.00"));   // the typed load: the equation
    EXPECT_EQ(cell(detail(), 4, 3), QStringLiteral("31.50"));   // the others as shown before
    // The shown value is now stored. The equation would give 0.1 * 400 = 40 for this reading, so a
    // row nobody edited would otherwise jump.
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[2].pressure, 31.5f);
    EXPECT_FLOAT_EQ(view->GetOilPressureOfReading(2), 31.5f);

    doc->OnUndo();
    // Undo also removes the pressures that the edit filled in for other readings. The table then
    // works them out from the jacks again and shows 31.50 as before.
    for (const Data_Struct& d : doc->m_WorkRecord.m_data) EXPECT_EQ(d.pressure, 0.0f);
    EXPECT_EQ(cell(detail(), 4, 3), QStringLiteral("31.50"));
}

TEST_F(ViewTest, TypedLoadUnderTheCalibrationEquationTakesThePressureOfTheTypedLoad)
{
    setKind(0, {{0, 1}});
    CConversionDlg& conv = doc->m_dlgDataSet.m_conversion;
    conv.m_bOilEquation = false;
    conv.m_nMethod = CConversionDlg::methodEquation;
    conv.m_fOilSlope = 0.05f;
    conv.m_fOilOffset = 1.0f;
    setRows({{0, {0}}, {200, {0.5f}}, {400, {0.9f}}});
    open();
    commit(*view, 3, 4, QStringLiteral("300"));
    // The typed 300 gives 0.05 * 300 + 1 = 16. With the old load of 200 the result would be 11, so
    // the new load has to be in place before the equation is used.
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].pressure, 0.05f * 300.0f + 1.0f);
    EXPECT_EQ(cell(detail(), 3, 3), QStringLiteral("16.00"));
}

// A pasted or keypad-typed text that is the one the table shows is no edit: the rounded text is
// not stored over the recorded value, and the test stays unmodified without an undo step.
TEST_F(ViewTest, TheShownTextTypedAgainChangesNoReading)
{
    setKind(0, {{0, 1}});
    // The load of 98.7 and the gauge values have more digits than the table shows, so storing the
    // shown text would lose precision.
    setRows({{0, {0}}, {100, {0.123f}, 98.7f}, {100, {0.234f}}});
    open();
    ASSERT_EQ(cell(detail(), 3, 5), QStringLiteral("0.12"));
    ASSERT_EQ(cell(detail(), 3, 4), QStringLiteral("99"));
    detail().PasteText(3, 4, QStringLiteral("99\t0.12"));
    bool touched = false;
    m_app.m_bSoftKeyboard = 1;
    // This stands in for the keypad and hands back 0.23, the text the cell already shows for
    // 0.234.
    detail().SetTouchEditor([&](CGridCtrl&, const CRect&, int, int, QString& text) {
        touched = true;
        text = QStringLiteral("0.23");
        return true;
    });
    detail().SetFocusCell(4, 5);
    detail().StartCellEdit(4, 5, gridvk::VK_LBUTTON);
    m_app.m_bSoftKeyboard = 0;
    // The commit of the touch edit is posted. Without this call the checks below would run before
    // it and pass without testing anything.
    QCoreApplication::processEvents();
    EXPECT_TRUE(touched);
    const ReadingArray& d = doc->m_WorkRecord.m_data;
    EXPECT_EQ(d[1].gauge[0], 0.123f);
    EXPECT_EQ(d[1].load, 98.7f);
    EXPECT_EQ(d[2].gauge[0], 0.234f);
    EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(prompt.shown.empty());
}

// A paste of several cells: every accepted value reaches the record as one undo step, a
// refused one names its cell and leaves it as it was.
TEST_F(ViewTest, PasteOfSeveralCellsStoresEveryValueAsOneStep)
{
    setKind(0, {{0, 1}});
    setRows({{0, {0}}, {100, {0.1f}}, {100, {0.2f}}, {200, {0.3f}}, {200, {0.4f}}});
    open();
    // The three lines go to rows 3 to 5, which are readings 1 to 3, and cross from the level at
    // 100 into the level at 200.
    ASSERT_TRUE(detail().PasteText(3, 5, QStringLiteral("1.11\n2.22\n3.33")));
    // The paste is stored by a posted commit, so the test waits for the last value before it looks
    // at the others.
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->m_WorkRecord.m_data[3].gauge[0] == 3.33f; }, 2000));
    const ReadingArray& d = doc->m_WorkRecord.m_data;
    EXPECT_FLOAT_EQ(d[1].gauge[0], 1.11f);
    EXPECT_FLOAT_EQ(d[2].gauge[0], 2.22f);
    EXPECT_FLOAT_EQ(d[4].gauge[0], 0.4f);
    EXPECT_EQ(cell(detail(), 4, 5), QStringLiteral("2.22"));
    EXPECT_EQ(doc->m_undo.m_vecOrder.size(), 1u);
    doc->OnUndo();
    EXPECT_FLOAT_EQ(d[1].gauge[0], 0.1f);
    EXPECT_FLOAT_EQ(d[3].gauge[0], 0.3f);

    // A load and a displacement out of range in one paste: the rest goes in, the message
    // names both refused cells.
    ASSERT_TRUE(detail().PasteText(3, 4, QStringLiteral("150\t0.55\n250000\t2000")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return d[1].gauge[0] == 0.55f; }, 2000));
    EXPECT_FLOAT_EQ(d[1].load, 150.0f);
    EXPECT_FLOAT_EQ(d[2].load, 100.0f);
    EXPECT_FLOAT_EQ(d[2].gauge[0], 0.2f);
    EXPECT_EQ(cell(detail(), 4, 4), QStringLiteral("100"));
    // Both refused cells are gathered into a single message, so the user is not stopped once for
    // each cell.
    EXPECT_EQ(prompt.shown.size(), 1u);
    const QString message = prompt.lastText();
    // The message counts rows as readings from 1: table row 4 is reading 2 and is named 第3行.
    EXPECT_TRUE(message.contains(QStringLiteral("第3行")) && message.contains(QStringLiteral("250000"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("2000")) && message.contains(QStringLiteral("输入的位移值超过最大范围，修改失败！")))
        << message.toStdString();
    // The undo above emptied the list, so this one step belongs to the second paste, and the
    // refused cells added none.
    EXPECT_EQ(doc->m_undo.m_vecOrder.size(), 1u);
}
