// The jack-conversion dialog and its four method pages, driven through their controls.
#include "platform/prompt.h"
#include "settings/ui/conversionc1dlg.h"
#include "settings/ui/conversionc2dlg.h"
#include "settings/ui/conversionc3dlg.h"
#include "settings/ui/conversionc4dlg.h"
#include "settings/ui/conversiondialog.h"
#include "settings/conversiondlg.h"
#include "settings/ui/touchentry.h"
#include "document/appcontext.h"
#include "platform/cnum.h"

#include "settings/ui/test_datasetdialog_helpers.h"

#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

using namespace dlgtest;

namespace {

// Members are destroyed in reverse order, so the dialog goes before the block it works on and
// before the prompt that receives its messages. A test prepares the block first and calls open()
// afterwards.
class ConversionDialogTest : public ::testing::Test {
protected:
    // Opens the dialog on the block as it stands.
    CConversionDialog& open()
    {
        // The new dialog is built before the assignment destroys the previous one, so in a loop
        // over cases two dialogs exist for a moment on the same block.
        dialog = std::make_unique<CConversionDialog>(block);
        showActive(dialog.get());
        return *dialog;
    }
    // The tab is needed as well as the control, since each page has its own edits for values such
    // as the rated force.
    QLineEdit* field(int tab, int id) { return edit(dialog->Page(tab), id); }
    QString text(int tab, int id) { return field(tab, id)->text(); }
    void ok() { click(child<QPushButton>(dialog.get(), IDOK)); }

    ScriptedPrompt prompt;
    CConversionDlg block;
    std::unique_ptr<CConversionDialog> dialog;
};

// Writes the number in its shortest usual form, so 100.0f becomes "100" and can be typed into a
// cell.
QString num(float v) { return cnum::qformat("%g", double(v)); }

using C1 = CConversionC1Dlg;
using C2 = CConversionC2Dlg;
using C4 = CConversionC4Dlg;
using C3 = CConversionC3Dlg;

} // namespace

// ---------------------------------------------------------------- simple page

TEST_F(ConversionDialogTest, SimplePageDerivesTheSlopeOrTheRatedPressure)
{
    // Without the equation the slope is derived: rated pressure over rated force over number of
    // jacks, 63 / 200 / 4 = 0.07875. It is a result here, so its edit is disabled.
    block.m_bOilEquation = false;
    block.m_nJackCount = 4;
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("简易换算"));
    EXPECT_EQ(text(0, C1::IDC_SLOPE), QStringLiteral("0.07875"));
    EXPECT_EQ(text(0, C1::IDC_OFFSET), QStringLiteral("0"));
    EXPECT_FALSE(field(0, C1::IDC_SLOPE)->isEnabled());
    EXPECT_FALSE(field(0, C1::IDC_AD_HIGH)->isEnabled());

    // A rated force of 0 gives slope 1 once the field is left.
    typeAndLeave(field(0, C1::IDC_RATED_FORCE), QStringLiteral("0"));
    // The force is the divisor, so 0 has to be caught; the slope then becomes 1.
    EXPECT_EQ(text(0, C1::IDC_SLOPE), QStringLiteral("1"));

    // With the equation entered, the rated pressure follows: 2 × 0.1 × 200 + 1 = 41.
    click(child<QCheckBox>(dialog->Page(0), C1::IDC_EQUATION));
    // The equation turns the calculation round: slope and offset become input, and the rated
    // pressure becomes the disabled result.
    EXPECT_FALSE(field(0, C1::IDC_JACK_PA)->isEnabled());
    // The list starts at one jack, so position 1 means two.
    choose(child<QComboBox>(dialog->Page(0), C1::IDC_JACK_COUNT), 1);
    typeAndLeave(field(0, C1::IDC_RATED_FORCE), QStringLiteral("200"));
    typeAndLeave(field(0, C1::IDC_SLOPE), QStringLiteral("0.1"));
    typeAndLeave(field(0, C1::IDC_OFFSET), QStringLiteral("1"));
    EXPECT_EQ(text(0, C1::IDC_JACK_PA), QStringLiteral("41"));
    // 2 × 0.1 × 200 - 50 is -10, and a negative pressure is replaced by 0.
    typeAndLeave(field(0, C1::IDC_OFFSET), QStringLiteral("-50"));
    EXPECT_EQ(text(0, C1::IDC_JACK_PA), QStringLiteral("0"));
}

