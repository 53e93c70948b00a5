// Status-bar panes and their rotation, sensor reports, the progress bar and its display.
#include "apptestenv.h"

#include "app/macprogressctrl.h"
#include "app/mystatusbar.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
QColor rgb(DWORD c) { return QColor(CMacProgressCtrl::GetR(c), CMacProgressCtrl::GetG(c), CMacProgressCtrl::GetB(c)); }

// Steps of a rotated pane over n ticks.
QStringList rotate(CMyStatusBar& bar, int pane, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i) {
        bar.OnTimer();
        out << bar.GetPaneText(pane);
    }
    return out;
}
} // namespace

TEST_F(ShellTest, StatusBarHasFourPanesWithTheProgressBarOverTheLast)
{
    Start();
    CMyStatusBar& bar = m_frame->StatusBar();
    EXPECT_EQ(bar.GetPaneText(0), QStringLiteral("就绪"));
    EXPECT_EQ(bar.GetItemRect(1).Width(), 120);
    EXPECT_EQ(bar.GetItemRect(2).Width(), 120);
    EXPECT_EQ(bar.GetItemRect(3).Width(), 200);
    EXPECT_GT(bar.GetItemRect(0).Width(), 0);
    EXPECT_EQ(CRect::fromQRect(m_frame->Progress().geometry()), bar.GetItemRect(3));
    EXPECT_TRUE(m_frame->Progress().isVisible());
    // The bar follows the pane when the frame changes size.
    m_frame->resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(CRect::fromQRect(m_frame->Progress().geometry()), bar.GetItemRect(3));
    EXPECT_EQ(bar.GetTextArray(3), nullptr);
}

TEST_F(ShellTest, PaneZeroRotatesTheProgramTextsAndReplacesPrompts)
{
    Start();
    CMyStatusBar& bar = m_frame->StatusBar();
    const QStringList texts = *bar.GetTextArray(0);
    ASSERT_EQ(texts.size(), 4);
    EXPECT_EQ(texts[0], QStringLiteral("VOK静载分析软件"));
    EXPECT_EQ(texts[1], QStringLiteral("欢迎使用本系统"));
    EXPECT_EQ(texts[3], QStringLiteral("版本号:1.3.180104"));
    // Eight ticks walk the four texts twice in order, wherever the shared counter stood.
    const QStringList shown = rotate(bar, 0, 8);
    const qsizetype start = texts.indexOf(shown[0]);
    ASSERT_GE(start, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shown[i], texts[(start + i) % 4]) << i;
    // A menu prompt in pane 0 stands until the next tick.
    bar.showMessage(QStringLiteral("打开一个试验数据文件"));
    bar.OnTimer();
    EXPECT_TRUE(bar.currentMessage().isEmpty());
    // With no alarms pane 1 keeps what it holds.
    bar.SetPaneText(1, QStringLiteral("x"));
    rotate(bar, 0, 3);
    EXPECT_EQ(bar.GetPaneText(1), QStringLiteral("x"));
}

TEST_F(ShellTest, SensorReportsGoToTheirPanes)
{
    Start();
    CMyStatusBar& bar = m_frame->StatusBar();
    m_frame->OnSensorState(QStringLiteral("12"), 0, 3);
    m_frame->OnSensorState(QStringLiteral("7"), 0, 1);
    EXPECT_EQ(*bar.GetTextArray(1), (QStringList{"12号桩,3号超值", "7号桩,1号超值"}));
    // The two alarms alternate in pane 1.
    const QStringList shown = rotate(bar, 1, 4);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_EQ(shown[1], shown[3]);

    // A gauge over range at every reading is listed once; back to normal, it leaves the list
    // and the rotation shows only what is still over range.
    m_frame->OnSensorState(QStringLiteral("12"), 0, 3);
    m_frame->OnSensorState(QStringLiteral("12"), 0, 3);
    EXPECT_EQ(bar.GetTextArray(1)->size(), 2);
    m_frame->OnSensorState(QStringLiteral("12"), 2, 3);
    EXPECT_EQ(bar.GetPaneText(1), QStringLiteral("传感器测量正常"));
    EXPECT_EQ(*bar.GetTextArray(1), QStringList{"7号桩,1号超值"});
    EXPECT_EQ(rotate(bar, 1, 2), (QStringList{"7号桩,1号超值", "7号桩,1号超值"}));
    m_frame->OnSensorState(QStringLiteral("7"), 2, 0);
    EXPECT_TRUE(bar.GetTextArray(1)->isEmpty());
    EXPECT_EQ(rotate(bar, 1, 2), (QStringList{"传感器测量正常", "传感器测量正常"}));
    m_frame->OnSensorState(QStringLiteral("12"), 1, 5);
    EXPECT_EQ(bar.GetPaneText(2), QStringLiteral("12号桩,5号连接中断"));
    m_frame->OnSensorState(QStringLiteral("12"), 3, 5);
    EXPECT_EQ(bar.GetPaneText(2), QStringLiteral("传感器连接正常"));
    m_frame->OnSensorState(QStringLiteral("12"), 9, 5);
    EXPECT_EQ(bar.GetPaneText(2), QStringLiteral("传感器连接正常"));
}

