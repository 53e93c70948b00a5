#pragma once
// The main window as a test's view sees it; the shell's main frame derives from it. The view
// hides the toolbar and menus while it prints, warns only while it is the active view, passes
// gauge states on, copies the frame's edit menu, finds its alarm-sound settings and follows the
// user's access level.

#include <QMainWindow>
#include <QString>

class CVOK_QKIVView;

class CViewFrame : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    // The running application's main frame; null without one (tests, a lone view).
    static CViewFrame* MainFrame();
    static void SetMainFrame(CViewFrame* frame);

    // The main view of the active document window; null without one.
    virtual CVOK_QKIVView* GetActiveView() const = 0;
    virtual void ToggleToolbarMenus() = 0;
    // A gauge's state changed in a test's acquisition.
    virtual void OnSensorState(const QString& pileId, int state, int sensorNo) = 0;

    // Set by the print preparation of a self-balanced test whose rebound covers both groups.
    bool m_bPrintPageFlag = false;

signals:
    // WM_ACCESSLEVEL_CHANGED: the views show or hide their log tab.
    void accessLevelChanged();
};