TEST_F(ConversionDialogTest, SimplePageOkResetsBadTextsAndWritesTheBlock)
{
    block.m_bOilEquation = false;
    open();
    // setText does not leave the field, so the correction made on losing focus does not run and OK
    // has to repair the texts itself.
    field(0, C1::IDC_RATED_FORCE)->setText(QStringLiteral("-5"));
    field(0, C1::IDC_AD_HIGH)->setText(QString());
    ok();
    EXPECT_EQ(text(0, C1::IDC_RATED_FORCE), QStringLiteral("200"));
    EXPECT_EQ(text(0, C1::IDC_AD_HIGH), QStringLiteral("3716"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(block.m_nMethod, 0);
    EXPECT_EQ(block.m_nOkPage, 0);
    EXPECT_FLOAT_EQ(block.m_fJackRatedForce, 200.0f);
    // The stored slope is derived from the repaired force of 200, not from the -5 that was in the
    // edit when OK was pressed.
    EXPECT_FLOAT_EQ(block.m_fOilSlope, 63.0f / 200.0f / 4);
}

TEST_F(ConversionDialogTest, SimplePageRefusals)
{
    // Each case spoils one value of a fresh block, so the message can be traced to that field.
    struct Case { const char* field; int id; const char* text; const char* message; };
    const Case cases[] = {
        {"rated force", C1::IDC_RATED_FORCE, "0", "请填写千斤顶压强值"},
        {"jack pressure", C1::IDC_JACK_PA, "0", "请填写千斤顶压力值"},
        {"sensor pressure", C1::IDC_SENSOR_PA, "0", "请填写传感器压强值"},
        {"ADH zero", C1::IDC_AD_HIGH, "0", "参数上限为0!!"},
        {"ADH below ADL", C1::IDC_AD_HIGH, "400", "ADH不应该比ADL小!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        block = CConversionDlg();
        block.m_bOilEquation = false;
        // Set to another method so that the 0 expected at the end must have been written by this
        // page.
        block.m_nMethod = 3;
        open();
        // The dialog opens on the page of the stored method, here the measured one, so the simple
        // page has to be selected.
        dialog->SelectTab(0);
        field(0, c.id)->setText(QString::fromUtf8(c.text));
        ok();
        // The prompt lives through the whole loop and collects the messages of earlier cases; only
        // the latest one belongs to this case.
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message));
        EXPECT_TRUE(dialog->isVisible());
        // The method is written before the checks.
        EXPECT_EQ(block.m_nMethod, 0);
    }
}

TEST_F(ConversionDialogTest, EveryPageWithAnADSpanRefusesEqualCounts)
{
    // Equal counts leave no span to convert the sensor's counts into a pressure.
    struct Case { const char* page; int tab; int high; int low; };
    const Case cases[] = {
        {"simple", 0, C1::IDC_AD_HIGH, C1::IDC_AD_LOW},
        {"table", 1, C2::IDC_AD_HIGH, C2::IDC_AD_LOW},
        {"equation", 2, C4::IDC_AD_HIGH, C4::IDC_AD_LOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        block = CConversionDlg();
        block.m_bOilEquation = true;
        // One stored pair keeps the table page from refusing an empty table first, and the
        // equation set above spares the equation page its rows. Each page therefore gets as far as
        // the comparison of the counts.
        block.m_nCalPairs = 1;
        block.m_fCalStress[0] = 500.0f;
        block.m_fCalPa[0] = 25.0f;
        open();
        dialog->SelectTab(c.tab);
        field(c.tab, c.high)->setText(QStringLiteral("456"));
        field(c.tab, c.low)->setText(QStringLiteral("456"));
        ok();
        EXPECT_EQ(prompt.lastText(), QStringLiteral("ADH不应该与ADL相等!"));
        EXPECT_TRUE(dialog->isVisible());
    }
}

TEST_F(ConversionDialogTest, EnterMovesOnAndEscapeKeepsTheDialog)
{
    open();
    QLineEdit* force = field(0, C1::IDC_RATED_FORCE);
    force->setFocus();
    // Enter must not press OK: it passes the focus on, as leaving the field would.
    QTest::keyClick(force, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(QApplication::focusWidget(), force);
    // Sent to whichever control received the focus, since a key press on a widget without it would
    // prove little.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
}

// ---------------------------------------------------------------- table page

TEST_F(ConversionDialogTest, TablePageFitsTheFilledPairs)
{
    // The line through the pairs is divided by the number of jacks. (100, 10) and (200, 20) give
    // 0.1, so 0.05 for two jacks and 2 × 0.05 × 200 = 20. A single pair is joined to the origin:
    // 12 / 100 = 0.12 and 24. Without a pair two jacks get slope 0.5 and offset 1, hence 201.
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> pairs;  // load, pressure
        int jacks;
        const char* ratedPa;
        const char* slope;
        const char* offset;
    };
    const Case cases[] = {
        {"two pairs", {{100, 10}, {200, 20}}, 2, "20", "0.05", "0"},
        {"one pair", {{100, 12}}, 1, "24", "0.12", "0"},
        {"no pair", {}, 2, "201", "0.5", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block = CConversionDlg();
        block.m_bOilEquation = false;
        block.m_nMethod = 1;
        block.m_nJackCount = c.jacks;
        block.m_fJackRatedForce = 200.0f;
        open();
        for (size_t i = 0; i < c.pairs.size(); ++i) {
            field(1, C2::kLoadCell[i])->setText(num(c.pairs[i].first));
            // Only the pressure cell is left like a user would, so the calculation runs when both
            // values of the pair are in place.
            typeAndLeave(field(1, C2::kPressureCell[i]), num(c.pairs[i].second));
        }
        // With no pair no cell is ever left, so leaving the rated force has to start the
        // calculation.
        if (c.pairs.empty())
            typeAndLeave(field(1, C2::IDC_RATED_FORCE), QStringLiteral("200"));
        EXPECT_EQ(text(1, C2::IDC_JACK_PA), QString::fromUtf8(c.ratedPa));
        EXPECT_EQ(text(1, C2::IDC_SLOPE), QString::fromUtf8(c.slope));
        EXPECT_EQ(text(1, C2::IDC_OFFSET), QString::fromUtf8(c.offset));
    }
}

TEST_F(ConversionDialogTest, TablePageOkMovesFilledPairsToTheFront)
{
    block.m_bOilEquation = false;
    block.m_nMethod = 1;
    open();
    // Rows with gaps between them are filled on purpose, because the block keeps its pairs without
    // gaps and counts them.
    field(1, C2::kLoadCell[1])->setText(QStringLiteral("100"));
    field(1, C2::kPressureCell[1])->setText(QStringLiteral("10"));
    field(1, C2::kLoadCell[4])->setText(QStringLiteral("200"));
    field(1, C2::kPressureCell[4])->setText(QStringLiteral("20"));
    // A text that is no number becomes 0 on OK, and the row then counts as empty instead of as
    // half a pair.
    field(1, C2::kLoadCell[7])->setText(QStringLiteral("abc"));
    ok();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(text(1, C2::kLoadCell[7]), QStringLiteral("0"));
    EXPECT_EQ(block.m_nMethod, 1);
    EXPECT_EQ(block.m_nCalPairs, 2);
    // The pairs are stored from the last filled row backwards: the fifth row comes first, then the
    // second. The calculation does not depend on their order.
    EXPECT_FLOAT_EQ(block.m_fCalStress[0], 200.0f);
    EXPECT_FLOAT_EQ(block.m_fCalPa[0], 20.0f);
    EXPECT_FLOAT_EQ(block.m_fCalStress[1], 100.0f);
    EXPECT_FLOAT_EQ(block.m_fCalPa[1], 10.0f);
    // Entries behind the counted pairs must be cleared, or a removed pair would reappear in the
    // table.
    for (int i = 2; i < 10; ++i)
        EXPECT_EQ(block.m_fCalStress[i], 0.0f) << i;

    // Reopened, the pairs stand in rows 1 and 2.
    dialog.reset();
    open();
    // The page shown on opening follows the stored method.
    EXPECT_EQ(dialog->CurrentTab(), 1);
    EXPECT_EQ(text(1, C2::kLoadCell[0]), QStringLiteral("200"));
    EXPECT_EQ(text(1, C2::kLoadCell[1]), QStringLiteral("100"));
    EXPECT_EQ(text(1, C2::kLoadCell[4]), QStringLiteral("0"));
}

TEST_F(ConversionDialogTest, TablePageRefusals)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> rows;  // load, pressure texts
        const char* message;
    };
    // The second case has a complete pair as well, so one good row does not excuse a half-filled
    // one. In the third the loads do not differ, no slope can be derived, and the refusal is the
    // one for the jack pressure.
    const Case cases[] = {
        {"empty table", {}, "请至少输入一组值!"},
        {"load without pressure", {{"100", "0"}, {"200", "20"}}, "压力压强值必须成对填写!"},
        {"equal loads fix no line", {{"100", "10"}, {"100", "20"}}, "请填写千斤顶压力值"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block = CConversionDlg();
        block.m_bOilEquation = false;
        open();
        dialog->SelectTab(1);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            field(1, C2::kLoadCell[i])->setText(c.rows[i].first);
            // Leaving the cell runs the calculation before OK, so OK meets the values a user would
            // have seen.
            typeAndLeave(field(1, C2::kPressureCell[i]), c.rows[i].second);
        }
        ok();
        EXPECT_EQ(prompt.lastText(), QString::fromUtf8(c.message));
        EXPECT_TRUE(dialog->isVisible());
    }
    // The method written before the failing check stays after Cancel.
    block = CConversionDlg();
    open();
    dialog->SelectTab(1);
    ok();
    click(child<QPushButton>(dialog.get(), IDCANCEL));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Cancel does not undo what a refused OK has already written; the block started with method 0.
    EXPECT_EQ(block.m_nMethod, 1);
}

TEST_F(ConversionDialogTest, TablePageKeyFilter)
{
    block.m_bOilEquation = false;
    open();
    dialog->SelectTab(1);
    QLineEdit* cell = field(1, C2::kPressureCell[0]);
    type(cell, QStringLiteral("1.123456"));
    // Neither key is taken: the 7 would be a seventh decimal, and the x is not part of a number.
    QTest::keyClicks(cell, QStringLiteral("7x"));
    EXPECT_EQ(cell->text(), QStringLiteral("1.123456"));
    // With a selection the typed digit replaces a character, so the full text no longer blocks it.
    cell->setSelection(0, 1);
    QTest::keyClicks(cell, QStringLiteral("2"));
    EXPECT_EQ(cell->text(), QStringLiteral("2.123456"));
    // A minus can be typed into this cell.
    type(cell, QStringLiteral("-3"));
    EXPECT_EQ(cell->text(), QStringLiteral("-3"));
}

// ---------------------------------------------------------------- equation page

TEST_F(ConversionDialogTest, EquationPageCombinesTheSelectedJacks)
{
    // The jacks share one pressure, so their forces add up. 1 / 0.1 + 1 / 0.2 = 15 gives the slope
    // 1 / 15 = 0.0666667, and (1 / 0.1 + 2 / 0.2) / 15 gives the offset 1.33333. The rated loads
    // add up to 500, which needs 500 / 15 + 1.33333 = 34.6667.
    block.m_bOilEquation = false;
    block.m_nMethod = 2;
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("校准方程换算"));
    // The tab bar is found by its object name, which is the control number as text.
    EXPECT_EQ(dialog->findChild<QTabBar*>(QStringLiteral("1071"))->tabText(2),
              QStringLiteral("标准方程换算"));
    QWidget* page = dialog->Page(2);
    EXPECT_FALSE(field(2, C4::IDC_A_FIRST)->isEnabled());
    click(child<QCheckBox>(page, C4::IDC_ROW_FIRST));
    click(child<QCheckBox>(page, C4::IDC_ROW_FIRST + 1));
    // Asserted, because typing into disabled edits would change nothing and the failures further
    // down would mislead.
    ASSERT_TRUE(field(2, C4::IDC_A_FIRST)->isEnabled());
    typeAndLeave(field(2, C4::IDC_A_FIRST), QStringLiteral("0.1"));
    typeAndLeave(field(2, C4::IDC_B_FIRST), QStringLiteral("1"));
    typeAndLeave(field(2, C4::IDC_FORCE_FIRST), QStringLiteral("300"));
    typeAndLeave(field(2, C4::IDC_A_FIRST + 1), QStringLiteral("0.2"));
    typeAndLeave(field(2, C4::IDC_B_FIRST + 1), QStringLiteral("2"));
    typeAndLeave(field(2, C4::IDC_FORCE_FIRST + 1), QStringLiteral("200"));
    EXPECT_EQ(text(2, C4::IDC_SLOPE), QStringLiteral("0.0666667"));
    EXPECT_EQ(text(2, C4::IDC_OFFSET), QStringLiteral("1.33333"));
    EXPECT_EQ(text(2, C4::IDC_RATED_FORCE), QStringLiteral("500"));
    EXPECT_EQ(text(2, C4::IDC_JACK_PA), QStringLiteral("34.6667"));

    // An emptied rated load becomes its row number when the field is left.
    typeAndLeave(field(2, C4::IDC_FORCE_FIRST + 1), QString());
    EXPECT_EQ(text(2, C4::IDC_FORCE_FIRST + 1), QStringLiteral("2"));

    ok();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(block.m_nMethod, 2);
    // The combined equation already covers the selected jacks, so it is stored as that of one
    // jack.
    EXPECT_EQ(block.m_nJackCount, 1);
    EXPECT_EQ(block.m_bJackUse[0], 1);
    EXPECT_FLOAT_EQ(block.m_fJackForce[0], 300.0f);
    // The emptied second load had become 2, so the sum is 300 + 2.
    EXPECT_FLOAT_EQ(block.m_fJackRatedForce, 302.0f);
}

