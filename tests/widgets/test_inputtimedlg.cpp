/*
 * Tests the entry of a time as three fields, from the pure check of the texts up to the dialog and
 * the touch editing of a table cell. CheckTime returns a message, or an empty one together with
 * six digits, and OK closes the dialog only in the second case. In touch mode, giving a field the
 * focus opens the numeric keypad, whose result is fitted to two characters and is checked only at
 * OK.
 */
#include "widgets/inputtimedlg.h"

#include "platform/prompt.h"
#include "widgets/inputnumdlg.h"
#include "widgets/touchedit.h"
#include "widgets/touchmode.h"
#include "widgettest.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// A case has either a time or a message; the time is compared only when the message is empty.
struct TimeCase {
    const char* h;
    const char* m;
    const char* s;
    const char* time;      // result on success
    const char* message;   // or the message
};

// Touch mode on for one test.
struct TouchOn {
    // The source is set for the whole process. The destructor resets it even when an assertion
    // leaves the test early, so later tests do not start in touch mode.
    TouchOn() { touch::setSoftKeyboardSource([] { return true; }); }
    ~TouchOn() { touch::setSoftKeyboardSource({}); }
};

// The last key must be the keypad's OK or cancel, or its modal loop would keep running.
void pressKeys(QWidget* keypad, std::initializer_list<int> keys)
{
    for (int k : keys) clickId(keypad, k);
}

} // namespace

TEST(InputTimeChecks, ResultsAndMessagesInOrder)
{
    // Lengths come first, then digits, then ranges, and the first fault found is the one reported.
    // "1." has a valid length and fails as a non-digit, while "24" passes both checks and fails
    // the range. One-digit parts are padded, so 9, 5, 30 gives 090530.
    const TimeCase cases[] = {
        {"9", "5", "30", "090530", ""},
        {"19", "0", "0", "190000", ""},
        {"3", "00", "00", "030000", ""},
        {"23", "59", "59", "235959", ""},
        {"24", "00", "00", "", "小时:输入的数不能大于23！"},
        {"30", "00", "00", "", "小时:输入的数不能大于23！"},
        {"00", "60", "00", "", "分钟:输入的数不能大于59！"},
        {"00", "00", "61", "", "秒:输入的数不能大于59！"},
        {"00", "", "00", "", "分钟:输入长度不正确,个数不能大于2或小于1!"},
        {"", "", "", "", "小时:输入长度不正确,个数不能大于2或小于1!"},
        {"00", "00", "", "", "秒:输入的长度不正确,个数不能大于2或小于1!"},
        {"1a", "00", "00", "", "小时:只能输入数字！"},
        {"00", "x", "00", "", "分钟:只能输入数字！"},
        {"00", "00", "1.", "", "秒:只能输入数字！"},
        // Lengths are checked on all three fields before any digit check.
        {"1a", "", "00", "", "分钟:输入长度不正确,个数不能大于2或小于1!"},
        // Only two-character fields are range-checked.
        {"9", "7", "8", "090708", ""},
    };
    for (const TimeCase& c : cases) {
        QString time;
        const QString msg = CInputTimeDlg::CheckTime(QString::fromUtf8(c.h), QString::fromUtf8(c.m),
                                                     QString::fromUtf8(c.s), time);
        EXPECT_EQ(msg, QString::fromUtf8(c.message)) << c.h << ":" << c.m << ":" << c.s;
        if (msg.isEmpty()) {
            EXPECT_EQ(time, QString::fromUtf8(c.time));
        }
    }
}

TEST(InputTimeDlg, OpensWithZerosAndOkGivesSixDigits)
{
    ScriptedPrompt prompt;
    CInputTimeDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("修改时间"));
    for (int id : {CInputTimeDlg::IDC_HOUR, CInputTimeDlg::IDC_MINUTE, CInputTimeDlg::IDC_SECOND})
        EXPECT_EQ(dlg.Field(id)->text(), QStringLiteral("00"));
    EXPECT_EQ(dlg.Field(CInputTimeDlg::IDC_HOUR)->maxLength(), 2);

    dlg.Field(CInputTimeDlg::IDC_HOUR)->setText(QStringLiteral("24"));
    clickId(&dlg, CInputTimeDlg::IDC_OK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("小时:输入的数不能大于23！"));
    EXPECT_TRUE(dlg.isVisible());
    // A refused OK must leave no half-made time behind for the caller.
    EXPECT_TRUE(dlg.m_strTime.isEmpty());

    dlg.Field(CInputTimeDlg::IDC_HOUR)->setText(QStringLiteral("9"));
    dlg.Field(CInputTimeDlg::IDC_MINUTE)->setText(QStringLiteral("5"));
    dlg.Field(CInputTimeDlg::IDC_SECOND)->setText(QStringLiteral("30"));
    clickId(&dlg, CInputTimeDlg::IDC_OK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strTime, QStringLiteral("090530"));
}

