// Start-up, menus, commands and their states, File > Open, recent files, window switching.
#include "apptestenv.h"

#include "platform/prompt.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/toolbar.h"

#include <QDir>
#include <QMdiArea>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

using namespace res;

namespace {
// Top-level titles in bar order, with their mnemonics. The tests compare whole lists, so a moved,
// missing or extra popup fails them.
const QStringList kMenu128 = {QStringLiteral("文件(&F)"), QStringLiteral("视图(&V)"), QStringLiteral("帮助(&H)")};
const QStringList kMenu129 = {QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"), QStringLiteral("参数(&S)"),
                              QStringLiteral("图表(&T)"), QStringLiteral("窗口(&W)"), QStringLiteral("帮助(&H)")};

// Lists the texts in menu order, leaving out separators and hidden actions. A shortcut shown after
// a tab is part of the text, as in "\tCtrl+O".
QStringList itemTexts(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isVisible()) out << a->text();
    return out;
}
} // namespace

TEST_F(ShellTest, StartsWithoutDocumentOnMenu128AndWithFileOnMenu129)
{
    Start();
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("VOK静载分析软件"));
    EXPECT_EQ(m_frame->CurrentMenu(), IDR_MAINFRAME);
    EXPECT_EQ(MenuBarTitles(), kMenu128);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_EQ(AfxGetAppContext().m_nUserLevel, 2);
    EXPECT_EQ(AfxGetAppContext().m_pDocTemplate, m_tmpl);
    // The first application is destroyed before Start() builds the second. From here until that
    // call m_frame must not be used.
    m_app.reset();

    const QString file = MakeFile(QStringLiteral("a.VOK"));
    Start({file});
    // Stops the test here if the file did not open, since the checks below work on its window.
    ASSERT_EQ(WindowCount(), 1);
    CChildFrame* child = m_frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isMaximized());
    EXPECT_EQ(child->windowTitle(), file);   // what the document set, no name of its own
    // A maximised test window does not lend its name to the frame's caption.
    EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("VOK静载分析软件"));
    // The template's view, whichever class the template builds, fills the window.
    ASSERT_NE(child->GetActiveView(), nullptr);
    // The view must be a direct child of the document window, not of some widget in between.
    EXPECT_EQ(child->GetActiveView()->parentWidget(), child);
    EXPECT_EQ(m_frame->CurrentMenu(), IDR_VOK_QKIVTYPE);
    EXPECT_EQ(MenuBarTitles(), kMenu129);
}

TEST_F(ShellTest, CommandLineFileThatDoesNotOpenLeavesTheProgramUp)
{
    // Start() is bypassed so that the open operation can be replaced before InitInstance() handles
    // the file argument. The replacement refuses whatever path it gets.
    m_app = std::make_unique<CVOK_QKIVApp>();
    m_app->m_documentOperations.openDocument = [](CVOK_QKIVDoc&, const QString&) { return false; };
    // A file that fails to open is no start-up failure: InitInstance() still returns true.
    EXPECT_TRUE(m_app->InitInstance({MakeFile(QStringLiteral("bad.VOK"))}));
    EXPECT_EQ(m_app->GetDocTemplate()->GetDocuments().size(), 0u);
    EXPECT_TRUE(m_app->GetMainWnd()->isVisible());
}

TEST_F(ShellTest, FakeRefusesFilesByTheirNameWhateverTheirFolderIsCalled)
{
    // QTemporaryDir fills in the X's, giving a folder whose name begins with "bad". A refusal that
    // looked at the whole path would then turn down a.VOK too, and the first Open() below would
    // fail.
    m_dir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("bad-XXXXXX")));
    ASSERT_TRUE(m_dir->isValid());
    Start();
    EXPECT_NE(Open(QStringLiteral("a.VOK")), nullptr);
    EXPECT_EQ(Open(QStringLiteral("bad.VOK")), nullptr);
}

