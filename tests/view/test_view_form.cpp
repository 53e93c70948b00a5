// The form: the key filter and the log-tab chord, the clock text, table-only mode, zoom and
// pan, and a rendered picture of an opened test.

#include "viewfixture.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

TEST(ViewClock, TwoDigitMonthsDaysAndTimes)
{
    QString t;
    CVOK_QKIVView::FormatClockText(QDateTime(QDate(2026, 5, 7), QTime(8, 5, 3)), t);
    EXPECT_EQ(t, QStringLiteral("2026/05/07\n\r 08:05:03"));
    CVOK_QKIVView::FormatClockText(QDateTime(QDate(2026, 12, 20), QTime(23, 59, 10)), t);
    EXPECT_EQ(t, QStringLiteral("2026/12/20\n\r 23:59:10"));
}

TEST_F(ViewTest, KeyFilterPassesNumbersOnly)
{
    setKind(0, {{0, 1}});
    setLevels(2, 2);
    open();
    QLineEdit* edit = new QLineEdit(view.get());
    view->show();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("a1b-2.:x3"));
    EXPECT_EQ(edit->text(), QStringLiteral("1-2.:3"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("1-2.:"));
}

TEST_F(ViewTest, LogChordTogglesOncePerPress)
{
    setKind(0, {{0, 1}});
    setLevels(2, 2);
    open();
    view->show();
    const Qt::KeyboardModifiers chord = Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier;
    ASSERT_EQ(view->TableTabs()->count(), 2);
    // Held down: the press repeats, the tab toggles once.
    QTest::keyPress(view.get(), Qt::Key_Insert, chord);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Insert, chord, QString(), true);
    QApplication::sendEvent(view.get(), &repeat);
    QTest::keyRelease(view.get(), Qt::Key_Insert, chord);
    EXPECT_EQ(view->TableTabs()->count(), 3);
    EXPECT_TRUE(view->LogGrid()->isVisibleTo(view.get()));
    QTest::keyClick(view.get(), Qt::Key_Insert, chord);
    EXPECT_EQ(view->TableTabs()->count(), 2);
    EXPECT_TRUE(view->DetailGrid()->isVisibleTo(view.get()));
    // At user level 1 the tab stays, but the export of the log is offered.
    m_app.m_nUserLevel = 1;
    QTest::keyClick(view.get(), Qt::Key_Insert, chord);
    EXPECT_EQ(view->TableTabs()->count(), 2);
    CVOK_QKIVView::CommandState s;
    view->UpdateCommand(CVOK_QKIVView::ID_EXPORT_LOG, s);
    EXPECT_TRUE(s.enabled);
}

TEST_F(ViewTest, TableOnlyModeZoomAndPan)
{
    setKind(0, {{0, 1}, {1, 1}});
    setLevels(3, 3);
    open();
    view->resize(1200, 700);
    view->show();
    view->OnToggleTableOnly();
    EXPECT_TRUE(view->m_bTableOnly);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(view->Graph(i).isVisibleTo(view.get()));
    view->resize(1000, 650);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(view->Graph(i).isVisibleTo(view.get()));
    EXPECT_GT(view->DetailGrid()->width(), 900);
    // A curve command leaves table-only mode and places every chart in the curve area.
    view->OnCommand(CVOK_QKIVView::ID_CURVE_SLGT);
    EXPECT_FALSE(view->m_bTableOnly);
    EXPECT_TRUE(view->Graph(2).isVisibleTo(view.get()));
    EXPECT_EQ(view->Graph(6).geometry(), view->Graph(2).geometry());
    EXPECT_LT(view->DetailGrid()->geometry().right(), view->Graph(2).geometry().left());

    view->OnHScroll(SB_THUMBTRACK, 10);
    EXPECT_FALSE(view->PanBar()->isVisibleTo(view.get()));
    view->OnHScroll(SB_LINERIGHT, 0);
    EXPECT_TRUE(view->PanBar()->isVisibleTo(view.get()));
    EXPECT_EQ(view->PanBar()->maximum(), 11);
    EXPECT_FLOAT_EQ(view->Graph(0).m_fStretchY, 1.1f);
    EXPECT_FLOAT_EQ(view->Graph(6).m_fStretchY, 1.0f);
    view->OnVScroll(SB_BOTTOM, 0);
    EXPECT_FLOAT_EQ(view->Graph(5).m_fScrollY, 1.0f);
    EXPECT_FLOAT_EQ(view->Graph(6).m_fScrollY, 0.0f);
    // Below position 10 the plot keeps its natural size rather than shrinking to nothing.
    view->OnHScroll(SB_THUMBTRACK, 0);
    EXPECT_FLOAT_EQ(view->Graph(0).m_fStretchY, 1.0f);
}

