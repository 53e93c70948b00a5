#include "app/mainfrm.h"

#include "acquisition/gprscommands.h"
#include "acquisition/gprslink.h"
#include "acquisition/ui/nextloaddlg.h"
#include "acquisition/ui/warningdlg.h"
#include "app/childfrm.h"
#include "app/doctemplate.h"
#include "app/netform.h"
#include "app/recovernet.h"
#include "app/useraccounts.h"
#include "app/vok_qkiv.h"
#include "document/cmdui.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/onscreenkeyboard.h"
#include "platform/programdir.h"
#include "platform/prompt.h"
#include "print/ui/cprintdoing.h"
#include "print/ui/printsetdialog.h"
#include "res/accelerators.h"
#include "res/menus.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/toolbar.h"
#include "view/vok_qkivview.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QToolBar>

using namespace res;

int CMainFrame::s_nProgressStepMs = 100;

namespace {

// Commands whose item carries a check mark that the update pass sets.
bool isCheckCommand(int id)
{
    switch (id) {
    case ID_SOFT_KEYBOARD: case ID_VIEW_TOOLBAR: case ID_VIEW_STATUS_BAR:
    case ID_COORD_MODE1: case ID_COORD_MODE2: case ID_COORD_MODE3: case ID_AUX_CURVE:
        return true;
    default:
        return false;
    }
}

QIcon iconFromStrips(int index)
{
    static const QImage normal = toolbarStrip(IDB_TOOLBAR_NORMAL);
    static const QImage hot = toolbarStrip(IDB_TOOLBAR_HOT);
    static const QImage disabled = toolbarStrip(IDB_TOOLBAR_DISABLED);
    auto cut = [index](const QImage& strip) {
        QImage img = strip.copy(index * kToolbarImageSize, 0, kToolbarImageSize, kToolbarImageSize)
                         .convertToFormat(QImage::Format_ARGB32);
        // White is the transparent colour of the strips.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) img.setPixel(x, y, 0);
        return QPixmap::fromImage(img);
    };
    QIcon icon;
    icon.addPixmap(cut(normal), QIcon::Normal);
    icon.addPixmap(cut(hot), QIcon::Active);
    icon.addPixmap(cut(disabled), QIcon::Disabled);
    return icon;
}

// Where the frame stood when the program last closed, in the program's settings.
constexpr char kGeometryKey[] = "MainFrame/Geometry";

// The frame's caption: it never shows a document name.
const QString kCaption = QStringLiteral("VOK静载分析软件");

// Alarm kind of the GPRS interruption; its lamp is the view's control 1078.
constexpr int kGprsAlarmKind = 4;

} // namespace

CMainFrame::CMainFrame(CVOK_QKIVApp* app) : m_pApp(app)
{
    setGeometry(211, 147, 635, 443);
    setWindowTitle(kCaption);
    setObjectName(QStringLiteral("mainFrame"));
    OnCreate();
    // The document's exports run the progress animation of this frame.
    CVOK_QKIVDoc::s_exportProgress = [this](int n) { n > 0 ? StartProgress(n) : StopProgress(); };
    // The export runs on this thread: between its steps the animation's timer and the
    // paints get their turn; input waits until the export is done.
    CVOK_QKIVDoc::s_exportStep = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // The output-settings command edits the header of the active document, else the first.
    m_runPrintSetDialog = outputSettingsDialogRunner(
        this,
        [this]() -> CVOK_QKIVDoc* {
            if (CVOK_QKIVDoc* doc = GetActiveDocument()) return doc;
            const std::vector<CVOK_QKIVDoc*> docs = m_pApp->GetDocTemplate()->GetDocuments();
            return docs.empty() ? nullptr : docs.front();
        },
        // "预览" and Cancel: the charts show the applied style at once, as the tables do.
        [this] {
            UpdateChartStyles();
            OnRefreshViews();
        });
}

CMainFrame::~CMainFrame()
{
    CVOK_QKIVDoc::s_exportProgress = nullptr;
    CVOK_QKIVDoc::s_exportStep = nullptr;
    m_progressJob.reset();
    SaveBackground();
}

