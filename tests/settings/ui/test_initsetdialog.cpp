// The project-information dialog and the self-balanced parameters dialog driven through
// their controls: opening, kind and unit changes, number repairs, length limits, the plate
// area check on focus loss, typing filters, touch entry, OK and Cancel.

#include "settings/ui/initsetadddialog.h"
#include "settings/ui/initsetdialog.h"
#include "settings/ui/touchentry.h"
#include "platform/prompt.h"
#include "widgets/inputnumdlg.h"
#include "settings/ui/test_settingsdialog_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sdtest;
using D = CInitSetDialog;

namespace {

// The lookup result is used without a null check, so the id must belong to a label that exists in
// w.
QString label(const QWidget* w, int id) { return child<QLabel>(w, id)->text(); }

// For the plate kinds the record keeps the plate shape in m_fPileDiameter, so the argument is a
// shape code and not a width: 2.0f opens on shape 2, and 1.5f matches no shape and opens on 0.
// Load unit 1 goes with the kPa labels.
CInitSetDlg plateRecord(float diameterCode)
{
    CInitSetDlg r;
    r.m_strTestType = QStringLiteral("浅层平板");
    r.m_nLoadUnit = 1;
    r.m_fPileDiameter = diameterCode;
    return r;
}

} // namespace

// Building the dialog is enough to repair the record and fill the controls, so nothing is shown
// here. Each row gives a stored kind name, diameter and area, then the list positions and the area
// text they must lead to.
TEST(InitSetDialog, OpeningSelectsKindShapeAndRepairsArea)
{
    struct Case {
        QString kind;
        float diameter;
        float area;
        int kindShown;
        int shapeShown;
        QString areaText;
    };
    // The first row has a kind name that is not in the list and falls back to position 0. The
    // second has an area of 0, which becomes 1. In the last three the stored diameter picks the
    // shape: 2 gives position 2, 1.5 gives 0 and 1 gives 1.
    const Case cases[] = {
        {QStringLiteral("不存在的类型"), 300.0f, 1.0f, 0, 0, QStringLiteral("1")},
        {QStringLiteral("单桩竖向抗压"), 300.0f, 0.0f, 0, 0, QStringLiteral("1")},
        {QStringLiteral("浅层平板"), 2.0f, 0.5f, 5, 2, QStringLiteral("0.5")},
        {QStringLiteral("浅层平板"), 1.5f, 0.5f, 5, 0, QStringLiteral("0.5")},
        {QStringLiteral("岩基荷载"), 1.0f, 2.25f, 9, 1, QStringLiteral("2.25")},
    };
    for (const Case& c : cases) {
        // A fresh record for each row is needed because the dialog holds on to it and writes the
        // repaired kind back.
        CInitSetDlg r;
        r.m_strTestType = c.kind;
        r.m_fPileDiameter = c.diameter;
        r.m_fPlateArea = c.area;
        D d(r);
        EXPECT_EQ(combo(&d, D::IDC_TEST_TYPE)->currentIndex(), c.kindShown) << c.kind.toStdString();
        EXPECT_EQ(r.m_nTestType, c.kindShown);
        // The name in the record must match the list after opening, so an unknown name has been
        // overwritten with the text of position 0 and not merely shown that way.
        EXPECT_EQ(combo(&d, D::IDC_TEST_TYPE)->currentText(), r.m_strTestType);
        EXPECT_EQ(combo(&d, D::IDC_PLATE_SHAPE)->currentIndex(), c.shapeShown);
        EXPECT_EQ(edit(&d, D::IDC_PLATE_AREA)->text(), c.areaText);
        // The kind remembered from the opening is the repaired one: the unknown name is kept as 0.
        EXPECT_EQ(r.m_nTestTypeAtOpen, c.kindShown);
    }
}