TEST_F(ConversionDialogTest, EquationPageOneJackAndRefusals)
{
    block.m_bOilEquation = false;
    block.m_nMethod = 2;
    open();
    QWidget* page = dialog->Page(2);
    // With no row selected OK refuses, and the equation shows its fallback of slope 1 and offset
    // 1.
    ok();
    EXPECT_EQ(prompt.lastText(), QStringLiteral("请至少输入一组值!"));
    EXPECT_EQ(text(2, C4::IDC_SLOPE), QStringLiteral("1"));
    EXPECT_EQ(text(2, C4::IDC_OFFSET), QStringLiteral("1"));

    click(child<QCheckBox>(page, C4::IDC_ROW_FIRST + 2));
    typeAndLeave(field(2, C4::IDC_A_FIRST + 2), QStringLiteral("0.05"));
    typeAndLeave(field(2, C4::IDC_B_FIRST + 2), QStringLiteral("0.5"));
    typeAndLeave(field(2, C4::IDC_FORCE_FIRST + 2), QStringLiteral("1000"));
    // A single row is used as it stands: 0.05 × 1000 + 0.5 = 50.5.
    EXPECT_EQ(text(2, C4::IDC_JACK_PA), QStringLiteral("50.5"));

    // A selected row with a = 0 is left out of the combination but refuses OK.
    click(child<QCheckBox>(page, C4::IDC_ROW_FIRST + 3));
    typeAndLeave(field(2, C4::IDC_A_FIRST + 3), QStringLiteral("0"));
    // The combination divides by a, so the row with 0 is skipped and the result stays that of the
    // third row. OK is stricter and refuses such a row.
    EXPECT_EQ(text(2, C4::IDC_JACK_PA), QStringLiteral("50.5"));
    ok();
    EXPECT_EQ(prompt.lastText(), QStringLiteral("选择组中的系数a不能为零!"));
    EXPECT_TRUE(dialog->isVisible());

    // With the equation entered the rows are disabled and stored as not in use.
    click(child<QCheckBox>(page, C4::IDC_EQUATION));
    EXPECT_FALSE(child<QCheckBox>(page, C4::IDC_ROW_FIRST + 2)->isEnabled());
    EXPECT_FALSE(field(2, C4::IDC_A_FIRST + 2)->isEnabled());
    EXPECT_TRUE(field(2, C4::IDC_RATED_FORCE)->isEnabled());
    ok();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // Two rows are still ticked at this point. They are stored as unused because the equation was
    // entered directly.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(block.m_bJackUse[i], 0) << i;
    EXPECT_TRUE(block.m_bOilEquation);
}

