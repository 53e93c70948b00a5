// What the shell hands the other libraries and reaches through its commands: the touch-mode
// switch and picker, the About box, the document area's background, the account commands,
// the settings dialogs and the document's command routing.
#include "apptestenv.h"

#include "app/aboutdlg.h"
#include "app/logindlg.h"
#include "app/passwordmodify.h"
#include "app/useraccounts.h"
#include "platform/programdir.h"
#include "platform/prompt.h"
#include "res/resource.h"
#include "settings/ui/datasetdialog.h"
#include "settings/ui/touchentry.h"
#include "widgets/dlg_select.h"
#include "widgets/touchmode.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace res;

namespace {

// Runs `fill` on the next modal dialog as soon as it is up; `seen` tells whether one came
// (the dialog itself is gone once its command returns, so its class and title are kept).
class ModalScript {
public:
    // The script must be built before the call that opens the dialog: that call blocks in the
    // dialog's own event loop, and the timer started here keeps firing inside it.
    explicit ModalScript(std::function<void(QWidget*)> fill) : m_fill(std::move(fill))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            // Stopped before the fill runs, so a script serves one dialog and a fill that spins
            // the event loop is not entered again through the timer.
            m_timer.stop();
            seen = modal;
            title = modal->windowTitle();
            // The name comes from the meta-object, so a dialog class without Q_OBJECT would show
            // up under its base class's name.
            className = modal->metaObject()->className();
            m_fill(modal);
        });
        m_timer.start();
    }
    // Stays null when no modal widget came up, which is how a test proves that a command opened
    // nothing. After the command returns, compare it with nullptr only.
    QWidget* seen = nullptr;
    QString title;
    QByteArray className;

private:
    std::function<void(QWidget*)> m_fill;
    QTimer m_timer;
};

// Rejecting ends the dialog's event loop, so the command under test can return. A modal widget
// that is not a QDialog is left open.
void closeModal(QWidget* w)
{
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
}

// QSettings can be neither copied nor moved; returning the unnamed temporary works through C++17's
// guaranteed copy elision, so a named local would not compile here.
QSettings profile() { return QSettings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV")); }

// Refreshes the command states first because QAction::trigger() does nothing on a disabled action:
// a greyed command passes through here silently, and the caller has to check the effect. The
// ASSERT leaves only this function, not the calling test.
void trigger(CMainFrame* frame, int id)
{
    frame->UpdateCommandUI();
    const QList<QAction*> actions = frame->CommandActions(id);
    ASSERT_FALSE(actions.isEmpty()) << id;
    actions.first()->trigger();
}

// Starts each test from factory accounts. The iteration count is a static and the soft-keyboard
// flag sits in the application context, so both outlast a test and TearDown puts them back.
class WiringTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Read before it is lowered, or TearDown would put back 1000.
        m_savedIterations = CUserAccounts::s_nIterations;
        CUserAccounts::s_nIterations = 1000;   // quick hashes; real files get the default
        QFile::remove(programFile(QStringLiteral("Config.ini")));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on accounts
        // that could not be reset.
        ASSERT_TRUE(CUserAccounts().FactoryReset());
    }
    void TearDown() override
    {
        AfxGetAppContext().m_bSoftKeyboard = 0;
        ShellTest::TearDown();
        QFile::remove(programFile(QStringLiteral("Config.ini")));
        CUserAccounts::s_nIterations = m_savedIterations;
    }
    int m_savedIterations = 0;
    // Types into the login dialog and presses OK.
    static void Login(QWidget* w, const QString& user, const QString& password)
    {
        // The dialog's controls carry their numeric id, written in decimal, as object name, and
        // findChild looks them up by it.
        w->findChild<QLineEdit*>(QString::number(CLoginDlg::IDC_USER))->setText(user);
        w->findChild<QLineEdit*>(QString::number(CLoginDlg::IDC_PASSWORD))->setText(password);
        QTest::mouseClick(w->findChild<QPushButton*>(QString::number(CLoginDlg::IDC_OK)), Qt::LeftButton);
    }
    // Tells whether the item is in the menu at all, enabled or not. An action's data holds its
    // command id; one without data, such as a separator, reads as 0.
    bool ShowLogOffered() const
    {
        for (QAction* a : m_frame->ChartMenu()->actions())
            if (a->data().toInt() == ID_SHOW_LOG) return true;
        return false;
    }
};

} // namespace