TEST_F(ShellTest, MenusHoldTheResourceItems)
{
    Start();
    // Save As of menu 128 carries a command without handler and stays grey.
    QMenu* file128 = m_frame->menuBar()->actions().first()->menu();
    // Fourteen visible entries. The recent-files place holder is among them because nothing has
    // been opened yet.
    EXPECT_EQ(itemTexts(file128),
              (QStringList{"打开文件(&O)...\tCtrl+O", "保存文件(&S)\tCtrl+S", "另存为(A)...", "手动记录(&M)",
                           "关闭文件(&C)", "打印>>", "打印(&P)...\tCtrl+P", "输出设置(&R)...", "打印预览(&V)",
                           "输出到WORD", "输出到EXCEL", "最近的文件", "退出程序(&X)", "重新启动(&T)"}));
    EXPECT_FALSE(Enabled(ID_FILE_SAVE_AS_NODOC));

    // Menu 129's window popup raises manual recording with its "new window" item.
    const auto& m129 = menuResource(IDR_VOK_QKIVTYPE);
    // Guards the fixed indexes below: with six popups, [4] is the window popup and [0] the file
    // popup.
    ASSERT_EQ(m129.size(), 6u);
    EXPECT_EQ(m129[4].items[0].id, ID_MANUAL_RECORD);
    EXPECT_EQ(m129[4].items[0].text, QStringLiteral("新建窗口(&N)"));
    EXPECT_EQ(m129[0].items[2].id, ID_FILE_SAVE_AS);
    // Every command of the resources has an action.
    std::function<void(const std::vector<MenuItem>&)> walk = [&](const std::vector<MenuItem>& items) {
        for (const MenuItem& m : items) {
            // Calls itself through the std::function, which the lambda captures by reference, so
            // nested popups are walked to any depth. Separators fall through both tests.
            if (m.kind == MenuItem::Popup) walk(m.items);
            if (m.kind == MenuItem::Command) {
                EXPECT_FALSE(m_frame->CommandActions(m.id).isEmpty()) << m.id;
            }
        }
    };
    walk(menuResource(IDR_MAINFRAME));
    walk(m129);
}

TEST_F(ShellTest, ToolbarHoldsFourteenButtonsWithTheRestoreButtonHidden)
{
    Start();
    // Looked up by object name, so renaming the toolbar object breaks this test and the printing
    // test.
    auto* bar = m_frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    ASSERT_NE(bar, nullptr);
    QList<int> ids;
    int separators = 0;
    for (QAction* a : bar->actions()) {
        // Separators are only counted; a button is known by the command id kept in its action's
        // data.
        if (a->isSeparator()) ++separators;
        else ids << a->data().toInt();
    }
    // actions() also returns hidden actions, so the restore button counts among these fourteen
    // although it is not shown.
    EXPECT_EQ(ids, (QList<int>{32821, 57601, 57603, 32867, 57606, 57609, 32830, 57607, 32815, 32827, 32826, 32878,
                               32881, 32981}));
    EXPECT_EQ(separators, 13);
    EXPECT_FALSE(m_frame->ToolbarAction(ID_RECOVER_PROJECT)->isVisible());
    EXPECT_EQ(m_frame->ToolbarAction(ID_FILE_OPEN)->toolTip(), QStringLiteral("打开"));
    EXPECT_EQ(m_frame->ToolbarAction(ID_UNDO)->toolTip(), QStringLiteral("撤销上一步操作"));
    EXPECT_EQ(m_frame->ToolbarAction(ID_INIT_SETTINGS)->statusTip(), QStringLiteral("设置初始参数"));

    // The three strips: 18 images of 32 x 32; the used images are drawn, and differ by state.
    for (int id : {int(IDB_TOOLBAR_NORMAL), int(IDB_TOOLBAR_HOT), int(IDB_TOOLBAR_DISABLED)}) {
        // Eighteen images side by side make a strip 576 pixels wide and 32 high.
        const QImage strip = toolbarStrip(id);
        EXPECT_EQ(strip.size(), QSize(32 * 18, 32));
    }
    const QImage normal = toolbarStrip(IDB_TOOLBAR_NORMAL), disabled = toolbarStrip(IDB_TOOLBAR_DISABLED);
    // Only the first 14 of the 18 images are checked, one for each button. Image k starts at x =
    // 32k, so the last one checked starts at 416.
    for (int k = 0; k < 14; ++k) {
        const QImage a = normal.copy(k * 32, 0, 32, 32);
        EXPECT_NE(a, QImage(32, 32, a.format())) << k;
        EXPECT_NE(a, disabled.copy(k * 32, 0, 32, 32)) << k;
        // An image that is white throughout would mean nothing was drawn in that place of the
        // strip.
        QImage white(32, 32, a.format());
        white.fill(Qt::white);
        EXPECT_NE(a, white) << "image " << k << " is blank";
    }
}

