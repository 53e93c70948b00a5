// The main window's layout as the user sees it after the test windows change. Under a window
// manager (VOK_TEST_PLATFORM=xcb on a display with one) the window's frame is part of it.
#include "scenariokit.h"

#include "app/mainfrm.h"
#include "app/modalscript.h"
#include "app/mystatusbar.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"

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