TEST_F(ConversionDialogTest, TouchEntryRefusesAZeroCoefficient)
{
    // The flag belongs to the shared application context and outlives this test, so it is reset at
    // the end.
    AfxGetAppContext().m_bSoftKeyboard = 1;
    QString answer;
    // Replaces the number pad by a function that returns the current answer at once. The previous
    // function is kept for restoring.
    auto old = touchentry::setNumberEntry([&answer](QWidget*, const QString&, QString* value) {
        *value = answer;
        return true;
    });
    block.m_bOilEquation = false;
    block.m_nMethod = 2;
    block.m_bJackUse[0] = 1;
    block.m_fJackA[0] = 0.5f;
    open();
    // 0.00001 is refused together with the two spellings of zero, so the check covers values close
    // to zero as well.
    for (const char* zero : {"0.00001", "0.", "0"}) {
        answer = QString::fromLatin1(zero);
        // Emptied for each round so that exactly one message can be expected.
        prompt.shown.clear();
        field(2, C4::IDC_A_FIRST)->setFocus(Qt::MouseFocusReason);
        // The entry opens from the event loop and not inside setFocus, so pending events have to
        // be handled before looking at the result.
        QCoreApplication::processEvents();
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("系数a不能输入为0!")}) << zero;
        EXPECT_EQ(text(2, C4::IDC_A_FIRST), QStringLiteral("0.5"));
    }
    // Any other value goes in and the equation follows at once.
    answer = QStringLiteral("0.25");
    field(2, C4::IDC_A_FIRST)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(text(2, C4::IDC_A_FIRST), QStringLiteral("0.25"));
    EXPECT_EQ(text(2, C4::IDC_SLOPE), QStringLiteral("0.25"));
    // The edit gives the focus away after an entry. If it kept it, the next setFocus on it would
    // raise no focus event and the entry would not open again.
    EXPECT_NE(QApplication::focusWidget(), field(2, C4::IDC_A_FIRST));
    // The installed function refers to a local variable, so it has to be taken out before this
    // test returns.
    touchentry::setNumberEntry(old);
    AfxGetAppContext().m_bSoftKeyboard = 0;
}