TEST_F(ShellTest, CommandStatesWithNoDocumentAndWithOne)
{
    Start();
    // Each row gives a command's expected state first without a document and then with one open.
    // File New is off in both because no network is formed, and Next Document because it needs a
    // second window.
    struct Case { int id; bool noDoc; bool oneDoc; };
    const Case cases[] = {
        {ID_FILE_OPEN, true, true},        {ID_MANUAL_RECORD, true, true},
        {ID_APP_ABOUT, true, true},        {ID_RESTART, true, true},
        {ID_APP_EXIT, true, true},         {ID_SOFT_KEYBOARD, true, true},
        {ID_FILE_SAVE, false, true},       {ID_FILE_SAVE_AS, false, true},
        {ID_FILE_CLOSE, false, true},      {ID_FILE_NEW, false, false},
        {ID_FILE_PRINT_SETUP, false, true}, {ID_NEXT_DOCUMENT, false, false},
        {ID_TABLE_EXPAND, false, true},    {ID_WINDOW_TILE_HORZ, false, true},
        {ID_WINDOW_CASCADE, false, true},  {ID_RECOVER_PROJECT, false, false},
        {ID_FILE_SAVE_AS_NODOC, false, false},
        // the document's own: a settings dialog, and nothing to undo yet
        {ID_INIT_SETTINGS, false, true},   {ID_UNDO, false, false},
        // printing belongs to the view
        {ID_FILE_PRINT, false, true},      {ID_FILE_PRINT_PREVIEW, false, true},
    };
    // The same table is run twice, before and after the open, so a state that fails to change with
    // the document shows up in the second pass.
    for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.noDoc) << "no document, command " << c.id;
    Open(QStringLiteral("a.VOK"));
    for (const Case& c : cases) EXPECT_EQ(Enabled(c.id), c.oneDoc) << "one document, command " << c.id;
    // The toolbar button follows its command.
    EXPECT_TRUE(m_frame->ToolbarAction(ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(m_frame->ToolbarAction(ID_NEXT_DOCUMENT)->isEnabled());

    // A manual-record document has neither Save nor output settings.
    m_frame->GetActiveDocument()->m_bManualTest = true;
    // The flag was set straight on the document, so the actions keep their old state until this
    // refresh.
    m_frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(ID_FILE_SAVE));
    EXPECT_FALSE(Enabled(ID_FILE_SAVE_AS));
    EXPECT_FALSE(Enabled(ID_FILE_PRINT_SETUP));

    // Table expansion only while the document window is maximised.
    m_frame->GetActiveDocument()->m_bManualTest = false;
    // The manual flag is cleared first, so leaving the maximised state is the only thing that can
    // grey the command here.
    m_frame->MDIGetActive()->showNormal();
    m_frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(ID_TABLE_EXPAND));
}

TEST_F(ShellTest, NewNeedsAFormedNetworkWhileManualRecordingAlwaysMakesADocument)
{
    Start();
    ScriptedPrompt script;
    m_frame->activateWindow();
    // Shortcuts reach a window only while it is active, so the keys wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    QTest::keyClick(m_frame, Qt::Key_N, Qt::ControlModifier);
    // No file answer is scripted, which counts as Cancel.
    QTest::keyClick(m_frame, Qt::Key_O, Qt::ControlModifier);   // the open dialog, cancelled
    m_frame->OnCommand(ID_FILE_NEW);
    EXPECT_TRUE(m_log.isEmpty());
    // The one dialog proves that the key presses arrived. The empty log therefore means File New
    // was refused, not that Ctrl+N got lost.
    ASSERT_EQ(script.fileChoices.size(), 1u);

    m_frame->OnCommand(ID_MANUAL_RECORD);
    // The log tells the two ways of making a document apart: manual=1 here, manual=0 for File New
    // below.
    EXPECT_EQ(m_log, QStringList{"new manual=1"});
    EXPECT_EQ(WindowCount(), 1);

    // A formed network with a free node enables File New; output settings follow the nodes too.
    m_tmpl->CloseDocument(m_tmpl->GetDocuments().front());
    // With the document closed and the log emptied, the checks that follow see only what the
    // network and its nodes bring about.
    m_log.clear();
    m_frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(ID_FILE_PRINT_SETUP));
    AfxGetAppContext().m_nodes.push_back({1, 0x1234, 0, nullptr});
    // Both are set before the refresh: a node in the list and the flag that the network is formed.
    g_bNetworkFormed = true;
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(Enabled(ID_FILE_NEW));
    EXPECT_TRUE(Enabled(ID_FILE_PRINT_SETUP));
    // (the hidden restore button reports itself disabled whatever its command's state)
    EXPECT_TRUE(m_frame->CommandState(ID_RECOVER_PROJECT).enabled);
    m_frame->OnCommand(ID_FILE_NEW);
    EXPECT_EQ(m_log, QStringList{"new manual=0"});
    // This is a global that outlives the fixture. Left true, it would enable File New in tests
    // that expect it grey.
    g_bNetworkFormed = false;
}