void CMainFrame::OnCreate()
{
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setObjectName(QStringLiteral("mdiClient"));
    setCentralWidget(m_pMdiArea);
    connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* child = qobject_cast<CChildFrame*>(w)) {
            OnChildActivated(child);
        } else {
            UpdateCommandUI();
        }
    });

    // Toolbar 128: flat buttons of 32 x 32 with a separator between neighbours.
    m_wndToolBar = new QToolBar(QStringLiteral("工具栏"), this);
    m_wndToolBar->setObjectName(QStringLiteral("toolBar"));
    m_wndToolBar->setIconSize(QSize(kToolbarImageSize, kToolbarImageSize));
    m_wndToolBar->setMovable(true);
    const std::vector<int>& buttons = toolbarButtons();
    for (size_t k = 0; k < buttons.size(); ++k) {
        if (k > 0) m_wndToolBar->addSeparator();
        const int id = buttons[k];
        QAction* a = AddCommandAction(id, commandTooltip(id), m_wndToolBar);
        a->setIcon(iconFromStrips(int(k)));
        a->setToolTip(commandTooltip(id));
        a->setStatusTip(commandPrompt(id));
        m_wndToolBar->addAction(a);
        m_toolbarActions.insert(id, a);
    }
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
    // The restore-project button stays hidden.
    m_wndToolBar->widgetForAction(m_toolbarActions.value(ID_RECOVER_PROJECT))->setVisible(false);
    m_toolbarActions.value(ID_RECOVER_PROJECT)->setVisible(false);

    m_wndStatusBar = new CMyStatusBar(this);
    m_wndStatusBar->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(m_wndStatusBar);

    // The named-printer test is made with the frame as its owner and goes again unused: the
    // program prints on the printer of its print dialog.
    { const CPrintDoing printerTest(this); }

    // Accelerator table 128.
    for (const Accelerator& acc : acceleratorTable()) {
        QAction* a = AddCommandAction(acc.id, QString(), this);
        a->setShortcut(acc.key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }

    // The account commands stand on no shown menu, button or key; they are routed and
    // updated like the others.
    static const std::pair<int, const char*> accountCommands[] = {
        {ID_PASSWORD_CHANGE, "密码修改"}, {ID_FACTORY_RESET, "恢复出厂设置"}, {ID_SWITCH_USER, "切换用户"}};
    for (const auto& [id, text] : accountCommands) AddCommandAction(id, QString::fromUtf8(text), this);
    // The live test's next-level load and the alarm sound: no shown place either.
    AddCommandAction(ID_NEXT_LOAD_STEP, QStringLiteral("设置下级荷载"), this);
    AddCommandAction(ID_ALARM_SETTINGS, QStringLiteral("报警设置"), this);
    // So are the network commands of the acquisition menu, which is never loaded.
    m_pNetForm = new CNetForm(this, &m_pApp->m_bWiredLink);
    for (const auto& [id, text] : CNetForm::Commands()) AddCommandAction(id, text, this);
    // And the GPRS commands: the frame's port choice and resume, and the document's.
    static const std::pair<int, const char*> gprsCommands[] = {
        {gprscmd::ID_GPRS_PORT_CHOICE, "串口号选择"}, {gprscmd::ID_GPRS_REGISTER, "注册"},
        {gprscmd::ID_GPRS_RESUME, "恢复GPRS传输"},   {gprscmd::ID_GPRS_ON, ""},
        {gprscmd::ID_GPRS_OFF, ""},                  {gprscmd::ID_QUERY_GPS, ""},
        {gprscmd::ID_GPS_INFO, ""}};
    for (const auto& [id, text] : gprsCommands) AddCommandAction(id, QString::fromUtf8(text), this);
    connect(&m_pApp->GprsLink(), &CGprsLink::gprsAlarmPicturesReset, this, &CMainFrame::ResetGprsAlarmPicture);

    BuildMenus();
    ShowMenu(IDR_MAINFRAME);

    if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        move(avail.center() - rect().center());
    }

    m_wndProgress = new CMacProgressCtrl(m_wndStatusBar);
    m_wndProgress->setObjectName(QStringLiteral("progress"));
    m_wndProgress->SetColor(CMacProgressCtrl::MakeRGB(0, 0, 255));
    m_wndProgress->SetRange(0, 100);
    m_wndProgress->SetStep(1);
    m_wndProgress->show();
    m_bProgressCreated = true;
    connect(m_wndStatusBar, &CMyStatusBar::paneGeometryChanged, this, &CMainFrame::PlaceProgress);
    PlaceProgress();

    // The background restores its saved settings as it takes over the document area; with
    // no picture file of its own it shows the cover, stretched.
    m_wndMDIClient.SubclassWindow(m_pMdiArea);
    if (m_wndMDIClient.GetFileName().isEmpty()) {
        m_wndMDIClient.SetDisplayMode(CMDIClient::Stretch);
        m_wndMDIClient.SetBitmap(CMDIClient::IDB_COVER);
    }

    // The class library's idle pass keeps the toolbar's states current.
    m_idleTimer.setInterval(200);
    connect(&m_idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    m_idleTimer.start();
    UpdateCommandUI();
}

