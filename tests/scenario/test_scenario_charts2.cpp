// The charts show the test as it stands after the user's steps: axis ranges, curve tabs chosen
// after a command, a print job, one gauge chosen; judged on the chart's pixels.
#include "scenariokit.h"

#include "app/modalscript.h"
#include "chart/graph.h"
#include "chart/graphxydlg.h"
#include "document/vok_qkivdoc.h"
#include "res/resource.h"
#include "view/printpreview.h"
#include "view/vok_qkivview.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using scenario::Scenario;
using scenario::clickCurveTab;

namespace {

// The chart as its last paint put it on the screen (a grab would paint it once more).
QImage shown(CGraph& chart)
{
    Scenario::settle();
    return chart.memoryBitmap().copy();
}

// Where a load-settlement point of a downward Q-s chart lies by the axes' labels.
QPoint byTheAxes(const CGraph& g, const Dot_Struct& p)
{
    return {g.m_rcPlot.left + int(p.x * float(g.m_nAxisLenX) / g.m_fLoadAxisMax),
            g.m_rcPlot.top + int((p.y - g.m_fSettleAxisMin) * float(g.m_nAxisLenY)
                                 / (g.m_fSettleAxisMax - g.m_fSettleAxisMin))};
}

// A filled marker of the style's point colour covers the pixels around the point.
bool markerAt(const QImage& image, QPoint at, COLORREF fill)
{
    const QRgb want = qRgb(GetRValue(fill), GetGValue(fill), GetBValue(fill));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.rect().contains(p) || image.pixel(p) != want) return false;
        }
    return true;
}

// The middle row of the marker that covers the pixel (-1 when none does): walks the column up
// and down over the marker's fill.
int markerMiddle(const QImage& image, QPoint at, COLORREF fill)
{
    if (!markerAt(image, at, fill)) return -1;
    const QRgb want = qRgb(GetRValue(fill), GetGValue(fill), GetBValue(fill));
    int top = at.y(), bottom = at.y();
    while (top > 0 && image.pixel(at.x(), top - 1) == want) --top;
    while (bottom + 1 < image.height() && image.pixel(at.x(), bottom + 1) == want) ++bottom;
    return (top + bottom) / 2;
}

// The mouse moves over the chart with no button held.
void hover(CGraph& chart, QPoint at)
{
    const QPointF p(at);
    QMouseEvent move(QEvent::MouseMove, p, chart.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&chart, &move);
}

// The curve tab's chart before and after a command, with the tab chosen before or after it.
struct TabPictures {
    QImage before, after;
};

CGraph* shownChart(const Scenario& s)
{
    for (int i = 0; i < 7; ++i)
        if (s.chart(i)->isVisible()) return s.chart(i);
    return nullptr;
}

TabPictures tabAfterCommand(int kind, int tab, bool tabFirst, const std::function<void(Scenario&)>& command)
{
    Scenario s;
    if (!s.open(s.writeTest(QStringLiteral("t.VOK"), {.kind = kind, .levels = 5, .gauges = 4}))) return {};
    // An undo once the window has its size: every chart, shown or not, takes the record.
    s.waitMaximized();
    s.document()->SaveUndo(0);
    s.trigger(res::ID_UNDO);
    Scenario::settle();
    TabPictures pictures;
    if (tabFirst) {
        clickCurveTab(*s.view(), tab);
        pictures.before = shown(*shownChart(s));
    } else {
        clickCurveTab(*s.view(), tab == 0 ? 2 : 0);   // the command runs on another tab
    }
    command(s);
    Scenario::settle();
    if (!tabFirst) clickCurveTab(*s.view(), tab);
    if (CGraph* chart = shownChart(s)) pictures.after = shown(*chart);
    return pictures;
}

} // namespace

