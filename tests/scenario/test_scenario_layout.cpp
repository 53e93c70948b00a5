// The main window's layout as the user sees it after the test windows change. Under a window
// manager (VOK_TEST_PLATFORM=xcb on a display with one) the window's frame is part of it.
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "app/modalscript.h"
#include "app/mystatusbar.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"
#include "app/childfrm.h"
#include "grid/gridctrl.h"
#include "view/vok_qkivview.h"

#include <QMdiArea>

#include <QDialog>
#include <QScreen>

#include <gtest/gtest.h>

using scenario::Scenario;

namespace {

// The window with its frame lies on the screen, the status bar at the window's bottom edge.
void expectStatusBarInSight(CMainFrame& frame, const char* when)
{
    Scenario::settle();
    const QRect screen = frame.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(frame.frameGeometry())) << when;
    QWidget& bar = frame.StatusBar();
    EXPECT_TRUE(bar.isVisible()) << when;
    EXPECT_EQ(bar.mapTo(&frame, QPoint(0, bar.height() - 1)).y(), frame.height() - 1) << when;
}

} // namespace

TEST(ScenarioLayout, StatusBarStaysInSightAfterCloseOpenAndManualRecord)
{
    Scenario s;
    expectStatusBarInSight(s.frame(), "no test");
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
    expectStatusBarInSight(s.frame(), "first open");
    s.closeActive();
    expectStatusBarInSight(s.frame(), "closed");
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("b.VOK"))), nullptr);
    expectStatusBarInSight(s.frame(), "second open");
    ModalScript wizard([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    ASSERT_TRUE(s.trigger(res::ID_MANUAL_RECORD));
    ASSERT_EQ(wizard.className, "CWizardDialog");
    Scenario::settle();
    ASSERT_NE(s.document(), nullptr);
    EXPECT_TRUE(s.document()->m_bManualTest);
    expectStatusBarInSight(s.frame(), "manual record");
}

TEST(ScenarioLayout, SwitchingTestsLaysTheViewOutAgain)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("a.VOK"))), nullptr);
    CChildFrame* first = s.childFrame();
    CVOK_QKIVView* view = s.view();
    CGridCtrl* detail = view->DetailGrid();
    const int laidOut = detail->GetColumnWidth(1);
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("b.VOK"))), nullptr);
    CChildFrame* second = s.childFrame();
    ASSERT_NE(first, second);

    // A layout gone stale while the test was in the background is renewed when it comes
    // to the front, by the next-test command and by the window list alike.
    detail->SetColumnWidth(1, 3);
    ASSERT_TRUE(s.trigger(res::ID_NEXT_DOCUMENT));
    Scenario::settle();
    ASSERT_EQ(s.childFrame(), first);
    EXPECT_EQ(detail->GetColumnWidth(1), laidOut) << "next-test command";

    s.frame().MDIClient()->setActiveSubWindow(second);
    Scenario::settle();
    detail->SetColumnWidth(1, 3);
    s.frame().MDIClient()->setActiveSubWindow(first);
    Scenario::settle();
    ASSERT_EQ(s.childFrame(), first);
    EXPECT_EQ(detail->GetColumnWidth(1), laidOut) << "window list";
}