// One user action on a bar moves it by the view's own step, whether it comes as a bar action
// (keys, the mouse wheel, the scenario driver) or as a real click on an arrow or the trough.
TEST_F(ViewTest, ZoomAndPanBarsMoveOneStepPerAction)
{
    setKind(0, {{0, 1}, {1, 1}});
    setLevels(3, 3);
    open();
    view->resize(1200, 700);
    view->show();
    QScrollBar* zoom = view->ZoomBar();
    QScrollBar* pan = view->PanBar();
    auto settle = [] { QApplication::processEvents(); };
    auto zoomTo = [&](int p) {
        zoom->setSliderPosition(p);
        zoom->triggerAction(QAbstractSlider::SliderMove);
        settle();
    };

    struct ZoomCase {
        int from;
        QAbstractSlider::SliderAction action;
        int to;
    };
    const ZoomCase zoomCases[] = {
        {10, QAbstractSlider::SliderSingleStepAdd, 11}, {10, QAbstractSlider::SliderPageStepAdd, 20},
        {20, QAbstractSlider::SliderSingleStepSub, 19}, {20, QAbstractSlider::SliderPageStepSub, 10},
        {80, QAbstractSlider::SliderSingleStepAdd, 80}, {5, QAbstractSlider::SliderPageStepSub, 0},
    };
    for (const ZoomCase& c : zoomCases) {
        SCOPED_TRACE(testing::Message() << c.from << " action " << int(c.action));
        zoomTo(c.from);
        zoom->triggerAction(c.action);
        settle();
        EXPECT_EQ(zoom->value(), c.to);
        EXPECT_FLOAT_EQ(view->Graph(0).m_fStretchY, c.to < 10 ? 1.0f : c.to / 10.0f);
    }

    // Position 11, where the pan bar appears, is reached with the arrow from 10.
    zoomTo(10);
    EXPECT_FALSE(pan->isVisibleTo(view.get()));
    zoom->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    settle();
    EXPECT_TRUE(pan->isVisibleTo(view.get()));
    EXPECT_EQ(pan->maximum(), 11);

    // Zoom 2.0: the pan bar's range is 0..20, one line is one position, a page is 10.
    zoomTo(20);
    pan->setValue(0);
    pan->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    settle();
    EXPECT_EQ(pan->value(), 1);
    EXPECT_FLOAT_EQ(view->Graph(0).m_fScrollY, 0.05f);
    pan->triggerAction(QAbstractSlider::SliderPageStepAdd);
    settle();
    EXPECT_EQ(pan->value(), 10);  // not past max - min - page
    pan->triggerAction(QAbstractSlider::SliderSingleStepSub);
    settle();
    EXPECT_EQ(pan->value(), 9);

    // Real clicks on the zoom bar's right arrow and in its trough right of the handle.
    auto click = [&](QStyle::SubControl part) {
        QStyleOptionSlider opt;
        opt.initFrom(zoom);
        opt.orientation = Qt::Horizontal;
        opt.minimum = zoom->minimum();
        opt.maximum = zoom->maximum();
        opt.sliderPosition = opt.sliderValue = zoom->value();
        opt.singleStep = zoom->singleStep();
        opt.pageStep = zoom->pageStep();
        opt.subControls = QStyle::SC_All;
        const QRect r = zoom->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, zoom);
        ASSERT_TRUE(r.isValid());
        QTest::mouseClick(zoom, Qt::LeftButton, {}, r.center());
        settle();
    };
    zoomTo(10);
    click(QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(zoom->value(), 11);
    click(QStyle::SC_ScrollBarAddPage);
    EXPECT_EQ(zoom->value(), 21);
    EXPECT_FLOAT_EQ(view->Graph(0).m_fStretchY, 2.1f);
}

TEST_F(ViewTest, RenderedViewOfOpenedTests)
{
    struct Shot {
        const char* file;
        int kind;
        std::vector<std::pair<int, int>> gauges;
    };
    const Shot shots[] = {
        {"/tmp/view_compression.png", 0, {{0, 1}, {1, 1}}},
        {"/tmp/view_selfbalanced.png", 3, {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.file);
        doc = std::make_unique<CVOK_QKIVDoc>();
        setKind(s.kind, s.gauges);
        setLevels(6, 3, 200.0f);
        open();
        view->resize(1280, 720);
        view->show();
        QApplication::processEvents();
        const QImage img = view->grab().toImage();
        ASSERT_TRUE(img.save(QString::fromLatin1(s.file)));
        // The detail table's heading band and the chart's plot both drew something.
        const QRect grid = view->DetailGrid()->geometry();
        const QRect chart = view->Graph(view->CurveTabs()->currentIndex()).geometry();
        auto colours = [&](const QRect& r) {
            QSet<QRgb> c;
            for (int y = r.top(); y < r.bottom(); y += 3)
                for (int x = r.left(); x < r.right(); x += 3) c.insert(img.pixel(x, y));
            return c.size();
        };
        EXPECT_GT(colours(grid), 3);
        EXPECT_GT(colours(chart), 3);
        EXPECT_GT(grid.width(), 300);
        EXPECT_GT(chart.width(), 300);
    }
}