// ---------------------------------------------------------------- touch mode

TEST_F(WiringTest, TouchModeOfEveryLibraryFollowsTheFramesSwitch)
{
    // Drops a source that an earlier test may have left, so the answers below depend on this frame
    // alone.
    touch::setSoftKeyboardSource({});
    Start();
    EXPECT_FALSE(touch::softKeyboard());
    // Two libraries ask through separate functions, so both are checked after each flip. The
    // second flip shows that the command toggles and does not just switch on.
    trigger(m_frame, ID_SOFT_KEYBOARD);
    EXPECT_TRUE(touch::softKeyboard());
    EXPECT_TRUE(touchentry::active());
    EXPECT_TRUE(m_frame->CommandActions(ID_SOFT_KEYBOARD).first()->isChecked());
    trigger(m_frame, ID_SOFT_KEYBOARD);
    EXPECT_FALSE(touch::softKeyboard());
    EXPECT_FALSE(touchentry::active());
}

TEST_F(WiringTest, SettingsListsPickThroughTheTouchPicker)
{
    Start();
    // A child of the frame that lives on the stack: it leaves the frame's child list when the test
    // body ends, so the frame does not delete it later.
    QLineEdit field(m_frame);
    field.setGeometry(40, 60, 120, 24);
    ModalScript script([](QWidget* w) {
        auto* picker = qobject_cast<CDlg_Select*>(w);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->m_strItems[1], QStringLiteral("JGJ106-2014"));
        // Two entries were offered, so indexes 0 and 1 are filled and the slot after them has to
        // be empty.
        EXPECT_TRUE(picker->m_strItems[2].isEmpty());
        QTest::mouseClick(picker->ItemButton(1), Qt::LeftButton);
    });
    const QString chosen = touchentry::pick(&field, QStringLiteral("规范"),
                                            {QStringLiteral("DBJ15-60-2008"), QStringLiteral("JGJ106-2014")});
    ASSERT_NE(script.seen, nullptr);
    EXPECT_EQ(script.title, QStringLiteral("规范"));
    EXPECT_EQ(chosen, QStringLiteral("JGJ106-2014"));
}

// A list longer than the picker's sixteen buttons is offered whole.
TEST_F(WiringTest, ALongSettingsListIsOfferedWhole)
{
    Start();
    QLineEdit field(m_frame);
    QStringList items;
    for (int i = 1; i <= 20; ++i) items << QStringLiteral("项目%1").arg(i);
    QStringList offered;
    ModalScript script([&offered](QWidget* w) {
        auto* list = qobject_cast<QInputDialog*>(w);
        // Closing the wrong dialog lets pick() return, so the test fails on the two checks below
        // instead of hanging.
        if (!list) return closeModal(w);  // the picker, which cannot show them all
        offered = list->comboBoxItems();
        // Entry 18 lies past the sixteenth, so choosing it proves that the tail can be picked and
        // not just listed.
        list->setTextValue(QStringLiteral("项目18"));
        list->accept();
    });
    EXPECT_EQ(touchentry::pick(&field, QStringLiteral("规范"), items), QStringLiteral("项目18"));
    EXPECT_EQ(offered, items);
}

// ---------------------------------------------------------------- About

