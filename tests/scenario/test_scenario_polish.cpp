// Small things a user meets: where the open dialog and the save dialog of a new test start,
// settings dialogs left as they were, titles shown whole.
#include "hanglimit.h"
#include "scenariokit.h"

#include "app/appprompt.h"
#include "app/filedialogex.h"
#include "app/mainfrm.h"
#include "app/modalscript.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"
#include "widgets/messageboxprompt.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using scenario::Scenario;

namespace {

// Generates a manual record made in the wizard: a test that has no file yet.
CVOK_QKIVDoc* generatedTest(Scenario& s)
{
    ModalScript wizard([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    if (!s.trigger(res::ID_MANUAL_RECORD)) return nullptr;
    Scenario::settle();
    CVOK_QKIVDoc* doc = s.document();
    if (!doc || !s.trigger(res::ID_START_GENERATION)
        || !QTest::qWaitFor([&] { return doc->m_bGenerated; }, hanglimit::Ms(20000)))
        return nullptr;
    Scenario::settle();
    return doc->GetPathName().isEmpty() ? doc : nullptr;
}

// The folder a save dialog given this choice opens in.
QString dialogFolder(const FileChoice& choice)
{
    CFileDialogEx dlg(false, choice.defaultExt, choice.fileName, choice.filter);
    return QFileInfo(dlg.directory().absolutePath()).canonicalFilePath();
}

} // namespace

TEST(ScenarioPolish, SaveOfANewTestStartsWhereTheLastTestWasOpened)
{
    Scenario s;
    ASSERT_NE(generatedTest(s), nullptr);
    s.prompts().fileChoices.clear();
    ASSERT_TRUE(s.trigger(res::ID_FILE_SAVE));
    ASSERT_EQ(s.prompts().fileChoices.size(), 1u);
    // No test was opened yet: a name in a folder of the user's, not in the working folder.
    const QString first = s.prompts().fileChoices.back().fileName;
    EXPECT_TRUE(QFileInfo(first).isAbsolute() && QFileInfo(first).dir().exists()) << first.toStdString();
    s.prompts().answers = {IDNO};
    s.closeActive();

    const QString site = s.path(QStringLiteral("site"));
    ASSERT_TRUE(QDir().mkpath(site));
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("site/a.VOK"))), nullptr);
    CVOK_QKIVDoc* doc = generatedTest(s);
    ASSERT_NE(doc, nullptr);
    // The first Save of a generated test asks for a name, a second one for the file only.
    const struct {
        int command;
        QString proposed;   // the folder, or the name in it
    } cases[] = {
        {res::ID_FILE_SAVE, QDir(site).filePath(QStringLiteral("Pile") + doc->m_dlgInitSet.m_strPileNo)},
        {res::ID_FILE_SAVE, site},
    };
    for (const auto& c : cases) {
        s.prompts().fileChoices.clear();
        ASSERT_TRUE(s.trigger(c.command));
        ASSERT_EQ(s.prompts().fileChoices.size(), 1u) << c.command;
        const FileChoice& choice = s.prompts().fileChoices.back();
        EXPECT_EQ(choice.fileName, c.proposed) << c.command;
        EXPECT_EQ(dialogFolder(choice), QFileInfo(site).canonicalFilePath()) << c.command;
    }
}

namespace {

// Clicks the dialog's button that reads `text` (with or without its key mark).
bool clickButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove(QLatin1Char('&')).startsWith(text)) {
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
    return false;
}

} // namespace

TEST(ScenarioPolish, SettingsDialogsLeftAsTheyWereLeaveNoUndoStep)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("u.VOK")));
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(s.enabled(res::ID_EDIT_UNDO));
    const int commands[] = {res::ID_INIT_SETTINGS, res::ID_DATA_SETTINGS, res::ID_SENSOR_SETTINGS};
    const QString buttons[] = {QStringLiteral("取消"), QStringLiteral("确定")};
    for (const int command : commands)
        for (const QString& button : buttons) {
            bool clicked = false;
            ModalScript script([&](QWidget* dialog) { clicked = clickButton(dialog, button); });
            ASSERT_TRUE(s.trigger(command));
            Scenario::settle();
            ASSERT_TRUE(clicked) << command << ' ' << button.toStdString();
            EXPECT_FALSE(s.enabled(res::ID_EDIT_UNDO)) << command << ' ' << button.toStdString();
            EXPECT_FALSE(doc->IsModified()) << command << ' ' << button.toStdString();
        }
}

namespace {

// What a title bar needs besides the title: the window icon and three buttons at least.
int titleNeeds(const QString& title)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 100;
}

} // namespace

TEST(ScenarioPolish, DialogsAndMessageBoxesAreWideEnoughForTheirTitles)
{
    Scenario s;
    const QString title = QStringLiteral("VOK_QKIV");
    int boxWidth = 0;
    ModalScript script([&](QWidget* box) {
        boxWidth = box->width();
        static_cast<QDialog*>(box)->done(0);
    });
    CMessageBoxPrompt().MessageBox(QStringLiteral("是"), title, MB_OK);
    EXPECT_GE(boxWidth, titleNeeds(title));

    const QString longTitle = QStringLiteral("位移传感器设置 - 桩号 12 的试验");
    QDialog dialog(&s.frame());
    dialog.setWindowTitle(longTitle);
    dialog.resize(120, 80);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_GE(dialog.width(), titleNeeds(longTitle));
}

namespace {

// The folder the program's open dialog starts in, given what File Open asked for.
QString openDialogFolder(const FileChoice& choice)
{
    QString folder;
    ModalScript script([&](QWidget* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            folder = QFileInfo(files->directory().absolutePath()).canonicalFilePath();
            files->reject();
        }
    });
    CAppPrompt().GetOpenFileName(choice);
    return folder;
}

// What File Open asks for, with the dialog cancelled.
FileChoice openChoice(Scenario& s)
{
    s.prompts().fileChoices.clear();
    if (!s.trigger(res::ID_FILE_OPEN) || s.prompts().fileChoices.empty()) return {};
    return s.prompts().fileChoices.back();
}

} // namespace

TEST(ScenarioPolish, OpenStartsWhereATestWasLastOpenedOrSaved)
{
    Scenario s;
    // Nothing opened yet: among the user's documents, not in the working folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString home = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    EXPECT_EQ(openDialogFolder(openChoice(s)), QFileInfo(home).canonicalFilePath());

    ASSERT_TRUE(QDir().mkpath(s.path(QStringLiteral("site"))) && QDir().mkpath(s.path(QStringLiteral("saved"))));
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("site/a.VOK"))), nullptr);
    EXPECT_EQ(openDialogFolder(openChoice(s)), QFileInfo(s.path(QStringLiteral("site"))).canonicalFilePath());

    s.prompts().fileAnswers.push_back(s.path(QStringLiteral("saved/b.VOK")));
    ASSERT_TRUE(s.trigger(res::ID_FILE_SAVE_AS));
    ASSERT_TRUE(QFileInfo::exists(s.path(QStringLiteral("saved/b.VOK"))));
    EXPECT_EQ(openDialogFolder(openChoice(s)), QFileInfo(s.path(QStringLiteral("saved"))).canonicalFilePath());
}
