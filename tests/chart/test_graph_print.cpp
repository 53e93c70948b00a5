// Chart printing: the page setup and logical page, the running header with its rule, the curve
// page's placement by layout, the level table, the footer with its page numbers, and a page
// printed to PDF through QPrinter.
#include "chartfixture.h"

#include "document/appcontext.h"
#include "print/printsetdlg.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Installs output settings for the chart's style copy and the footer, and removes them again.
struct OutputSettings {
    // The defaults are filled in before the pointer is published, so code that reaches the
    // settings through the application context finds them complete. Tests declare this object
    // before their ChartHost, so it is destroyed after the host and its charts.
    OutputSettings()
    {
        settings.m_applied.SetDefaults();
        AfxGetAppContext().m_pOutputSettings = &settings;
    }
    // The pointer goes back to null, not to an earlier value, so a nested instance would leave the
    // outer one uninstalled.
    ~OutputSettings() { AfxGetAppContext().m_pOutputSettings = nullptr; }
    PrintStyle& style() { return settings.m_applied; }
    CPrintSetDlg settings;
};

// The expected title offset depends on the machine running the test: 130 units where the primary
// screen is under 800 pixels high, otherwise 150, which also applies when there is no screen.
int titleTop()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->geometry().height() < 800 ? 130 : 150;
}

// Finds a text among the records from index `from` on. A caller that notes records().size() before
// a print call can thus ignore what earlier charts drew on the same DC. The result points into the
// DC's record list, so it is read before anything more is drawn; null means no match.
const GdiRecord* textAfter(const CRecordingDC& dc, size_t from, const QString& text)
{
    const auto& r = dc.records();
    for (size_t i = from; i < r.size(); ++i)
        if (r[i].op == GdiRecord::Text && r[i].text == text) return &r[i];
    return nullptr;
}

} // namespace

// Margins enter in millimetres and BeginPrinting replaces them in m_pageSetup with logical units
// at the screen's resolution, while the paper size comes from the printer DC. The logical page is
// then the chart's width plus both side margins, with the height following the paper's
// proportions.
TEST(ChartPrintSetup, MarginsInLogicalUnitsAndTheLogicalPage)
{
    struct Case {
        int dpi, mm, units;
    };
    // The conversion cuts off the fraction: 25 mm at 96 dpi is 94.49 and gives 94, 20 mm is 75.59
    // and gives 75 rather than 76, and 25 mm at 120 dpi is 118.11 and gives 118.
    for (const Case c : {Case{96, 25, 94}, Case{96, 20, 75}, Case{120, 25, 118}}) {
        ChartHost host;
        screencaps::setFixedDpi(c.dpi);
        host.setReadings({{100, 1}, {200, 2}});
        CGraph& g = host.chart(CGraph::kQs);
        g.resize(400, 300);
        GraphPageSetup_Struct ps;
        ps.nMarginLeft = ps.nMarginRight = ps.nMarginTop = ps.nMarginBottom = c.mm;
        g.SetPageSetup(ps);
        CRecordingDC printer(600);  // 12000 x 9000 printable pixels
        CGraph::CPrintInfo info;
        g.BeginPrinting(&printer, &info);
        EXPECT_EQ(g.m_pageSetup.nMarginLeft, c.units);
        EXPECT_EQ(g.m_pageSetup.nMarginBottom, c.units);
        EXPECT_EQ(g.m_sizePaper, CSize(12000, 9000));
        const int width = 400 + 2 * c.units;
        EXPECT_EQ(g.m_sizePage.cx, width);
        // 0.75 is the paper's 9000 / 12000. With 94-unit margins the width is 588 and the height
        // 441; with 75-unit margins 550 gives 412.5, which rounds to 413.
        EXPECT_EQ(g.m_sizePage.cy, int(std::lround(width * 0.75)));
        EXPECT_GT(g.m_sizeChar.cy, 0);
        // Both vertical margins and two character heights come off the page: 441 - 188 leaves 253
        // before the character heights are taken away.
        EXPECT_EQ(g.m_nPrintableHeight, g.m_sizePage.cy - 2 * c.units - 2 * g.m_sizeChar.cy);
        // The printer's font is back as it was.
        EXPECT_EQ(printer.GetCurrentFont(), CFont());
    }
    // The fixed resolution belongs to no host, so without this the last case's 120 dpi would carry
    // over into later tests.
    screencaps::setFixedDpi(96);
}

