/*
 * The tests drive a settings record without a window: they set its public members or hand texts in
 * by reference, call one handler, and compare the members, the rewritten texts and the returned
 * flag. Messages are read back from a scripted prompt that is not passed to the record, so it has
 * to be alive before the handler runs. The device test also swaps the application context, whose
 * node list is what the record reads, and puts the default one back on leaving scope.
 */
#include "document/appcontext.h"
#include "platform/prompt.h"
#include "settings/initsetdlg.h"

#include <gtest/gtest.h>

namespace {

// Compared character by character after the unit change, the number check and OK, which report a
// plate area that is not positive with the same text.
const QString kPlateAreaMessage = QStringLiteral("承压板面积项不大于零，请重新输入承压板面积！");

// Installs its own application context for the test and restores the default one.
class ScopedContext {
public:
    // The context member is built before this body runs and destroyed after the destructor's body,
    // so the registered pointer refers to a live object for as long as it is set.
    ScopedContext() { AfxSetAppContext(&context); }
    ~ScopedContext() { AfxSetAppContext(nullptr); }
    CAppContext context;
};

} // namespace

// Opening settles the fields in dependence on each other: an unknown kind name falls back to kind
// 0, the shape is read from the diameter only for plate kinds, and an area of zero or less becomes
// 1. So "浅层平板" with diameter 2.0 gives shape 2, while "自平衡" with the same 2.0 gives shape 0, and
// 1.5 matches no shape code and gives 0.
TEST(InitSetOpen, KindPlateAreaAndShapeAreSettled)
{
    struct Case { QString kind; float diameter; float area; int expectedKind; int expectedShape; float expectedArea; };
    const Case cases[] = {
        {QStringLiteral("不存在的类型"), 300.0f, 1.0f, 0, 0, 1.0f},
        {QStringLiteral("浅层平板"), 2.0f, 0.0f, 5, 2, 1.0f},
        {QStringLiteral("岩基荷载"), 1.0f, 2.5f, 9, 1, 2.5f},
        {QStringLiteral("复合地基"), 1.5f, -3.0f, 4, 0, 1.0f},
        {QStringLiteral("自平衡"), 2.0f, 1.0f, 3, 0, 1.0f},   // not a plate kind
    };
    for (const Case& c : cases) {
        CInitSetDlg r;
        r.m_strTestType = c.kind;
        r.m_fPileDiameter = c.diameter;
        r.m_fPlateArea = c.area;
        r.m_dateTest = COleDateTime();   // the zero date: unset
        r.PrepareForOpen();
        EXPECT_EQ(r.m_nTestType, c.expectedKind) << c.kind.toStdString();
        // For the unknown name this shows that the text itself is replaced by the name of kind 0,
        // so name and index agree after opening.
        EXPECT_EQ(r.m_strTestType, CInitSetDlg::kindLayout(c.expectedKind).name);
        EXPECT_EQ(r.m_nPlateShape, c.expectedShape) << c.kind.toStdString();
        EXPECT_EQ(r.m_fPlateArea, c.expectedArea);
        // The kind at opening is recorded after the fallback, so it holds the settled index.
        // ApplyOK's reminder depends on it.
        EXPECT_EQ(r.m_nTestTypeAtOpen, c.expectedKind);
        // Only the sign is compared, so the test holds whichever date opening fills in for the
        // unset one.
        EXPECT_GT(r.m_dateTest.m_dt, 0.0);
    }
}

// Unit code and list position run opposite ways after a change: unit 1 (kPa) stands at choice 0
// and unit 0 (kN) at choice 1. Kind 5 brings kPa with it, and the capacity label follows the unit.
TEST(InitSetKind, ChangingKindSetsUnitLayoutAndUnitChoice)
{
    CInitSetDlg r;
    // Starts at 1 so that the 0 expected below can only come from the kind change.
    r.m_nLoadUnitChoice = 1;
    r.OnTestTypeChanged(5);
    EXPECT_EQ(r.m_nTestType, 5);
    EXPECT_EQ(r.m_strTestType, QStringLiteral("浅层平板"));
    EXPECT_EQ(r.m_nLoadUnit, 1);
    EXPECT_EQ(r.m_nLoadUnitChoice, 0);
    EXPECT_EQ(r.DesignCapacityLabel(), QStringLiteral("设计承载力(kPa):"));
    EXPECT_TRUE(CInitSetDlg::kindLayout(5).plateFields);
    EXPECT_EQ(CInitSetDlg::kindLayout(5).numberLabel, QStringLiteral("试点编号:"));

    // The argument is the unit code, not the list position: 0 asks for kN and moves the choice to
    // 1.
    EXPECT_TRUE(r.OnLoadUnitChanged(0));
    EXPECT_EQ(r.m_nLoadUnit, 0);
    EXPECT_EQ(r.m_nLoadUnitChoice, 1);
    EXPECT_EQ(r.DesignCapacityLabel(), QStringLiteral("设计承载力(kN):"));

    r.OnTestTypeChanged(2);
    EXPECT_EQ(r.m_nLoadUnit, 0);
    EXPECT_EQ(CInitSetDlg::kindLayout(2).lengthLabel, QStringLiteral("锚杆长度(m):"));
    EXPECT_FALSE(CInitSetDlg::kindLayout(2).selfBalancedButton);
    EXPECT_TRUE(CInitSetDlg::kindLayout(3).selfBalancedButton);
    EXPECT_EQ(CInitSetDlg::testKindNames().size(), CInitSetDlg::kTestKindCount);
}