TEST_F(ShellTest, FileOpenGoesThroughTheOpenDialog)
{
    Start();
    ScriptedPrompt script;
    const QString file = MakeFile(QStringLiteral("pile1.VOK"));
    // Answers are used in order: the first open gets the file, the second an empty path, which
    // stands for Cancel.
    script.fileAnswers = {file, QString()};
    // The menu item, as the user chooses it.
    QAction* open = m_frame->CommandActions(ID_FILE_OPEN).first();
    open->trigger();
    ASSERT_EQ(script.fileChoices.size(), 1u);
    // Pairs of description and pattern divided by bars, with a double bar at the end, as MFC file
    // dialogs take them.
    EXPECT_EQ(script.fileChoices[0].filter, QStringLiteral("VOK Program(*.VOK;*.ORG)|*.VOK;*.ORG|所有文件(*.*)|*.*||"));
    // The log holds the bare file name, so the temporary folder does not matter here.
    EXPECT_EQ(m_log, QStringList{"open pile1.VOK"});
    ASSERT_EQ(WindowCount(), 1);
    EXPECT_EQ(m_frame->GetActiveDocument()->GetPathName(), file);

    // Cancel opens nothing.
    open->trigger();
    EXPECT_EQ(WindowCount(), 1);
    // The same file again is shown, not read a second time.
    EXPECT_EQ(m_tmpl->OpenDocumentFile(file), m_frame->GetActiveDocument());
    // Still the single entry from the first open, so the request for the same path was met by the
    // document already loaded.
    EXPECT_EQ(m_log.size(), 1);
    // A refused file leaves no window and no recent entry.
    EXPECT_EQ(Open(QStringLiteral("bad.VOK")), nullptr);
    EXPECT_EQ(WindowCount(), 1);
    // Neither the cancelled dialog, the repeated open nor the refused file altered the list.
    EXPECT_EQ(m_app->RecentFiles().Files(), QStringList{file});
}

TEST_F(ShellTest, DocumentThatCannotReadItsFileLeavesNoWindow)
{
    Start();
    // The document's own open, on a file that is no test file.
    m_tmpl->m_ops = CDocTemplate::DocumentOperations();
    ScriptedPrompt script;
    // Replies for message boxes the failing open may raise. The test does not check how many are
    // used.
    script.answers = {IDOK, IDOK, IDOK};
    EXPECT_EQ(m_tmpl->OpenDocumentFile(MakeFile(QStringLiteral("garbage.VOK"))), nullptr);
    EXPECT_EQ(WindowCount(), 0);
    EXPECT_TRUE(m_tmpl->GetDocuments().empty());
    EXPECT_EQ(m_app->RecentFiles().GetCount(), 0);
}