TEST(InitSetDialog, OpeningShowsTheRecordAndKindLayout)
{
    CInitSetDlg r;
    r.m_strTestType = QStringLiteral("岩石锚杆抗拔");
    r.m_fPileDiameter = 123.456f;
    r.m_fDesignCapacity = 1234.5f;
    r.m_strDeviceNo = QStringLiteral("D-7");
    r.m_dateTest.SetDate(2021, 3, 4);
    D d(r);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("初始设置"));
    EXPECT_EQ(label(&d, D::IDC_LENGTH_LABEL), QStringLiteral("锚杆长度(m):"));
    EXPECT_EQ(label(&d, D::IDC_DIAMETER_LABEL), QStringLiteral("锚杆直径(mm):"));
    EXPECT_EQ(label(&d, D::IDC_NUMBER_LABEL), QStringLiteral("锚杆编号:"));
    EXPECT_EQ(label(&d, D::IDC_CAPACITY_LABEL), QStringLiteral("设计承载力(kN):"));
    // The stored 123.456 is shown rounded to two decimals, while 1234.5 in the next check gets no
    // trailing zero.
    EXPECT_EQ(edit(&d, D::IDC_DIAMETER)->text(), QStringLiteral("123.46"));
    EXPECT_EQ(edit(&d, D::IDC_DESIGN_CAPACITY)->text(), QStringLiteral("1234.5"));
    // The test never sets the length, so this is the record's default. Opening writes it as 20,
    // whereas the repair of an emptied field writes 20.00.
    EXPECT_EQ(edit(&d, D::IDC_LENGTH)->text(), QStringLiteral("20"));
    EXPECT_EQ(edit(&d, D::IDC_DEVICE_NO)->text(), QStringLiteral("D-7"));
    EXPECT_EQ(child<QDateEdit>(&d, D::IDC_TEST_DATE)->date(), QDate(2021, 3, 4));
    EXPECT_FALSE(child<QPushButton>(&d, D::IDC_SELF_BALANCED)->isEnabled());
    EXPECT_TRUE(edit(&d, D::IDC_LENGTH)->isEnabled());
    EXPECT_FALSE(edit(&d, D::IDC_PLATE_AREA)->isEnabled());
    EXPECT_FALSE(combo(&d, D::IDC_PLATE_SHAPE)->isEnabled());
    // The node lists and the spare edit exist but are never shown.
    d.show();
    // A child of a hidden window reports itself as not visible whatever its own state, so these
    // checks mean something only after show(). The OK button checked afterwards proves that the
    // window really is up.
    for (int id : {D::IDC_DEVICE_ID, D::IDC_DEVICE_IP, D::IDC_HIDDEN_NUMBER})
        EXPECT_FALSE(child(&d, id)->isVisible()) << id;
    EXPECT_TRUE(child(&d, IDOK)->isVisible());
}

