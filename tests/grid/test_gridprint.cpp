// The grid's printing: page breaks, headings on every page, header, sign-off, footer.
#include "grid/gridctrl.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextItem>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace {

// A paint device that records the texts drawn on each page with their device positions.
class RecordingEngine : public QPaintEngine {
public:
    struct Text { QString text; QPointF pos; };
    std::vector<Text> texts;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        texts.push_back({item.text(), painter()->transform().map(p)});
    }
    Type type() const override { return QPaintEngine::User; }
    // All texts of the page in drawing order: a text in two fonts arrives in several items.
    QString joined() const
    {
        QString all;
        for (const Text& t : texts) all += t.text;
        return all;
    }
    bool has(const QString& s) const
    {
        for (const Text& t : texts)
            if (t.text == s) return true;
        return false;
    }
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(int w, int h) : m_w(w), m_h(h) {}
    QPaintEngine* paintEngine() const override { return &engine; }
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_w;
        case PdmHeight: return m_h;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int m_w, m_h;
};

// A detail-like table: two heading rows of 24 px, 20-px body rows, level blocks in column 0.
std::unique_ptr<CGridCtrl> MakeDetail(int bodyRows)
{
    auto grid = std::make_unique<CGridCtrl>(bodyRows + 2, 5, 2, 0);
    grid->Create(CRect(0, 0, 500, 300), nullptr, 1020);
    grid->SetItemText(0, 0, QStringLiteral("控载"));
    grid->SetItemText(0, 1, QStringLiteral("时间"));
    grid->SetItemText(0, 2, QStringLiteral("荷载"));
    grid->SetItemText(0, 3, QStringLiteral("位移"));
    grid->MergeFixedCells(0, 3, 0, 1);
    for (int c = 0; c < 5; ++c) grid->SetColumnWidth(c, 180);
    grid->SetRowHeight(0, 24);
    grid->SetRowHeight(1, 24);
    for (int r = 2; r < bodyRows + 2; ++r) {
        grid->SetRowHeight(r, 20);
        for (int c = 1; c < 5; ++c) grid->SetItemText(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    }
    for (int r = 2; r + 4 < bodyRows + 2; r += 5) {
        grid->SetItemText(r, 0, QStringLiteral("L%1").arg(r));
        grid->MergeCells(r, 0, 4, 0, TRUE);
    }
    grid->ResetScrollBars();
    return grid;
}

// MakeDetail's body texts, given by a source instead of stored in the cells.
class DetailTexts : public IGridCellSource {
public:
    QString CellText(int row, int col) const override
    {
        return col == 0 ? QString() : QStringLiteral("%1.%2").arg(row).arg(col);
    }
    COLORREF CellTextColor(int, int) const override { return CLR_DEFAULT; }
};

std::unique_ptr<CGridCtrl> MakeSourcedDetail(int bodyRows, const IGridCellSource* source)
{
    auto grid = MakeDetail(bodyRows);
    grid->SetCellSource(source);
    grid->ReturnBodyCellsToSource();
    for (int r = 2; r + 4 < bodyRows + 2; r += 5) grid->SetItemText(r, 0, QStringLiteral("L%1").arg(r));
    return grid;
}

// Every text of every printed page with its place on the paper.
std::vector<std::vector<std::pair<QString, QPointF>>> PrintedPages(CGridCtrl& grid)
{
    std::vector<std::vector<std::pair<QString, QPointF>>> pages;
    for (int page = 1;; ++page) {
        RecordingDevice paper(1031, 1461);
        QPainter dc(&paper);
        GridPrintInfo info;
        grid.BeginPrinting(&dc, &info);
        if (page > grid.GetPageCount()) break;
        info.m_nCurPage = page;
        grid.PrintHeader(&dc, &info);
        grid.PrintPage(&dc, &info);
        dc.end();
        pages.emplace_back();
        for (const RecordingEngine::Text& t : paper.engine.texts) pages.back().emplace_back(t.text, t.pos);
    }
    return pages;
}

// Readings in "%.2f" that count the texts formatted; what it offers as the widest texts of a
// column is set by the test, and the rows it was asked about are kept.
class NumberTexts : public IGridCellSource {
public:
    std::map<int, double> odd;  // row -> value, the others show row / 1000
    std::optional<QStringList> offered;
    mutable int formatted = 0;
    mutable std::map<int, std::vector<int>> askedRows;  // by column
    QString CellText(int row, int) const override
    {
        ++formatted;
        const auto it = odd.find(row);
        return QString::asprintf("%.2f", it != odd.end() ? it->second : row / 1000.0);
    }
    COLORREF CellTextColor(int, int) const override { return CLR_DEFAULT; }
    std::optional<QStringList> WidestTexts(int col, const std::vector<int>& rows) const override
    {
        askedRows[col] = rows;
        return rows.empty() && offered ? QStringList() : offered;
    }
};

std::vector<int> PrintedColumnWidths(CGridCtrl& grid)
{
    RecordingDevice paper(1031, 1461);
    QPainter dc(&paper);
    GridPrintInfo info;
    grid.BeginPrinting(&dc, &info);
    std::vector<int> widths;
    for (int c = 0; c < grid.GetColumnCount(); ++c) widths.push_back(grid.GetColumnWidth(c));
    grid.EndPrinting(&dc, &info);
    return widths;
}

// An installed family whose digits are not all of one advance, if there is one.
std::optional<QString> FamilyWithUnevenDigits()
{
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setPixelSize(16);
        const QFontMetricsF fm(font);
        if (fm.horizontalAdvance(QStringLiteral("1")) != fm.horizontalAdvance(QStringLiteral("0"))) return family;
    }
    return std::nullopt;
}

}  // namespace