// A load in kPa needs a plate area above zero. With area 0 the change returns false, reports once
// and leaves the unit at kN.
TEST(InitSetKind, KpaWithoutPlateAreaIsRefused)
{
    ScriptedPrompt prompt;
    CInitSetDlg r;
    r.m_fPlateArea = 0.0f;
    EXPECT_FALSE(r.OnLoadUnitChanged(1));
    EXPECT_EQ(r.m_nLoadUnit, 0);
    EXPECT_EQ(r.m_nLoadUnitChoice, 0);
    EXPECT_EQ(prompt.texts(), QStringList{kPlateAreaMessage});
}

// Plate tests reuse the float diameter field for the shape code 0, 1 or 2. Both handlers write the
// code and the float together, so the two cannot drift apart; a position or text outside the list
// ends as 0 in both.
TEST(InitSetShape, ShapeIsStoredAsCodeInTheDiameterField)
{
    CInitSetDlg r;
    r.OnPlateShapeChanged(1);
    EXPECT_EQ(r.m_nPlateShape, 1);
    EXPECT_EQ(r.m_fPileDiameter, 1.0f);
    // Position 7 does not exist. The shape was 1 before, so the 0 below proves a reset and not an
    // ignored call.
    r.OnPlateShapeChanged(7);
    EXPECT_EQ(r.m_nPlateShape, 0);
    EXPECT_EQ(r.m_fPileDiameter, 0.0f);
    r.OnPlateShapeText(QStringLiteral("其它板形"));
    EXPECT_EQ(r.m_nPlateShape, 2);
    EXPECT_EQ(r.m_fPileDiameter, 2.0f);
    r.OnPlateShapeText(QStringLiteral("三角形"));
    EXPECT_EQ(r.m_nPlateShape, 0);
    EXPECT_EQ(r.m_fPileDiameter, 0.0f);
}

// Texts are repaired in place, and true reports that something was replaced, not that the input
// was good. Each field has its own fallback, and the length has two: empty gives "20.00",
// malformed gives "0".
TEST(InitSetNumbers, EmptyOrMalformedTextsGetTheirDefaults)
{
    ScriptedPrompt prompt;
    CInitSetDlg r;
    // The aggregate is filled in the order hidden, length, diameter, plate area, design capacity.
    CInitSetDlg::NumberFieldTexts t{QString(), QStringLiteral("2a"), QStringLiteral(" "),
                                    QString(), QString()};
    EXPECT_TRUE(r.CheckNumberFields(t));
    EXPECT_EQ(t.hidden, QStringLiteral("0"));
    EXPECT_EQ(t.length, QStringLiteral("0"));
    EXPECT_EQ(t.diameter, QStringLiteral("0"));
    EXPECT_EQ(t.plateArea, QStringLiteral("1"));
    EXPECT_EQ(t.designCapacity, QStringLiteral("1200"));
    // Repairing an area text is silent here. The message of the next test comes when the member
    // m_fPlateArea itself is not positive.
    EXPECT_TRUE(prompt.shown.empty());

    CInitSetDlg::NumberFieldTexts u{QStringLiteral("x"), QString(), QStringLiteral("1.2.3"),
                                    QStringLiteral("-1"), QStringLiteral("12e3")};
    r.CheckNumberFields(u);
    EXPECT_EQ(u.hidden, QStringLiteral("x"));        // the hidden edit is only filled when empty
    EXPECT_EQ(u.length, QStringLiteral("20.00"));
    EXPECT_EQ(u.diameter, QStringLiteral("1.2.3"));  // several points pass
    EXPECT_EQ(u.plateArea, QStringLiteral("1"));
    EXPECT_EQ(u.designCapacity, QStringLiteral("1200"));

    // Pasted digits other than 0-9 (full-width, Arabic-Indic) are no number here.
    CInitSetDlg::NumberFieldTexts w{QStringLiteral("0"), QStringLiteral("２５"), QStringLiteral("٣٠٠"),
                                    QStringLiteral("0.5"), QStringLiteral("3000")};
    // QChar::isDigit accepts such characters, so the check has to compare with the range 0 to 9
    // itself.
    EXPECT_TRUE(r.CheckNumberFields(w));
    EXPECT_EQ(w.length, QStringLiteral("0"));
    EXPECT_EQ(w.diameter, QStringLiteral("0"));

    CInitSetDlg::NumberFieldTexts ok{QStringLiteral("0"), QStringLiteral("25.5"), QStringLiteral("800"),
                                     QStringLiteral("0.5"), QStringLiteral("3000")};
    // The call edits its argument, so the comparison needs a copy taken beforehand.
    const CInitSetDlg::NumberFieldTexts before = ok;
    EXPECT_FALSE(r.CheckNumberFields(ok));
    EXPECT_EQ(ok.length, before.length);
    EXPECT_EQ(ok.plateArea, before.plateArea);
}

