// The print job of a test: the page plan of tables and curves, the remarks column and the
// rebound rows that live only for the job, the title and header block above the tables, the
// header check before the print dialog and the dialog's page limit, and real PDF output.

#include "viewfixture.h"

#include "paintrecorder.h"

#include "app/modalscript.h"
#include "platform/cnum.h"
#include "view/printpreview.h"
#include "widgets/appprinter.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <set>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

using Info = CVOK_QKIVView::CPrintInfo;

// Records the chart print calls of a job and stands in for the chart printer.
struct ChartPrinterScript {
    struct Call {
        int chart;
        int page;
        int kind;
        int firstPage;
        int firstCurvePage;   // of the output settings, as the page footer reads it
    };
    // The current operations are copied first and then three of them are replaced in place; the
    // destructor puts the copy back.
    ChartPrinterScript() : saved(CVOK_QKIVView::chartPrinter())
    {
        auto& p = CVOK_QKIVView::chartPrinter();
        // Control ids count up from kQs, so the difference is the chart number that view->Graph()
        // takes.
        p.beginPrinting = [this](CGraph& g, QPainter*, Info*) { begun.insert(g.GetDlgCtrlID() - CGraph::kQs); };
        p.printHeader = [](CGraph&, QPainter*, Info*) {};
        p.printPage = [this](CGraph& g, QPainter*, Info* info, int kind, BOOL, BOOL, BOOL, BOOL, int, int, int) {
            calls.push_back({g.GetDlgCtrlID() - CGraph::kQs, info->m_nCurPage, kind, g.m_nFirstPage,
                             AfxGetOutputSettings().m_nFirstCurvePage});
        };
    }
    // The installed lambdas capture this object, so they have to be gone before it is; a later job
    // would otherwise call into a dead object.
    ~ChartPrinterScript() { CVOK_QKIVView::chartPrinter() = saved; }
    // Charts whose own page is the given one.
    std::set<int> chartsOn(int page) const
    {
        // A call on a page is not enough to place a chart there. The chart's first page, recorded
        // at the moment of the call, has to be that page too.
        std::set<int> out;
        for (const Call& c : calls)
            if (c.page == page && c.firstPage == page) out.insert(c.chart);
        return out;
    }
    CVOK_QKIVView::ChartPrinter saved;
    std::set<int> begun;
    std::vector<Call> calls;
};

// Counts the paint events any window gets while it lives.
struct PaintCounter : QObject {
    explicit PaintCounter(int& count) : m_count(count) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        m_count += e->type() == QEvent::Paint ? 1 : 0;
        // Returning false passes the event on, so windows still paint while they are counted.
        return false;
    }
    int& m_count;
};

// Takes the charts' print operations away for a test of the table pages alone.
struct NoChartPrinter {
    // Swaps in operations with nothing set and puts the saved ones back when the scope ends, so
    // later tests find the charts' own printer again.
    NoChartPrinter() : saved(CVOK_QKIVView::chartPrinter()) { CVOK_QKIVView::chartPrinter() = {}; }
    ~NoChartPrinter() { CVOK_QKIVView::chartPrinter() = saved; }
    CVOK_QKIVView::ChartPrinter saved;
};

// Answers for the print dialog with a fixed result and notes the highest page number that the
// dialog would have offered.
struct DialogScript {
    explicit DialogScript(bool ok) : saved(CVOK_QKIVView::printDialogRunner())
    {
        CVOK_QKIVView::printDialogRunner() = [this, ok](QPrinter&, Info& info) {
            maxPages.push_back(info.m_nDialogMaxPage);
            return ok;
        };
    }
    ~DialogScript() { CVOK_QKIVView::printDialogRunner() = saved; }
    std::function<bool(QPrinter&, Info&)> saved;
    std::vector<int> maxPages;
};

// The twelve names run on from row to row and start over after four rows, so ten rows repeat some
// of them. The values are left empty because the tests look the items up by the name in front.
TableHead_Struct rowsOfThree(int rows)
{
    const char* names[] = {"工程名称", "试桩编号", "桩径", "设计承载力", "检测日期", "检测标准", "桩长",
                           "仪器编号", "置换率", "承压板面积", "承压板形状", "最大预估荷载"};
    TableHead_Struct head;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < 3; ++k) {
            head.m_itemNames.push_back(u(names[(3 * r + k) % 12]));
            head.m_itemValues.push_back(QString());
            head.m_layout[size_t(r)][size_t(k)] = 1;
        }
        head.m_layout[size_t(r)][3] = 3;
    }
    return head;
}

}  // namespace