TEST(ChartPrintSetup, BeginPrintingRecomputesTheWorkingRecordAndNullArgumentsDoNothing)
{
    ChartHost host;
    host.setReadings({{100, 1}, {200, 2}, {300, 4}});
    CGraph& g = host.chart(CGraph::kQs);
    GraphPageSetup_Struct ps;
    ps.nMarginLeft = 25;
    g.SetPageSetup(ps);
    CGraph::CPrintInfo info;
    CRecordingDC printer;
    // The cast selects the CDC overload, since BeginPrinting also accepts a QPainter, as the PDF
    // test shows.
    g.BeginPrinting(static_cast<CDC*>(nullptr), &info);
    g.BeginPrinting(&printer, static_cast<CGraph::CPrintInfo*>(nullptr));
    // The margin still reads 25 millimetres. A call that had run through would have left 94 units
    // here and set m_pRecord.
    EXPECT_EQ(g.m_pageSetup.nMarginLeft, 25);
    EXPECT_EQ(g.m_pRecord, nullptr);

    // Emptying the table first shows that BeginPrinting computes the record anew and does not
    // merely store its address.
    host.record().m_ztable.clear();
    g.BeginPrinting(&printer, &info);
    EXPECT_EQ(g.m_pRecord, &host.record());
    EXPECT_FALSE(host.record().m_ztable.empty());
}

TEST(ChartPrintSetup, HeaderAlignmentRuleAndPageRange)
{
    // A page of 600 x 450 logical units on a printer of the same size: device = logical.
    ChartHost host;
    CGraph& g = host.chart(CGraph::kQs);
    // 563 plus the 37-unit left margin makes a page 600 wide, the right margin being unset, and
    // three quarters of that is 450. This matches the 600 x 450 pixels of a CRecordingDC(30), so
    // recorded positions can be compared with logical ones directly.
    g.resize(563, 300);
    GraphPageSetup_Struct ps;
    ps.bHeader = 1;
    ps.strHeader = QStringLiteral("HEAD");
    ps.nHeaderFontSize = 4;
    ps.nMarginLeft = 10;  // 37 units
    ps.nMarginTop = 10;
    g.SetPageSetup(ps);
    CRecordingDC printer(30);
    CGraph::CPrintInfo info;
    g.BeginPrinting(&printer, &info);
    ASSERT_EQ(g.m_sizePage, CSize(600, 450));
    // First page 3 and a count of 2 make the valid range pages 3 and 4; the header cases below
    // rely on that.
    g.SetFirstPage(3);
    g.m_nPageCount = 2;

    CRecordingDC probe;
    // The probe has to use the font that the header gets from nHeaderFontSize 4, otherwise the
    // expected centred and right-aligned positions would be computed from the wrong text width.
    probe.SelectObject(CFont(QStringLiteral("Arial"), 12));
    const int w = probe.GetTextExtent(QStringLiteral("HEAD")).cx;
    struct Case {
        int align, x;
    };
    // The text is placed within the 563 units right of the margin: flush left at 37, centred, or
    // ending at 600. The unknown value 3 falls back to the left.
    for (const Case c : {Case{0, 37}, Case{1, 37 + (563 - w) / 2}, Case{2, 37 + 563 - w}, Case{3, 37}}) {
        SCOPED_TRACE(c.align);
        g.m_pageSetup.nHeaderAlign = c.align;
        CRecordingDC dc(30);
        info.m_nCurPage = 4;
        g.PrintHeader(&dc, &info);
        // PrintHeader leaves the working area in the print info: the width between the margins and
        // a height equal to the top margin. Tests that call PrintPage or PrintFooter directly fill
        // this rectangle themselves.
        EXPECT_EQ(info.m_rectDraw, CRect(0, 0, 563, 37));
        const GdiRecord* text = dc.findText(QStringLiteral("HEAD"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->from.x, c.x);
        const auto lines = dc.ofKind(GdiRecord::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].from, CPoint(37, 37));
        EXPECT_EQ(lines[0].to, CPoint(600, 37));
        // Logical 0 lies on the left margin, one character height below the top margin.
        EXPECT_EQ(dc.LPtoDP({0, 0}), CPoint(37, 37 + g.m_sizeChar.cy));
    }
    // Pages just before and after the range, and a negative one, record nothing. The origin is
    // moved all the same, so it does not depend on whether the header was drawn.
    for (int page : {2, 5, -1}) {
        SCOPED_TRACE(page);
        CRecordingDC dc(30);
        info.m_nCurPage = page;
        g.PrintHeader(&dc, &info);
        EXPECT_TRUE(dc.records().empty());
        EXPECT_EQ(dc.LPtoDP({0, 0}), CPoint(37, 37 + g.m_sizeChar.cy));
    }
    {
        SCOPED_TRACE("empty header text: the rule alone");
        g.m_pageSetup.strHeader.clear();
        CRecordingDC dc(30);
        info.m_nCurPage = 3;
        g.PrintHeader(&dc, &info);
        EXPECT_TRUE(dc.ofKind(GdiRecord::Text).empty());
        EXPECT_EQ(dc.ofKind(GdiRecord::Line).size(), 1u);
    }
    EXPECT_EQ(CGraph::GetHeaderAlignFlags(1), DT_CENTER);
    EXPECT_EQ(CGraph::GetHeaderAlignFlags(2), DT_RIGHT);
    // Alignment values other than 1 and 2 count as left, as in case 3 above.
    EXPECT_EQ(CGraph::GetHeaderAlignFlags(7), DT_LEFT);
}