// The member and the text are corrected together, so a later exchange in either direction cannot
// bring the zero back.
TEST(InitSetNumbers, NonPositivePlateAreaIsReportedAndSetToOne)
{
    ScriptedPrompt prompt;
    CInitSetDlg r;
    r.m_fPlateArea = 0.0f;   // as last taken from "0" in the edit
    CInitSetDlg::NumberFieldTexts t{QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("300"),
                                    QStringLiteral("0"), QStringLiteral("1200")};
    EXPECT_TRUE(r.CheckNumberFields(t));
    EXPECT_EQ(r.m_fPlateArea, 1.0f);
    EXPECT_EQ(t.plateArea, QStringLiteral("1"));
    EXPECT_EQ(prompt.texts(), QStringList{kPlateAreaMessage});

    r.m_fPlateArea = -0.5f;
    EXPECT_FALSE(r.OnPlateAreaKillFocus());
    EXPECT_EQ(r.m_fPlateArea, 1.0f);
    EXPECT_EQ(prompt.shown.size(), 2u);
    // The first call already set the area to 1, so a second loss of focus passes and adds no
    // message.
    EXPECT_TRUE(r.OnPlateAreaKillFocus());
    EXPECT_EQ(prompt.shown.size(), 2u);

    // The match is on the text "0" and not on the value: "0.0" is returned unchanged.
    EXPECT_EQ(CInitSetDlg::TouchPlateAreaEntry(QStringLiteral("0")), QStringLiteral("0.5"));
    EXPECT_EQ(CInitSetDlg::TouchPlateAreaEntry(QStringLiteral("0.0")), QStringLiteral("0.0"));
}

// The limits are inclusive: 30 characters are taken, 31 are refused and the edit text is put back
// from the record.
TEST(InitSetTexts, OverlongNameOrNumberIsRefusedAndTheOldTextReturns)
{
    ScriptedPrompt prompt;
    CInitSetDlg r;
    r.m_strProjectName = QStringLiteral("旧工程");
    QString name(30, QChar(u'工'));
    EXPECT_TRUE(r.OnProjectNameChanged(name));
    EXPECT_EQ(r.m_strProjectName, name);
    QString longer = name + QStringLiteral("程");
    EXPECT_FALSE(r.OnProjectNameChanged(longer));
    EXPECT_EQ(longer, name);
    EXPECT_EQ(r.m_strProjectName, name);

    // 21 digits, one above the limit. No number was set before, so the text that returns is the
    // record's initial "101".
    QString pile = QStringLiteral("123456789012345678901");
    EXPECT_FALSE(r.OnPileNoChanged(pile));
    EXPECT_EQ(pile, QStringLiteral("101"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("输入的字符个数太长，最大可以输入长度为：30！"),
                                           QStringLiteral("输入的字符个数太长，最大可以输入长度为：20！")}));
}

// The result tells whether the text was cut. The value is taken from the cut text, so the digits
// 89 of "123.456789" are lost from the diameter too; "80x" is short enough to stay and its leading
// 80 counts.
TEST(InitSetTexts, DiameterTextIsCutToEightCharacters)
{
    CInitSetDlg r;
    QString text = QStringLiteral("123.456789");
    EXPECT_TRUE(r.OnDiameterChanged(text));
    EXPECT_EQ(text, QStringLiteral("123.4567"));
    EXPECT_EQ(r.m_fPileDiameter, 123.4567f);
    QString shortText = QStringLiteral("80x");
    EXPECT_FALSE(r.OnDiameterChanged(shortText));
    EXPECT_EQ(r.m_fPileDiameter, 80.0f);
    r.m_fPileDiameter = 2.0f;
    EXPECT_EQ(r.DiameterText(), QStringLiteral("2.00"));   // C locale whatever the user's
}

