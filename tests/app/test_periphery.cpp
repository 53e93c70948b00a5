/*
 * Checks the about box, two kinds of link label, the progress window shown during work on a
 * thread, and the picture behind the MDI area. Events and timer ticks are mostly delivered by
 * hand, and colours, bar values and rendered pixels are compared with exact numbers. Two kinds of
 * state outlive a test and have to be put back: the static handler that opens a link, and the
 * stored MDIClient settings, which the last fixture clears before and after each of its tests.
 */
#include "app/aboutdlg.h"
#include "app/link.h"
#include "app/mdiclient.h"
#include "app/mythread.h"

#include <QLabel>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(AboutDlg, ShowsTheProgramsTextsAndItsLink)
{
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("关于 VOK静载分析软件"));
    QStringList texts;
    for (auto* l : dlg.findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("VOK静载分析软件")));
    EXPECT_TRUE(texts.contains(QStringLiteral("版本号:1.3.180104")));
    // Controls carry their numeric id as object name, so the link is found by IDC_WEB and the OK
    // button further down by "1".
    auto* link = dlg.findChild<CHyperLink*>(QString::number(CAboutDlg::IDC_WEB));
    ASSERT_NE(link, nullptr);
    EXPECT_FALSE(link->GetURL().isEmpty());
    EXPECT_EQ(link->text(), link->GetURL());
    EXPECT_EQ(link->toolTip(), link->GetURL());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("1"))->text(), QStringLiteral("确定"));
}

// Following the link sets its visited flag but gives it no colour of its own: once the pointer
// leaves, it is the same blue as before.
TEST(HyperLink, HoverTurnsItOrangeAndAFollowedLinkStaysBlue)
{
    QStringList opened;
    auto saved = CHyperLink::s_openUrl;
    // Records the address instead of opening a browser. The handler is static and captures a local
    // list by reference, so the saved one must return before the test ends.
    CHyperLink::s_openUrl = [&](const QString& url) { opened << url; return true; };
    CAboutDlg dlg;
    dlg.show();
    CHyperLink& link = dlg.m_link;
    EXPECT_EQ(link.CurrentColor(), QColor(0, 0, 255));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.CurrentColor(), QColor(242, 101, 34));
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(242, 101, 34));
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{link.GetURL()});
    EXPECT_TRUE(link.IsVisited());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.CurrentColor(), QColor(0, 0, 255));
    CHyperLink::s_openUrl = saved;
}

// Unlike the link above, this one gets no leave event here: OnTimer() compares the cursor's
// position with the label and ends the hover.
TEST(Link, HoverEndsWhenTheCursorHasLeft)
{
    QWidget host;
    CLink link(&host);
    link.setText(QStringLiteral("链接"));
    link.resize(80, 20);
    link.PreSubclassWindow();
    host.show();
    EXPECT_EQ(link.CurrentColor(), QColor(0, 0, 238));
    QTest::mouseMove(&link, QPoint(5, 5));
    // The event is also sent directly, so the hover doesn't depend on the platform delivering the
    // cursor move.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&link, &move);
    EXPECT_TRUE(link.IsHover());
    EXPECT_EQ(link.CurrentColor(), QColor(255, 0, 0));
    // Well outside the 80 by 20 label. The tick is then called by hand, so there is no wait for a
    // real timer.
    QCursor::setPos(link.mapToGlobal(QPoint(300, 300)));
    link.OnTimer();
    EXPECT_FALSE(link.IsHover());
}