TEST(GridPrint, ASourcedTablePrintsAsTheSameTableWithStoredTexts)
{
    DetailTexts source;
    auto stored = MakeDetail(150);
    auto sourced = MakeSourcedDetail(150, &source);
    // The body keeps column 0's merged cells only.
    EXPECT_LE(sourced->GetStoredCellCount(), 2 * 5 + 150);
    const auto expected = PrintedPages(*stored);
    ASSERT_GE(expected.size(), 3u);
    EXPECT_EQ(PrintedPages(*sourced), expected);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(sourced->GetColumnWidth(c), stored->GetColumnWidth(c)) << c;
}

TEST(GridPrint, TextsAndUnits)
{
    EXPECT_EQ(CGridCtrl::MarginToPixels(20, 96), 75);
    EXPECT_EQ(CGridCtrl::MarginToPixels(15, 96), 56);
    EXPECT_EQ(CGridCtrl::MarginToPixels(20, 120), 94);
    EXPECT_EQ(CGridCtrl::MarginToPixels(15, 120), 70);
    struct Page { int style; const char* text; };
    const Page pages[] = {{0, "3"}, {1, ".3."}, {2, "-3-"}, {3, "第3页"}, {4, "第3页 共7页"}, {9, "error page style!"}};
    for (const Page& p : pages) EXPECT_EQ(CGridCtrl::PageNumberText(p.style, 3, 7), QString::fromUtf8(p.text));
    for (int kind = 0; kind <= 9; ++kind) {
        const char* label = kind == 2 ? "锚杆编号：" : kind >= 4 ? "试点编号：" : "试桩编号：";
        EXPECT_EQ(CGridCtrl::PileLabel(kind), QString::fromUtf8(label)) << kind;
    }
    EXPECT_EQ(CGridCtrl::PrintFontHeight(0), 8);
    EXPECT_EQ(CGridCtrl::PrintFontHeight(13), 36);
    EXPECT_EQ(CGridCtrl::PrintFontHeight(15), 72);
    EXPECT_EQ(CGridCtrl::PrintFontHeight(40), 72);  // out-of-range indexes are clamped
}