TEST(ViewPrintPlan, CurvePagesFollowTheLayout)
{
    struct Case {
        const char* name;
        int layout;
        bool qs, slgq, slgt, aux;
        // Page 0 means that the curve, or the page of the other charts, is not printed. mainPages
        // counts distinct pages, so curves that share a page count once.
        int pq, pl, pt, mainPages, auxPage, total;
    };
    // Three detail pages and one summary page before the curves.
    const std::vector<Case> cases = {
        {"one curve a page", 0, true, true, true, true, 5, 6, 7, 3, 8, 8},
        {"Q-s with s-lgt", 1, true, true, true, true, 5, 6, 5, 2, 7, 7},
        {"s-lgQ with s-lgt", 2, true, true, true, true, 5, 6, 6, 2, 7, 7},
        {"all on one page", 3, true, true, true, true, 5, 5, 5, 1, 6, 6},
        {"only Q-s and s-lgt, layout 1", 1, true, false, true, false, 5, 0, 5, 1, 0, 5},
        {"only s-lgt, layout 0", 0, false, false, true, false, 0, 0, 5, 1, 0, 5},
        {"no curves but the others", 0, false, false, false, true, 0, 0, 0, 0, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Four table pages precede the curves, so the first one lands on page 5. In layout 1 with
        // everything on, s-lgt joins Q-s on page 5 and s-lgQ takes page 6: two main pages, then
        // the other charts on 7. A curve that is switched off leaves no gap, so s-lgt alone in
        // layout 0 gets page 5.
        const auto plan = CVOK_QKIVView::PlanCurvePages(4, c.layout, c.qs, c.slgq, c.slgt, c.aux);
        EXPECT_EQ(plan.qs, c.pq);
        EXPECT_EQ(plan.slgq, c.pl);
        EXPECT_EQ(plan.slgt, c.pt);
        EXPECT_EQ(plan.mainPages, c.mainPages);
        EXPECT_EQ(plan.auxPage, c.auxPage);
        EXPECT_EQ(plan.total, c.total);
    }
}

TEST(ViewPrintPlan, ReboundFiguresOfLevelRows)
{
    auto rows = [](std::vector<float> totals) {
        std::vector<Ztable_Struct> z;
        for (float t : totals) {
            Ztable_Struct r;
            r.totalSettle = t;
            z.push_back(r);
        }
        return z;
    };
    struct Case {
        std::vector<float> totals;
        float m, r, p;
    };
    // The figures are the largest magnitude, how far the last level came back from it, and that
    // return in percent. For 2, 5, 12, 9.5 they are 12, 12 - 9.5 = 2.5 and 2.5 / 12 = 20.83 %.
    // Where the last level is the largest the rebound is 0, and no rows at all give three zeros
    // instead of a division by zero.
    const std::vector<Case> cases = {
        {{2.0f, 5.0f, 12.0f, 9.5f}, 12.0f, 2.5f, 20.833334f},
        {{}, 0.0f, 0.0f, 0.0f},
        {{0.0f, 1.0f, 0.0f}, 1.0f, 1.0f, 100.0f},
        // A test recorded with negative displacements: its figures are the magnitudes.
        {{-2.0f, -5.0f, -12.0f, -9.5f}, 12.0f, 2.5f, 20.833334f},
        {{0.0f, -1.0f, -3.0f, -2.0f}, 3.0f, 1.0f, 33.333336f},
        {{0.0f, -1.0f}, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that the function writes its results even when there are no rows.
        float m = -1, r = -1, p = -1;
        CVOK_QKIVView::ReboundFigures(rows(c.totals), m, r, p);
        EXPECT_FLOAT_EQ(m, c.m);
        EXPECT_FLOAT_EQ(r, c.r);
        EXPECT_FLOAT_EQ(p, c.p);
        EXPECT_TRUE(std::isfinite(p));
    }
}

class ViewPrintTest : public ViewTest {
protected:
    // Changes made through this reference act on the applied print style, so tests can still set
    // it after the test record is opened.
    PrintStyle& style() { return m_printSet.m_applied; }
    // A compression test with one reading per level: cumulative settlements 2, 5, 12, 9.5.
    void openRebound(int gauges = 2)
    {
        std::vector<std::pair<int, int>> g;
        for (int i = 0; i < gauges; ++i) g.push_back({i, 1});
        setKind(0, g);
        // The gauges of a row share one reading, so the settlement of a level is s whatever the
        // number of gauges. The load drops from 300 to 150 in the last row, and that unloading
        // level is what gives a rebound.
        auto row = [gauges](float load, float s) { return Row{load, std::vector<float>(size_t(gauges), s)}; };
        setRows({row(100, 2.0f), row(200, 5.0f), row(300, 12.0f), row(150, 9.5f)});
        open();
    }
    // Every curve prints, the main ones laid out by `layout`.
    void allCurves(int layout)
    {
        style().m_nCurveLayout = layout;
        style().m_bPrintQs = style().m_bPrintSlgQ = style().m_bPrintSlgt = 1;
        style().m_bPrintOtherCurves = 1;
    }
    // One whole job onto the recorder.
    Info printJob(PaintRecorder& device, Info info = Info())
    {
        // info comes in by value and is returned after the job, so callers can read the page count
        // that the job filled in. The painter is ended before anything on the recorder is looked
        // at.
        QPainter p(&device);
        // The job asks for a further page through the callback, and the recorder uses that moment
        // to file what follows under the next page number.
        view->RunPrintJob(&p, &info, [&device] { return device.newPage(); });
        p.end();
        return info;
    }
    // A test long enough for several detail pages.
    void openLong()
    {
        setKind(0, {{0, 1}, {1, 1}});
        setLevels(10, 12);
        open();
    }
};

TEST_F(ViewPrintTest, RemarksColumnAndReboundRowsLiveOnlyForTheJob)
{
    struct Case {
        int gauges;
        int width;
    };
    for (const Case& c : std::vector<Case>{{8, 50}, {2, 100}}) {
        SCOPED_TRACE(c.gauges);
        // A new document for each case keeps the gauges and rows of the previous one out.
        doc = std::make_unique<CVOK_QKIVDoc>();
        openRebound(c.gauges);
        style().m_bColRemarks = 1;
        m_printSet.m_bReboundLine = 1;
        // Both counts are taken before printing begins. They serve afterwards as the index of the
        // added column and of the added row, and at the end as the sizes to return to.
        const int columns = detail().GetColumnCount(), rows = summary().GetRowCount();
        PaintRecorder device;
        QPainter p(&device);
        Info info;
        view->OnBeginPrinting(&p, &info);
        // This has to be an ASSERT, since the checks below read the cells of a column that would
        // not exist otherwise.
        ASSERT_EQ(detail().GetColumnCount(), columns + 1);
        EXPECT_EQ(cell(detail(), 0, columns), u("备注"));
        EXPECT_EQ(detail().GetColumnWidth(columns), c.width);
        ASSERT_EQ(summary().GetRowCount(), rows + 1);
        const int last = rows;
        // The levels 2, 5, 12 and 9.5 give 12.00 mm at most, 2.50 mm of rebound and 20.83 %.
        // Labels and figures alternate over six cells, and the leading spaces of the first label
        // are part of the expected text.
        const std::vector<const char*> texts = {"   最大沉降量：", "12.00 mm", "最大回弹量：", "2.50 mm", "回弹率：", "20.83 %"};
        for (int col = 0; col < 6; ++col) EXPECT_EQ(cell(summary(), last, col), u(texts[size_t(col)])) << col;
        view->OnEndPrinting(&p, &info);
        p.end();
        EXPECT_EQ(detail().GetColumnCount(), columns);
        EXPECT_EQ(summary().GetRowCount(), rows);
        EXPECT_EQ(doc->m_WorkRecord.m_ztable.size(), 4u) << "the record is not changed";
    }
}

TEST_F(ViewPrintTest, ReboundRowsOfBothGaugeGroups)
{
    setKind(3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}});
    setRows({{100, {1.0f, 1.0f, 2.0f, 2.0f}}, {200, {3.0f, 3.0f, 6.0f, 6.0f}}, {100, {2.0f, 2.0f, 4.5f, 4.5f}}});
    open();
    ASSERT_TRUE(doc->m_WorkRecord.HasUpAndDownGauges());
    m_printSet.m_bReboundLine = 1;
    const int rows = summary().GetRowCount();
    PaintRecorder device;
    QPainter p(&device);
    Info info;
    view->OnBeginPrinting(&p, &info);
    // With gauges in both groups three rows are added instead of one: the upward figures, the
    // downward figures, and a last row whose first cell is marked as covered.
    ASSERT_EQ(summary().GetRowCount(), rows + 3);
    EXPECT_EQ(cell(summary(), rows, 0), u("最大向上位移:"));
    EXPECT_EQ(cell(summary(), rows + 1, 0), u("最大向下位移:"));
    EXPECT_EQ(cell(summary(), rows + 1, 2), u("最大回弹量:"));
    EXPECT_TRUE(summary().GetCell(rows + 2, 0)->m_bCovered);
    view->OnEndPrinting(&p, &info);
    p.end();
    EXPECT_EQ(summary().GetRowCount(), rows);
}