TEST(InitSetDialog, KindChangeSetsUnitLabelsAndEnabling)
{
    // Collects the messages the dialog puts up, so the last line can prove that changing kind and
    // unit by hand asks nothing.
    ScriptedPrompt prompt;
    CInitSetDlg r;
    D d(r);
    choose(combo(&d, D::IDC_TEST_TYPE), 5);
    EXPECT_EQ(r.m_nTestType, 5);
    EXPECT_EQ(r.m_strTestType, QStringLiteral("浅层平板"));
    EXPECT_EQ(r.m_nLoadUnit, 1);
    // The unit moved to 1 because of the kind, not because someone picked it, so the choice mark
    // stays 0. Picking a unit in its own list sets the mark to 1, and the next change of kind
    // clears it again.
    EXPECT_EQ(r.m_nLoadUnitChoice, 0);
    EXPECT_EQ(combo(&d, D::IDC_LOAD_UNIT)->currentIndex(), 1);
    EXPECT_EQ(label(&d, D::IDC_CAPACITY_LABEL), QStringLiteral("设计承载力(kPa):"));
    EXPECT_EQ(label(&d, D::IDC_NUMBER_LABEL), QStringLiteral("试点编号:"));
    EXPECT_TRUE(edit(&d, D::IDC_PLATE_AREA)->isEnabled());
    EXPECT_TRUE(combo(&d, D::IDC_PLATE_SHAPE)->isEnabled());
    // The plate kinds swap the usable fields: area and shape open up while length and diameter
    // close, the reverse of what the anchor kind shows on opening.
    EXPECT_FALSE(edit(&d, D::IDC_LENGTH)->isEnabled());
    EXPECT_FALSE(edit(&d, D::IDC_DIAMETER)->isEnabled());

    choose(combo(&d, D::IDC_LOAD_UNIT), 0);
    EXPECT_EQ(r.m_nLoadUnit, 0);
    EXPECT_EQ(r.m_nLoadUnitChoice, 1);
    EXPECT_EQ(label(&d, D::IDC_CAPACITY_LABEL), QStringLiteral("设计承载力(kN):"));

    choose(combo(&d, D::IDC_TEST_TYPE), 3);
    EXPECT_TRUE(child<QPushButton>(&d, D::IDC_SELF_BALANCED)->isEnabled());
    // The unit is checked together with the cleared mark: kind 3 works in unit 0, so the record
    // must hold 0 here with no hand-made choice behind it.
    EXPECT_EQ(r.m_nLoadUnit, 0);
    EXPECT_EQ(r.m_nLoadUnitChoice, 0);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(InitSetDialog, PlateShapeChoiceWritesTheShapeCode)
{
    CInitSetDlg r = plateRecord(0.0f);
    D d(r);
    // The shape is stored twice, as a list position in m_nPlateShape and as a float code in
    // m_fPileDiameter. Both must follow the list, or the dialog would open on another shape next
    // time.
    choose(combo(&d, D::IDC_PLATE_SHAPE), 1);
    EXPECT_EQ(r.m_nPlateShape, 1);
    EXPECT_FLOAT_EQ(r.m_fPileDiameter, 1.0f);
    choose(combo(&d, D::IDC_PLATE_SHAPE), 2);
    EXPECT_FLOAT_EQ(r.m_fPileDiameter, 2.0f);
}

TEST(InitSetDialog, NumberFieldsAreRepairedAtTheNextCheck)
{
    ScriptedPrompt prompt;
    CInitSetDlg r;
    D d(r);
    // Pasted texts: the typing filter does not see them.
    edit(&d, D::IDC_LENGTH)->setText(QStringLiteral("12a"));
    // An emptied field and an unreadable one are repaired differently. Empty takes the field's own
    // default, here 1200, while a text such as 12a or x becomes 0; the leading 12 is not kept.
    edit(&d, D::IDC_DESIGN_CAPACITY)->clear();
    edit(&d, D::IDC_DIAMETER)->setText(QStringLiteral("x"));
    // Choosing a kind is what runs the check, so the texts set above stay as they are until this
    // line. Afterwards the edits and the record must agree.
    choose(combo(&d, D::IDC_TEST_TYPE), 1);
    EXPECT_EQ(edit(&d, D::IDC_LENGTH)->text(), QStringLiteral("0"));
    EXPECT_EQ(edit(&d, D::IDC_DESIGN_CAPACITY)->text(), QStringLiteral("1200"));
    EXPECT_EQ(edit(&d, D::IDC_DIAMETER)->text(), QStringLiteral("0"));
    EXPECT_FLOAT_EQ(r.m_fPileLength, 0.0f);
    EXPECT_FLOAT_EQ(r.m_fDesignCapacity, 1200.0f);
    EXPECT_FLOAT_EQ(r.m_fPileDiameter, 0.0f);

    // The same length field that became 0 for a bad text now gets its default of 20, because this
    // time it is empty.
    edit(&d, D::IDC_LENGTH)->clear();
    choose(combo(&d, D::IDC_TEST_TYPE), 0);
    EXPECT_EQ(edit(&d, D::IDC_LENGTH)->text(), QStringLiteral("20.00"));
    EXPECT_FLOAT_EQ(r.m_fPileLength, 20.0f);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(InitSetDialog, OverlongProjectNameAndPileNumberAreRefused)
{
    ScriptedPrompt prompt;
    CInitSetDlg r;
    D d(r);
    showActive(&d);
    const QString thirty(30, QChar(u'a'));
    // Exactly thirty characters is still allowed, so no message may have come up by the time the
    // whole text is typed.
    type(edit(&d, D::IDC_PROJECT_NAME), thirty);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(r.m_strProjectName, thirty);
    // The End key puts the cursor behind the last letter, so the x becomes the 31st character.
    // After the refusal both the edit and the record must hold the thirty letters again.
    QTest::keyClick(edit(&d, D::IDC_PROJECT_NAME), Qt::Key_End);
    QTest::keyClicks(edit(&d, D::IDC_PROJECT_NAME), QStringLiteral("x"));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("输入的字符个数太长，最大可以输入长度为：30！"));
    EXPECT_EQ(edit(&d, D::IDC_PROJECT_NAME)->text(), thirty);
    EXPECT_EQ(r.m_strProjectName, thirty);

    // Twenty-one digits go in one by one, and the total rises from one message to two, so the
    // first twenty pass silently and the last one alone is refused. This field has its own limit
    // of 20.
    type(edit(&d, D::IDC_PILE_NO), QString(21, QChar(u'9')));
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("输入的字符个数太长，最大可以输入长度为：20！"));
    EXPECT_EQ(edit(&d, D::IDC_PILE_NO)->text(), QString(20, QChar(u'9')));
}