// ---- the curve page

namespace {

// A curve page of 440 x 620 units with 20-unit margins and a character height of 10:
// W = 400, A = 430, half = 215.
void pageGeometry(CGraph& g)
{
    // Sets directly what BeginPrinting would compute, so the margins here are already logical
    // units, not millimetres. W is 440 - 2 x 20 = 400. First page 1 with a count of 1 means that
    // page 1 alone prints.
    g.resize(400, 300);
    g.m_pageSetup = GraphPageSetup_Struct();
    g.m_pageSetup.nMarginLeft = g.m_pageSetup.nMarginRight = 20;
    g.m_pageSetup.nMarginTop = g.m_pageSetup.nMarginBottom = 20;
    g.m_sizeChar = CSize(5, 10);
    g.m_sizePage = CSize(440, 620);
    g.m_nFirstPage = 1;
    g.m_nPageCount = 1;
}

// Text extent in the font the text was drawn with.
int textWidth(const GdiRecord& text)
{
    // The width is measured with the font stored in the record, because the drawing DC may have
    // selected another one since.
    CRecordingDC probe;
    probe.SelectObject(text.font);
    return probe.GetTextExtent(text.text).cx;
}

} // namespace

// The three charts are printed one after another onto one DC, as they share a page: Q-s and s-lgQ
// side by side, s-lgt below on the left. The footer is expected with the last of them, so that it
// appears once.
TEST(ChartPrintPage, LayoutThreeWithAllThreeCurves)
{
    OutputSettings out;
    out.style().m_nCurveLayout = 3;
    out.style().m_nAspect = 1;
    ChartHost host;
    host.setReadings({{100, 1}, {200, 3}, {300, 6}});
    const int TT = titleTop();
    CRecordingDC dc;
    CGraph::CPrintInfo info;
    info.m_nCurPage = 1;
    struct Expect {
        int id;
        int titleLeft, titleRight, titleTop;
        CRect chart;
        bool footer;
    };
    // The chart rectangle is the same for all three, half of W by 215 - 20, because the place on
    // the page is set through the window origin. The title positions, which are recorded in device
    // coordinates, tell the places apart.
    const Expect expects[] = {
        {CGraph::kQs, 0, 200, TT, CRect(0, 0, 200, 195), false},
        {CGraph::kSlgQ, 200, 400, TT, CRect(0, 0, 200, 195), false},
        {CGraph::kSlgt, 0, 200, 215 + TT, CRect(0, 0, 200, 195), true},
    };
    QString titles[6];
    // The titles come back in the order of the chart ids, so an id minus kQs is the index of its
    // title.
    host.chart(CGraph::kQs).GetCurveTitles(titles[0], titles[1], titles[2], titles[3], titles[4], titles[5]);
    for (const Expect& x : expects) {
        SCOPED_TRACE(x.id);
        CGraph& g = host.chart(x.id);
        pageGeometry(g);
        g.m_pRecord = &host.record();
        // PrintPage leaves the window origin moved, so it is reset before the next chart;
        // otherwise the offsets would add up.
        dc.SetWindowOrg(0, 0);
        const size_t before = dc.records().size();
        info.m_rectDraw = CRect(0, 0, 400, 20);
        g.PrintPage(&dc, &info, TRUE, TRUE, TRUE, TRUE, 0, 0, 0);
        const GdiRecord* title = textAfter(dc, before, titles[x.id - CGraph::kQs]);
        ASSERT_NE(title, nullptr);
        // Comparing the middle of the text makes the check independent of the font's width: 100
        // for the left half and 300 for the right. The tolerance of 1 allows for integer halving.
        const int cx = title->from.x + textWidth(*title) / 2;
        EXPECT_NEAR(cx, (x.titleLeft + x.titleRight) / 2, 1);
        EXPECT_GE(title->from.y, x.titleTop - 5);
        EXPECT_LE(title->from.y, x.titleTop + 10);
        EXPECT_EQ(g.m_rectChart, x.chart);
        EXPECT_EQ(textAfter(dc, before, QStringLiteral("试验：")) != nullptr, x.footer);
        // The load charts' curves are drawn: markers are there (the record's readings carry
        // no observation times, so the s-lgt chart has no points).
        bool marker = x.id == CGraph::kSlgt;
        for (size_t i = before; i < dc.records().size(); ++i) marker |= dc.records()[i].op == GdiRecord::Ellipse;
        EXPECT_TRUE(marker);
    }
    // The level table comes with the Q-s chart only.
    const auto texts = dc.texts();
    // All three charts drew on this DC, so a count of 1 shows that the other two added no table of
    // their own.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("荷载(kN)")), 1);
}