TEST(GridPrint, PageBreaksFollowTheCapacity)
{
    auto grid = MakeDetail(200);
    RecordingDevice paper(1031 * 2, 1461 * 2);
    QPainter dc(&paper);
    GridPrintInfo info;
    grid->BeginPrinting(&dc, &info);
    const int logicalWidth = 5 * 180 + 75 + 56;
    EXPECT_EQ(grid->GetLogicalPageSize(), CSize(logicalWidth, logicalWidth * 1461 / 1031));
    const int capacity = grid->GetPageRowsHeight();
    EXPECT_EQ(capacity, grid->GetLogicalPageSize().cy - 48 - (75 + 56) - 2 * grid->GetPrintCharSize().cy - 20);
    const int pages = grid->GetPageCount();
    // Margins stay in millimetres: a second job counts the same pages.
    grid->BeginPrinting(&dc, &info);
    EXPECT_EQ(grid->GetPageCount(), pages);

    // Rows that fill the first page's capacity exactly stay on one page; one more pixel breaks.
    auto exact = MakeDetail(10);
    exact->BeginPrinting(&dc, &info);
    const int first = exact->GetPageRowsHeight() - 45;
    for (int r = 2; r < 11; ++r) exact->SetRowHeight(r, 20);
    exact->SetRowHeight(11, first - 9 * 20);
    exact->BeginPrinting(&dc, &info);
    EXPECT_EQ(exact->GetPageCount(), 1);
    exact->SetRowHeight(11, first - 9 * 20 + 1);
    exact->BeginPrinting(&dc, &info);
    EXPECT_EQ(exact->GetPageCount(), 2);
    EXPECT_EQ(exact->GetPageOfRow(11), 2);
    EXPECT_EQ(exact->GetPageOfRow(10), 1);
    dc.end();
}

TEST(GridPrint, EveryPageRepeatsTheHeadingsAndBlocksStayOnTheirPage)
{
    auto grid = MakeDetail(150);
    RecordingDevice probe(1031, 1461);
    {
        QPainter dc(&probe);
        GridPrintInfo info;
        grid->BeginPrinting(&dc, &info);
    }
    const int pages = grid->GetPageCount();
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= pages; ++page) {
        RecordingDevice paper(1031, 1461);
        QPainter dc(&paper);
        GridPrintInfo info;
        grid->BeginPrinting(&dc, &info);
        info.m_nCurPage = page;
        grid->PrintHeader(&dc, &info);
        grid->PrintPage(&dc, &info);
        dc.end();
        EXPECT_TRUE(paper.engine.has(QStringLiteral("控载"))) << page;
        EXPECT_TRUE(paper.engine.has(QStringLiteral("位移"))) << page;
        EXPECT_TRUE(paper.engine.has(QStringLiteral("试验:"))) << page;
        // Every body row printed on this page belongs to it; none is cut.
        for (int r = 2; r < grid->GetRowCount(); ++r) {
            const bool printed = paper.engine.has(QStringLiteral("%1.1").arg(r));
            EXPECT_EQ(printed, grid->GetPageOfRow(r) == page) << r;
        }
        // A level block split by the page break shows its text on both pages.
        const int firstRow = [&] { for (int r = 2;; ++r) if (grid->GetPageOfRow(r) == page) return r; }();
        CCellID origin;
        if (grid->GetMergeOrigin(firstRow, 0, &origin)) {
            EXPECT_TRUE(paper.engine.has(QStringLiteral("L%1").arg(origin.row))) << page;
        }
        for (const auto& t : paper.engine.texts) {
            EXPECT_GE(t.pos.y(), 0.0);
            EXPECT_LE(t.pos.y(), 1461.0);
        }
    }
}

TEST(GridPrint, PrintoutDoesNotDependOnTheScreenScroll)
{
    auto grid = MakeDetail(120);
    auto printPage2 = [&] {
        RecordingDevice paper(1031, 1461);
        QPainter dc(&paper);
        GridPrintInfo info;
        grid->BeginPrinting(&dc, &info);
        info.m_nCurPage = 2;
        grid->PrintHeader(&dc, &info);
        grid->PrintPage(&dc, &info);
        dc.end();
        std::vector<std::pair<QString, QPointF>> out;
        for (const auto& t : paper.engine.texts) out.push_back({t.text, t.pos});
        return out;
    };
    const auto top = printPage2();
    grid->ScrollToRow(110);
    ASSERT_GT(grid->GetScrollPosition(SB_VERT), 0);
    EXPECT_EQ(printPage2(), top);
}