TEST(ScenarioCharts, AUserAxisRangePlacesThePointsByTheNewScale)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("z.VOK"), {.levels = 4})), nullptr);
    clickCurveTab(*s.view(), 0);
    CGraph& qs = *s.chart(0);
    ASSERT_FALSE(qs.m_vecQs.empty());
    const Dot_Struct last = qs.m_vecQs.back();
    const COLORREF fill = qs.m_style.m_crPointFill;
    QPoint old = byTheAxes(qs, last);
    ASSERT_TRUE(markerAt(shown(qs), old, fill));

    // 图表 > 设定坐标尺寸 > 用户自定义, 纵轴坐标最大值 = 20.
    ModalScript script([](QWidget* w) {
        QTest::mouseClick(w->findChild<QRadioButton*>(QString::number(CGraphXYDlg::IDC_USER)), Qt::LeftButton);
        auto* settle = w->findChild<QLineEdit*>(QString::number(CGraphXYDlg::IDC_SETTLE_MAX));
        settle->selectAll();
        QTest::keyClicks(settle, QStringLiteral("20"));
        QTest::mouseClick(w->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
    });
    ASSERT_TRUE(s.trigger(res::ID_AXIS_LIMITS));
    QImage image = shown(qs);
    ASSERT_EQ(script.className, "CGraphXYDlg");
    ASSERT_FLOAT_EQ(qs.m_fSettleAxisMax, 20.0f);
    QPoint now = byTheAxes(qs, last);
    ASSERT_NE(now, old);
    EXPECT_TRUE(markerAt(image, now, fill)) << now.x() << "," << now.y();
    EXPECT_FALSE(markerAt(image, old, fill));

    // Two clicks on the up arrow of 垂直方向.
    auto* spin = s.view()->findChild<QAbstractSpinBox*>(QString::number(CVOK_QKIVView::IDC_SPIN_VERT));
    ASSERT_NE(spin, nullptr);
    spin->stepUp();
    spin->stepUp();
    image = shown(qs);
    ASSERT_NE(qs.m_fSettleAxisMax, 20.0f);
    old = now;
    now = byTheAxes(qs, last);
    ASSERT_GE(std::abs(now.y() - old.y()), 2);
    EXPECT_NEAR(markerMiddle(image, now, fill), now.y(), 1) << "marker centred where the axes read the value";
}

TEST(ScenarioCharts, AHiddenTabShowsWhatTheCommandsMadeOfIt)
{
    struct Case {
        const char* name;
        int kind, tab;
        std::function<void(Scenario&)> command;
    };
    const Case cases[] = {
        {"坐标方式1 / s-lgQ", 0, 1, [](Scenario& s) { s.trigger(res::ID_COORD_MODE1); }},
        {"规范视图 / Q-s", 0, 0, [](Scenario& s) { s.trigger(res::ID_STANDARD_VIEW); }},
        {"规范视图 / s-lgQ of a self-balanced test", 3, 1, [](Scenario& s) { s.trigger(res::ID_STANDARD_VIEW); }},
    };
    for (const Case& c : cases) {
        const TabPictures tabFirst = tabAfterCommand(c.kind, c.tab, true, c.command);
        const TabPictures tabAfter = tabAfterCommand(c.kind, c.tab, false, c.command);
        ASSERT_FALSE(tabFirst.after.isNull()) << c.name;
        EXPECT_FALSE(tabFirst.after == tabFirst.before) << c.name << ": the command changes the chart";
        EXPECT_TRUE(tabAfter.after == tabFirst.after) << c.name;
    }
}

// Runs 打印预览 with the preview drawn once into a PDF file instead of a window; returns as
// the job ends, before any event is delivered.
bool previewToPdf(Scenario& s, const QString& pdf)
{
    auto& runner = CVOK_QKIVView::previewRunner();
    const auto saved = runner;
    runner = [pdf](const QPrinter& printer, IPreviewJob& job) {
        QPrinter out(QPrinter::HighResolution);
        out.setPageLayout(printer.pageLayout());
        out.setOutputFormat(QPrinter::PdfFormat);
        out.setOutputFileName(pdf);
        QPainter dc(&out);
        const int pages = job.BeginPreview(&dc);
        for (int page = 1; page <= pages; ++page) {
            if (page > 1) out.newPage();
            job.PreviewPage(&dc, page);
        }
        job.EndPreview(&dc);
        return false;
    };
    const bool ran = s.trigger(res::ID_FILE_PRINT_PREVIEW);
    runner = saved;
    return ran && QFile::exists(pdf);
}