TEST(ChartPrintPage, PlacementByLayoutAndSwitches)
{
    OutputSettings out;
    out.style().m_nAspect = 1;
    ChartHost host;
    host.setReadings({{100, 1}, {200, 3}, {300, 6}});
    struct Case {
        int layout, id;
        bool qs, slgq, slgt;
        CRect chart;
        CPoint origin;  // LPtoDP(0,0) after the page: minus the window origin, or the footer's
        bool footer, table;
    };
    // These are 410 for a chart with the page to itself and 195 for one of two stacked charts.
    const int full = 430 - 20, halfB = (430 - 40) / 2;
    // The three switches say which curves share the page. In layout 3 the footer waits for a later
    // chart: Q-s leaves it out, and s-lgt, coming last, prints it but not the table. The footer's
    // origin (20, 600) is the left margin and the page height less the bottom margin.
    const Case cases[] = {
        {0, CGraph::kSlgQ, true, true, true, CRect(0, 0, 400, full), CPoint(0, 0), true, true},
        {3, CGraph::kQs, true, false, false, CRect(0, 0, 400, 300), CPoint(22, 20 + 150 + 10), false, true},
        {3, CGraph::kQs, true, false, true, CRect(0, 0, 400, halfB), CPoint(22, 180), false, true},
        {3, CGraph::kSlgt, true, false, true, CRect(0, 0, 400, halfB), CPoint(20, 620 - 20), true, false},
        {1, CGraph::kSlgQ, true, true, false, CRect(0, 0, 400, halfB), CPoint(20, 600), true, true},
        {2, CGraph::kQs, true, true, true, CRect(0, 0, 400, halfB), CPoint(20, 600), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " chart " << c.id);
        out.style().m_nCurveLayout = c.layout;
        CGraph& g = host.chart(c.id);
        pageGeometry(g);
        g.m_pRecord = &host.record();
        CRecordingDC dc;
        CGraph::CPrintInfo info;
        // Stands for the rectangle that PrintHeader would have left, since no header is printed
        // here.
        info.m_rectDraw = CRect(0, 0, 400, 20);
        g.PrintPage(&dc, &info, FALSE, c.qs, c.slgq, c.slgt, 0, 0, 0);
        EXPECT_EQ(g.m_rectChart, c.chart);
        EXPECT_EQ(dc.LPtoDP({0, 0}), c.origin);
        EXPECT_EQ(dc.findText(QStringLiteral("试验：")) != nullptr, c.footer);
        EXPECT_EQ(dc.findText(QStringLiteral("荷载(kN)")) != nullptr, c.table);
    }
    {
        SCOPED_TRACE("3:2 narrows the chart to (2h - 40) / 3, centred");
        out.style().m_nCurveLayout = 0;
        out.style().m_nAspect = 0;
        CGraph& g = host.chart(CGraph::kQs);
        pageGeometry(g);
        CRecordingDC dc;
        CGraph::CPrintInfo info;
        g.PrintPage(&dc, &info, FALSE, TRUE, TRUE, TRUE, 0, 0, 0);
        // With a height of 410 the width is (820 - 40) / 3 = 260, which leaves 70 on either side,
        // so the chart runs from 70 to 330.
        const int newWidth = (2 * full - 40) / 3;
        EXPECT_EQ(g.m_rectChart, CRect((400 - newWidth) / 2, 0, (400 - newWidth) / 2 + newWidth, full));
    }
    {
        SCOPED_TRACE("a page outside the chart's range draws nothing");
        CGraph& g = host.chart(CGraph::kQs);
        pageGeometry(g);
        CRecordingDC dc;
        CGraph::CPrintInfo info;
        info.m_nCurPage = 2;
        g.PrintPage(&dc, &info, FALSE, TRUE, TRUE, TRUE, 0, 0, 0);
        EXPECT_TRUE(dc.records().empty());
    }
}