TEST(InitSetDialog, DiameterTextIsCutToEightCharacters)
{
    CInitSetDlg r;
    D d(r);
    // The text has nine characters, counting the point. Eight remain, 1234.567, and the record
    // takes the shortened value. The cut also works on text set by code, which the typing filter
    // does not see.
    edit(&d, D::IDC_DIAMETER)->setText(QStringLiteral("1234.5678"));
    EXPECT_EQ(edit(&d, D::IDC_DIAMETER)->text(), QStringLiteral("1234.567"));
    EXPECT_FLOAT_EQ(r.m_fPileDiameter, 1234.567f);
}

TEST(InitSetDialog, TypingFilterOfTheNumberEdits)
{
    CInitSetDlg r;
    D d(r);
    showActive(&d);
    QLineEdit* e = edit(&d, D::IDC_DESIGN_CAPACITY);
    // The letter, the minus and the comma are dropped one key at a time, which leaves the four
    // digits 1234. The text has to be typed, since setText would go past the filter.
    type(e, QStringLiteral("1a2-3,4"));
    EXPECT_EQ(e->text(), QStringLiteral("1234"));
    QTest::keyClicks(e, QStringLiteral("56"));
    EXPECT_EQ(e->text(), QStringLiteral("12345"));   // a sixth digit is refused
    QTest::keyClicks(e, QStringLiteral("."));
    EXPECT_EQ(e->text(), QStringLiteral("12345."));  // the point always passes
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("7"));
    EXPECT_EQ(e->text(), QStringLiteral("7"));       // with a selection a digit replaces it
    // Text edits are not filtered.
    type(edit(&d, D::IDC_JACK_NO), QStringLiteral("#2a"));
    EXPECT_EQ(edit(&d, D::IDC_JACK_NO)->text(), QStringLiteral("#2a"));
}

TEST(InitSetDialog, PlateAreaOfZeroIsReportedOnceWhenLeft)
{
    ScriptedPrompt prompt;
    CInitSetDlg r = plateRecord(0.0f);
    D d(r);
    showActive(&d);
    QLineEdit* area = edit(&d, D::IDC_PLATE_AREA);
    // Typing writes the zero into the record at once and without complaint. The message belongs to
    // leaving the field, so that a value such as 0.5 can be typed through its leading zero.
    type(area, QStringLiteral("0"));
    EXPECT_FLOAT_EQ(r.m_fPlateArea, 0.0f);
    leave(area);
    settle();
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("承压板面积项不大于零，请重新输入承压板面积！"));
    // The repair puts 1 into both the edit and the record. The area is then above zero, so leaving
    // the field a second time finds nothing to report.
    EXPECT_EQ(area->text(), QStringLiteral("1"));
    EXPECT_FLOAT_EQ(r.m_fPlateArea, 1.0f);
    // Going back and leaving again asks nothing more.
    area->setFocus();
    leave(area);
    settle();
    EXPECT_EQ(prompt.shown.size(), 1u);
}