TEST_F(ViewPrintTest, JobPrintsTablesThenCurvesOnTheirPages)
{
    openLong();
    ChartPrinterScript charts;
    allCurves(0);
    PaintRecorder device;
    const Info info = printJob(device);

    // The page counts are read after the job, so they are those of the pagination it printed with.
    const int D = detail().GetPageCount(), S = summary().GetPageCount();
    ASSERT_GE(D, 2) << "the fixture spans several detail pages";
    ASSERT_EQ(S, 1);
    EXPECT_EQ(info.m_nMaxPage, D + S + 4);
    EXPECT_EQ(device.pages(), D + S + 4);
    // Charts 0 to 5 are prepared once the job starts; chart 6 takes no part in printing.
    EXPECT_EQ(charts.begun, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(charts.chartsOn(D + S + 1), std::set<int>{0});
    EXPECT_EQ(charts.chartsOn(D + S + 2), std::set<int>{1});
    EXPECT_EQ(charts.chartsOn(D + S + 3), std::set<int>{2});
    // The three main curves have a page each in layout 0, while the other three charts share the
    // last one.
    EXPECT_EQ(charts.chartsOn(D + S + 4), (std::set<int>{3, 4, 5}));
    // The curves are asked only on curve pages, with their print kinds.
    for (const auto& c : charts.calls) {
        // Charts 0 to 2 print with a kind equal to their number. From chart 3 on the kind is one
        // higher, so chart 3 prints as 4 and kind 3 does not occur.
        EXPECT_GT(c.page, D + S);
        EXPECT_EQ(c.kind, c.chart < 3 ? c.chart : c.chart + 1);
    }
    // Titles stand above the first detail page and every summary page.
    const QString word = style().m_strTableTitle.trimmed();
    EXPECT_NE(device.find(word + u("记录表"), 1), nullptr);
    // The record table's title is for its first page alone, whereas the summary title is looked
    // for on page D + 1, right after the detail pages.
    EXPECT_EQ(device.find(word + u("记录表"), 2), nullptr);
    EXPECT_NE(device.find(word + u("汇总表"), D + 1), nullptr);
    EXPECT_TRUE(view->m_bHasPrinted);
}

// The curve pages count from the job's first curve page, also when a page range starts
// later; outside a job the count is off (-1).
TEST_F(ViewPrintTest, CurvePagesCountFromTheJobsFirstCurvePage)
{
    openLong();
    allCurves(0);
    // D here counts the detail and summary pages together. A probe job runs first, so that the
    // count comes from the same pagination as the jobs under test.
    const int D = [this] {
        ChartPrinterScript probe;
        PaintRecorder device;
        printJob(device);
        return detail().GetPageCount() + summary().GetPageCount();
    }();
    // The three jobs are a whole one, one that starts on the second curve page, and one whose
    // range starts on page 1. The first curve page is D + 1 in each, even where that page itself
    // is not printed.
    struct Case { bool range; int from; int expected; };
    for (const Case& c : {Case{false, 0, D + 1}, Case{true, D + 2, D + 1}, Case{true, 1, D + 1}}) {
        SCOPED_TRACE(c.from);
        ChartPrinterScript charts;
        PaintRecorder device;
        Info info;
        info.m_bPageRange = c.range;
        info.m_nFromPage = c.from;
        info.m_nToPage = D + 4;
        printJob(device, info);
        // Without a recorded call the loop below would check nothing and still pass.
        ASSERT_FALSE(charts.calls.empty());
        for (const auto& call : charts.calls) EXPECT_EQ(call.firstCurvePage, c.expected) << call.page;
        EXPECT_EQ(m_printSet.m_nFirstCurvePage, -1);
    }
}

// The page numbers the curve footers print, by numbering mode, for the whole job and for
// page ranges: "仅曲线部分打印页码" counts the Q-s, s-lgQ and s-lgt pages from the job's first
// curve page, and its total is theirs.
TEST_F(ViewPrintTest, CurvePageNumbersFollowTheJobsPlan)
{
    openLong();
    allCurves(0);
    // Style 4 writes number and total, as in "第2页 共3页"; the preview test further down uses style
    // 3, which writes the number alone.
    style().m_nPageNumberStyle = 4;
    style().m_nFirstPageNumber = 1;
    const int T = [this] {
        PaintRecorder probe;
        printJob(probe);
        return detail().GetPageCount() + summary().GetPageCount();
    }();
    const int last = T + 4;   // three main curve pages and the s-t page
    // Mode 1 numbers the curve pages by their place in the job, mode 2 does so on the page of the
    // other charts alone, and mode 3 counts the main curve pages from 1. With T = 4, page 6 reads
    // "第6页 共8页" in mode 1, nothing in mode 2 and "第2页 共3页" in mode 3, while page 8 has a number in
    // modes 1 and 2.
    auto expected = [&](int mode, int page) -> QString {
        const bool main = page <= T + 3;
        if (mode == 1 || (mode == 2 && !main)) return cnum::qformat("第%d页 共%d页", page, last);
        if (mode == 3 && main) return cnum::qformat("第%d页 共%d页", page - T, 3);
        return QString();
    };
    struct Range { int from, to; };
    for (int mode : {1, 2, 3})
        for (const Range r : {Range{1, last}, Range{T + 2, T + 3}, Range{T + 3, last}}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " pages " << r.from << "-" << r.to);
            style().m_nPageNumberMode = mode;
            PaintRecorder device;
            Info info;
            info.m_bPageRange = true;
            info.m_nFromPage = r.from;
            info.m_nToPage = r.to;
            printJob(device, info);
            // Table pages are skipped, as the expectation covers curve pages only. The recorder
            // counts from 1 within the range, so with a range from T + 2, job page T + 3 is its
            // second page.
            for (int page = std::max(r.from, T + 1); page <= r.to; ++page) {
                const QString number = expected(mode, page);
                int found = 0;
                for (const RecordedText& t : device.textsOn(page - r.from + 1))
                    found += t.text.startsWith(u("第")) && t.text.contains(u("页"));
                // Counting whatever looks like a page number also catches a second number, or one
                // on a page that should have none; the search after it then checks the exact text.
                EXPECT_EQ(found, number.isEmpty() ? 0 : 1) << page;
                if (!number.isEmpty()) {
                    EXPECT_NE(device.find(number, page - r.from + 1), nullptr) << page;
                }
            }
        }
}