QAction* CMainFrame::AddCommandAction(int id, const QString& text, QObject* parent)
{
    auto* a = new QAction(text, parent);
    a->setData(id);
    if (isCheckCommand(id)) a->setCheckable(true);
    const QString prompt = commandPrompt(id);
    if (!prompt.isEmpty()) a->setStatusTip(prompt);
    connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_commandActions[id].append(a);
    return a;
}

QMenu* CMainFrame::BuildPopup(const MenuItem& item, int menuId)
{
    auto* menu = new QMenu(item.text, this);
    for (const MenuItem& sub : item.items) {
        switch (sub.kind) {
        case MenuItem::Separator:
            menu->addSeparator();
            break;
        case MenuItem::Popup:
            menu->addMenu(BuildPopup(sub, menuId));
            break;
        case MenuItem::Command: {
            QAction* a = AddCommandAction(sub.id, sub.text, menu);
            if (sub.checked) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (sub.inactive) a->setEnabled(false);
            menu->addAction(a);
            if (sub.id == ID_SHOW_LOG && menuId == IDR_VOK_QKIVTYPE) {
                m_pShowLogAction = a;
                m_pChartMenu = menu;
            }
            break;
        }
        }
    }
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
    return menu;
}

void CMainFrame::BuildMenus()
{
    for (const int menuId : {int(IDR_MAINFRAME), int(IDR_VOK_QKIVTYPE)}) {
        QList<QMenu*>& menus = menuId == IDR_MAINFRAME ? m_menus128 : m_menus129;
        for (const MenuItem& popup : menuResource(menuId)) {
            QMenu* m = BuildPopup(popup, menuId);
            menus << m;
            if (popup.text == QStringLiteral("文件(&F)")) m_fileMenus << m;
            if (popup.text == QStringLiteral("窗口(&W)") && menuId == IDR_VOK_QKIVTYPE) {
                m_pWindowMenu = m;
                m_pWindowMenu->addSeparator()->setVisible(false);
            }
        }
    }
}

void CMainFrame::ShowMenu(int menuId)
{
    if (m_bPrintMode || m_nCurrentMenu == menuId) return;
    menuBar()->clear();
    for (QMenu* m : menuId == IDR_MAINFRAME ? m_menus128 : m_menus129) menuBar()->addMenu(m);
    m_nCurrentMenu = menuId;
}

CChildFrame* CMainFrame::MDIGetActive() const
{
    auto* child = qobject_cast<CChildFrame*>(m_pMdiArea->currentSubWindow());
    if (child && child->GetActiveDocument() && child->isVisible()) return child;
    return nullptr;
}

CVOK_QKIVDoc* CMainFrame::GetActiveDocument() const
{
    CChildFrame* child = MDIGetActive();
    return child ? child->GetActiveDocument() : nullptr;
}

CVOK_QKIVView* CMainFrame::GetActiveView() const
{
    CChildFrame* child = MDIGetActive();
    return child ? qobject_cast<CVOK_QKIVView*>(child->GetActiveView()) : nullptr;
}

void CMainFrame::OnChildActivated(CChildFrame*)
{
    UpdateShowLogItem();
    UpdateCommandUI();
}

void CMainFrame::OnAccessLevelChanged()
{
    emit accessLevelChanged();
    UpdateShowLogItem();
    UpdateCommandUI();
}

void CMainFrame::UpdateShowLogItem()
{
    // "显示日志" is offered only to the higher user level, always at the end of the popup.
    if (!m_pChartMenu || !m_pShowLogAction) return;
    m_pChartMenu->removeAction(m_pShowLogAction);
    if (AfxGetAppContext().m_nUserLevel == 2) {
        m_pShowLogAction->setText(QStringLiteral("显示日志"));
        m_pChartMenu->addAction(m_pShowLogAction);
    }
}

// ---------------------------------------------------------------- update pass

// The frame's undo key and item reach the undo of the active test.
int CMainFrame::RoutedCommand(int id) const
{
    return id == ID_EDIT_UNDO && GetActiveView() ? int(ID_UNDO) : id;
}