TEST(InitSetDialog, OkRemindsOfGaugesOnlyWhenTheKindBecameSelfBalanced)
{
    {
        // Each block has its own message collector, so the second one starts from an empty list.
        ScriptedPrompt prompt;
        CInitSetDlg r;
        D d(r);
        choose(combo(&d, D::IDC_TEST_TYPE), 3);
        child<QPushButton>(&d, IDOK)->click();
        // The message is a reminder and not a refusal: the dialog still closes as accepted and the
        // new kind stays in the record.
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_EQ(prompt.lastText(), QStringLiteral("请重新设置位移传感器！"));
        // The type value combines button and icon bits, so the mask takes out the icon part before
        // comparing.
        EXPECT_EQ(prompt.shown[0].type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));
        EXPECT_EQ(r.m_nTestType, 3);
        EXPECT_EQ(r.m_strTestType, QStringLiteral("自平衡"));
    }
    {
        ScriptedPrompt prompt;
        CInitSetDlg r;
        // The kind on OK is the same as in the first block, but here the dialog already opened
        // with it. That difference alone must keep the reminder away.
        r.m_strTestType = QStringLiteral("自平衡");
        D d(r);
        child<QPushButton>(&d, IDOK)->click();
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        EXPECT_TRUE(prompt.shown.empty());
    }
}

TEST(InitSetDialog, OkTakesTheFieldsAndRefusesANonNumber)
{
    ScriptedPrompt prompt;
    CInitSetDlg r;
    D d(r);
    d.show();
    edit(&d, D::IDC_TESTING_UNIT)->setText(QStringLiteral("某检测站"));
    edit(&d, D::IDC_DEVICE_NO)->setText(QStringLiteral("A12"));
    child<QDateEdit>(&d, D::IDC_TEST_DATE)->setDate(QDate(2020, 1, 2));
    // Two points make this text no number, although it could be typed, because the filter lets the
    // point through every time. OK must answer with a message and stay open instead of turning the
    // text into 0.
    edit(&d, D::IDC_LENGTH)->setText(QStringLiteral("1.2.3"));
    child<QPushButton>(&d, IDOK)->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(prompt.lastText(), QString::fromUtf16(u"请输入一个数字。"));

    // The same dialog is used again after the refusal, which shows that correcting the field is
    // enough for the next OK to close it and store all the fields.
    edit(&d, D::IDC_LENGTH)->setText(QStringLiteral("18.5"));
    child<QPushButton>(&d, IDOK)->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(r.m_strTestingUnit, QStringLiteral("某检测站"));
    EXPECT_EQ(r.m_strDeviceNo, QStringLiteral("A12"));
    EXPECT_FLOAT_EQ(r.m_fPileLength, 18.5f);
    EXPECT_EQ(r.m_dateTest.date(), QDate(2020, 1, 2));
}

TEST(InitSetDialog, CancelPutsBackEverythingTheHandlersTook)
{
    ScriptedPrompt prompt;
    CInitSetDlg r;
    r.m_strTestType = QStringLiteral("单桩竖向抗压");
    // The copy is taken before the dialog is built, because opening can already change the record.
    const CInitSetDlg before = r;
    D d(r);
    d.show();
    edit(&d, D::IDC_PROJECT_NAME)->setText(QStringLiteral("新工程"));
    choose(combo(&d, D::IDC_TEST_TYPE), 6);
    // For a plate kind this overwrites m_fPileDiameter with the shape code 2, so Cancel has to
    // bring the real diameter back as well as the kind and its name.
    choose(combo(&d, D::IDC_PLATE_SHAPE), 2);
    // Proves that the handlers had already written into the live record; without that the checks
    // after Cancel would show nothing.
    EXPECT_EQ(r.m_nTestType, 6);
    child<QPushButton>(&d, IDCANCEL)->click();
    EXPECT_EQ(d.result(), int(QDialog::Rejected));
    EXPECT_EQ(r.m_strProjectName, before.m_strProjectName);
    EXPECT_EQ(r.m_nTestType, before.m_nTestType);
    EXPECT_EQ(r.m_strTestType, before.m_strTestType);
    EXPECT_EQ(r.m_nLoadUnit, before.m_nLoadUnit);
    EXPECT_FLOAT_EQ(r.m_fPileDiameter, before.m_fPileDiameter);
}

TEST(InitSetDialog, EscapeDoesNotCloseAndEnterMovesOn)
{
    CInitSetDlg r;
    D d(r);
    showActive(&d);
    QLineEdit* name = edit(&d, D::IDC_PROJECT_NAME);
    name->setFocus();
    // A plain QDialog closes on Escape and presses its default button on Return. Here Escape must
    // do nothing and Return must move the focus, so a stray key cannot end the input.
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_NE(QApplication::focusWidget(), name);
}