// The preview draws its pages in the order the user visits them; each shows the number it
// prints with.
TEST_F(ViewPrintTest, PreviewDrawnOutOfOrderShowsThePrintedNumbers)
{
    openLong();
    allCurves(0);
    style().m_nPageNumberMode = 3;
    style().m_nPageNumberStyle = 3;
    std::vector<std::pair<int, QString>> shown;   // page, its page-number text
    // The runner is shared, and its replacement refers to locals of this test, so the saved one
    // goes back right after the preview returns.
    const auto savedRunner = CVOK_QKIVView::previewRunner();
    CVOK_QKIVView::previewRunner() = [&](const QPrinter& target, IPreviewJob& job) {
        CPrintPreview preview(target, job);
        for (int p = preview.PageCount(); p >= 1; --p) {
            // Each page picture is played onto a recorder of its own, so its texts are found on
            // page 1 there, whatever its number in the job.
            PaintRecorder page;
            QPainter dc(&page);
            dc.drawPicture(0, 0, preview.PagePicture(p));
            dc.end();
            for (const RecordedText& t : page.textsOn(1))
                if (t.text.startsWith(u("第"))) shown.push_back({p, t.text});
        }
        return false;
    };
    view->OnFilePrintPreview();
    CVOK_QKIVView::previewRunner() = savedRunner;
    const int T = detail().GetPageCount() + summary().GetPageCount();
    // The visit goes from the last page to the first. The page of the other charts and the table
    // pages show no number in mode 3, which leaves 3, 2, 1 for the main curves.
    EXPECT_EQ(shown, (std::vector<std::pair<int, QString>>{{T + 3, u("第3页")}, {T + 2, u("第2页")}, {T + 1, u("第1页")}}));
}

TEST_F(ViewPrintTest, SummaryOnlyJobStartsAtPageOne)
{
    openLong();
    NoChartPrinter none;
    style().m_bPrintDetailTable = 0;
    style().m_bPrintSummaryTable = 1;
    style().m_strTableTitle = QStringLiteral("  复合地基  ");
    PaintRecorder device;
    const Info info = printJob(device);
    // With the detail table switched off, the summary opens the job on page 1. Its title also
    // shows that the spaces around the configured word are dropped before 汇总表 is joined to it.
    EXPECT_EQ(info.m_nMaxPage, 1);
    EXPECT_NE(device.find(u("复合地基汇总表"), 1), nullptr);
}