CMainFrame::CmdUI CMainFrame::CommandState(int commandId) const
{
    const int id = RoutedCommand(commandId);
    const CAppContext& ctx = AfxGetAppContext();
    CVOK_QKIVDoc* doc = GetActiveDocument();
    CChildFrame* child = MDIGetActive();
    CDocTemplate* tmpl = m_pApp->GetDocTemplate();
    const size_t docCount = tmpl ? tmpl->GetDocuments().size() : 0;

    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4)
        return {m_pApp->RecentFiles().GetCount() > id - ID_FILE_MRU_FILE1, -1};

    // The output commands wait for a new manual-record test's generation; the exports have
    // no other handler.
    if (doc) {
        CCmdUI ui(id);
        if (doc->OnReportUpdateCmdUI(&ui) && (!ui.m_bEnabled || id == ID_EXPORT_WORD || id == ID_EXPORT_EXCEL))
            return {ui.m_bEnabled, ui.m_nCheck, ui.m_strText};
    }
    // The active view's and document's update handlers come before the frame's and the
    // application's.
    if (CVOK_QKIVView* view = GetActiveView()) {
        CVOK_QKIVView::CommandState st;
        if (view->UpdateCommand(id, st)) {
            // Table expansion stays grey while the document window is not maximised.
            if (id == ID_TABLE_EXPAND) st.enabled = st.enabled && child->isMaximized();
            return {st.enabled, st.checked, st.text};
        }
    }
    if (doc) {
        CCmdUI ui(id);
        if (doc->OnUpdateCmdUI(&ui)) return {ui.m_bEnabled, ui.m_nCheck, ui.m_strText};
    }

    switch (id) {
    // the application's
    case ID_APP_ABOUT: case ID_FILE_OPEN: case ID_MANUAL_RECORD: case ID_APP_EXIT:
        return {true, -1};
    case ID_FILE_NEW: return {m_pApp->CanFileNew(), -1};
    case ID_NEXT_DOCUMENT: return {docCount >= 2, -1};
    case ID_RECOVER_PROJECT: return {m_pApp->HasFreeNode(), -1};
    case netcmd::ID_NET_WIRELESS: case netcmd::ID_NET_SINGLE_WIRE:
    case netcmd::ID_NET_REFORM: case netcmd::ID_NET_DELETE_NODE:
        return {m_pNetForm->IsEnabled(id), -1};
    case gprscmd::ID_GPRS_PORT_CHOICE: return {true, -1};
    case gprscmd::ID_GPRS_RESUME: return {m_pApp->GprsLink().OnUpdateGprsResume(), -1};
    // with no document active; the active document has its own rule
    case ID_PASSWORD_CHANGE: case ID_SWITCH_USER: return {true, -1};
    case ID_NEXT_LOAD_STEP: return {doc && doc->m_bAcquisition && !doc->m_bManualTest, -1};
    case ID_ALARM_SETTINGS: return {true, -1};

    // the document's, while one is active
    case ID_FILE_SAVE: case ID_FILE_SAVE_AS:
        return {doc && !doc->m_bManualTest, -1};
    case ID_FILE_CLOSE: return {doc != nullptr, -1};
    // the output settings: the document's rule while one is active, else the node list
    case ID_FILE_PRINT_SETUP:
        return {doc ? !doc->m_bManualTest : !ctx.m_nodes.empty(), -1};

    // the child frame's
    case ID_INPUT_LOCK: return {child != nullptr, -1};

    // the frame's
    case ID_WINDOW_CASCADE: case ID_WINDOW_TILE_HORZ: case ID_WINDOW_ARRANGE:
        return {child != nullptr, -1};
    case ID_TABLE_EXPAND: return {child && child->isMaximized(), -1};
    case ID_RESTART: case ID_ON_SCREEN_KEYBOARD: return {true, -1};
    case ID_FACTORY_RESET: return {ctx.m_nUserLevel >= 2, -1};
    case ID_SOFT_KEYBOARD: return {true, ctx.m_bSoftKeyboard ? 1 : 0};
    case ID_VIEW_TOOLBAR: return {true, m_wndToolBar->isVisible() ? 1 : 0};
    case ID_VIEW_STATUS_BAR: return {true, m_wndStatusBar->isVisible() ? 1 : 0};
    case ID_COORD_MODE1: case ID_COORD_MODE2: case ID_COORD_MODE3: {
        const int mode = id == ID_COORD_MODE1 ? 0 : id == ID_COORD_MODE2 ? 1 : 2;
        return {true, doc ? (doc->m_nCoordMode == mode ? 1 : 0) : -1};
    }
    default:
        // No handler yet: the class library greys such items.
        return {false, -1};
    }
}

void CMainFrame::UpdateCommandUI()
{
    ShowMenu(MDIGetActive() ? IDR_VOK_QKIVTYPE : IDR_MAINFRAME);
    for (auto it = m_commandActions.cbegin(); it != m_commandActions.cend(); ++it) {
        const CmdUI ui = CommandState(it.key());
        for (QAction* a : it.value()) {
            a->setEnabled(ui.enabled);
            if (ui.checked >= 0) {
                // An item that the update pass checks takes the mark as the class library's do.
                a->setCheckable(true);
                a->setChecked(ui.checked == 1);
            }
            if (!ui.text.isEmpty() && !a->text().isEmpty()) a->setText(ui.text);
        }
    }
    UpdateRecentFileMenus();
    UpdateWindowList();
}