TEST(InitSetDialog, WizardPageBindsTheFirstFreeNode)
{
    CAppContext& app = AfxGetAppContext();
    // The node list belongs to the shared application context, so it is copied here and put back
    // at the end; otherwise later tests would see these nodes.
    const auto nodes = app.m_nodes;
    // Lends its address as a non-null owner, which marks the second node as taken. There is no
    // document behind the pointer, so it may be compared but never followed.
    int owner = 0;
    app.m_nodes = {{5, 1, 0, nullptr}, {6, 2, 0, reinterpret_cast<CVOK_QKIVDoc*>(&owner)}, {7, 3, 0, nullptr}};
    CInitSetDlg doc;
    CInitSetDlg page(doc, CInitSetDlg::IDD_WIZARD_PAGE);
    D d(page);
    d.show();
    EXPECT_FALSE(child(&d, IDOK)->isVisible());
    EXPECT_FALSE(child(&d, IDCANCEL)->isVisible());
    QComboBox* ids = combo(&d, D::IDC_DEVICE_ID);
    QComboBox* ips = combo(&d, D::IDC_DEVICE_IP);
    // The taken node is left out, so two of the three remain. The count is asserted because the
    // item checks below rely on both entries.
    ASSERT_EQ(ids->count(), 2);
    EXPECT_EQ(ids->itemText(0), QStringLiteral("00000001"));
    // The id is padded to eight digits and the address to two. Both lists keep the same order, so
    // position 1 gives 00000003 in one and 07 in the other, the two halves of the third node.
    EXPECT_EQ(ids->itemText(1), QStringLiteral("00000003"));
    EXPECT_EQ(ips->itemText(1), QStringLiteral("07"));
    EXPECT_EQ(page.m_strDeviceId, QStringLiteral("00000001"));
    EXPECT_EQ(page.m_strDeviceIp, QStringLiteral("05"));
    // Once the lists are filled and the first free node is taken, the request to fill them is
    // cleared.
    EXPECT_FALSE(page.m_bFillFromNodes);

    // Without nodes the page still opens and leaves both texts empty.
    app.m_nodes.clear();
    CInitSetDlg empty(doc, CInitSetDlg::IDD_WIZARD_PAGE);
    D e(empty);
    EXPECT_TRUE(empty.m_strDeviceId.isEmpty());
    EXPECT_TRUE(empty.m_strDeviceIp.isEmpty());
    app.m_nodes = nodes;
}

TEST(InitSetDialog, TouchEntriesReplaceTheFieldTexts)
{
    ScriptedPrompt prompt;
    TouchMode touch;
    QStringList titles;
    QString pickerTitle;
    QStringList pickerItems;
    QStringList keypadTitles;
    // Each setter returns the entry it replaces, which is kept to be put back at the end. The
    // replacements hold references to this test's local variables, so they must not stay installed
    // after it.
    auto oldNumber = touchentry::setNumberEntry([&keypadTitles](QWidget*, const QString& t, QString* v) {
        keypadTitles << t;
        *v = QStringLiteral("0");
        return true;
    });
    auto oldPicker = touchentry::setPicker([&](QWidget*, const QString& t, const QStringList& items) {
        pickerTitle = t;
        pickerItems = items;
        return QStringLiteral("浅层平板");
    });
    auto oldText = D::SetTextEntry([&](QWidget*, const QString& t, QString* v) {
        titles << t;
        *v = QStringLiteral("触摸工程");
        return true;
    });
    CInitSetDlg r = plateRecord(0.0f);
    D d(r);
    showActive(&d);
    edit(&d, D::IDC_PLATE_AREA)->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(edit(&d, D::IDC_PLATE_AREA)->text(), QStringLiteral("0.5"));
    EXPECT_FLOAT_EQ(r.m_fPlateArea, 0.5f);
    EXPECT_EQ(keypadTitles, QStringList{QStringLiteral("承压板面积")});   // the keypad says what it asks for

    edit(&d, D::IDC_PROJECT_NAME)->setFocus(Qt::MouseFocusReason);
    settle();
    // Comparing the whole list also proves that the entry opened just once for this field.
    EXPECT_EQ(titles, QStringList{QStringLiteral("工程名称")});
    EXPECT_EQ(r.m_strProjectName, QStringLiteral("触摸工程"));
    // The entry does not open again when the focus comes back from it.
    EXPECT_EQ(titles.size(), 1);

    // The record starts as a plate kind, so it is first moved to 0. The picker's answer is then a
    // real change, and it must set kind and unit just as a choice in the list does.
    choose(combo(&d, D::IDC_TEST_TYPE), 0);
    combo(&d, D::IDC_TEST_TYPE)->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(pickerTitle, QStringLiteral("实验类型"));
    EXPECT_EQ(pickerItems, CInitSetDlg::testKindNames());
    EXPECT_EQ(r.m_nTestType, 5);
    EXPECT_EQ(r.m_nLoadUnit, 1);
    EXPECT_TRUE(prompt.shown.empty());

    touchentry::setNumberEntry(oldNumber);
    touchentry::setPicker(oldPicker);
    D::SetTextEntry(oldText);
}

