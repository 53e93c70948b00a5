#include "app/vok_qkiv.h"


#include "acquisition/gprslink.h"
#include "acquisition/netlib/serialport.h"
#include "acquisition/ui/gprsdialogs.h"
#include "acquisition/ui/rundialogs.h"
#include "app/aboutdlg.h"
#include "app/childfrm.h"
#include "app/doctemplate.h"
#include "app/logindlg.h"
#include "app/mainfrm.h"
#include "app/passwordmodify.h"
#include "document/commandids.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"
#include "print/ui/dlgtableheadcustom.h"
#include "settings/ui/datasetdialog.h"
#include "settings/ui/initsetdialog.h"
#include "settings/ui/sensorsetdialog.h"
#include "settings/ui/touchentry.h"
#include "settings/ui/wizarddialog.h"
#include "widgets/dlg_select.h"
#include "widgets/touchmode.h"
#include "platform/windowthread.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <algorithm>

std::atomic<bool> g_bNetworkFormed{false};

namespace {
CVOK_QKIVApp* g_pApp = nullptr;
}

CVOK_QKIVApp* AfxGetApp() { return g_pApp; }

CVOK_QKIVApp::CVOK_QKIVApp()
{
    m_startProcess = [](const QString& program, const QStringList& args) {
        return QProcess::startDetached(program, args);
    };
    // No account until start-up gives the higher level.
    m_context.m_nUserLevel = 0;
    AfxSetAppContext(&m_context);
    // The modem port stays closed until the user chooses one.
    m_pGprsLink = std::make_unique<CGprsLink>();
    AfxSetGprsLink(m_pGprsLink.get());
    g_pApp = this;
}

CVOK_QKIVApp::~CVOK_QKIVApp()
{
    // The upload thread visits the template's documents: it stops and is joined before they
    // go. The link itself lasts as long as the frame, whose update pass asks it.
    if (AfxGetGprsLink() == m_pGprsLink.get()) AfxSetGprsLink(nullptr);
    CSerialPort::SetErrorHandler(nullptr);
    m_pGprsLink->StopUploadThread();
    m_pTemplate.reset();
    // The documents have written the settings archive; the frame's output settings go with it.
    m_context.m_pOutputSettings = nullptr;
    CViewFrame::SetMainFrame(nullptr);
    m_pMainWnd.reset();
    m_pGprsLink.reset();
    AfxSetAppContext(nullptr);
    if (g_pApp == this) g_pApp = nullptr;
}

bool CVOK_QKIVApp::InitInstance(const QStringList& arguments)
{
    // The profile lives under the application key; the recent-file list holds 4 entries.
    m_recentFiles.ReadList();
    qApp->installEventFilter(&m_titleWidthGuard);
    qApp->installEventFilter(&m_fileDialogDates);
    // A new test is first saved beside the test opened last, in this run or before.
    if (!m_recentFiles.Files().isEmpty())
        m_context.m_strLastTestFolder = QFileInfo(m_recentFiles.Files().first()).absolutePath();

    m_pTemplate = std::make_unique<CDocTemplate>(&m_recentFiles);
    m_pTemplate->m_ops = m_documentOperations;
    m_context.m_pDocTemplate = m_pTemplate.get();
    m_context.m_nUserLevel = 2;
    InstallHooks();

    m_pMainWnd = std::make_unique<CMainFrame>(this);
    CViewFrame::SetMainFrame(m_pMainWnd.get());
    m_pTemplate->SetMDIClient(m_pMainWnd->MDIClient());
    // The frame's output settings are the ones every document, view, chart, print job and
    // export reads, and the ones the settings archive keeps.
    m_context.m_pOutputSettings = &m_pMainWnd->m_dlgPrintSet;

    // A file named on the command line opens before the frame shows; without one no empty
    // document is made. One that does not open has said why, and the program stays up, as
    // after File Open.
    const QString file = arguments.value(0);
    if (!file.isEmpty()) m_pTemplate->OpenDocumentFile(file);

    m_pMainWnd->ShowAtStart();
    m_pMainWnd->UpdateCommandUI();
    g_bNetworkFormed = false;
    return true;
}

int CVOK_QKIVApp::ExitInstance()
{
    // Everything is written by now: documents closed, the profile flushed.
    QSettings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV")).sync();
    if (m_bRestartOnExit) {
        m_bRestartOnExit = false;
        m_startProcess(QCoreApplication::applicationFilePath(), {});
    }
    return 0;
}