TEST_F(WiringTest, AboutCommandRunsTheAboutBoxOverTheFrame)
{
    Start();
    QWidget* parent = nullptr;
    ModalScript script([&](QWidget* w) {
        EXPECT_NE(qobject_cast<CAboutDlg*>(w), nullptr);
        // Read while the box is up; the click that follows closes it and lets trigger() return.
        parent = w->parentWidget();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    trigger(m_frame, ID_APP_ABOUT);
    ASSERT_NE(script.seen, nullptr);
    EXPECT_EQ(script.title, QStringLiteral("关于 VOK静载分析软件"));
    EXPECT_EQ(parent, m_frame);
}

// ---------------------------------------------------------------- document area background

TEST_F(WiringTest, EmptyFrameShowsTheStretchedCoverAndItsModeIsSavedAtExit)
{
    Start();
    CMDIClient& bg = m_frame->MDIBackground();
    EXPECT_EQ(bg.Window(), m_frame->MDIClient());
    EXPECT_TRUE(bg.HasBitmap());
    EXPECT_EQ(bg.GetDisplayMode(), unsigned(CMDIClient::Stretch));
    EXPECT_TRUE(bg.GetFileName().isEmpty());

    // What the window shows is the background's picture, not Qt's plain grey.
    QWidget* vp = m_frame->MDIClient()->viewport();
    // RGB32 has no alpha, so each grabbed pixel reads as fully opaque in the comparison.
    const QImage shown = vp->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage expected = bg.Render(vp->width(), vp->height());
    // Checked first because the sample points are computed from each image's own size: they are
    // the same spot only when the sizes agree.
    ASSERT_EQ(shown.size(), expected.size());
    EXPECT_EQ(shown.pixel(shown.width() / 2, 5), expected.pixel(expected.width() / 2, 5));
    EXPECT_EQ(shown.pixel(5, shown.height() - 5), expected.pixel(5, expected.height() - 5));

    bg.SetDisplayMode(CMDIClient::AtOrigin);
    bg.SetOrigin(CPoint(7, 9));
    bg.SetBkColor(QColor(1, 2, 3));
    // The profile is read only after the close, the point by which the mode, origin and colour
    // have to be stored.
    m_frame->close();
    QSettings s = profile();
    s.beginGroup(QStringLiteral("MDIClient"));
    // A literal and not the enumerator: the number is what saved profiles hold, so renumbering the
    // enum has to fail here.
    EXPECT_EQ(s.value(QStringLiteral("DisplayMode")).toInt(), 3);
    EXPECT_EQ(s.value(QStringLiteral("OriginX")).toInt(), 7);
    EXPECT_EQ(s.value(QStringLiteral("OriginY")).toInt(), 9);
    // The colour is stored with red in the lowest byte: red 1, green 2 and blue 3 give 0x030201.
    EXPECT_EQ(s.value(QStringLiteral("BkColor")).toInt(), 0x030201);
    // The cover comes from the program, so the next start shows it again.
    EXPECT_TRUE(s.value(QStringLiteral("FileName")).toString().isEmpty());
}

// Both runs start from a profile with mode 1. The picture that loads comes back centred, 8 wide
// and under its own name; the missing one gives the stretched cover, 739 wide, with an empty file
// name.
TEST_F(WiringTest, SavedPictureFileKeepsItsModeAndAMissingOneGivesTheCover)
{
    const QString picture = m_dir->filePath(QStringLiteral("back.png"));
    QImage img(8, 6, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    ASSERT_TRUE(img.save(picture));

    struct Case { QString file; bool fromFile; unsigned mode; };
    const Case cases[] = {
        {picture, true, CMDIClient::Centre},
        {m_dir->filePath(QStringLiteral("gone.png")), false, CMDIClient::Stretch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        {
            // The inner scope destroys the QSettings, which writes its pending values, before
            // Start() reads the profile.
            QSettings s = profile();
            // Removes what the previous case's shell may have saved, so each case sees only the
            // two values set here.
            s.clear();
            s.setValue(QStringLiteral("MDIClient/DisplayMode"), 1);
            s.setValue(QStringLiteral("MDIClient/FileName"), c.file);
        }
        Start();
        CMDIClient& bg = m_frame->MDIBackground();
        EXPECT_EQ(bg.GetFileName(), c.fromFile ? c.file : QString());
        EXPECT_TRUE(bg.HasBitmap());
        EXPECT_EQ(bg.GetDisplayMode(), c.mode);
        EXPECT_EQ(bg.GetImageSize().cx, c.fromFile ? 8 : 739);
        // The shell is dropped between the cases so that the next Start() loads the background
        // afresh; m_frame is cleared so that it does not point at the old frame.
        m_app.reset();
        m_frame = nullptr;
        Flush();
    }
}

// ---------------------------------------------------------------- accounts

TEST_F(WiringTest, SwitchUserTellsTheViewsAndOffersTheLogItemOnlyAtLevelTwo)
{
    Start();
    Open(QStringLiteral("a.VOK"));
    // Created once the document is open, so it counts only the signals of the logins below.
    QSignalSpy told(m_frame, &CMainFrame::accessLevelChanged);
    ASSERT_TRUE(ShowLogOffered());
    ScriptedPrompt answers;   // any message would show here, not block the test

    {
        // Each login has its own script in its own scope, because a script handles a single
        // dialog.
        ModalScript script([](QWidget* w) { Login(w, QStringLiteral("klob"), QStringLiteral("klob")); });
        trigger(m_frame, ID_SWITCH_USER);
        EXPECT_EQ(script.className, "CLoginDlg");
        EXPECT_EQ(script.title, QStringLiteral("切换用户权限"));
    }
    EXPECT_EQ(AfxGetAppContext().m_nUserLevel, 1);
    EXPECT_EQ(told.count(), 1);
    EXPECT_FALSE(ShowLogOffered());

    {
        ModalScript script([](QWidget* w) { Login(w, QStringLiteral("PIRTZ"), QStringLiteral("pirtz")); });
        trigger(m_frame, ID_SWITCH_USER);
    }
    EXPECT_EQ(AfxGetAppContext().m_nUserLevel, 2);
    EXPECT_EQ(told.count(), 2);
    ASSERT_TRUE(ShowLogOffered());
    // actions() lists hidden items too, so the absence at level 1 means the item was taken out of
    // the menu. When it returns it has to be the last entry.
    EXPECT_EQ(m_frame->ChartMenu()->actions().last()->data().toInt(), ID_SHOW_LOG);

    // Cancel changes nothing and tells no one.
    {
        ModalScript script(closeModal);
        trigger(m_frame, ID_SWITCH_USER);
        EXPECT_NE(script.seen, nullptr);
    }
    EXPECT_EQ(AfxGetAppContext().m_nUserLevel, 2);
    EXPECT_EQ(told.count(), 2);
    EXPECT_TRUE(answers.shown.empty()) << answers.texts().join(QLatin1Char('\n')).toStdString();
}

// Empty name and password lead to a question about falling back to the default user, and the
// scripted IDOK confirms it. The level becomes 0, but with no document open the signal is not
// sent.
TEST_F(WiringTest, SwitchUserWithNoDocumentOnlyLogsIn)
{
    Start();
    QSignalSpy told(m_frame, &CMainFrame::accessLevelChanged);
    ScriptedPrompt answers;
    answers.answers = {IDOK};   // "是否切换到默认用户权限?"
    ModalScript script([](QWidget* w) { Login(w, QString(), QString()); });
    trigger(m_frame, ID_SWITCH_USER);
    EXPECT_EQ(answers.lastText(), QStringLiteral("是否切换到默认用户权限?"));
    EXPECT_EQ(AfxGetAppContext().m_nUserLevel, 0);
    EXPECT_EQ(told.count(), 0);
}

TEST_F(WiringTest, PasswordChangeCommandChangesTheCurrentAccountsPassword)
{
    // The test does not log in, so the current account is the one in force after start-up, and
    // kPassword2 is the entry that has to change.
    Start();
    ScriptedPrompt answers;
    ModalScript script([](QWidget* w) {
        auto* dlg = qobject_cast<CPasswordModify*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->Edit(CPasswordModify::IDC_OLD_PASSWORD)->setFocus();
        dlg->Edit(CPasswordModify::IDC_OLD_PASSWORD)->setText(QStringLiteral("pirtz"));
        dlg->Edit(CPasswordModify::IDC_NEW_PASSWORD)->setText(QStringLiteral("neu"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("1")), Qt::LeftButton);
    });
    trigger(m_frame, ID_PASSWORD_CHANGE);
    ASSERT_NE(script.seen, nullptr);
    EXPECT_EQ(script.title, QStringLiteral("密码修改"));
    EXPECT_EQ(answers.lastText(), QStringLiteral("登录密码修改成功!"));
    CUserAccounts accounts;
    // The password was typed in small letters, so a match in capitals shows that the check ignores
    // case. The next check makes sure the old password no longer works.
    EXPECT_TRUE(accounts.CheckPassword(CUserAccounts::kPassword2, QStringLiteral("NEU")));
    EXPECT_FALSE(accounts.CheckPassword(CUserAccounts::kPassword2, QStringLiteral("pirtz")));
}

// With a document open, level 0 cannot change the password; without one it can. Factory reset
// needs level 2 in either state, and switching the user is possible in each row.
TEST_F(WiringTest, AccountCommandsAreEnabledByUserLevelAndActiveDocument)
{
    Start();
    struct Case { bool document; int level; bool passwordChange; bool factoryReset; };
    const Case cases[] = {
        {false, 0, true, false}, {false, 2, true, true},
        {true, 0, false, false}, {true, 1, true, false}, {true, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "document " << c.document << " level " << c.level);
        // The document stays open for the later rows, so the rows without one have to come first
        // in the table.
        if (c.document && m_tmpl->GetDocuments().empty()) Open(QStringLiteral("a.VOK"));
        // Set directly, without a login, so the command states are refreshed by hand before they
        // are read.
        AfxGetAppContext().m_nUserLevel = c.level;
        m_frame->UpdateCommandUI();
        EXPECT_EQ(Enabled(ID_PASSWORD_CHANGE), c.passwordChange);
        EXPECT_EQ(Enabled(ID_FACTORY_RESET), c.factoryReset);
        EXPECT_TRUE(Enabled(ID_SWITCH_USER));
    }
}

TEST_F(WiringTest, FactoryResetAsksRewritesTheAccountsAndReportsAFailedWrite)
{
    Start();
    const QString config = programFile(QStringLiteral("Config.ini"));
    // Differs from the factory password, so the checks below can tell whether a reset ran.
    CUserAccounts().SetPassword(CUserAccounts::kPassword2, QStringLiteral("other"));

    {
        ScriptedPrompt answers;
        // Cancelling leaves the question as the only text shown and the changed password in force.
        answers.answers = {IDCANCEL};
        trigger(m_frame, ID_FACTORY_RESET);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("你确定恢复到出厂设置吗?")});
        EXPECT_TRUE(CUserAccounts().CheckPassword(CUserAccounts::kPassword2, QStringLiteral("other")));
    }
    {
        // No answer is scripted, and the reset still goes ahead: the prompt's default reply counts
        // as consent.
        ScriptedPrompt answers;
        trigger(m_frame, ID_FACTORY_RESET);
        EXPECT_EQ(answers.lastText(), QStringLiteral("系统已恢复到出厂设置!"));
        EXPECT_TRUE(CUserAccounts().CheckPassword(CUserAccounts::kPassword2, QStringLiteral("pirtz")));
    }
    // The reset with another program folder: what it said.
    const auto resetIn = [this](const QString& home) {
        const QByteArray saved = qgetenv("VOK_QKIV_HOME");
        qputenv("VOK_QKIV_HOME", home.toLocal8Bit());
        ScriptedPrompt answers;
        trigger(m_frame, ID_FACTORY_RESET);
        // Put back before returning, so that the rest of the test and TearDown work in the first
        // program folder again.
        qputenv("VOK_QKIV_HOME", saved);
        return answers.texts();
    };
    {
        // A Config.ini that cannot be written: said so, never reported as done.
        QTemporaryDir home;
        // A directory of that name cannot be opened as a file, so the write fails without any
        // change to permissions.
        ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Config.ini")));
        const QStringList said = resetIn(home.path());
        // Two texts: the question, then the outcome.
        ASSERT_EQ(said.size(), 2);
        EXPECT_NE(said.last(), QStringLiteral("系统已恢复到出厂设置!"));
        EXPECT_TRUE(said.last().contains(QStringLiteral("Config.ini")));
    }
    {
        // Factory settings without accounts: said so, and the accounts stay.
        QTemporaryDir home;
        QFile factory(QDir(home.path()).filePath(QStringLiteral("FactoryAccounts.ini")));
        ASSERT_TRUE(factory.open(QIODevice::WriteOnly));
        factory.write("[UserInfo]\n");
        // Closed before the reset so that the buffered text is on disk when the file is read.
        factory.close();
        const QStringList said = resetIn(home.path());
        ASSERT_EQ(said.size(), 2);
        EXPECT_EQ(said.last(), QStringLiteral("出厂设置文件FactoryAccounts.ini中没有用户账户，系统未能恢复到出厂设置!"));
        EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("Config.ini"))));
    }
    // The first folder has to keep its own file through the resets run elsewhere; isFile() would
    // also reject a directory of that name.
    EXPECT_TRUE(QFileInfo(config).isFile());
}