TEST(GridPrint, HeaderLabelSignOffAndPageNumbers)
{
    auto grid = MakeDetail(150);
    GridPageSetup_Struct setup;
    setup.bHeaderOn = 1;
    setup.strHeaderText = QStringLiteral("页眉");
    setup.nHeaderAlign = 2;
    grid->SetPageSetup(setup);
    GridPrintContext context;
    context.bPileLabelSuppressed = false;
    context.nTestKind = 2;
    context.strPileNumber = QStringLiteral("A-7");
    context.nSignOffMode = 4;
    context.nJobLastPage = 7;
    grid->SetPrintContext(context);

    auto print = [&](int page) {
        auto paper = std::make_unique<RecordingDevice>(1031, 1461);
        QPainter dc(paper.get());
        GridPrintInfo info;
        grid->BeginPrinting(&dc, &info);
        info.m_nCurPage = page;
        grid->PrintHeader(&dc, &info);
        grid->PrintPage(&dc, &info);
        dc.end();
        return paper;
    };
    // Job page 1 has no pile label; later pages join it to the right-aligned header.
    EXPECT_TRUE(print(1)->engine.has(QStringLiteral("页眉")));
    EXPECT_TRUE(print(3)->engine.joined().contains(QStringLiteral("页眉   锚杆编号：A-7")));
    EXPECT_TRUE(print(3)->engine.joined().contains(QStringLiteral("第3页 共7页")));
    // With the label in use the sign-off texts are left out.
    EXPECT_FALSE(print(1)->engine.has(QStringLiteral("试验:")));

    setup.bHeaderOn = 0;
    grid->SetPageSetup(setup);
    EXPECT_TRUE(print(2)->engine.joined().contains(QStringLiteral("锚杆编号：A-7")));
    EXPECT_FALSE(print(2)->engine.joined().contains(QStringLiteral("页眉")));

    // Sign-off option 4: the first page of the detail table and the first summary page only.
    context.bPileLabelSuppressed = true;
    context.nDetailPageCount = 3;
    grid->SetPrintContext(context);
    EXPECT_TRUE(print(1)->engine.has(QStringLiteral("试验:")));
    EXPECT_FALSE(print(2)->engine.has(QStringLiteral("试验:")));
    setup.bSummaryTable = true;
    grid->SetPageSetup(setup);
    grid->SetFirstPage(4);
    EXPECT_TRUE(print(4)->engine.has(QStringLiteral("校核:")));
    EXPECT_FALSE(print(5)->engine.has(QStringLiteral("校核:")));
    for (int mode : {1, 3}) {
        context.nSignOffMode = mode;
        grid->SetPrintContext(context);
        EXPECT_FALSE(print(4)->engine.has(QStringLiteral("试验:"))) << mode;
    }
    // Page numbers count from the start number, with the total text when it is not "0".
    context.nFirstPageNumber = 1;
    context.strTotalPages = QStringLiteral("10");
    grid->SetPrintContext(context);
    EXPECT_TRUE(print(5)->engine.joined().contains(QStringLiteral("第5页 共10页")));
    // A job page outside the table prints nothing of it.
    EXPECT_TRUE(print(1)->engine.texts.empty());
}

TEST(GridPrint, PrintsToPdf)
{
    auto grid = MakeDetail(150);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("table.pdf"));
    {
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        EXPECT_TRUE(grid->PrintTo(&pdf));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "),
              grid->GetPageCount());
}