TEST_F(ConversionDialogTest, TouchEntryOnTheSimplePage)
{
    AfxGetAppContext().m_bSoftKeyboard = 1;
    auto oldEntry = touchentry::setNumberEntry([](QWidget*, const QString&, QString* value) {
        *value = QStringLiteral("100");
        return true;
    });
    QString pickerTitle;
    // The list has a picker of its own, which returns the chosen text; "3" then selects position
    // 2.
    auto oldPicker = touchentry::setPicker([&pickerTitle](QWidget*, const QString& title, const QStringList&) {
        pickerTitle = title;
        return QStringLiteral("3");
    });
    block.m_bOilEquation = false;
    block.m_nJackCount = 1;
    open();
    field(0, C1::IDC_RATED_FORCE)->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(text(0, C1::IDC_RATED_FORCE), QStringLiteral("100"));
    // 63 / 100 for one jack gives 0.63, and with three jacks the same division gives 0.21 further
    // down. Both follow without a field being left by hand.
    EXPECT_EQ(text(0, C1::IDC_SLOPE), QStringLiteral("0.63"));
    auto* count = child<QComboBox>(dialog->Page(0), C1::IDC_JACK_COUNT);
    count->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(pickerTitle, QStringLiteral("千斤顶数量"));
    EXPECT_EQ(count->currentIndex(), 2);
    EXPECT_EQ(text(0, C1::IDC_SLOPE), QStringLiteral("0.21"));
    // Both replacements are undone, since the picker writes to a local string of this test.
    touchentry::setNumberEntry(oldEntry);
    touchentry::setPicker(oldPicker);
    AfxGetAppContext().m_bSoftKeyboard = 0;
}