void CMainFrame::UpdateWindowList()
{
    if (!m_pWindowMenu) return;
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
    QStringList wanted;
    for (int i = 0; i < windows.size(); ++i)
        wanted << QStringLiteral("&%1 %2").arg(i + 1).arg(windows[i]->windowTitle());
    QStringList shown;
    for (const QAction* a : m_windowActions) shown << a->text();
    if (shown != wanted) {
        qDeleteAll(m_windowActions);
        m_windowActions.clear();
        for (int i = 0; i < windows.size(); ++i) {
            QAction* a = m_pWindowMenu->addAction(wanted[i]);
            a->setCheckable(true);
            QMdiSubWindow* window = windows[i];
            connect(a, &QAction::triggered, this, [this, window] { m_pMdiArea->setActiveSubWindow(window); });
            m_windowActions << a;
        }
        m_pWindowMenu->actions().at(m_pWindowMenu->actions().size() - windows.size() - 1)->setVisible(!windows.isEmpty());
    }
    for (int i = 0; i < windows.size(); ++i) m_windowActions[i]->setChecked(windows[i] == m_pMdiArea->activeSubWindow());
}

void CMainFrame::ShowAtStart()
{
    // A test opened from the command line has shown the frame over the working area already.
    if (isVisible()) return;
    const QByteArray saved = ProgramSettings()->value(QLatin1String(kGeometryKey)).toByteArray();
    if (!saved.isEmpty() && restoreGeometry(saved)) {
        show();
        return;
    }
    show();
    FillWorkingArea(*this);
}

void CMainFrame::FillWorkingArea(QWidget& window)
{
    // Set the size too where no window manager carries out the maximise; where one does, its
    // frame stays on the screen, so the status bar stays in sight.
    if (const QScreen* screen = window.screen()) {
        const QRect outer = window.frameGeometry();
        const QRect inner = window.geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        window.setGeometry(screen->availableGeometry() - frame);
    }
    window.showMaximized();
}

void CMainFrame::CascadeWindows()
{
    const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList();
    if (windows.isEmpty()) return;
    const QSize area = m_pMdiArea->viewport()->size();
    const int step = std::max(1, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()));
    // Each window keeps two thirds of the area at least; the stack starts again at the top
    // left when it would run out of the area.
    const int shift = step * int(windows.size() - 1);
    const QSize size(std::max(area.width() - shift, area.width() * 2 / 3),
                     std::max(area.height() - shift, area.height() * 2 / 3));
    const int places = std::max(1, std::min(area.width() - size.width(), area.height() - size.height()) / step + 1);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* w = windows[i];
        w->showNormal();
        w->setGeometry(QRect(QPoint(step * (i % places), step * (i % places)), size));
    }
    if (QMdiSubWindow* active = m_pMdiArea->activeSubWindow()) active->raise();
}

void CMainFrame::UpdateRecentFileMenus()
{
    const QStringList files = m_pApp->RecentFiles().Files();
    QStringList wanted;
    for (int i = 0; i < files.size(); ++i)
        wanted << QStringLiteral("&") + QString::number(i + 1) + QLatin1Char(' ') + QDir::toNativeSeparators(files[i]);
    if (m_bRecentBuilt && wanted == m_recentShown) return;
    m_bRecentBuilt = true;
    m_recentShown = wanted;

    for (QAction* a : m_recentActions) delete a;
    m_recentActions.clear();
    for (QMenu* menu : m_fileMenus) {
        // The place holder stands where the list goes; it shows only while the list is empty.
        QAction* holder = nullptr;
        for (QAction* a : menu->actions())
            if (a->data().toInt() == ID_FILE_MRU_FILE1 && !a->isSeparator()) holder = a;
        if (!holder) continue;
        holder->setVisible(files.isEmpty());
        QAction* before = nullptr;
        const QList<QAction*> all = menu->actions();
        const qsizetype at = all.indexOf(holder);
        if (at + 1 < all.size()) before = all[at + 1];
        for (int i = 0; i < wanted.size(); ++i) {
            auto* a = new QAction(wanted[i], menu);
            a->setData(ID_FILE_MRU_FILE1 + i);
            a->setStatusTip(commandPrompt(ID_FILE_MRU_FILE1 + i));
            connect(a, &QAction::triggered, this, [this, i] { m_pApp->OnOpenRecentFile(i); });
            menu->insertAction(before, a);
            m_recentActions << a;
        }
    }
}

// ---------------------------------------------------------------- routing