// Run() comes back only when the work is done, yet the probe timer fires meanwhile, which proves
// that the main thread's events are still handled.
TEST(ProgressWindow, AnimatesWhileTheWorkRunsAndGoesWithIt)
{
    MyThread waiting;
    // Atomic because the main thread sets it while the worker keeps reading it.
    std::atomic<bool> release{false};
    std::atomic<bool> shownDuringWork{false};
    int valuesSeen = 0;
    // The main thread keeps its event loop; the bar moves while the worker is busy.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (CprogressDlg* dlg = waiting.Dialog()) {
            shownDuringWork = dlg->isVisible();
            if (dlg->Progress()->value() > 0) ++valuesSeen;
            // Three probes that find the bar above 0 let the worker finish, so the work lasts just
            // as long as the proof needs.
            if (valuesSeen >= 3) release = true;
        }
    });
    probe.start(50);
    MyThread::Run([&] {
        // A limit of five seconds: if the bar never moves, the test fails on release instead of
        // hanging.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!release && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }, &waiting);
    EXPECT_TRUE(release);
    EXPECT_TRUE(shownDuringWork);
    EXPECT_EQ(waiting.Dialog(), nullptr);
}

TEST(ProgressWindow, BarFillsInTenStepsAndStartsAgain)
{
    CprogressDlg dlg;
    EXPECT_EQ(dlg.Text()->text(), QStringLiteral("操作正在进行,请稍候……"));
    // Each tick adds 10, so ten ticks reach 100. The eleventh goes back to 0 and not to 10.
    for (int i = 0; i < 10; ++i) dlg.OnTimer();
    EXPECT_EQ(dlg.Progress()->value(), 100);
    dlg.OnTimer();
    EXPECT_EQ(dlg.Progress()->value(), 0);
}

namespace {

// Clears the stored group on both sides of a test, so neither earlier settings nor this test's own
// leak into another one.
class MDIClientTest : public ::testing::Test {
protected:
    void SetUp() override { Profile().remove(QStringLiteral("MDIClient")); }
    void TearDown() override { Profile().remove(QStringLiteral("MDIClient")); }
    static QSettings Profile() { return QSettings(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV")); }
    // The name is fixed, so a second call within a test would overwrite the first picture. The
    // file goes with the temporary folder.
    QString PictureFile(int w, int h, QColor colour)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = m_dir.filePath(QStringLiteral("bg.png"));
        img.save(path);
        return path;
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(MDIClientTest, DisplayModesPlaceThePicture)
{
    CMDIClient bg;
    bg.SetBkColor(QColor(10, 20, 30));
    EXPECT_EQ(bg.Render(50, 40).pixelColor(25, 20), QColor(10, 20, 30));   // no picture: colour
    ASSERT_TRUE(bg.SetBitmap(PictureFile(20, 10, Qt::red)));
    EXPECT_EQ(bg.GetImageSize(), CSize(20, 10));

    bg.SetDisplayMode(CMDIClient::Centre);
    QImage img = bg.Render(100, 50);
    EXPECT_EQ(img.pixelColor(40, 20), QColor(Qt::red));     // ((100-20)/2, (50-10)/2)
    // The centred picture covers x 40 to 59 and y 20 to 29, so this pixel and the next one lie
    // just outside its two opposite corners.
    EXPECT_EQ(img.pixelColor(39, 20), QColor(10, 20, 30));
    EXPECT_EQ(img.pixelColor(60, 30), QColor(10, 20, 30));

    bg.SetDisplayMode(CMDIClient::Tile);
    img = bg.Render(50, 25);
    // With tiles of 20 by 10, this pixel is in the third column and third row, both cut off by the
    // edge: partial tiles must be drawn too.
    EXPECT_EQ(img.pixelColor(45, 22), QColor(Qt::red));

    bg.SetDisplayMode(CMDIClient::Stretch);
    img = bg.Render(100, 50);
    EXPECT_EQ(img.pixelColor(99, 49), QColor(Qt::red));

    // At an origin beyond the client only the colour shows.
    bg.SetDisplayMode(CMDIClient::AtOrigin);
    bg.SetOrigin(CPoint(500, 500));
    img = bg.Render(100, 50);
    EXPECT_EQ(img.pixelColor(0, 0), QColor(10, 20, 30));
    EXPECT_EQ(img.pixelColor(99, 49), QColor(10, 20, 30));
}

TEST_F(MDIClientTest, SettingsAreSavedWithTheAreaAndRestoredWithTheNext)
{
    const QString file = PictureFile(8, 8, Qt::blue);
    {
        // On the heap so that it can be deleted while bg still exists; the settings are written at
        // that moment.
        auto* area = new QMdiArea;
        CMDIClient bg;
        bg.SubclassWindow(area);
        bg.SetBkColor(QColor(1, 2, 3));
        bg.SetDisplayMode(CMDIClient::Centre);
        ASSERT_TRUE(bg.SetBitmap(file));
        delete area;   // saving goes with the frame's window
    }
    QSettings s = Profile();
    EXPECT_EQ(s.value(QStringLiteral("MDIClient/DisplayMode")).toInt(), 1);
    // Red is the lowest byte: 1 + 2 * 0x100 + 3 * 0x10000 = 0x030201.
    EXPECT_EQ(s.value(QStringLiteral("MDIClient/BkColor")).toInt(), 0x030201);
    EXPECT_EQ(s.value(QStringLiteral("MDIClient/FileName")).toString(), file);

    QMdiArea area;
    CMDIClient bg;
    // A new client takes over mode, colour and picture on attaching, with no setter called.
    bg.SubclassWindow(&area);
    EXPECT_EQ(bg.GetDisplayMode(), 1u);
    EXPECT_EQ(bg.GetBkColor(), QColor(1, 2, 3));
    EXPECT_TRUE(bg.HasBitmap());
    area.resize(60, 40);
    area.show();
    const QImage shot = area.viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::blue));
    // The 8 by 8 picture is centred, so it covers the middle but leaves the corner in the
    // background colour.
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(1, 2, 3));
}

TEST_F(MDIClientTest, MissingPictureFileLeavesTheColour)
{
    QSettings s = Profile();
    s.setValue(QStringLiteral("MDIClient/FileName"), m_dir.filePath(QStringLiteral("gone.bmp")));
    // With red in the lowest byte, 0x0000FF is pure red, hence the (255, 0, 0) expected below.
    s.setValue(QStringLiteral("MDIClient/BkColor"), 0x0000FF);
    // Writes the pending values out before the client reads the store.
    s.sync();
    QMdiArea area;
    CMDIClient bg;
    bg.SubclassWindow(&area);
    EXPECT_FALSE(bg.HasBitmap());
    EXPECT_EQ(bg.Render(10, 10).pixelColor(5, 5), QColor(255, 0, 0));
    // A failed load keeps the picture there was.
    ASSERT_TRUE(bg.SetBitmap(CMDIClient::IDB_COVER));
    EXPECT_FALSE(bg.SetBitmap(m_dir.filePath(QStringLiteral("gone.bmp"))));
    EXPECT_FALSE(bg.SetBitmap(4711));
    EXPECT_EQ(bg.GetImageSize(), CSize(739, 455));
    EXPECT_TRUE(bg.GetFileName().isEmpty());
}