// Columns narrower on screen than their texts print wide enough for every text, a heading
// over two columns included; the screen has its widths back after the job.
TEST(GridPrint, ColumnsFitTheirWidestTextOnPaperOnly)
{
    auto grid = MakeDetail(4);
    grid->SetItemText(3, 2, QStringLiteral("119760119760"));
    grid->SetItemText(0, 3, QStringLiteral("向上位移(mm)向上位移(mm)"));
    for (int c = 0; c < 5; ++c) grid->SetColumnWidth(c, 20);
    RecordingDevice paper(1031 * 2, 1461 * 2);
    QPainter dc(&paper);
    GridPrintInfo info;
    grid->BeginPrinting(&dc, &info);
    EXPECT_GT(grid->PrintedTextWidth(3, 2), 60);
    EXPECT_GE(grid->GetColumnWidth(2), grid->PrintedTextWidth(3, 2));
    EXPECT_GE(grid->GetColumnWidth(3) + grid->GetColumnWidth(4), grid->PrintedTextWidth(0, 3));
    EXPECT_GE(grid->GetColumnWidth(1), grid->PrintedTextWidth(5, 1));
    const int printedWidth = grid->GetLogicalPageSize().cx;
    grid->BeginPrinting(&dc, &info);   // a second pass of the same job
    EXPECT_EQ(grid->GetLogicalPageSize().cx, printedWidth);
    grid->EndPrinting(&dc, &info);
    for (int c = 3; c < 5; ++c) EXPECT_EQ(grid->GetColumnWidth(c), 20) << c;   // 0..2 fit their headings anyway
    dc.end();
}

// Texts at odd places: one long negative reading, a wider own text and a cell in a larger font
// mid-table. The fit that measures only the source's widest texts and the stored cells widens
// every column exactly as measuring every text does, and formats no text per row.
TEST(GridPrint, ColumnsFitTheSourcesWidestTextsAndEveryStoredCell)
{
    NumberTexts source;
    source.odd[10007] = -98765.43;
    auto grid = MakeSourcedDetail(20000, &source);
    for (int c = 0; c < 5; ++c) grid->SetColumnWidth(c, 20);
    grid->SetItemText(12345, 2, QStringLiteral("119760119760119760"));
    QFont large = *grid->GetItemFont(2, 3);
    large.setPixelSize(40);
    grid->SetItemFont(15001, 3, &large);
    source.odd[15001] = 1.25;

    const std::vector<int> measuredAll = PrintedColumnWidths(*grid);
    source.offered = QStringList{QStringLiteral("-98765.43"), QStringLiteral("20.00")};
    source.formatted = 0;
    EXPECT_EQ(PrintedColumnWidths(*grid), measuredAll);
    EXPECT_LT(source.formatted, 100);
    EXPECT_GT(measuredAll[1], 20);
    EXPECT_GT(measuredAll[2], measuredAll[1]) << "the own text is wider than any reading";
    EXPECT_GT(measuredAll[3], measuredAll[1]) << "the larger font";
    // The source is asked about the body rows without a stored cell only; storing a cell
    // stores those left of it in its row.
    const std::vector<int>& rows = source.askedRows[2];
    ASSERT_EQ(rows.size(), 20000u - 2);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 15001), 0);
    EXPECT_EQ(rows.front(), 2);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 12345), 0);
}

// Where the printer font's digits differ in width, texts of one shape are not equally wide:
// every text is measured, whatever the source offers.
TEST(GridPrint, UnevenDigitsMeasureEveryText)
{
    const std::optional<QString> family = FamilyWithUnevenDigits();
    if (!family) GTEST_SKIP() << "no font with digits of different widths";
    NumberTexts source;
    source.odd[777] = 888.88;
    auto grid = MakeSourcedDetail(1000, &source);
    QFont font(*family);
    font.setPixelSize(16);
    grid->SetFont(font);
    for (int c = 0; c < 5; ++c) grid->SetColumnWidth(c, 20);
    const std::vector<int> measuredAll = PrintedColumnWidths(*grid);
    source.offered = QStringList{QStringLiteral("1.11")};
    EXPECT_EQ(PrintedColumnWidths(*grid), measuredAll);
}
