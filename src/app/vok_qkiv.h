#pragma once
// The application object: brings the program up and down, holds what belongs to no single
// document (template, user level, node list, next-New and next-Open modes, alarm flags) and
// carries the application's commands.

#include "app/doctemplate.h"
#include "app/recentfilelist.h"
#include "widgets/filedialogsetup.h"
#include "widgets/titlewidth.h"
#include "document/appcontext.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CGprsLink;
class CMainFrame;
class CVOK_QKIVDoc;

// g_csNetwork and g_csGprs serialise every exchange with the acquisition network and the
// GPRS modem link. Whether the modem port is open and the upload suspended is the link's.
#include "acquisition/locks.h"
extern std::atomic<bool> g_bNetworkFormed;

class CVOK_QKIVApp : public QObject {
    Q_OBJECT
public:
    CVOK_QKIVApp();
    ~CVOK_QKIVApp() override;

    // Start-up; arguments without the program name. False ends the program.
    bool InitInstance(const QStringList& arguments);
    // After the main window is gone: starts the new instance of a restart.
    int ExitInstance();

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    CDocTemplate* GetDocTemplate() const { return m_pTemplate.get(); }
    CRecentFileList& RecentFiles() { return m_recentFiles; }
    CAppContext& Context() { return m_context; }
    // The GPRS modem link with its upload thread; installed as AfxGetGprsLink while the
    // application lives.
    CGprsLink& GprsLink() { return *m_pGprsLink; }

    // ---- commands
    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(int index);
    void OnManualRecord();
    void OnNextDocument();
    // Login in switch mode; a confirmed switch with documents open tells their views.
    void OnSwitchUser();
    void OnPasswordModify();
    bool CanFileNew() const;
    bool HasFreeNode() const;
    void OnAppExit();

    // Reports a fault that reached the event loop instead of ending without a word.
    void ReportUnhandledFault(const QString& what);

    // The document operations the template is built with (the document's own).
    CDocTemplate::Operations m_documentOperations = CDocTemplate::DocumentOperations();
    // Starts a process detached (program, arguments); replaced in tests.
    std::function<bool(const QString&, const QStringList&)> m_startProcess;
    // Set by an accepted close of a restart: the new instance starts at exit.
    bool m_bRestartOnExit = false;

    // ---- the application's state
    bool m_bWiredLink = false;

private:
    // What the other libraries are given at start: the touch-mode switch, the touch
    // picker, the settings dialogs that the document's commands open and the new-test
    // wizard.
    void InstallHooks();

    CAppContext m_context;
    CRecentFileList m_recentFiles{4};
    CTitleWidthGuard m_titleWidthGuard;
    CFileDialogDates m_fileDialogDates;
    std::unique_ptr<CGprsLink> m_pGprsLink;
    std::unique_ptr<CDocTemplate> m_pTemplate;
    std::unique_ptr<CMainFrame> m_pMainWnd;
};

// The running application; null before it is built and after it is gone.
CVOK_QKIVApp* AfxGetApp();
