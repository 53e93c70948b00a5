#pragma once
// The MDI main window: menus 128 and 129, the toolbar, the status bar with its progress bar,
// the document windows, and the frame's commands (restart, close, touch mode, coordinate
// modes, output settings, progress display, factory reset of the accounts).

#include "app/macprogressctrl.h"
#include "app/mdiclient.h"
#include "app/mystatusbar.h"
#include "print/printsetdlg.h"
#include "view/viewframe.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace res { struct MenuItem; }

class CChildFrame;
class CNetForm;
class CWarningDlg;
class CVOK_QKIVApp;
class CVOK_QKIVView;
class CVOK_QKIVDoc;
class QMdiArea;
class QMenu;
class QToolBar;

class CMainFrame : public CViewFrame {
    Q_OBJECT
public:
    // Enabled state and check mark of a command as the update pass gives it.
    struct CmdUI {
        CmdUI(bool on = false, int check = -1, QString newText = {})
            : enabled(on), checked(check), text(std::move(newText)) {}
        bool enabled;
        int checked;    // -1 no check mark handling, 0 clear, 1 set
        QString text;   // the item's new text; empty keeps it
    };

    explicit CMainFrame(CVOK_QKIVApp* app);
    ~CMainFrame() override;

    // ---- commands
    // Routes a command like a menu click: nothing happens while it is disabled.
    void OnCommand(int id);
    CmdUI CommandState(int commandId) const;
    int RoutedCommand(int id) const;
    // The update pass: enables and checks every action, refreshes the recent files.
    void UpdateCommandUI();
    // Every action that raises the command (menu items, toolbar button, accelerators).
    QList<QAction*> CommandActions(int id) const { return m_commandActions.value(id); }
    QAction* ToolbarAction(int id) const { return m_toolbarActions.value(id); }
    const QList<QAction*>& RecentFileActions() const { return m_recentActions; }
    // The menu resource shown in the menu bar: 128 or 129, 0 while printing.
    int CurrentMenu() const { return m_nCurrentMenu; }
    QMenu* ChartMenu() const { return m_pChartMenu; }
    // The acquisition-network commands with the network-settings dialog.
    CNetForm* NetForm() const { return m_pNetForm; }
    // The alarm-sound settings the frame keeps for the alarm flasher (made on first use).
    CWarningDlg& WarningDlg();

    // ---- document windows
    QMdiArea* MDIClient() const { return m_pMdiArea; }
    // The background painted behind the document windows.
    CMDIClient& MDIBackground() { return m_wndMDIClient; }
    CChildFrame* MDIGetActive() const;
    // Shows the frame at start: where the user left it, else over the screen's working area.
    void ShowAtStart();
    // Fills the screen's working area, with the window manager's frame kept on the screen.
    static void FillWorkingArea(QWidget& window);
    // Overlaps the document windows from the top left, each of a size to work in.
    void CascadeWindows();
    CVOK_QKIVDoc* GetActiveDocument() const;
    // The main view of the active document window; null without one.
    CVOK_QKIVView* GetActiveView() const override;
    void OnChildActivated(CChildFrame* frame);

    // ---- status bar and progress
    CMyStatusBar& StatusBar() { return *m_wndStatusBar; }
    CMacProgressCtrl& Progress() { return *m_wndProgress; }
    int StartProgress(int n);
    int StopProgress();
    int GetProgressPos() const;
    void OnProgressPos(int wParam, int lParam);   // WM_PROGRESS_POS
    // Sensor report of the acquisition side (WM_SENSOR_STATE).
    void OnSensorState(const QString& pileId, int state, int sensorNo) override;
    static int s_nProgressStepMs;   // one step of the progress animation

    // Tells every view that the user level changed (WM_ACCESSLEVEL_CHANGED) and offers the
    // log item to the level now in force.
    void OnAccessLevelChanged();
    // Asks, then rewrites both accounts from the factory settings.
    void OnFactoryReset();
    // Every view shows the normal picture in its GPRS alarm indicator (the upload resumes).
    void ResetGprsAlarmPicture();

    void ToggleToolbarMenus() override;
    // Every test's charts take the applied style of the output settings.
    void UpdateChartStyles();
    // WM_REFRESH_VIEWS: every test's detail table is laid out again from the output settings
    // and its charts repaint (keeping their styles).
    void OnRefreshViews();
    // Runs the output-settings dialog on m_dlgPrintSet; true on OK. No dialog: false.
    std::function<bool(CPrintSetDlg&)> m_runPrintSetDialog;

    // ---- state
    bool m_bClosing = false;
    bool m_bProgressCreated = false;
    bool m_bRestartPending = false;
    CPrintSetDlg m_dlgPrintSet;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCreate();
    void BuildMenus();
    QMenu* BuildPopup(const res::MenuItem& item, int menuId);
    QAction* AddCommandAction(int id, const QString& text, QObject* parent);
    void ShowMenu(int menuId);
    void UpdateRecentFileMenus();
    // The window popup lists the open tests after its items, the active one checked.
    void UpdateWindowList();
    void PlaceProgress();
    void UpdateShowLogItem();
    // The background's profile values, written once when the frame goes.
    void SaveBackground();

    void OnOutputSettings();
    // The main view of each open document's window, in document order.
    std::vector<CVOK_QKIVView*> FirstViews() const;
    void OnCoordMode(int mode);
    void OnRestart();
    bool OnClose();

    CVOK_QKIVApp* m_pApp;
    CNetForm* m_pNetForm = nullptr;
    CWarningDlg* m_pWarningDlg = nullptr;
    CMyStatusBar* m_wndStatusBar = nullptr;
    CMacProgressCtrl* m_wndProgress = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QMdiArea* m_pMdiArea = nullptr;
    CMDIClient m_wndMDIClient;
    bool m_bBackgroundSaved = false;

    QHash<int, QList<QAction*>> m_commandActions;
    QHash<int, QAction*> m_toolbarActions;
    QList<QMenu*> m_menus128;
    QList<QMenu*> m_menus129;
    QList<QMenu*> m_fileMenus;
    QList<QAction*> m_recentActions;
    QStringList m_recentShown;
    bool m_bRecentBuilt = false;
    QMenu* m_pWindowMenu = nullptr;
    QList<QAction*> m_windowActions;
    QMenu* m_pChartMenu = nullptr;
    QAction* m_pShowLogAction = nullptr;
    int m_nCurrentMenu = 0;
    bool m_bPrintMode = false;
    QTimer m_idleTimer;

    std::unique_ptr<QTimer> m_progressJob;
    int m_nProgressStep = 0;
    int m_nProgressLimit = 0;
};