void CMainFrame::OnCommand(int commandId)
{
    if (!CommandState(commandId).enabled) return;
    // A toolbar button or a key takes no focus from the cell's editor: the edit ends first, as
    // a click elsewhere ends it, so that the command sees the value typed.
    if (CVOK_QKIVView* view = GetActiveView()) view->CommitOpenCellEdit();
    const int id = RoutedCommand(commandId);
    // Save As in touch mode brings up the on-screen keyboard before the dialog.
    if (id == ID_FILE_SAVE_AS && AfxGetAppContext().m_bSoftKeyboard) osk::show();

    CVOK_QKIVDoc* doc = GetActiveDocument();
    CDocTemplate* tmpl = m_pApp->GetDocTemplate();
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_FILE4) {
        m_pApp->OnOpenRecentFile(id - ID_FILE_MRU_FILE1);
        UpdateCommandUI();
        return;
    }
    // The active view, then its document, handle their own commands first.
    if (CVOK_QKIVView* view = GetActiveView(); view && view->OnCommand(id)) {
        UpdateCommandUI();
        return;
    }
    if (doc && doc->OnCmdMsg(id)) {
        UpdateCommandUI();
        return;
    }
    if (doc && doc->OnReportCmdMsg(id)) {
        UpdateCommandUI();
        return;
    }
    switch (id) {
    case ID_FILE_SAVE: if (doc) tmpl->m_ops.fileSave(*doc); break;
    case ID_FILE_SAVE_AS: if (doc) tmpl->m_ops.fileSaveAs(*doc); break;
    case ID_FILE_CLOSE: if (doc) tmpl->CloseDocument(doc); break;
    case ID_INPUT_LOCK: break;   // the lock command does nothing
    case ID_APP_ABOUT: m_pApp->OnAppAbout(); break;
    case ID_FILE_NEW: m_pApp->OnFileNew(); break;
    case ID_FILE_OPEN: m_pApp->OnFileOpen(); break;
    case ID_MANUAL_RECORD: m_pApp->OnManualRecord(); break;
    case ID_RECOVER_PROJECT: CRecoverNet::OnRecoverProject(*m_pApp); break;
    case netcmd::ID_NET_WIRELESS: case netcmd::ID_NET_SINGLE_WIRE:
    case netcmd::ID_NET_REFORM: case netcmd::ID_NET_DELETE_NODE:
        m_pNetForm->OnCommand(id);
        break;
    case gprscmd::ID_GPRS_PORT_CHOICE: m_pApp->GprsLink().OnGprsPortChoice(); break;
    case gprscmd::ID_GPRS_RESUME: m_pApp->GprsLink().OnGprsResume(); break;
    case ID_NEXT_DOCUMENT: m_pApp->OnNextDocument(); break;
    case ID_APP_EXIT: m_pApp->OnAppExit(); break;
    case ID_SWITCH_USER: m_pApp->OnSwitchUser(); break;
    case ID_PASSWORD_CHANGE: m_pApp->OnPasswordModify(); break;
    case ID_NEXT_LOAD_STEP:
        if (doc) {
            CNextLoadDlg dlg(this);
            SetNextLevelLoad(*doc, dlg);
        }
        break;
    case ID_ALARM_SETTINGS: WarningDlg().DoModal(); break;
    case ID_FACTORY_RESET: OnFactoryReset(); break;
    case ID_FILE_PRINT_SETUP: OnOutputSettings(); break;
    case ID_WINDOW_CASCADE: CascadeWindows(); break;
    case ID_WINDOW_TILE_HORZ: m_pMdiArea->tileSubWindows(); break;
    case ID_WINDOW_ARRANGE: break;   // no minimised icons to arrange here
    case ID_RESTART: OnRestart(); break;
    case ID_SOFT_KEYBOARD: {
        unsigned char& on = AfxGetAppContext().m_bSoftKeyboard;
        on = on ? 0 : 1;
        break;
    }
    case ID_ON_SCREEN_KEYBOARD: osk::show(); break;
    case ID_VIEW_TOOLBAR: m_wndToolBar->setVisible(!m_wndToolBar->isVisible()); break;
    case ID_VIEW_STATUS_BAR: m_wndStatusBar->setVisible(!m_wndStatusBar->isVisible()); break;
    case ID_COORD_MODE1: OnCoordMode(0); break;
    case ID_COORD_MODE2: OnCoordMode(1); break;
    case ID_COORD_MODE3: OnCoordMode(2); break;
    default: break;
    }
    UpdateCommandUI();
}

void CMainFrame::OnCoordMode(int mode)
{
    CVOK_QKIVDoc* doc = GetActiveDocument();
    if (!doc) return;
    doc->m_nCoordMode = mode;
    // The logarithmic axes change with the mode: the charts refit at their next paint.
    if (CVOK_QKIVView* view = GetActiveView())
        for (CGraph* chart : view->m_graph) {
            chart->m_bRescale = 1;
            chart->Invalidate();
        }
}