TEST(ScenarioCharts, APrintOrPreviewLeavesTheScreenChartsAsTheyWere)
{
    for (const bool preview : {false, true}) {
        SCOPED_TRACE(preview ? "打印预览" : "打印");
        Scenario s;
        ASSERT_NE(s.open(s.writeTest(QStringLiteral("p.VOK"), {.levels = 4})), nullptr);
        clickCurveTab(*s.view(), 0);
        CGraph& qs = *s.chart(0);
        const QImage before = shown(qs);
        const CRect plot = qs.m_rcPlot;
        const int lenX = qs.m_nAxisLenX, lenY = qs.m_nAxisLenY, divY = qs.m_nDivY;
        const QString pdf = s.path(QStringLiteral("p.pdf"));
        ASSERT_TRUE(preview ? previewToPdf(s, pdf) : scenario::printToPdf(s, res::ID_FILE_PRINT, pdf))
            << s.prompts().texts().join('|').toStdString();

        // The read-out and the first click work on the chart the user sees, whether a paint
        // came first or not.
        EXPECT_EQ(qs.m_rcPlot, plot);
        EXPECT_EQ(qs.m_nAxisLenX, lenX);
        EXPECT_EQ(qs.m_nAxisLenY, lenY);
        EXPECT_EQ(qs.m_nDivY, divY);
        Scenario::settle();
        const Dot_Struct last = qs.m_vecQs.back();
        const QPoint at = byTheAxes(qs, last);
        hover(qs, at);
        EXPECT_NEAR(qs.m_fCursorX, last.x, 0.01f * qs.m_fLoadAxisMax);
        EXPECT_NEAR(qs.m_fCursorY, last.y, 0.01f * qs.m_fSettleAxisMax);
        QTest::mousePress(&qs, Qt::LeftButton, {}, at);
        EXPECT_EQ(qs.m_bPointSelected, 1);
        EXPECT_EQ(qs.m_nSelIndex, int(qs.m_vecQs.size()) - 1);
        QTest::mouseRelease(&qs, Qt::LeftButton, {}, at);
        qs.m_bPointSelected = 0;
        qs.Invalidate();
        EXPECT_TRUE(shown(qs) == before);
    }
}

TEST(ScenarioCharts, AMouseThatOnlyMovesEditsNothing)
{
    Scenario s;
    CVOK_QKIVDoc* doc = s.open(s.writeTest(QStringLiteral("d.VOK")));
    ASSERT_NE(doc, nullptr);
    clickCurveTab(*s.view(), 0);
    CGraph& qs = *s.chart(0);
    const QPoint at = byTheAxes(qs, qs.m_vecQs.back());
    QTest::mousePress(&qs, Qt::LeftButton, {}, at);
    ASSERT_EQ(qs.m_bPointSelected, 1);
    QTest::mouseRelease(&qs, Qt::LeftButton, {}, QPoint(at.x(), -20));   // let go over the tab strip
    EXPECT_EQ(qs.m_bLButtonDown, 0);
    const ReadingArray before = doc->m_WorkRecord.m_data;
    const QImage picture = shown(qs);
    hover(qs, QPoint(at.x(), at.y() + 30));   // back over the chart with the button up
    for (size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(doc->m_WorkRecord.m_data[k].gauge[0], before[k].gauge[0]) << k;
    EXPECT_TRUE(shown(qs) == picture);
}

TEST(ScenarioCharts, TheEquivalentCurveStaysWhileOneGaugeIsChosen)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("sb.VOK"), {.kind = 3, .levels = 5, .gauges = 4})), nullptr);
    ASSERT_TRUE(s.trigger(res::ID_EQUIVALENT_LOAD));   // the load method draws every level
    const int tabs = s.view()->CurveTabs()->count();
    clickCurveTab(*s.view(), tabs - 1);
    CGraph* chart = shownChart(s);
    ASSERT_NE(chart, nullptr);
    ASSERT_FALSE(chart->m_vecEquivQs.empty());
    const QImage mean = shown(*chart);

    auto* gauges = s.view()->findChild<QComboBox*>(QString::number(CVOK_QKIVView::IDC_GAUGE));
    ASSERT_NE(gauges, nullptr);
    gauges->setCurrentIndex(0);   // the first gauge, as the user picks it
    emit gauges->activated(0);
    Scenario::settle();
    ASSERT_GE(chart->m_nChannel, 0);
    EXPECT_FALSE(chart->m_vecEquivQs.empty());
    EXPECT_TRUE(shown(*chart) == mean);
}

TEST(ScenarioCharts, TheEquivalentMethodMenuTicksTheLoadMethod)
{
    Scenario s;
    ASSERT_NE(s.open(s.writeTest(QStringLiteral("sb.VOK"), {.kind = 3, .levels = 4, .gauges = 4})), nullptr);
    CVOK_QKIVView::CommandState state;
    ASSERT_TRUE(s.view()->UpdateCommand(res::ID_EQUIVALENT_LOAD, state));
    EXPECT_EQ(state.text, QStringLiteral("等效荷载法"));
    EXPECT_EQ(state.checked, 0);
    ASSERT_TRUE(s.trigger(res::ID_EQUIVALENT_LOAD));
    ASSERT_TRUE(s.view()->UpdateCommand(res::ID_EQUIVALENT_LOAD, state));
    EXPECT_EQ(state.text, QStringLiteral("等效荷载法"));
    EXPECT_EQ(state.checked, 1);
}