// ---------------------------------------------------------------- measured page

TEST_F(ConversionDialogTest, MeasuredPageRatiosAndMean)
{
    // Each ratio is measured over shown: 105 / 100 = 1.05 and 95 / 100 = 0.95, so the mean of the
    // rows in use is 1.
    block.m_nMethod = 3;
    block.m_fJackRatedPa = 50.0f;
    open();
    QWidget* page = dialog->Page(3);
    EXPECT_FALSE(field(3, C3::kMeasuredEdit[0])->isEnabled());
    click(child<QCheckBox>(page, C3::IDC_ROW_FIRST));
    typeAndLeave(field(3, C3::kMeasuredEdit[0]), QStringLiteral("105"));
    typeAndLeave(field(3, C3::kShownEdit[0]), QStringLiteral("100"));
    EXPECT_EQ(text(3, C3::kRatioEdit[0]), QStringLiteral("1.05"));

    click(child<QCheckBox>(page, C3::IDC_ROW_FIRST + 1));
    typeAndLeave(field(3, C3::kMeasuredEdit[1]), QStringLiteral("95"));
    // The second row is selected but has no shown value yet. It would be the divisor, so OK
    // refuses.
    ok();
    EXPECT_EQ(prompt.lastText(), QStringLiteral("选择组中的显示值不能为零!"));
    typeAndLeave(field(3, C3::kShownEdit[1]), QStringLiteral("100"));
    // A row not in use is stored but does not enter the mean.
    field(3, C3::kMeasuredEdit[4])->setText(QStringLiteral("abc"));
    ok();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // Only the two selected rows are averaged. Had the fifth row counted with its 0, the mean
    // would be lower.
    EXPECT_FLOAT_EQ(block.m_fMeanRatio, 1.0f);
    EXPECT_EQ(block.m_nMethod, 3);
    EXPECT_FLOAT_EQ(block.m_fMeasRatio[1], 0.95f);
    EXPECT_EQ(text(3, C3::kMeasuredEdit[4]), QStringLiteral("0"));
    // The rated pressure set before opening is unchanged after OK on this page.
    EXPECT_FLOAT_EQ(block.m_fJackRatedPa, 50.0f);
}