void CMainFrame::OnOutputSettings()
{
    // The dialog opens on the tests' own time and pressure columns (the last test's).
    const std::vector<CVOK_QKIVDoc*> docs = m_pApp->GetDocTemplate()->GetDocuments();
    for (CVOK_QKIVDoc* doc : docs) {
        m_dlgPrintSet.m_applied.m_bColObsTime = doc->m_dlgDataSet.m_bShowTime;
        m_dlgPrintSet.m_applied.m_bColOilPressure = doc->m_dlgDataSet.m_bShowPressure;
    }
    if (!m_runPrintSetDialog || !m_runPrintSetDialog(m_dlgPrintSet)) return;
    // The detail table's time and pressure columns follow the output settings in every test.
    for (CVOK_QKIVDoc* doc : m_pApp->GetDocTemplate()->GetDocuments()) {
        doc->m_dlgDataSet.m_bShowTime = m_dlgPrintSet.m_applied.m_bColObsTime;
        doc->m_dlgDataSet.m_bShowPressure = m_dlgPrintSet.m_applied.m_bColOilPressure;
        doc->SaveSettingsArchive();
    }
    for (int i = 0; i < 2; ++i) QMetaObject::invokeMethod(this, &CMainFrame::OnRefreshViews, Qt::QueuedConnection);
    UpdateChartStyles();
}

void CMainFrame::ResetGprsAlarmPicture()
{
    for (CVOK_QKIVView* view : FirstViews()) view->SetAlarmPicture(kGprsAlarmKind, CVOK_QKIVView::IDB_ALARM_NORMAL);
}

std::vector<CVOK_QKIVView*> CMainFrame::FirstViews() const
{
    std::vector<CVOK_QKIVView*> views;
    CDocTemplate* tmpl = m_pApp->GetDocTemplate();
    if (!tmpl) return views;
    for (CVOK_QKIVDoc* doc : tmpl->GetDocuments())
        if (CChildFrame* f = tmpl->FrameOf(doc))
            if (auto* view = qobject_cast<CVOK_QKIVView*>(f->GetActiveView())) views.push_back(view);
    return views;
}

void CMainFrame::UpdateChartStyles()
{
    for (CVOK_QKIVView* view : FirstViews())
        for (int i = 0; i < 7; ++i) view->Graph(i).ApplyPrintStyle();
}

void CMainFrame::OnRefreshViews()
{
    for (CVOK_QKIVView* view : FirstViews()) {
        view->UpdateTableLayout();
        for (int i = 0; i < 7; ++i) view->Graph(i).Invalidate();
    }
}

// ---------------------------------------------------------------- restart and close

void CMainFrame::OnRestart()
{
    m_bRestartPending = true;
    close();
}

bool CMainFrame::OnClose()
{
    CDocTemplate* tmpl = m_pApp->GetDocTemplate();
    // A running test keeps the frame open; so does a document bound to a node whose test runs.
    bool running = false;
    for (const DocAddrInfo& node : AfxGetAppContext().m_nodes)
        if (node.pDoc && node.pDoc->m_bTestRunning) running = true;
    for (CVOK_QKIVDoc* doc : tmpl->GetDocuments())
        if (doc->m_bTestRunning) running = true;
    if (running) {
        AfxMessageBox(QStringLiteral("有实验正在进行，请停止相关实验后再退出!"));
        m_bRestartPending = false;
        return false;
    }
    // Every document closes (each may ask to save); one that stays open stops the close.
    while (!tmpl->GetDocuments().empty()) {
        if (!tmpl->CloseDocument(tmpl->GetDocuments().front())) {
            m_bRestartPending = false;
            UpdateCommandUI();
            return false;
        }
    }
    m_bClosing = true;
    // The new instance starts once the program's files are written, at exit.
    if (m_bRestartPending) m_pApp->m_bRestartOnExit = true;
    m_bRestartPending = false;
    m_idleTimer.stop();
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (OnClose()) {
        // The frame's window goes now: the background writes its settings before exit, the
        // frame its place for the next start.
        SaveBackground();
        ProgramSettings()->setValue(QLatin1String(kGeometryKey), saveGeometry());
        event->accept();
    } else {
        event->ignore();
    }
}

void CMainFrame::SaveBackground()
{
    if (m_bBackgroundSaved || !m_wndMDIClient.m_bAutoSaveRestore) return;
    m_bBackgroundSaved = true;
    m_wndMDIClient.SaveState();
}

// ---------------------------------------------------------------- accounts