TEST(InitSetDevices, WizardPageListsFreeNodesAndBindsTheFirst)
{
    ScopedContext scope;
    auto* owner = reinterpret_cast<CVOK_QKIVDoc*>(&scope);   // only compared with null
    // Only nodes with a null owner are offered, in list order. The node at address 9 is taken, so
    // its number is missing from the lists below.
    scope.context.m_nodes = {{5, 1, 0, nullptr}, {9, 0x1234abcd, 0, owner},
                             {6, 2, 0, nullptr}, {7, 3, 0, nullptr}};
    CInitSetDlg document;
    CInitSetDlg page(document, CInitSetDlg::IDD_WIZARD_PAGE);
    const CInitSetDlg::DeviceLists lists = page.FillDeviceLists();
    EXPECT_EQ(lists.ids, (QStringList{"00000001", "00000002", "00000003"}));
    EXPECT_EQ(lists.addresses, (QStringList{"05", "06", "07"}));
    EXPECT_TRUE(lists.enabled);
    EXPECT_EQ(page.m_strDeviceId, QStringLiteral("00000001"));
    EXPECT_EQ(page.m_strDeviceIp, QStringLiteral("05"));
    // The first filling clears this flag, and the next call then lists the bound device alone and
    // disabled.
    EXPECT_FALSE(page.m_bFillFromNodes);

    // The next opening shows the bound node only.
    const CInitSetDlg::DeviceLists again = page.FillDeviceLists();
    EXPECT_EQ(again.ids, QStringList{"00000001"});
    EXPECT_FALSE(again.enabled);

    // With the single node taken there is nothing to bind, and the old device texts must be
    // emptied so that no stale device stays selected.
    scope.context.m_nodes = {{9, 4, 0, owner}};
    CInitSetDlg empty(document, CInitSetDlg::IDD_WIZARD_PAGE);
    empty.m_strDeviceId = QStringLiteral("old");
    empty.m_strDeviceIp = QStringLiteral("old");
    EXPECT_TRUE(empty.FillDeviceLists().ids.isEmpty());
    EXPECT_TRUE(empty.m_strDeviceId.isEmpty());
    EXPECT_TRUE(empty.m_strDeviceIp.isEmpty());
}

// The reminder depends on the kind at opening: going from 0 to 3 shows it once and OK still
// succeeds, while opening and closing with 3 stays silent.
TEST(InitSetOk, GaugeReminderOnlyWhenTheKindBecomesSelfBalanced)
{
    ScriptedPrompt prompt;
    CInitSetDlg r;
    r.PrepareForOpen();   // kind 0 at opening
    EXPECT_TRUE(r.ApplyOK(3));
    EXPECT_EQ(r.m_strTestType, QStringLiteral("自平衡"));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, QStringLiteral("请重新设置位移传感器！"));
    // The type also carries the button bits, so the icon is masked out before comparing.
    EXPECT_EQ(prompt.shown[0].type & MB_ICONMASK, unsigned(MB_ICONEXCLAMATION));

    r.PrepareForOpen();   // opened with kind 3
    EXPECT_TRUE(r.ApplyOK(3));
    EXPECT_EQ(prompt.shown.size(), 1u);

    // A plate kind with area 0 refuses OK but has already set the area to 1.
    r.m_fPlateArea = 0.0f;
    EXPECT_FALSE(r.ApplyOK(5));
    EXPECT_EQ(r.m_fPlateArea, 1.0f);
    EXPECT_EQ(prompt.lastText(), kPlateAreaMessage);
}

// Five digits are the limit, but the point and backspace pass beyond it. A selection lifts the
// limit because the typed digit replaces it; a minus, a letter or a comma is refused even in a
// short text.
TEST(InitSetTyping, NumberEditsTakeDigitsPointAndBackspace)
{
    struct Case { QChar ch; const char* text; bool selection; bool accepted; };
    const Case cases[] = {
        {u'5', "1234", false, true},
        {u'5', "12345", false, false},
        {u'5', " 12345 ", true, true},
        {u'.', "12345", false, true},
        {QChar(0x08), "123456", false, true},
        {u'-', "", false, false},
        {u'a', "", false, false},
        {u',', "1", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInitSetDlg::AcceptsNumberChar(c.ch, QString::fromLatin1(c.text), c.selection), c.accepted)
            << c.text << " + " << int(c.ch.unicode());
}