// ---------------------------------------------------------------- settings and document routing

TEST_F(WiringTest, SettingsCommandsOpenTheirDialogsOnTheActiveDocument)
{
    Start();
    CVOK_QKIVDoc* doc = Open(QStringLiteral("a.VOK"));
    ASSERT_NE(doc, nullptr);

    struct Case { int id; const char* dialogClass; };
    const Case cases[] = {
        {ID_DATA_SETTINGS, "CDataSetDialog"},
        {ID_INIT_SETTINGS, "CInitSetDialog"},
        {ID_SENSOR_SETTINGS, "CSensorSetDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new script for each row, since the previous one has stopped its timer.
        ModalScript script(closeModal);
        trigger(m_frame, c.id);
        ASSERT_NE(script.seen, nullptr);
        EXPECT_EQ(script.className, c.dialogClass);
    }
    // The loading-scheme dialog edits the document's own record.
    ModalScript script([doc](QWidget* w) {
        auto* dlg = qobject_cast<CDataSetDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(&dlg->Record(), &doc->m_dlgDataSet);
        dlg->reject();
    });
    trigger(m_frame, ID_DATA_SETTINGS);
    EXPECT_NE(script.seen, nullptr);
}

TEST_F(WiringTest, DocumentUpdateHandlersDecideItsCommandsWhileItIsActive)
{
    Start();
    // With no document the settings and undo items are grey.
    for (int id : {ID_INIT_SETTINGS, ID_DATA_SETTINGS, ID_SENSOR_SETTINGS, ID_UNDO})
        EXPECT_FALSE(Enabled(id)) << id;

    CVOK_QKIVDoc* doc = Open(QStringLiteral("a.VOK"));
    ASSERT_NE(doc, nullptr);
    for (int id : {ID_INIT_SETTINGS, ID_DATA_SETTINGS, ID_SENSOR_SETTINGS}) EXPECT_TRUE(Enabled(id)) << id;
    // Nothing to undo yet.
    EXPECT_FALSE(Enabled(ID_UNDO));
    doc->SaveUndo(kUndoData);
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(Enabled(ID_UNDO));
    // One step was saved, so a single undo uses it up and the item greys again.
    trigger(m_frame, ID_UNDO);
    EXPECT_FALSE(Enabled(ID_UNDO));

    // Below level 1 the document greys its settings commands.
    AfxGetAppContext().m_nUserLevel = 0;
    m_frame->UpdateCommandUI();
    for (int id : {ID_INIT_SETTINGS, ID_DATA_SETTINGS, ID_SENSOR_SETTINGS}) EXPECT_FALSE(Enabled(id)) << id;
    // Should the command open its dialog after all, this script closes it and sets `seen`, so the
    // test fails on the check instead of blocking.
    ModalScript none(closeModal);
    trigger(m_frame, ID_DATA_SETTINGS);
    EXPECT_EQ(none.seen, nullptr);
}

TEST_F(WiringTest, ManualRecordingSetsTheNewTestUpThroughTheWizard)
{
    m_realDocuments = true;
    Start();
    ScriptedPrompt answers;
    ModalScript script(closeModal);
    trigger(m_frame, ID_MANUAL_RECORD);
    // className stays empty when no dialog comes up, so this also proves that the wizard ran.
    EXPECT_EQ(script.className, "CWizardDialog");
    // A cancelled wizard makes no document.
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(m_tmpl->GetDocuments().empty());
}