void CMainFrame::OnFactoryReset()
{
    if (AfxMessageBox(QStringLiteral("你确定恢复到出厂设置吗?"), MB_OKCANCEL) != IDOK) return;
    // Missing factory settings or a file that cannot be written are said so, not reported as done.
    if (CUserAccounts::FactoryAccountsFile().isEmpty()) {
        AfxMessageBox(QStringLiteral("找不到出厂设置文件FactoryAccounts.ini，系统未能恢复到出厂设置!"), MB_OK | MB_ICONERROR);
        return;
    }
    const CUserAccounts::FactoryAccounts factory = CUserAccounts::Factory();
    if (factory.user1.isEmpty() || factory.user2.isEmpty()) {
        AfxMessageBox(QStringLiteral("出厂设置文件FactoryAccounts.ini中没有用户账户，系统未能恢复到出厂设置!"), MB_OK | MB_ICONERROR);
        return;
    }
    if (!CUserAccounts().FactoryReset()) {
        AfxMessageBox(QStringLiteral("无法写入Config.ini，系统未能恢复到出厂设置!"), MB_OK | MB_ICONERROR);
        return;
    }
    AfxMessageBox(QStringLiteral("系统已恢复到出厂设置!"));
}

// ---------------------------------------------------------------- status and progress

void CMainFrame::changeEvent(QEvent* event)
{
    // The MDI area writes a maximised window's name into the caption; the caption stays ours.
    if (event->type() == QEvent::WindowTitleChange && windowTitle() != kCaption) setWindowTitle(kCaption);
    QMainWindow::changeEvent(event);
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceProgress();
}

void CMainFrame::PlaceProgress()
{
    if (!m_wndProgress) return;
    m_wndProgress->setGeometry(m_wndStatusBar->GetItemRect(3).toQRect());
    m_wndProgress->raise();
}

int CMainFrame::StartProgress(int n)
{
    m_wndProgress->SetPos(0);
    m_wndProgress->show();
    // One animation at a time: an earlier one would drive the bar of this export too.
    m_progressJob = std::make_unique<QTimer>();
    m_nProgressStep = 0;
    m_nProgressLimit = n * 1000;
    m_progressJob->setInterval(s_nProgressStepMs);
    connect(m_progressJob.get(), &QTimer::timeout, this, [this] {
        if (m_nProgressStep >= m_nProgressLimit || GetProgressPos() > 98) {
            m_progressJob.release()->deleteLater();
            return;
        }
        OnProgressPos(0, m_nProgressStep % 100);
        ++m_nProgressStep;
    });
    m_progressJob->start();
    return 0;
}

int CMainFrame::StopProgress()
{
    if (m_progressJob) m_progressJob.release()->deleteLater();
    m_wndProgress->SetPos(0);
    m_wndProgress->SetColor(CMacProgressCtrl::MakeRGB(0, 0, 255));
    m_wndProgress->hide();
    return 0;
}

int CMainFrame::GetProgressPos() const { return m_bClosing ? 100 : m_wndProgress->GetPos(); }

void CMainFrame::OnProgressPos(int, int lParam)
{
    m_wndProgress->SetPos(m_wndProgress->isVisible() ? lParam : 0);
}

void CMainFrame::OnSensorState(const QString& pileId, int state, int sensorNo)
{
    QStringList& alarms = *m_wndStatusBar->GetTextArray(1);
    const QString overRange = pileId + cnum::qformat("号桩,%d号超值", sensorNo);
    switch (state) {
    case 0:
        if (!alarms.contains(overRange)) alarms.append(overRange);
        break;
    case 1: m_wndStatusBar->SetPaneText(2, pileId + cnum::qformat("号桩,%d号连接中断", sensorNo)); break;
    case 2:
        // A gauge measuring normally again leaves the rotation; gauge 0 stands for every
        // gauge of the pile.
        alarms.removeIf([&](const QString& a) { return sensorNo == 0 ? a.startsWith(pileId + QStringLiteral("号桩,")) : a == overRange; });
        m_wndStatusBar->SetPaneText(1, QStringLiteral("传感器测量正常"));
        break;
    case 3: m_wndStatusBar->SetPaneText(2, QStringLiteral("传感器连接正常")); break;
    default: break;
    }
}

void CMainFrame::ToggleToolbarMenus()
{
    // The document menu's popups go and come back by identity, whatever the bar holds.
    if (m_wndToolBar->isVisible()) {
        menuBar()->clear();
        m_nCurrentMenu = 0;
        m_bPrintMode = true;
        m_wndToolBar->hide();
    } else {
        m_bPrintMode = false;
        ShowMenu(MDIGetActive() ? IDR_VOK_QKIVTYPE : IDR_MAINFRAME);
        m_wndToolBar->show();
    }
}

CWarningDlg& CMainFrame::WarningDlg()
{
    if (!m_pWarningDlg) m_pWarningDlg = new CWarningDlg(this);
    return *m_pWarningDlg;
}