namespace {

// The level table of the Q-s chart on a recording DC.
std::unique_ptr<CRecordingDC> levelTable(ChartHost& host)
{
    CGraph& g = host.chart(CGraph::kQs);
    pageGeometry(g);
    // PrintLevelTable is called on its own here, without PrintPage, so the style is applied by
    // hand beforehand.
    g.ApplyPrintStyle();
    auto dc = std::make_unique<CRecordingDC>();
    CGraph::CPrintInfo info;
    g.PrintLevelTable(dc.get(), &info);
    return dc;
}

} // namespace

TEST(ChartPrintPage, LevelTableColumnsAndRows)
{
    OutputSettings out;
    {
        SCOPED_TRACE("loads 100, 200, 300, 250, 150: three value columns of W / 5");
        ChartHost host;
        host.setReadings({{100, 1}, {200, 2}, {300, 4}, {250, 3.5f}, {150, 3}});
        const auto table = levelTable(host);
        const CRecordingDC& dc = *table;
        const GdiRecord* first = dc.findText(QStringLiteral("100"));
        ASSERT_NE(first, nullptr);
        // Three columns of 400 / 5 = 80 end at the right edge, so the first begins at 160 and its
        // text is set in by 3. The loads after the peak, 250 and 150, get no column.
        EXPECT_EQ(first->from.x, 400 - 3 * 80 + 3);
        EXPECT_NE(dc.findText(QStringLiteral("300")), nullptr);
        EXPECT_EQ(dc.findText(QStringLiteral("250")), nullptr);
        EXPECT_NE(dc.findText(QStringLiteral("本级沉降(mm)")), nullptr);
        EXPECT_NE(dc.findText(QStringLiteral("4.00")), nullptr);
        // The page frame down to Y = 620 - 40 - 20.
        bool frame = false;
        for (const GdiRecord& r : dc.ofKind(GdiRecord::Line)) frame |= r.from == CPoint(0, 560) && r.to == CPoint(400, 560);
        EXPECT_TRUE(frame);
    }
    {
        SCOPED_TRACE("a falling second level without a dip: labels only");
        ChartHost host;
        // The load falls from the start, so there is no rising run to fill the columns; the
        // missing 300 shows that even the first level is left out.
        host.setReadings({{300, 1}, {200, 2}, {100, 3}});
        const auto table = levelTable(host);
        const CRecordingDC& dc = *table;
        EXPECT_NE(dc.findText(QStringLiteral("荷载(kN)")), nullptr);
        EXPECT_EQ(dc.findText(QStringLiteral("300")), nullptr);
    }
    {
        SCOPED_TRACE("self-balanced with both groups: rows at 40 to 140");
        ChartHost host;
        // The third number of a reading is its upward displacement, which keeps its sign in the
        // table: the last -3 is printed as -3.00.
        host.setReadings({{100, 1, -1}, {200, 2, -2}, {300, 4, -3}});
        host.makeSelfBalanced();
        host.doc().m_dlgInitSet.m_strTestType = QStringLiteral("自平衡");
        const auto table = levelTable(host);
        const CRecordingDC& dc = *table;
        const char16_t* labels[] = {u"荷载(kN)", u"本级向上位移(mm)", u"累计向上位移(mm)", u"本级向下位移(mm)", u"累计向下位移(mm)"};
        for (int row = 0; row < 5; ++row) {
            const GdiRecord* t = dc.findText(QString::fromUtf16(labels[row]));
            ASSERT_NE(t, nullptr) << row;
            // Rows are 20 units high from 40 on; the text may begin up to 4 units above its row,
            // which allows for the font's height.
            EXPECT_GE(t->from.y, 40 + 20 * row - 4);
            EXPECT_LT(t->from.y, 60 + 20 * row);
        }
        EXPECT_NE(dc.findText(QStringLiteral("-3.00")), nullptr);  // upward cumulative
    }
}