TEST(ProgressColours, ShadesStepBy51AndLeaveAChannelThatWouldOverflow)
{
    struct Case { DWORD color, light, lighter, lightest, dark, darker; };
    const auto C = CMacProgressCtrl::MakeRGB;
    const Case cases[] = {
        {C(0, 0, 255), C(51, 51, 255), C(102, 102, 255), C(153, 153, 255), C(0, 0, 204), C(0, 0, 153)},
        // 230 + 51 would pass 255 and stays; 40 is below 51 and stays when darkened
        {C(230, 40, 100), C(230, 91, 151), C(230, 142, 202), C(230, 193, 253), C(179, 40, 49), C(128, 40, 49)},
    };
    for (const Case& c : cases) {
        CMacProgressCtrl bar;
        bar.SetColor(c.color);
        EXPECT_EQ(bar.LightColor(), c.light);
        EXPECT_EQ(bar.LighterColor(), c.lighter);
        EXPECT_EQ(bar.LightestColor(), c.lightest);
        EXPECT_EQ(bar.DarkColor(), c.dark);
        EXPECT_EQ(bar.DarkerColor(), c.darker);
    }
    CMacProgressCtrl bar;
    const DWORD lite = bar.LiteShadowColor(), dk = bar.DkShadowColor();
    EXPECT_EQ(CMacProgressCtrl::GetR(bar.ShadowColor()),
              CMacProgressCtrl::GetR(lite) + ((CMacProgressCtrl::GetR(dk) - CMacProgressCtrl::GetR(lite)) >> 1));
}

TEST(ProgressPaint, EmptyBarShowsTheFaceAndAFilledOneItsBands)
{
    CMacProgressCtrl bar;
    bar.resize(100, 20);
    bar.SetColor(CMacProgressCtrl::MakeRGB(0, 0, 255));
    bar.SetRange(0, 100);
    const QColor face = rgb(bar.ButtonFaceColor());
    QImage img = bar.Render();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(img.pixelColor(x, y), face) << x << "," << y;

    bar.SetPos(50);   // bar from x 0 to 50 (exclusive), B = 20
    img = bar.Render();
    const int R = 50, B = 20;
    struct Px { int x, y; DWORD c; };
    const Px expect[] = {
        {0, 10, bar.GetColor()},          // left edge, base pen
        {1, 1, bar.LightColor()},         // light pixel (L+1, T+1)
        {10, 1, bar.GetColor()},          // row T+1, base
        {10, 2, bar.LightColor()},        // row T+2
        {10, 3, bar.LighterColor()},      // row T+3
        {10, 0, bar.DarkColor()},         // top row, dark
        {10, B - 1, bar.DarkerColor()},   // bottom row, darker
        {10, B - 2, bar.DarkColor()},
        {10, B - 3, bar.GetColor()},
        {10, B - 4, bar.LightColor()},
        {10, B - 5, bar.LighterColor()},
        {R - 1, 10, bar.DarkerColor()},   // right inner edge
        {R - 2, 10, bar.DarkColor()},
        {R - 3, 10, bar.LighterColor()},
        {R, 10, bar.ShadowColor()},       // shadow just right of the bar
        {R + 1, 10, bar.LiteShadowColor()},
        {R + 2, 10, bar.ButtonFaceColor()},
        {10, 10, bar.GetColor()},         // the body keeps the bar colour
    };
    for (const Px& p : expect) EXPECT_EQ(img.pixelColor(p.x, p.y), rgb(p.c)) << p.x << "," << p.y;
}

TEST_F(ShellTest, ProgressDisplayClimbsHoldsAndStops)
{
    Start();
    CMacProgressCtrl& bar = m_frame->Progress();
    // A late position for a hidden bar holds it at 0.
    m_frame->StopProgress();
    EXPECT_FALSE(bar.isVisible());
    m_frame->OnProgressPos(0, 57);
    EXPECT_EQ(bar.GetPos(), 0);

    CMainFrame::s_nProgressStepMs = 1;
    bar.SetColor(CMacProgressCtrl::MakeRGB(255, 0, 0));
    m_frame->StartProgress(1);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.GetPos(), 0);
    QElapsedTimer t;
    t.start();
    while (bar.GetPos() < 99 && t.elapsed() < 5000) QTest::qWait(5);
    EXPECT_EQ(bar.GetPos(), 99);
    QTest::qWait(50);
    EXPECT_EQ(bar.GetPos(), 99);   // stands at 99 until the export stops it

    m_frame->StopProgress();
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(bar.GetColor(), CMacProgressCtrl::MakeRGB(0, 0, 255));
    // The next export starts again at 0, and an earlier animation no longer drives the bar.
    m_frame->StartProgress(1);
    EXPECT_EQ(bar.GetPos(), 0);
    QTest::qWait(30);
    m_frame->StopProgress();
    QTest::qWait(30);
    EXPECT_EQ(bar.GetPos(), 0);
    CMainFrame::s_nProgressStepMs = 100;

    m_frame->m_bClosing = true;
    EXPECT_EQ(m_frame->GetProgressPos(), 100);
    m_frame->m_bClosing = false;
}