TEST_F(ViewPrintTest, HeaderBlockStandsBetweenTitleAndTable)
{
    openLong();
    NoChartPrinter none;
    style().m_bDetailHeadBorder = 1;
    style().m_bPrintSummaryTable = 0;
    style().m_strTableTitle = QStringLiteral("T");
    doc->m_detailHead = rowsOfThree(4);
    PaintRecorder device;
    Info firstPage;
    firstPage.m_bPageRange = true;
    // A range of one page leaves the title, the block and the first rows of the table on the
    // recorder and nothing else.
    firstPage.m_nFromPage = firstPage.m_nToPage = 1;
    printJob(device, firstPage);

    // s turns the table's logical units into device pixels. Distances are divided by it below, so
    // the expected 2, 20 and 80 hold for any device width.
    const double s = double(device.width()) / detail().GetLogicalPageSize().cx;
    const RecordedText* title = device.find(u("T记录表"));
    const RecordedText* first = device.findPrefix(u("工程名称:  "));
    ASSERT_TRUE(title && first);
    // 设计承载力 is the fourth name and so opens the second line of the block; its distance from the
    // first item is the height of one line.
    const RecordedText* fourth = device.findPrefix(u("设计承载力:  "));
    const RecordedText* heading = device.find(u("观测时间"), 1);
    ASSERT_TRUE(fourth && heading);
    double top = 1e9, bottom = -1;
    for (const RecordedLine& l : device.engine().lines)
        if (l.page == 1 && l.line.y1() == l.line.y2()) {
            // top and bottom span the horizontal lines recorded on the page, so these have to be
            // the rules of the block. A line at or below the column headings would break the last
            // check.
            top = std::min(top, l.line.y1());
            bottom = std::max(bottom, l.line.y1());
        }
    // Four ruled lines of 20 under the title, items 2 below their line's top, the table below.
    EXPECT_LT(title->baseline.y(), top) << "the title stands above the block";
    EXPECT_NEAR((first->top - top) / s, 2.0, 0.5);
    EXPECT_NEAR((fourth->top - first->top) / s, 20.0, 0.5);
    EXPECT_NEAR((bottom - top) / s, 80.0, 0.5);
    EXPECT_GT(heading->top, bottom);
}

TEST_F(ViewPrintTest, TallHeaderBlockStaysOnThePaper)
{
    openLong();
    NoChartPrinter none;
    style().m_bPrintSummaryTable = 0;
    style().m_strTableTitle = QStringLiteral("T");
    // Ten lines of 20 make a block of 200, which has to fit above the table together with the
    // title.
    doc->m_detailHead = rowsOfThree(10);
    // The same job without a header block gives the page count to compare with. The header is put
    // back before the real run.
    const int pagesBefore = [&] {
        PaintRecorder d;
        TableHead_Struct saved = doc->m_detailHead;
        doc->m_detailHead = TableHead_Struct();
        const Info info = printJob(d);
        doc->m_detailHead = saved;
        return info.m_nMaxPage;
    }();
    PaintRecorder device;
    const Info info = printJob(device);
    const RecordedText* title = device.find(u("T记录表"), 1);
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->top, 0.0);
    EXPECT_GE(info.m_nMaxPage, pagesBefore) << "the first page keeps room for the block";
    // The job raises the space kept free on the first page to fit the block, and has to set it
    // back to 45 when it ends.
    EXPECT_EQ(detail().GetPageSetup().nFirstPageReserve, 45) << "the reserve is the table's again";
}

TEST_F(ViewPrintTest, MissingCustomHeaderStopsBeforeTheDialog)
{
    openLong();
    // The scripted dialog would accept, so a refusal below can only come from the header check,
    // and the empty maxPages proves that the dialog was not reached.
    DialogScript dialog(true);
    style().m_nDetailHeadMode = 2;
    doc->m_detailHead = TableHead_Struct();
    Info info;
    QPrinter printer;
    info.m_pPrinter = &printer;
    EXPECT_FALSE(view->OnPreparePrinting(&info));
    EXPECT_EQ(prompt.lastText(), u("您选择的是自定义表头模式，请先自定义一个详表表头!"));
    EXPECT_TRUE(dialog.maxPages.empty());
}

TEST_F(ViewPrintTest, DialogOffersThePreviousJobsPagesFromTheSecondJobOn)
{
    openLong();
    NoChartPrinter none;
    // The user declines here, because only the page limit handed to the dialog matters; no job
    // starts from it.
    DialogScript dialog(false);
    QPrinter printer;
    Info first;
    first.m_pPrinter = &printer;
    EXPECT_FALSE(view->OnPreparePrinting(&first));
    ASSERT_EQ(dialog.maxPages.size(), 1u);
    EXPECT_EQ(dialog.maxPages[0], 0) << "the default range before any job";

    PaintRecorder device;
    printJob(device);
    const int tables = detail().GetPageCount() + summary().GetPageCount();

    Info second;
    second.m_pPrinter = &printer;
    view->OnPreparePrinting(&second);
    ASSERT_EQ(dialog.maxPages.size(), 2u);
    EXPECT_EQ(dialog.maxPages[1], tables);

    // Declared after the empty printer, this script is undone first, so it restores the empty
    // operations and the outer object then restores the real ones.
    ChartPrinterScript charts;
    allCurves(1);
    Info third;
    third.m_pPrinter = &printer;
    view->OnPreparePrinting(&third);
    // No job has run since the curves were switched on. The table part of the limit therefore
    // comes from the earlier job and the curve part from the current settings: layout 1 puts the
    // three main curves on two pages.
    EXPECT_EQ(dialog.maxPages[2], tables + 2) << "main curve pages, not the auxiliary one";
}

