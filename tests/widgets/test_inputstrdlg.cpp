/*
 * Tests an on-screen text keyboard, first its key logic as a function on text, caps and shift,
 * then the dialog around it. Each click extends whatever the display holds at that moment, and the
 * caps and shift buttons show the two states as checked. OK hands the text back in m_strValue, and
 * cancel rejects the dialog.
 */
#include "widgets/inputstrdlg.h"

#include "widgettest.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using S = CInputStrDlg;

// The states after the keys are compared as well as the text, because a character key can change
// shift as a side effect.
struct KeyCase {
    const char* name;
    bool caps, shift;
    std::vector<int> keys;
    const char* expected;
    bool capsAfter, shiftAfter;
};

} // namespace

TEST(InputStrKeys, CapsAndShiftDecideTheCharacter)
{
    // Caps and shift cancel each other: a letter is upper case when exactly one of them is on, so
    // both together give "a". Digit keys follow caps too, giving "!" for 1. Shift lasts for one
    // character, space included, whereas caps stays until pressed again. Ctrl and Alt leave a
    // pending shift alone.
    const KeyCase cases[] = {
        {"letter plain", false, false, {S::IDC_A}, "a", false, false},
        {"letter shifted releases shift", false, true, {S::IDC_A}, "A", false, false},
        {"letter with caps keeps caps", true, false, {S::IDC_A}, "A", true, false},
        {"letter with both", true, true, {S::IDC_A}, "a", true, false},
        {"digit plain", false, false, {S::IDC_1}, "1", false, false},
        {"digit with caps gives the symbol", true, false, {S::IDC_1}, "!", true, false},
        {"ampersand key plain", false, false, {S::IDC_7}, "7", false, false},
        {"ampersand key shifted, single ampersand", false, true, {S::IDC_7}, "&", false, false},
        {"caret over six", false, true, {S::IDC_6}, "^", false, false},
        {"backslash key", false, false, {S::IDC_BACKSLASH}, "\\", false, false},
        {"space releases shift", false, true, {S::IDC_SPACE}, " ", false, false},
        {"shift toggles", false, false, {S::IDC_SHIFT_LEFT, S::IDC_SHIFT_RIGHT, S::IDC_E}, "e", false, false},
        {"caps toggles", false, false, {S::IDC_CAPS, S::IDC_Q, S::IDC_CAPS, S::IDC_Q}, "Qq", false, false},
        {"ctrl and alt add nothing", false, true,
         {S::IDC_CTRL_LEFT, S::IDC_ALT_LEFT, S::IDC_ALT_RIGHT, S::IDC_CTRL_RIGHT}, "", false, true},
        {"backspace on empty", false, false, {S::IDC_BACKSPACE}, "", false, false},
        {"backspace deletes the last", false, false, {S::IDC_Q, S::IDC_E, S::IDC_BACKSPACE}, "q", false, false},
        {"cancel key adds nothing", false, false, {S::IDC_CANCELKEY, S::IDC_OKKEY}, "", false, false},
    };
    for (const KeyCase& c : cases) {
        QString value;
        // ApplyKey changes both states through its arguments, so each case works on copies.
        bool caps = c.caps, shift = c.shift;
        for (int k : c.keys) S::ApplyKey(k, value, caps, shift);
        EXPECT_EQ(value, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(caps, c.capsAfter) << c.name;
        EXPECT_EQ(shift, c.shiftAfter) << c.name;
    }
}

TEST(InputStrDlg, KeysExtendTypedTextAndShowTheLockStates)
{
    CInputStrDlg dlg;
    dlg.m_strCaption = QStringLiteral("工程名称");
    dlg.m_strValue = QStringLiteral("ab");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("工程名称"));
    EXPECT_EQ(dlg.Display()->text(), QStringLiteral("ab"));

    // Text typed with a physical keyboard stays and is extended by the next key.
    dlg.Display()->setText(QStringLiteral("ab9"));
    clickId(&dlg, S::IDC_SHIFT_LEFT);
    EXPECT_TRUE(dlg.Button(S::IDC_SHIFT_LEFT)->isChecked());
    // The two shift keys share one state, so pressing the left one also checks the right one.
    EXPECT_TRUE(dlg.Button(S::IDC_SHIFT_RIGHT)->isChecked());
    clickId(&dlg, S::IDC_E);
    EXPECT_EQ(dlg.Display()->text(), QStringLiteral("ab9E"));
    // The E used up the shift, and the button has to show that.
    EXPECT_FALSE(dlg.Button(S::IDC_SHIFT_RIGHT)->isChecked());

    clickId(&dlg, S::IDC_CAPS);
    EXPECT_TRUE(dlg.Button(S::IDC_CAPS)->isChecked());
    clickId(&dlg, S::IDC_OKKEY);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strValue, QStringLiteral("ab9E"));
}

TEST(InputStrDlg, CancelKeyCloses)
{
    CInputStrDlg dlg;
    dlg.show();
    clickId(&dlg, S::IDC_Q);
    clickId(&dlg, S::IDC_CANCELKEY);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(InputStrDlg, TwoSymbolKeysShowBothSymbols)
{
    CInputStrDlg dlg;
    // Qt reads a single ampersand in a button text as a shortcut mark, so the label needs two to
    // show one. The key itself still enters a single "&".
    EXPECT_EQ(dlg.Button(S::IDC_7)->text(), QStringLiteral("&&\n7"));
    EXPECT_EQ(dlg.Button(S::IDC_1)->text(), QStringLiteral("!\n1"));
    // The label is a capital although the plain key enters "a".
    EXPECT_EQ(dlg.Button(S::IDC_A)->text(), QStringLiteral("A"));
}

TEST(InputStrDlg, ExtraHeightHasNoCap)
{
    CInputStrDlg dlg;
    dlg.m_rcTarget = CRect(10, 10, 200, 50);
    dlg.show();
    // One and a half times the field's height of 40. The numeric keypad stops at 37 for the same
    // height.
    EXPECT_EQ(dlg.ExtraHeight(), 60);
}