TEST(ChartPrintPage, FooterPageNumbers)
{
    struct Case {
        int mode, style, first, slot, page, firstCurvePage;
        const char* total;
        QString expected;  // empty: no number
    };
    // Mode 1 numbers from the first page number: 5 + 1 - 1 = 5, with a total of 5 + 3 - 1 = 7
    // unless a total other than 0 is given, as with 9. Mode 3 counts from the first curve page, 5
    // - 4 + 1 = 2, and prints in slot 0 but not in slot 4. Mode 2 prints in slot 4 but not in slot
    // 1, and keeps the plain number 6. Mode 0 prints none, and an unknown style yields the error
    // text.
    const Case cases[] = {
        {1, 4, 5, 0, 1, -1, "0", QStringLiteral("第5页 共7页")},
        {1, 4, 1, 0, 2, -1, "9", QStringLiteral("第2页 共9页")},
        {1, 0, 1, 0, 2, -1, "0", QStringLiteral("2")},
        {1, 1, 1, 0, 2, -1, "0", QStringLiteral(".2.")},
        {1, 2, 1, 0, 2, -1, "0", QStringLiteral("-2-")},
        {3, 3, 1, 0, 5, 4, "0", QStringLiteral("第2页")},
        {3, 3, 1, 4, 6, 4, "0", QString()},
        {2, 0, 1, 4, 6, 4, "0", QStringLiteral("6")},
        {2, 0, 1, 1, 5, 4, "0", QString()},
        {0, 0, 1, 0, 1, -1, "0", QString()},
        {1, 9, 1, 0, 1, -1, "0", QStringLiteral("error page style!")},
    };
    OutputSettings out;
    // This mode keeps the sign-off names out of the footer, so the recorded texts can be counted
    // as page numbers alone.
    out.style().m_nSignOffMode = 1;
    ChartHost host;
    CGraph& g = host.chart(CGraph::kQs);
    pageGeometry(g);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        out.style().m_nPageNumberMode = c.mode;
        out.style().m_nFirstPageNumber = c.first;
        out.settings.m_strTotalPages = QString::fromLatin1(c.total);
        out.settings.m_nFirstCurvePage = c.firstCurvePage;
        g.m_pageSetup.bPageNumber = 1;
        g.m_pageSetup.nPageNumberStyle = c.style;
        g.m_nPrintSlot = c.slot;
        CRecordingDC dc;
        CGraph::CPrintInfo info;
        info.m_nCurPage = c.page;
        info.m_nMaxPage = 3;
        info.m_rectDraw = CRect(0, 0, 400, 20);
        g.PrintFooter(&dc, &info);
        const auto texts = dc.texts();
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(texts.empty());
        } else {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], c.expected);
        }
    }
}

TEST(ChartPrintPage, FooterSignOffRuleAndText)
{
    OutputSettings out;
    out.style().m_nSignOffMode = 3;
    ChartHost host;
    CGraph& g = host.chart(CGraph::kQs);
    pageGeometry(g);
    g.m_pageSetup.bFooter = 1;
    g.m_pageSetup.strFooter = QStringLiteral("FOOT");
    g.m_pageSetup.nFooterAlign = 2;
    CRecordingDC dc;
    CGraph::CPrintInfo info;
    info.m_rectDraw = CRect(0, 0, 400, 20);
    g.PrintFooter(&dc, &info);
    const GdiRecord* tester = dc.findText(QStringLiteral("试验："));
    const GdiRecord* checker = dc.findText(QStringLiteral("校核："));
    ASSERT_TRUE(tester && checker);
    EXPECT_EQ(tester->from, CPoint(0, 0));
    // The second name starts at three fifths of the 400-unit width.
    EXPECT_EQ(checker->from, CPoint(240, 0));
    const auto lines = dc.ofKind(GdiRecord::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, CPoint(0, 27));
    EXPECT_EQ(lines[0].to, CPoint(400, 27));
    const GdiRecord* foot = dc.findText(QStringLiteral("FOOT"));
    ASSERT_NE(foot, nullptr);
    // Right alignment is checked at the end of the text, where left edge plus width meets the
    // working area's right side.
    EXPECT_EQ(foot->from.x + textWidth(*foot), 400);

    // The footer text is still switched on, so the missing line shows that the rule belongs to the
    // sign-off and not to that text.
    out.style().m_nSignOffMode = 2;
    CRecordingDC none;
    g.PrintFooter(&none, &info);
    EXPECT_EQ(none.findText(QStringLiteral("试验：")), nullptr);
    EXPECT_TRUE(none.ofKind(GdiRecord::Line).empty());
}