TEST_F(ShellTest, RecentFileListKeepsFourNewestFirstAndOpensThem)
{
    Start();
    QStringList paths;
    // Five files for a list of four, so the oldest, f1, drops out.
    for (int i = 1; i <= 5; ++i) {
        paths << MakeFile(QStringLiteral("f%1.VOK").arg(i));
        m_tmpl->OpenDocumentFile(paths.last());
    }
    EXPECT_EQ(m_app->RecentFiles().Files(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    // Kept in the profile for the next start.
    EXPECT_EQ(CRecentFileList(4).Files(), m_app->RecentFiles().Files());

    // Reopening an entry moves it to the top without doubling it.
    m_app->RecentFiles().Add(paths[2]);
    // From f5, f4, f3, f2, adding f3 gives f3, f5, f4, f2: the others keep their order and nothing
    // drops off.
    EXPECT_EQ(m_app->RecentFiles().Files(), (QStringList{paths[2], paths[4], paths[3], paths[1]}));

    // The File menus list them after the place holder, which hides.
    m_frame->UpdateCommandUI();
    const QList<QAction*>& items = m_frame->RecentFileActions();
    // Four entries in each of two menus. The first four belong to one menu, so [0] and [3] are its
    // top and bottom entries.
    ASSERT_EQ(items.size(), 8);   // in the File menus of 128 and 129
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 ") + paths[2]);
    EXPECT_EQ(items[3]->text(), QStringLiteral("&4 ") + paths[1]);

    // Choosing one opens it; one that fails to open leaves the list.
    for (CVOK_QKIVDoc* d : m_tmpl->GetDocuments()) m_tmpl->CloseDocument(d);
    m_log.clear();
    // The second entry is f5, as the list stood at f3, f5, f4, f2. Opening it moves it to the top.
    items[1]->trigger();
    EXPECT_EQ(m_log, QStringList{"open f5.VOK"});
    // The list was f5, f3, f4, f2. The added path goes on top and pushes f2 out, leaving bad, f5,
    // f3, f4.
    m_app->RecentFiles().Add(m_dir->filePath(QStringLiteral("bad.VOK")));
    // The first recent command stands for the top entry, here the file that is refused. Its
    // removal leaves three.
    m_frame->OnCommand(ID_FILE_MRU_FILE1);
    EXPECT_FALSE(m_app->RecentFiles().Files().contains(m_dir->filePath(QStringLiteral("bad.VOK"))));
    EXPECT_EQ(m_app->RecentFiles().GetCount(), 3);
}

TEST_F(ShellTest, RecentPlaceHolderIsGreyWhileTheListIsEmpty)
{
    Start();
    EXPECT_TRUE(m_frame->RecentFileActions().isEmpty());
    const QList<QAction*> holders = m_frame->CommandActions(ID_FILE_MRU_FILE1);
    // One place holder for each of the two File menus. They share the first entry's command id,
    // while the list of real entries stays empty.
    ASSERT_EQ(holders.size(), 2);
    for (QAction* h : holders) {
        EXPECT_TRUE(h->isVisible());
        EXPECT_FALSE(h->isEnabled());
        EXPECT_EQ(h->text(), QStringLiteral("最近的文件"));
    }
}

TEST_F(ShellTest, NextDocumentCyclesThroughTheWindows)
{
    Start();
    CVOK_QKIVDoc* a = Open(QStringLiteral("a.VOK"));
    // A single window has no next one; the command comes on once there are more.
    EXPECT_FALSE(Enabled(ID_NEXT_DOCUMENT));
    CVOK_QKIVDoc* b = Open(QStringLiteral("b.VOK"));
    CVOK_QKIVDoc* c = Open(QStringLiteral("c.VOK"));
    EXPECT_TRUE(Enabled(ID_NEXT_DOCUMENT));
    // Makes a the starting point, since c, opened last, would otherwise be the active one.
    m_tmpl->FrameOf(a)->ActivateFrame();
    QList<CVOK_QKIVDoc*> seen;
    // Four steps over three windows: b, c, then round to a, and b again to show that the cycle
    // goes on after the wrap.
    for (int i = 0; i < 4; ++i) {
        m_frame->ToolbarAction(ID_NEXT_DOCUMENT)->trigger();
        seen << m_frame->GetActiveDocument();
    }
    EXPECT_EQ(seen, (QList<CVOK_QKIVDoc*>{b, c, a, b}));
    EXPECT_EQ(m_frame->CurrentMenu(), IDR_VOK_QKIVTYPE);
}

TEST_F(ShellTest, ShowLogItemFollowsTheUserLevelOnActivation)
{
    Start();
    CVOK_QKIVDoc* a = Open(QStringLiteral("a.VOK"));
    CVOK_QKIVDoc* b = Open(QStringLiteral("b.VOK"));
    auto showLogItems = [&] {
        int n = 0;
        // Adds 1 for each action that carries the log command, so an item inserted twice would
        // give 2 instead of passing unnoticed.
        for (QAction* act : m_frame->ChartMenu()->actions()) n += act->data().toInt() == ID_SHOW_LOG;
        return n;
    };
    // Goes back and forth between the windows, so an item added anew at each activation would be
    // counted more than once.
    m_tmpl->FrameOf(a)->ActivateFrame();
    m_tmpl->FrameOf(b)->ActivateFrame();
    EXPECT_EQ(showLogItems(), 1);
    EXPECT_EQ(m_frame->ChartMenu()->actions().last()->text(), QStringLiteral("显示日志"));
    // The level alone does not touch the menu; the activation that follows takes the item away.
    AfxGetAppContext().m_nUserLevel = 1;
    m_tmpl->FrameOf(a)->ActivateFrame();
    EXPECT_EQ(showLogItems(), 0);
}

TEST_F(ShellTest, CoordinateModeBelongsToTheActiveDocument)
{
    Start();
    CVOK_QKIVDoc* a = Open(QStringLiteral("a.VOK"));
    CVOK_QKIVDoc* b = Open(QStringLiteral("b.VOK"));
    // Both documents start from the same mode, so a command that reached the wrong one, or both,
    // would show.
    a->m_nCoordMode = 1;
    b->m_nCoordMode = 1;
    // Goes to b, the document opened last. The stored mode counts from 0, so MODE3 is kept as 2
    // and MODE2 as 1.
    m_frame->OnCommand(ID_COORD_MODE3);
    EXPECT_EQ(b->m_nCoordMode, 2);
    EXPECT_EQ(a->m_nCoordMode, 1);
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(m_frame->CommandActions(ID_COORD_MODE3).first()->isChecked());
    EXPECT_FALSE(m_frame->CommandActions(ID_COORD_MODE2).first()->isChecked());
    m_tmpl->FrameOf(a)->ActivateFrame();
    // The check marks are refreshed after the switch and must now show a's mode 1, although b
    // still holds 2.
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(m_frame->CommandActions(ID_COORD_MODE2).first()->isChecked());
    EXPECT_FALSE(m_frame->CommandActions(ID_COORD_MODE3).first()->isChecked());
}

TEST_F(ShellTest, SaveCommandsReachTheActiveDocumentAndTouchModeToggles)
{
    Start();
    Open(QStringLiteral("a.VOK"));
    // Drops the entry made by opening the file, so the log below holds the two saves alone.
    m_log.clear();
    m_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame));
    // Save goes in by the keyboard and Save As by its menu action, so both routes to the document
    // are covered.
    QTest::keyClick(m_frame, Qt::Key_S, Qt::ControlModifier);
    m_frame->CommandActions(ID_FILE_SAVE_AS).first()->trigger();
    EXPECT_EQ(m_log, (QStringList{"save", "saveas"}));

    EXPECT_FALSE(m_frame->CommandActions(ID_SOFT_KEYBOARD).first()->isChecked());
    // One command switches touch mode both ways. The setting is held in the application context as
    // 1 or 0, and the check mark follows at once.
    m_frame->OnCommand(ID_SOFT_KEYBOARD);
    EXPECT_EQ(AfxGetAppContext().m_bSoftKeyboard, 1);
    EXPECT_TRUE(m_frame->CommandActions(ID_SOFT_KEYBOARD).first()->isChecked());
    // With no keyboard program set, Save As in touch mode still saves.
    m_frame->OnCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(m_log.last(), QStringLiteral("saveas"));
    m_frame->OnCommand(ID_SOFT_KEYBOARD);
    EXPECT_EQ(AfxGetAppContext().m_bSoftKeyboard, 0);
}

TEST_F(ShellTest, PrintingHidesTheDocumentMenusAndToolbarAndBringsThemBack)
{
    Start();
    Open(QStringLiteral("a.VOK"));
    auto* bar = m_frame->findChild<QToolBar*>(QStringLiteral("toolBar"));
    // The same call hides and restores, so calls must come in pairs or the menus stay away.
    m_frame->ToggleToolbarMenus();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(MenuBarTitles().isEmpty());
    // A routine refresh while printing must not bring the menus back; only the second toggle may.
    m_frame->UpdateCommandUI();
    EXPECT_TRUE(MenuBarTitles().isEmpty());
    m_frame->ToggleToolbarMenus();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(MenuBarTitles(), kMenu129);
}