void CVOK_QKIVApp::InstallHooks()
{
    // Every library reads touch mode from the frame's switch.
    touch::setSoftKeyboardSource([] { return AfxGetAppContext().m_bSoftKeyboard != 0; });

    // The settings dialogs' drop-down lists use the touch picker; it has room for 16 items, so
    // a longer list is offered whole in a plain list.
    touchentry::setPicker([](QWidget* field, const QString& title, const QStringList& items) {
        if (items.size() > CDlg_Select::kItems) return touchentry::pickFromList(field, title, items);
        CDlg_Select picker(field ? field->window() : nullptr);
        picker.m_szCaption = title;
        for (int i = 0; i < CDlg_Select::kItems && i < items.size(); ++i) picker.m_strItems[size_t(i)] = items[i];
        if (field) {
            const QPoint topLeft = field->mapToGlobal(QPoint(0, 0));
            picker.m_rcTarget = CRect(topLeft.x(), topLeft.y(), topLeft.x() + field->width(),
                                      topLeft.y() + field->height());
        }
        picker.DoModal();
        return picker.m_strResult;
    });

    // The document's settings commands open their dialogs on its own records.
    installSettingsDialogs([](CVOK_QKIVDoc& doc, int commandId) {
        switch (commandId) {
        case doccmd::ID_INIT_SETTINGS: return runInitSetDialog(doc);
        case doccmd::ID_SENSOR_SETTINGS: return runSensorSetDialog(doc);
        default: return int(IDCANCEL);
        }
    });
    // File New and manual recording set a new test up through the wizard's window.
    installWizard();
    // A live test's document and run thread ask through the run dialogs.
    installRunDialogs();
    // The output settings' header page opens the report table-header editor.
    installTableHeadEditor();
    // The GPRS link's commands open their dialogs; the port choice opens over the frame.
    installGprsDialogs([this]() -> QWidget* { return m_pMainWnd.get(); });
    // A failing acquisition port is told from its own thread: the box shows on the window
    // thread and the port thread goes on.
    CSerialPort::SetErrorHandler([](const std::string& text) {
        const QString message = QString::fromLocal8Bit(text.c_str());
        if (QCoreApplication* app = QCoreApplication::instance())
            PostToWindowThread(app, [message] {
                prompt().MessageBox(message, QStringLiteral("Application Error"), MB_OK | MB_ICONSTOP);
            });
    });
}

void CVOK_QKIVApp::OnAppAbout()
{
    CAboutDlg(m_pMainWnd.get()).DoModal();
}

void CVOK_QKIVApp::OnSwitchUser()
{
    CLoginDlg login(m_pMainWnd.get());
    login.m_bSwitchUser = true;
    if (login.DoModal() != IDOK) return;
    if (m_pTemplate->GetDocuments().empty()) return;
    m_pMainWnd->OnAccessLevelChanged();
}

void CVOK_QKIVApp::OnPasswordModify()
{
    CPasswordModify(m_pMainWnd.get()).DoModal();
}

bool CVOK_QKIVApp::HasFreeNode() const
{
    return std::any_of(m_context.m_nodes.begin(), m_context.m_nodes.end(),
                       [](const DocAddrInfo& n) { return n.pDoc == nullptr; });
}

bool CVOK_QKIVApp::CanFileNew() const { return g_bNetworkFormed && HasFreeNode(); }

void CVOK_QKIVApp::OnFileNew() { m_pTemplate->OpenDocumentFile(QString()); }

void CVOK_QKIVApp::OnFileOpen()
{
    FileChoice choice;
    choice.caption = QStringLiteral("打开");
    choice.filter = m_pTemplate->OpenFilter();
    choice.fileName = m_context.TestFolder();
    const QString path = prompt().GetOpenFileName(choice);
    if (!path.isEmpty()) m_pTemplate->OpenDocumentFile(path);
}

void CVOK_QKIVApp::OnOpenRecentFile(int index)
{
    const QString path = m_recentFiles[index];
    if (path.isEmpty()) return;
    // An entry that no longer opens leaves the list.
    if (!m_pTemplate->OpenDocumentFile(path)) m_recentFiles.Remove(m_recentFiles.Files().indexOf(path));
}

void CVOK_QKIVApp::OnManualRecord()
{
    m_context.m_bManualRecord = 1;
    m_pTemplate->OpenDocumentFile(QString());
}

void CVOK_QKIVApp::OnNextDocument()
{
    CVOK_QKIVDoc* active = m_pMainWnd->GetActiveDocument();
    const std::vector<CVOK_QKIVDoc*> docs = m_pTemplate->GetDocuments();
    if (!active || docs.empty()) return;
    size_t next = 0;
    for (size_t i = 0; i < docs.size(); ++i)
        if (docs[i]->m_nDocSerial == active->m_nDocSerial) next = (i + 1) % docs.size();
    if (CChildFrame* frame = m_pTemplate->FrameOf(docs[next])) {
        if (QWidget* view = frame->GetActiveView()) view->update();
        frame->ActivateFrame();
    }
}

void CVOK_QKIVApp::OnAppExit()
{
    if (m_pMainWnd) m_pMainWnd->close();
}

void CVOK_QKIVApp::ReportUnhandledFault(const QString& what)
{
    AfxMessageBox(QStringLiteral("程序内部错误:") + what
                      + QStringLiteral("\n请保存已修改的数据后重新启动程序。"),
                  MB_OK | MB_ICONERROR);
}