TEST_F(ViewPrintTest, PrintsPagesIntoAPdfFile)
{
    openLong();
    NoChartPrinter none;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QPainter p;
    ASSERT_TRUE(p.begin(&printer));
    Info info;
    view->RunPrintJob(&p, &info, [&printer] { return printer.newPage(); });
    // Ending the painter completes the PDF, so it has to happen before the file is read.
    p.end();
    const int pages = detail().GetPageCount() + summary().GetPageCount();
    ASSERT_GE(pages, 3);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The character after "Page" is part of each pattern, because the bare text would also match
    // the "/Type /Pages" node of the page tree.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), pages);
}

TEST_F(ViewPrintTest, ChartsPrintTheirCurvePagesThroughTheirOwnPrinter)
{
    openLong();
    // Unlike the tests with a script, this one needs the real chart operations; without them the
    // curve pages would have nothing to draw.
    ASSERT_TRUE(bool(CVOK_QKIVView::chartPrinter())) << "the charts install their print operations";
    allCurves(0);
    PaintRecorder device;
    const Info info = printJob(device);
    const int tables = detail().GetPageCount() + summary().GetPageCount();
    EXPECT_EQ(info.m_nMaxPage, tables + 4);
    EXPECT_EQ(device.pages(), tables + 4);
    for (int page = tables + 1; page <= tables + 4; ++page)
        EXPECT_FALSE(device.textsOn(page).empty()) << "something is drawn on curve page " << page;
    EXPECT_EQ(view->Graph(0).m_nFirstPage, tables + 1);
    EXPECT_EQ(view->Graph(2).m_nFirstPage, tables + 3);
    // In layout 0 the main curves take one page each, so chart 2 is on the third, and chart 5
    // shares the fourth with the other remaining charts.
    EXPECT_EQ(view->Graph(5).m_nFirstPage, tables + 4);
}

