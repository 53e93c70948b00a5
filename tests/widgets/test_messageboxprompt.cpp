// The program's message boxes: the buttons of each kind, the icon, and the answer of the
// button the user presses.
#include "widgets/messageboxprompt.h"

#include "widgettest.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// One row gives the flags passed in, the buttons and icon the box must show, the button to press
// and the answer expected for it.
struct BoxCase {
    unsigned type;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton pressed;
    int answer;
};

} // namespace

TEST(MessageBoxPrompt, ShowsTheButtonsOfTheKindAndAnswersWithThePressedOne)
{
    // The type joins a button group and an icon with a bitwise or. The first row has no icon flag
    // and must show no icon.
    const BoxCase cases[] = {
        {MB_OK, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONEXCLAMATION, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning,
         QMessageBox::Cancel, IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Question, QMessageBox::Yes, IDYES},
        {MB_YESNO | MB_ICONSTOP, QMessageBox::Yes | QMessageBox::No, QMessageBox::Critical, QMessageBox::No, IDNO},
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Ok, QMessageBox::Information, QMessageBox::Ok, IDOK},
    };
    CMessageBoxPrompt prompt;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.type);
        // The box's properties are copied out while it is open and compared after the call has
        // returned.
        QMessageBox::StandardButtons shownButtons;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        QString shownText, shownCaption;
        // Armed before the call, because MessageBox blocks until a button is pressed.
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            shownButtons = box->standardButtons();
            shownIcon = box->icon();
            shownText = box->text();
            shownCaption = box->windowTitle();
            // The click comes last, since it ends the box; everything read from it must be stored
            // by then.
            box->button(c.pressed)->click();
        });
        EXPECT_EQ(prompt.MessageBox(QStringLiteral("数据已修改，是否保存?"), QStringLiteral("VOK_QKIV"), c.type), c.answer);
        EXPECT_EQ(shownButtons, c.buttons);
        EXPECT_EQ(shownIcon, c.icon);
        EXPECT_EQ(shownText, QStringLiteral("数据已修改，是否保存?"));
        EXPECT_EQ(shownCaption, QStringLiteral("VOK_QKIV"));
    }
}
