/*
 * Tests a numeric keypad at two levels: the key logic as a plain function on a text and its count
 * of decimal points, and the dialog that feeds button clicks into it. The dialog takes m_strValue
 * and the target rectangle before show(), reads its display back before each key, and returns the
 * text through m_strValue on OK. Placement is checked against the real screen, with a probe dialog
 * measured first.
 */
#include "widgets/inputnumdlg.h"

#include "platform/prompt.h"
#include "widgettest.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using K = CInputNumDlg;

struct KeyCase {
    const char* start;
    std::vector<int> keys;
    const char* expected;
};

QString press(const QString& start, const std::vector<int>& keys)
{
    QString value = start;
    // ApplyKey keeps text and point count in step but relies on both agreeing at the start, so the
    // count is derived from the start text here.
    int points = value.contains(QLatin1Char('.')) ? 1 : 0;
    for (int k : keys) K::ApplyKey(k, value, points);
    return value;
}

} // namespace

TEST(InputNumKeys, SequencesGiveTheValue)
{
    // A lone 0 is replaced by the first digit, but the 0 in "-0" is not. Deleting a point frees it
    // for use again: "12.5" goes to "12.", "12", "12." and then "12.3". OK also drops a leading
    // zero, so "05" becomes "5".
    const KeyCase cases[] = {
        {"0", {K::IDC_0}, "0"},
        {"0", {K::IDC_5}, "5"},
        {"", {K::IDC_POINT}, "0."},
        {"0", {K::IDC_POINT, K::IDC_5}, "0.5"},
        {"12.5", {K::IDC_POINT}, "12.5"},
        {"12.5", {K::IDC_BACK, K::IDC_BACK, K::IDC_POINT, K::IDC_3}, "12.3"},
        {"-3.2", {K::IDC_SIGN}, "3.2"},
        {"3.2", {K::IDC_SIGN}, "-3.2"},
        {"0", {K::IDC_SIGN}, "0"},
        {"", {K::IDC_SIGN}, ""},
        {"-0", {K::IDC_5}, "-05"},
        {"7", {K::IDC_BACK}, "0"},
        {"0", {K::IDC_BACK}, "0"},
        {"", {K::IDC_BACK}, ""},
        {"123.45", {K::IDC_CLEAR}, "0"},
        {"123.45", {K::IDC_CLEAR, K::IDC_POINT}, "0."},
        // Nine characters: digits, point and sign no longer change it; BACK and C still do.
        {"123456789", {K::IDC_7}, "123456789"},
        {"12345678", {K::IDC_9, K::IDC_9}, "123456789"},
        {"12345678", {K::IDC_POINT, K::IDC_1}, "12345678."},
        {"123456789", {K::IDC_SIGN}, "123456789"},
        {"123456789", {K::IDC_BACK, K::IDC_4}, "123456784"},
        {"123456789", {K::IDC_CLEAR, K::IDC_4}, "4"},
        // A caller's value longer than nine characters shrinks one character per BACK.
        {"123456789012", {K::IDC_BACK}, "12345678901"},
        {"123456789012", {K::IDC_BACK, K::IDC_BACK, K::IDC_BACK, K::IDC_5}, "123456789"},
        {"5", {K::IDC_OKKEY}, "5"},
        {"05", {K::IDC_OKKEY}, "5"},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(press(QString::fromUtf8(c.start), c.keys), QString::fromUtf8(c.expected))
            << "start " << c.start;
    }
}

TEST(InputNumKeys, PointCountFollowsBackspace)
{
    QString value = QStringLiteral("1.");
    int points = 1;
    K::ApplyKey(K::IDC_BACK, value, points);
    EXPECT_EQ(value, QStringLiteral("1"));
    // If the count stayed at 1 after the point was deleted, the next point key would be refused.
    EXPECT_EQ(points, 0);
    K::ApplyKey(K::IDC_POINT, value, points);
    EXPECT_EQ(value, QStringLiteral("1."));
    EXPECT_EQ(points, 1);
}

TEST(InputNumDlg, ButtonsDriveTheDisplayAndOkReturnsTheValue)
{
    CInputNumDlg dlg;
    dlg.m_strValue = QStringLiteral("0");
    dlg.show();
    // The display runs through 1, 12, 12. and 12.5, and the sign key then puts the minus in front.
    for (int id : {K::IDC_1, K::IDC_2, K::IDC_POINT, K::IDC_5, K::IDC_SIGN})
        clickId(&dlg, id);
    EXPECT_EQ(dlg.Display()->text(), QStringLiteral("-12.5"));
    clickId(&dlg, K::IDC_OKKEY);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strValue, QStringLiteral("-12.5"));
}