// ---------------------------------------------------------------- carrying values between tabs

TEST_F(ConversionDialogTest, TabsCarryTheSharedValues)
{
    block.m_bOilEquation = false;
    block.m_nJackCount = 2;
    open();
    // The simple page's new rated load reaches the table page, whose pressure follows it.
    typeAndLeave(field(0, C1::IDC_RATED_FORCE), QStringLiteral("300"));
    // Values are carried over at the moment the tab changes, so the force has to be entered before
    // the table page is selected.
    dialog->SelectTab(1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("标定表换算"));
    EXPECT_EQ(text(1, C2::IDC_RATED_FORCE), QStringLiteral("300"));
    // The table is empty, so its fallback applies: slope 0.5 and offset 1 for two jacks, 2 × 0.5 ×
    // 300 + 1 = 301.
    EXPECT_EQ(text(1, C2::IDC_JACK_PA), QStringLiteral("301"));

    // Entering the equation tab from the table tab turns the equation on.
    dialog->SelectTab(2);
    // The table page hands over a finished slope and offset, which the equation page can take only
    // as an entered equation and not as single jacks.
    EXPECT_TRUE(child<QCheckBox>(dialog->Page(2), C4::IDC_EQUATION)->isChecked());
    // The measured tab carries nothing; leaving the equation tab carries one jack.
    dialog->SelectTab(3);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("实测值换算"));
    // Coming back through the measured page, so that the step to the simple page starts from the
    // equation page.
    dialog->SelectTab(2);
    dialog->SelectTab(0);
    // Position 0 is one jack. The block started with two, so the number came from the equation
    // page.
    EXPECT_EQ(child<QComboBox>(dialog->Page(0), C1::IDC_JACK_COUNT)->currentIndex(), 0);
    EXPECT_TRUE(child<QCheckBox>(dialog->Page(0), C1::IDC_EQUATION)->isChecked());
}

// A rated force or sensor pressure below zero in the block is replaced on display by 200 and 70,
// so the page does not open with values it would have to repair on OK.
TEST_F(ConversionDialogTest, NegativeRatedValuesOfTheBlockAreNotShown)
{
    block.m_fJackRatedForce = -10.0f;
    block.m_fSensorRatedPa = -1.0f;
    open();
    EXPECT_EQ(text(0, C1::IDC_RATED_FORCE), QStringLiteral("200"));
    EXPECT_EQ(text(0, C1::IDC_SENSOR_PA), QStringLiteral("70"));
}