TEST(InitSetAddDialog, ShowsDefaultsOkTakesCancelKeeps)
{
    ScriptedPrompt prompt;
    InitSetAdd values;
    {
        CInitSetAddDialog d(values);
        const int ids[] = {1021, 1020, 1019, 1022, 1023, 1024};
        const char* shown[] = {"10", "30", "2500", "0.8", "0", "0"};
        // The ids and texts are paired by position, and the first three ids run downwards, so both
        // arrays have to be changed together.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(edit(&d, ids[i])->text(), QString::fromLatin1(shown[i]));
        edit(&d, 1021)->setText(QStringLiteral("12.5"));
        edit(&d, 1023)->setText(QStringLiteral("abc"));
        d.show();
        child<QPushButton>(&d, IDOK)->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(prompt.lastText(), QString::fromUtf16(u"请输入一个数字。"));
        // Cancel after the refused OK: nothing stays.
        child<QPushButton>(&d, IDCANCEL)->click();
        // Compares the whole structure with a default one, so the valid 12.5 typed beside the bad
        // text must not remain either.
        EXPECT_EQ(values, InitSetAdd());
    }
    {
        CInitSetAddDialog d(values);
        edit(&d, 1024)->setText(QStringLiteral("3.25"));
        d.show();
        child<QPushButton>(&d, IDOK)->click();
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        EXPECT_FLOAT_EQ(values.m_fMiddlePileLength, 3.25f);
    }
}

TEST(InitSetDialog, SelfBalancedButtonEditsTheEmbeddedParameters)
{
    CInitSetDlg r;
    r.m_strTestType = QStringLiteral("自平衡");
    D d(r);
    showActive(&d);
    // The action is set up before the click, because the click does not return until the inner
    // dialog has closed.
    whenModal([](QWidget* m) {
        edit(m, 1020)->setText(QStringLiteral("31"));
        child<QPushButton>(m, IDOK)->click();
    }, &d);
    child<QPushButton>(&d, D::IDC_SELF_BALANCED)->click();
    // The value is in the record as soon as the inner dialog is accepted; the outer one is still
    // open and has not had its OK.
    EXPECT_FLOAT_EQ(r.m_initSetAdd.m_fPileModulus, 31.0f);
}

TEST(InitSetDialog, TheTouchKeypadOpensWithTheFieldsTitle)
{
    QLineEdit field;
    field.show();
    QString shownTitle;
    // enterNumber waits in the keypad's own event loop, so the timer is started first and fires
    // inside that loop. It reads the title and then closes the keypad, which would otherwise wait
    // forever.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* keypad = qobject_cast<CInputNumDlg*>(w); keypad && keypad->isVisible()) {
                shownTitle = keypad->windowTitle();
                keypad->done(QDialog::Rejected);
            }
    });
    QString value;
    // No replacement entry is installed here, so the real keypad opens. This relies on the touch
    // test having put the earlier entry back. Closing it as rejected must come back as false.
    EXPECT_FALSE(touchentry::enterNumber(&field, &value, QStringLiteral("径长")));
    EXPECT_EQ(shownTitle, QStringLiteral("径长"));
}