namespace {

// Pdf bytes with the parts that name the moment and the document's random id made equal.
QByteArray steadyPdf(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty result. Callers have to rule that out, since two failed
    // reads would compare as equal.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Latin-1 maps each byte to one character and back, so compressed page content survives the
    // round trip. The replacements change lengths, so the result is good for comparing but is no
    // longer a valid PDF.
    QString text = QString::fromLatin1(f.readAll());
    text.replace(QRegularExpression(QStringLiteral("D:\\d{14}[^)]*")), QStringLiteral("D:-"));
    text.replace(QRegularExpression(QStringLiteral("\\d{4}-\\d\\d-\\d\\dT[0-9:.+\\-Z]+")), QStringLiteral("T"));
    text.replace(QRegularExpression(QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")),
                 QStringLiteral("uuid"));
    text.replace(QRegularExpression(QStringLiteral("/ID \\[<[0-9a-fA-F]+> <[0-9a-fA-F]+>\\]")), QStringLiteral("/ID"));
    return text.toLatin1();
}

// An image of the printer's measures, white.
QImage pageImage(const QPrinter& printer)
{
    QImage image(printer.width(), printer.height(), QImage::Format_RGB32);
    // Resolution per metre is dpi / 0.0254, so 200 dpi gives 7874. Without it, fonts given in
    // points would come out at another size than on the printer.
    image.setDotsPerMeterX(qRound(printer.logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(printer.logicalDpiY() / 0.0254));
    image.fill(Qt::white);
    return image;
}

// The share of pixels of `a` that no pixel of `b` within one pixel matches: the same
// drawing placed a fraction of a pixel apart does not count.
double unmatchedShare(const QImage& a, const QImage& b)
{
    // The measure is one-sided. A thin line present in b alone goes unnoticed, because the white
    // pixels of a find white neighbours in b, so callers compare in both directions. The first
    // lookup has no bounds check and needs b to be at least as large as a. Greys up to 96 apart
    // count as equal, which absorbs smoothed edges.
    qint64 unmatched = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const int grey = qGray(a.pixel(x, y));
            bool matched = std::abs(grey - qGray(b.pixel(x, y))) <= 96;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = b.valid(x + dx, y + dy) && std::abs(grey - qGray(b.pixel(x + dx, y + dy))) <= 96;
            unmatched += !matched;
        }
    return double(unmatched) / double(a.width() * a.height());
}

// Counts the dark pixels, so that two blank pages cannot pass as a match.
int inkOf(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128;
    return ink;
}

// Runs the preview as the program does and presses one of its buttons once it is up.
struct PreviewScript {
    explicit PreviewScript(int command)
        : saved(CVOK_QKIVView::previewRunner()),
          modal([this, command](QWidget* w) {
              auto* preview = qobject_cast<CPrintPreview*>(w);
              // Other modal windows that come up in the meantime, such as the print progress, are
              // left alone.
              if (!preview) return;
              pages = preview->PageCount();
              // Grabbing the window makes it paint, so the count read next includes the page in
              // view. Both figures are taken before the command, which may close the window.
              preview->grab();
              drawnWhenShown = preview->PagesDrawn();
              preview->Command(command)->trigger();
          })
    {
    }
    ~PreviewScript() { CVOK_QKIVView::previewRunner() = saved; }
    std::function<bool(const QPrinter&, IPreviewJob&)> saved;
    int pages = 0;
    int drawnWhenShown = -1;
    // The callback writes to the members above, so this one is declared last: they are ready
    // before it can run, and it is destroyed before they are.
    ModalScript modal;
};

// The print dialog as a user who prints into a PDF file.
struct PdfDialogScript {
    explicit PdfDialogScript(const QString& path) : saved(CVOK_QKIVView::printDialogRunner())
    {
        CVOK_QKIVView::printDialogRunner() = [this, path](QPrinter& printer, Info&) {
            // The printer's address is kept so that a test can tell which printer the job was
            // given.
            printers.push_back(&printer);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
    }
    ~PdfDialogScript() { CVOK_QKIVView::printDialogRunner() = saved; }
    std::function<bool(QPrinter&, Info&)> saved;
    std::vector<QPrinter*> printers;
};

} // namespace

TEST_F(ViewPrintTest, PreviewPagesAreThePrintedPages)
{
    openLong();
    allCurves(0);
    m_printSet.m_bDetailHeadBlock = 1;
    style().m_bColRemarks = 1;
    // Fine enough that no line of a table is lost between pixels.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(200);

    // The job printed straight onto page images, and the same job through the preview.
    std::vector<QImage> printed;
    {
        // This image serves only for the measuring at the start and end of the job. Each page is
        // drawn on a fresh image with the same size and resolution.
        QImage image = pageImage(printer);
        QPainter dc(&image);
        Info info;
        // Prepare, begin, the pages and end follow in the order of a real job. info carries no
        // printer here, and preparing has to succeed without a scripted dialog.
        ASSERT_TRUE(view->OnPreparePrinting(&info));
        view->OnBeginPrinting(&dc, &info);
        for (int p = 1; p <= info.m_nMaxPage; ++p) {
            QImage page = pageImage(printer);
            QPainter pageDc(&page);
            view->PrintJobPage(&pageDc, &info, p);
            pageDc.end();
            printed.push_back(page);
        }
        view->OnEndPrinting(&dc, &info);
    }
    // Taken after the job has ended, so the remarks column is not counted.
    const int columns = detail().GetColumnCount();
    const auto savedRunner = CVOK_QKIVView::previewRunner();
    CVOK_QKIVView::previewRunner() = [&](const QPrinter& target, IPreviewJob& job) {
        CPrintPreview preview(target, job);
        EXPECT_EQ(preview.PageCount(), int(printed.size()));
        EXPECT_EQ(detail().GetColumnCount(), columns + 1) << "the remarks column lives while the preview shows";
        // The loop is bounded by both counts, because an ASSERT cannot leave a lambda that returns
        // bool, and a surplus preview page would otherwise read past the printed images.
        for (int p = 1; p <= preview.PageCount() && p <= int(printed.size()); ++p) {
            // Played as the window plays it: onto a screen device, in the printer's pixels.
            QImage shown(printer.width(), printer.height(), QImage::Format_RGB32);
            shown.fill(Qt::white);
            QPainter dc(&shown);
            dc.drawPicture(0, 0, preview.PagePicture(p));
            dc.end();
            SCOPED_TRACE(p);
            EXPECT_GT(inkOf(shown), 1000) << "the page carries its table or curves";
            // Fewer than one pixel in a thousand may differ, in either direction, so both missing
            // and additional drawing are caught.
            EXPECT_LT(unmatchedShare(shown, printed[size_t(p - 1)]), 0.001);
            EXPECT_LT(unmatchedShare(printed[size_t(p - 1)], shown), 0.001);
        }
        return false;
    };
    // The preview measures the application's printer; this one stands in for it here.
    QPrinter& app = AfxGetAppPrinter();
    // The application's printer is shared by the whole test program, so its layout, resolution and
    // format are saved here and put back after the preview.
    const QPageLayout layout = app.pageLayout();
    const int resolution = app.resolution();
    const QPrinter::OutputFormat format = app.outputFormat();
    app.setOutputFormat(QPrinter::PdfFormat);
    app.setResolution(printer.resolution());
    app.setPageLayout(printer.pageLayout());
    view->OnFilePrintPreview();
    CVOK_QKIVView::previewRunner() = savedRunner;
    app.setOutputFormat(format);
    app.setResolution(resolution);
    app.setPageLayout(layout);
    EXPECT_EQ(detail().GetColumnCount(), columns) << "gone when the preview closes";
}

TEST_F(ViewPrintTest, PrintFromThePreviewIsThePrintCommandsJob)
{
    openLong();
    allCurves(0);
    m_printSet.m_bDetailHeadBlock = 1;
    style().m_bColRemarks = 1;
    QTemporaryDir dir;
    const QString direct = dir.filePath(QStringLiteral("direct.pdf"));
    const QString fromPreview = dir.filePath(QStringLiteral("preview.pdf"));
    {
        // The scripts live in blocks of their own, so that one dialog is uninstalled before the
        // next saves and replaces the runner.
        PdfDialogScript dialog(direct);
        view->OnFilePrint();
        ASSERT_EQ(dialog.printers.size(), 1u);
        EXPECT_EQ(dialog.printers[0], &AfxGetAppPrinter());
    }
    const int columns = detail().GetColumnCount();
    {
        PdfDialogScript dialog(fromPreview);
        PreviewScript preview(CPrintPreview::ID_PREVIEW_PRINT);
        view->OnFilePrintPreview();
        EXPECT_GT(preview.pages, 3);
        // The preview has more than three pages, so a count of one shows that pages are drawn when
        // they come into view and not ahead of time.
        EXPECT_EQ(preview.drawnWhenShown, 1) << "only the page in view is drawn";
        ASSERT_EQ(dialog.printers.size(), 1u) << "the print dialog of the real job";
        EXPECT_EQ(dialog.printers[0], &AfxGetAppPrinter());
    }
    EXPECT_EQ(detail().GetColumnCount(), columns);
    const QByteArray a = steadyPdf(direct), b = steadyPdf(fromPreview);
    // Rules out that both files were unreadable, in which case two empty results would be equal.
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(a == b) << "the same bytes, " << a.size() << " and " << b.size();

    // Closing the preview prints nothing.
    PdfDialogScript dialog(fromPreview);
    PreviewScript close(CPrintPreview::ID_PREVIEW_CLOSE);
    view->OnFilePrintPreview();
    // This dialog script is new and its list starts empty, so an empty list means that closing did
    // not reach the print dialog.
    EXPECT_TRUE(dialog.printers.empty());
}

// A long test with its widest texts at odd places: a single negative reading, a negative zero,
// a reading that is no number, times of their own shape mid-table, an edited cell. The printed columns are as wide as measuring every text makes
// them, which storing every body text forces.
TEST_F(ViewPrintTest, PrintedDetailColumnsFitTheWidestTextWhereverItSits)
{
    setKind(0, {{0, 1}, {1, 1}, {2, 1}});
    std::vector<Row> rows;
    // The load rises by 100 after each hundred readings, and the first gauge runs from 0.00 to
    // 2.99 over and over, so the ordinary texts stay short.
    for (int k = 0; k < 20000; ++k) rows.push_back({100.0f * float(k / 100), {0.01f * float(k % 300), 0.5f, 0.5f}});
    rows[9001].gauges[1] = -123.456f;
    rows[7001].gauges[2] = -0.0f;   // "-0.00", equal to 0 as a number
    // Comparisons with NaN are false, so a search for the smallest or largest value that starts
    // from this reading would miss the -123.456 further down the same column.
    rows[0].gauges[1] = -NAN;        // "-nan" first in the column of the negative reading
    rows[13007].time = "8:05 PM";
    rows[4003].time = "8:05:00";
    setRows(rows);
    open();
    CGridCtrl& g = detail();
    const int editedCol = 5;
    // Two heading rows come first, so grid row 15002 is reading 15000.
    g.SetItemText(15002, editedCol, QStringLiteral("12345.678"));
    int negativeCol = -1;
    for (int c = 0; c < g.GetColumnCount(); ++c)
        if (cell(g, 9001 + 2, c) == QStringLiteral("-123.46")) negativeCol = c;
    ASSERT_GE(negativeCol, 0);

    QImage paper(1000, 1400, QImage::Format_RGB32);
    QPainter dc(&paper);
    auto printedWidths = [&] {
        GridPrintInfo info;
        // The widths are read between begin and end, while those of the print are in force.
        g.BeginPrinting(&dc, &info);
        std::vector<int> widths;
        for (int c = 0; c < g.GetColumnCount(); ++c) widths.push_back(g.GetColumnWidth(c));
        g.EndPrinting(&dc, &info);
        return widths;
    };
    const int screenWidth = g.GetColumnWidth(negativeCol);
    std::vector<int> screenWidths;
    for (int c = 0; c < g.GetColumnCount(); ++c) screenWidths.push_back(g.GetColumnWidth(c));
    const std::vector<int> fitted = printedWidths();
    EXPECT_GT(fitted[size_t(negativeCol)], screenWidth) << "the negative reading widens its column";
    // Narrow columns leave every width to the texts.
    for (int c = 0; c < g.GetColumnCount(); ++c) g.SetColumnWidth(c, 5);
    const std::vector<int> fittedFromNarrow = printedWidths();
    // Writing a cell's own text back changes nothing to see but stores it, so the next measurement
    // goes over the full set of texts. It has to arrive at the widths found before.
    for (int r = g.GetFixedRowCount(); r < g.GetRowCount(); ++r)
        for (int c = 0; c < g.GetColumnCount(); ++c) g.SetItemText(r, c, g.GetItemText(r, c));
    EXPECT_EQ(printedWidths(), fittedFromNarrow);
    // The columns were narrowed to 5 above, so the screen widths are put back before the first
    // result is checked against the stored texts.
    for (int c = 0; c < g.GetColumnCount(); ++c) g.SetColumnWidth(c, screenWidths[size_t(c)]);
    EXPECT_EQ(printedWidths(), fitted);
    dc.end();
}

// A print shows its progress page by page in a window while the windows keep painting; 取消
// ends the job and leaves no part of its file behind.
TEST_F(ViewPrintTest, PrintShowsItsProgressAndCancelLeavesNoFile)
{
    openLong();
    NoChartPrinter none;
    QTemporaryDir dir;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "whole");
        const QString path = dir.filePath(cancel ? QStringLiteral("cancelled.pdf") : QStringLiteral("whole.pdf"));
        PdfDialogScript dialog(path);
        QStringList labels;
        int paints = 0;
        PaintCounter counter(paints);
        QTimer watch;
        // With an interval of zero the timer fires whenever events are handled. Inside OnFilePrint
        // that happens only because the job processes events as it goes, so the labels also prove
        // that it does.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!progress) return;
            // A label is kept only when it differs from the last one, which leaves one entry per
            // page however often the timer fires.
            if (labels.isEmpty() || labels.back() != progress->labelText()) labels << progress->labelText();
            // The second label means that page 2 has begun, so the cancel comes when part of the
            // file may already be written.
            if (cancel && labels.size() == 2) progress->cancel();
        });
        watch.start();
        view->OnFilePrint();
        watch.stop();
        const int pages = detail().GetPageCount() + summary().GetPageCount();
        ASSERT_GE(pages, 3);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window goes with the job";
        EXPECT_GT(paints, 0);
        ASSERT_FALSE(labels.isEmpty());
        EXPECT_EQ(labels.front(), cnum::qformat("正在打印第 %d 页，共 %d 页", 1, pages));
        if (cancel) {
            // No label for a third page follows, so the job stops at the page where it was
            // cancelled, although it has at least three.
            EXPECT_EQ(labels.size(), 2);
            EXPECT_FALSE(QFile::exists(path));
        } else {
            EXPECT_EQ(labels.back(), cnum::qformat("正在打印第 %d 页，共 %d 页", pages, pages));
            EXPECT_TRUE(QFile::exists(path));
        }
    }
}