// ---- a real printer device

TEST(ChartPrintPdf, SelfBalancedPageThroughQPrinter)
{
    OutputSettings out;
    out.style().m_nCurveLayout = 0;
    out.style().m_bSimpleSummary = 1;
    ChartHost host;
    host.setReadings({{200, 1, 0.5f}, {400, 3, 1.5f}, {600, 6, 3}, {800, 10, 5}, {400, 8, 4}, {0, 5, 2}});
    host.makeSelfBalanced();
    host.doc().m_dlgInitSet.m_strTestType = QStringLiteral("自平衡");
    host.record().m_version = 1;  // the record's settings stand as the fixture set them
    CGraph& g = host.chart(CGraph::kQs);
    g.resize(600, 400);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // The painter has to be active before BeginPrinting, which takes the paper size from its
    // device.
    QPainter painter(&printer);
    ASSERT_TRUE(painter.isActive());

    GraphPageSetup_Struct ps;
    ps.bHeader = 1;
    ps.strHeader = QStringLiteral("单桩竖向抗压静载试验");
    ps.nHeaderAlign = 1;
    ps.nHeaderFontSize = 6;
    ps.bPageNumber = 1;
    ps.nPageNumberStyle = 4;
    ps.nMarginLeft = ps.nMarginRight = 20;
    ps.nMarginTop = ps.nMarginBottom = 15;
    g.SetPageSetup(ps);
    CGraph::CPrintInfo info;
    info.m_nCurPage = 1;
    info.m_nMaxPage = 1;
    // The order matters: BeginPrinting converts the margins and sizes the page, PrintHeader then
    // leaves the working rectangle in info, and PrintPage works with both.
    g.BeginPrinting(&painter, &info);
    EXPECT_EQ(g.m_sizePaper, CSize(printer.width(), printer.height()));
    g.SetFirstPage(1);
    g.PrintHeader(&painter, &info);
    g.m_nPrintSlot = 0;
    g.PrintPage(&painter, &info, FALSE, TRUE, FALSE, FALSE, 0, 0, 0);
    // The painter is left as the print loop had it.
    EXPECT_TRUE(painter.transform().isIdentity());
    // Ending the painter completes the PDF; before this the file's size and content could not be
    // relied on.
    painter.end();
    ASSERT_GT(QFileInfo(pdf).size(), 1000);

    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The checks above have already run by now; without the converter just the pixel checks are
    // left out.
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
    const QString png = dir.filePath(QStringLiteral("page"));
    // With -singlefile the converter adds no page number to the name, so the image is exactly
    // page.png.
    ASSERT_EQ(QProcess::execute(pdftoppm, {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), pdf, png}),
              0);
    QImage image(png + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    // The temporary directory is deleted when the test ends, so a copy for viewing has to go
    // elsewhere.
    if (qEnvironmentVariableIsSet("VOK_QKIV_KEEP_PRINT")) image.save(QStringLiteral("/tmp/chart_print_page.png"));
    // Dark pixels in the header band, in the chart area, and nowhere outside the paper's
    // printable width.
    const auto dark = [&](QRect area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128) ++n;
        return n;
    };
    const int w = image.width(), h = image.height();
    // The lower bounds are well under what real content gives at 60 dpi, so they detect a blank or
    // misplaced page and do not depend on exact font rendering.
    EXPECT_GT(dark(QRect(w / 4, 0, w / 2, h / 12)), 20);        // header text and rule
    EXPECT_GT(dark(QRect(0, h / 4, w, h / 2)), 500);            // axes, curves, table
    EXPECT_EQ(dark(QRect(0, 0, 3, h)), 0);                       // left paper edge stays blank
}