TEST(InputTimeDlg, TouchModeFillsFieldsFromTheKeypad)
{
    // Declared before the dialog, so touch mode is on when the dialog is built and ends only after
    // it is gone.
    TouchOn touchMode;
    ScriptedPrompt prompt;
    CInputTimeDlg dlg;
    dlg.show();
    QLineEdit* hour = dlg.Field(CInputTimeDlg::IDC_HOUR);
    QLineEdit* minute = dlg.Field(CInputTimeDlg::IDC_MINUTE);

    // A one-digit result gets its leading zero.
    bool keypadEmpty = false;
    whenModal([&](QWidget* w) {
        // Noted here and checked after the keypad has closed. The keypad starts empty, although
        // the field holds "00".
        keypadEmpty = ctrl<QLineEdit>(w, CInputNumDlg::IDC_DISPLAY)->text().isEmpty();
        pressKeys(w, {CInputNumDlg::IDC_7, CInputNumDlg::IDC_OKKEY});
    }, &dlg);
    // The focus change brings up the keypad. The wait runs the event loop so that the armed keys
    // can be pressed and the result stored before the text is read.
    minute->setFocus();
    QTest::qWait(50);
    EXPECT_TRUE(keypadEmpty);
    EXPECT_EQ(minute->text(), QStringLiteral("07"));

    // "1.5" is cut to its first two characters, which OK then refuses.
    whenModal([](QWidget* w) {
        pressKeys(w, {CInputNumDlg::IDC_1, CInputNumDlg::IDC_POINT, CInputNumDlg::IDC_5, CInputNumDlg::IDC_OKKEY});
    }, &dlg);
    // After the keypad has closed, the dialog must be active again, or setFocus would give the
    // field no focus event and no keypad would open.
    dlg.activateWindow();
    QTest::qWait(20);
    hour->setFocus();
    QTest::qWait(50);
    // The keypad returned "1.5"; the cut leaves two characters, which pass the length check and
    // fail the digit check.
    EXPECT_EQ(hour->text(), QStringLiteral("1."));
    clickId(&dlg, CInputTimeDlg::IDC_OK);
    EXPECT_EQ(prompt.lastText(), QStringLiteral("小时:只能输入数字！"));

    // Cancelling the keypad leaves the field as it was.
    whenModal([](QWidget* w) { pressKeys(w, {CInputNumDlg::IDC_9, CInputNumDlg::IDC_CANCELKEY}); }, &dlg);
    dlg.activateWindow();
    QTest::qWait(20);
    dlg.Field(CInputTimeDlg::IDC_SECOND)->setFocus();
    QTest::qWait(50);
    EXPECT_EQ(dlg.Field(CInputTimeDlg::IDC_SECOND)->text(), QStringLiteral("00"));
}

TEST(TouchEditCell, TimeColumnUsesTheTimeEntryOthersTheEmptyKeypad)
{
    QString text = QStringLiteral("old");
    whenModal([](QWidget* w) {
        // The object name carries the dialog's id and so tells which of the two entry dialogs was
        // opened.
        EXPECT_EQ(w->objectName(), QString::number(CInputNumDlg::IDD));
        EXPECT_TRUE(ctrl<QLineEdit>(w, CInputNumDlg::IDC_DISPLAY)->text().isEmpty());
        pressKeys(w, {CInputNumDlg::IDC_4, CInputNumDlg::IDC_2, CInputNumDlg::IDC_OKKEY});
    });
    // The last argument selects the dialog: false for the keypad, true for the time entry.
    EXPECT_TRUE(touchEditCell(CRect(50, 60, 120, 80), text, false));
    EXPECT_EQ(text, QStringLiteral("42"));

    whenModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), QString::number(CInputTimeDlg::IDD));
        ctrl<QLineEdit>(w, CInputTimeDlg::IDC_HOUR)->setText(QStringLiteral("8"));
        clickId(w, CInputTimeDlg::IDC_OK);
    });
    EXPECT_TRUE(touchEditCell(CRect(50, 60, 120, 80), text, true));
    // Only the hour was entered; minutes and seconds keep their opening "00".
    EXPECT_EQ(text, QStringLiteral("080000"));

    whenModal([](QWidget* w) { clickId(w, CInputNumDlg::IDC_CANCELKEY); });
    // On cancel the function returns false and the caller's text stays as it was.
    EXPECT_FALSE(touchEditCell(CRect(50, 60, 120, 80), text, false));
    EXPECT_EQ(text, QStringLiteral("080000"));
}