TEST(InputNumDlg, TypedTextIsReadBeforeTheNextKey)
{
    CInputNumDlg dlg;
    dlg.show();
    // setText stands for typing on a physical keyboard: the text changes without going through
    // ApplyKey, and the next key must build on it.
    dlg.Display()->setText(QStringLiteral("42"));
    clickId(&dlg, K::IDC_7);
    EXPECT_EQ(dlg.Display()->text(), QStringLiteral("427"));
}

TEST(InputNumDlg, EmptyValueOnOkIsRefusedAndCancelLeavesNoValue)
{
    ScriptedPrompt prompt;
    CInputNumDlg dlg;
    dlg.m_strValue.clear();
    dlg.show();
    clickId(&dlg, K::IDC_OKKEY);
    // Stops the test here if nothing was shown, since the next lines index the first entry.
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, QStringLiteral("输入为空,请重新输入!"));
    EXPECT_EQ(prompt.shown[0].type, unsigned(MB_OK));
    EXPECT_TRUE(dlg.isVisible());

    clickId(&dlg, K::IDC_CANCELKEY);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST(InputNumDlg, EnterInTheDisplayActsAsOk)
{
    CInputNumDlg dlg;
    dlg.m_strValue = QStringLiteral("8");
    int rc = 0;
    // The action must be armed before DoModal, which does not return until the dialog closes.
    whenModal([](QWidget* w) {
        auto* display = ctrl<QLineEdit>(w, K::IDC_DISPLAY);
        display->setFocus();
        QTest::keyClick(display, Qt::Key_Return);
    });
    rc = dlg.DoModal();
    EXPECT_EQ(rc, IDOK);
    EXPECT_EQ(dlg.m_strValue, QStringLiteral("8"));
}

TEST(InputNumDlg, CaptionAndValueShownAtOpening)
{
    CInputNumDlg dlg;
    dlg.m_strCaption = QStringLiteral("最大加载量");
    dlg.m_strValue = QStringLiteral("3.5");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("最大加载量"));
    EXPECT_EQ(dlg.Display()->text(), QStringLiteral("3.5"));
    // The count is taken from the text at opening. The caller sets only m_strValue.
    EXPECT_EQ(dlg.m_nPoints, 1);
}

TEST(InputNumDlg, FloatConstructorStripsTrailingZerosAndPoint)
{
    CInputNumDlg a(QStringLiteral("x"), 2.5f);
    EXPECT_EQ(a.m_strValue, QStringLiteral("2.5"));
    EXPECT_EQ(a.m_nPoints, 1);
    // Stripping must stop at the point: 40 keeps the zero that belongs to its whole part.
    CInputNumDlg b(QStringLiteral("x"), 40.0f);
    EXPECT_EQ(b.m_strValue, QStringLiteral("40"));
    EXPECT_EQ(b.m_nPoints, 0);
}

TEST(InputNumDlg, PlacedBesideTheFieldOnTheRealScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    CInputNumDlg probe;
    probe.show();
    const int w = probe.width();
    probe.hide();

    {   // Room on the right and below: opens below the field at its left edge.
        CInputNumDlg dlg;
        dlg.m_rcTarget = CRect(screen.x() + 100, screen.y() + 50, screen.x() + 180, screen.y() + 70);
        dlg.show();
        EXPECT_EQ(dlg.x(), screen.x() + 100);
        EXPECT_EQ(dlg.y(), screen.y() + 70);
        // A field 20 high gives one and a half times its height, 30.
        EXPECT_EQ(dlg.ExtraHeight(), 30);
    }
    {   // Near the right edge: opens left of the field's left edge.
        CInputNumDlg dlg;
        // Half the dialog's width is left on the right, too little to open at the field's left
        // edge.
        const int left = screen.x() + screen.width() - w / 2;
        dlg.m_rcTarget = CRect(left, screen.y() + 50, left + 40, screen.y() + 70);
        dlg.show();
        EXPECT_EQ(dlg.x(), left - w);
        EXPECT_EQ(dlg.y(), screen.y() + 70);
    }
    {   // Near the bottom: opens above the field, and a tall field caps the extra height.
        CInputNumDlg dlg;
        const int bottom = screen.y() + screen.height() - 10;
        dlg.m_rcTarget = CRect(screen.x() + 10, bottom - 40, screen.x() + 90, bottom);
        dlg.show();
        // The field is 40 high, so one and a half times would be 60; the cap holds it at 37.
        EXPECT_EQ(dlg.ExtraHeight(), 37);
        // The keys' part of the window ends at the field's top edge.
        EXPECT_EQ(dlg.y() + dlg.frameGeometry().height() - dlg.ExtraHeight(), bottom - 40);
        // Flipping upwards must not push the window off the top of the screen.
        EXPECT_GE(dlg.y(), screen.y());
    }
}
