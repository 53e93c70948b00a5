// The program as a new user meets it: the keys, the dialogs' Esc, the windows of the open
// tests, the menus and the screens after the first steps.
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"

#include <QKeySequence>
#include <QTest>

#include <gtest/gtest.h>

using scenario::Scenario;

namespace {

// Types a key combination into the widget that has the keyboard in the main window.
void press(Scenario& s, const QKeySequence& keys)
{
    s.frame().activateWindow();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &s.frame();
    const QKeyCombination k = keys[0];
    QTest::keyClick(target, k.key(), k.keyboardModifiers());
    Scenario::settle();
}

} // namespace

TEST(ScenarioUser, UndoKeysUndoTheLastEditOfTheActiveTest)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)}) {
        Scenario s;
        CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("z.VOK")));
        ASSERT_NE(doc, nullptr);
        const float before = doc->m_WorkRecord.m_data[1].gauge[0];
        doc->SaveUndo(0);
        doc->m_WorkRecord.m_data[1].gauge[0] = 5.0f;
        EXPECT_TRUE(s.enabled(res::ID_EDIT_UNDO)) << keys.toString().toStdString();
        press(s, keys);
        EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_data[1].gauge[0], before) << keys.toString().toStdString();
        EXPECT_TRUE(doc->m_undo.m_vecOrder.empty());
        // Nothing left to undo: the key and the item are grey again.
        EXPECT_FALSE(s.enabled(res::ID_EDIT_UNDO));
    }
}
