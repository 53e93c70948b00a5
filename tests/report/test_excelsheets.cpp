// The Excel report's sheets of a document: the summary and detail tables from the record,
// their merges and number formats, and the closing lines by foundation kind.

#include "report/reporttestdoc.h"

#include "document/test_undo_fakeview.h"
#include "report/officeexcel.h"

#include <map>

using namespace reporttest;

namespace {

// Writes the summary and detail tables of a small load test into a workbook in memory and checks
// texts, merges and number formats there, or in the saved file where only the styles can tell.
// CreateWorkbook comes first, and the summary goes above the detail table, whose start row is
// taken from GetUsedRowCount. The fixture supplies seven readings and five levels, and single
// tests replace its gauges, readings or kinds before writing. The last test attaches a view to
// show which oil pressures reach the Excel and Word tables.
TEST_F(ReportExport, ExcelSummaryAndDetailOnOneSheet)
{
    OfficeExcel excel;
    ASSERT_EQ(excel.CreateWorkbook(), 1);
    ASSERT_EQ(excel.WriteSummarySheet(QStringLiteral("sheet1"), doc->m_WorkRecord.m_ztable, 1, doc.get()), 1);
    const int used = excel.GetUsedRowCount();
    EXPECT_EQ(used, 9);   // caption, two headings, five levels, closing line
    // Starting at used + 2 leaves row 10 blank between the tables, so the detail caption lands on
    // row 11. The first two lists hold minutes and not column widths: see the interval column
    // below.
    ASSERT_TRUE(excel.WriteDetailSheet({5, 10, 15, 15, 15, 30, 30, 30, 30}, {15, 15, 30, 30, 30, 30, 30, 30, 30},
                                       QStringLiteral("sheet1"), doc->m_WorkRecord.m_data.vector(),
                                       doc->m_WorkRecord.m_xtable, doc->m_WorkRecord.m_inUse,
                                       doc->m_WorkRecord.m_gaugeKind, used + 2, doc.get()));
    office::XlsxBook& b = *excel.m_Workbook;
    EXPECT_EQ(b.cell(0, 1, 1), u("数据总表"));
    EXPECT_EQ(b.cell(0, 2, 5), u("沉降(mm)"));
    // Row 6 is the third level, load 200 with a total of 4; the fixture sets the level
    // displacement to half the total.
    EXPECT_EQ(b.cell(0, 6, 5), u("2.00"));   // the level displacement in two decimals,
    EXPECT_EQ(b.cell(0, 6, 6), u("4.000"));  // the cumulative one in three
    // The largest total is 4 and the last one 3, so the rebound is 1 and its rate 1 / 4 = 25%.
    EXPECT_EQ(b.cell(0, 9, 1), u("最大沉降量:  4.00 mm 最大回弹量:  1.00 mm 回弹率: 25.00%"));
    const int r0 = 11;
    EXPECT_EQ(b.cell(0, r0, 1), u("数据详表"));
    const char* heads[] = {"控载(kN)", "观测时间", "间隔(min)", "油压(MPa)", "荷载(kN)", "沉降(mm)"};
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(b.cell(0, r0 + 1, c), u(heads[c - 1]));
    EXPECT_EQ(b.cell(0, r0 + 2, 8), u("表3"));
    EXPECT_EQ(b.cell(0, r0 + 1, 9), u("平均沉降(mm)"));
    EXPECT_EQ(b.cell(0, r0 + 2, 11), u("本级"));
    EXPECT_EQ(b.cell(0, r0 + 4, 3), u("0"));    // first reading of the 100 level
    // The readings all carry the same clock time, so this 5 cannot be a time difference; it is the
    // first entry of the first list passed in.
    EXPECT_EQ(b.cell(0, r0 + 5, 3), u("5"));
    const auto merges = b.merges(0);
    // Compares all four corners, so an area that is merged too wide or too short is not found.
    const auto has = [&](office::XlsxBook::Area a) {
        for (const auto& m : merges)
            if (m.row1 == a.row1 && m.col1 == a.col1 && m.row2 == a.row2 && m.col2 == a.col2) return true;
        return false;
    };
    EXPECT_TRUE(has({1, 1, 1, 6}));
    EXPECT_TRUE(has({2, 1, 3, 1}));
    EXPECT_TRUE(has({2, 3, 2, 4}));
    EXPECT_TRUE(has({9, 1, 9, 6}));
    // Five fixed columns, three gauges and three averages make the caption 11 columns wide.
    EXPECT_TRUE(has({r0, 1, r0, 11}));
    EXPECT_TRUE(has({r0 + 1, 6, r0 + 1, 8}));
    // Readings with the same control load share one merged cell in column 1, and the load is
    // written in its top row.
    EXPECT_TRUE(has({r0 + 4, 1, r0 + 5, 1}));   // the 100 level
    EXPECT_EQ(b.cell(0, r0 + 4, 1), u("100"));
    // Loads, minutes, pressures and displacements are numbers with the tables' decimals.
    const struct { int row, col, decimals; } numbers[] = {
        {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {4, 5, 2}, {4, 6, 3},
        {r0 + 4, 1, 0}, {r0 + 4, 3, 0}, {r0 + 4, 4, 2}, {r0 + 4, 5, 0}, {r0 + 4, 6, 2}, {r0 + 4, 10, 2}};
    for (const auto& n : numbers) EXPECT_EQ(b.decimalsOf(0, n.row, n.col), n.decimals) << n.row << "," << n.col;
    // -1 is the answer for a cell without a number format of its own kind, that is, a text.
    EXPECT_EQ(b.decimalsOf(0, r0 + 4, 2), -1);   // the observation time stays a text
    EXPECT_EQ(b.decimalsOf(0, 9, 1), -1);
    EXPECT_TRUE(excel.SaveAs(path("book.xlsx")));
    EXPECT_TRUE(officetest::readZip(path("book.xlsx")).count(QStringLiteral("xl/worksheets/sheet1.xml")));
}

TEST_F(ReportExport, ExcelRockFoundationClosingLines)
{
    // Rock foundation tests with three-decimal gauges: settlement lines keep two decimals,
    // uplift lines take three for the displacements.
    doc->m_dlgInitSet.m_nTestType = 9;
    doc->m_dlgSensorSet.m_nDecimals = 1;
    const struct { char kind; const char* line; } cases[] = {
        {'2', "最大沉降量:  4.00 mm 最大回弹量:  1.00 mm 回弹率: 25.00%"},
        {'3', "最大上拔量:4.000 mm  最大回弹量:1.000 mm  回弹率:25.00%"},
    };
    for (const auto& c : cases) {
        // The kind of the gauges in use picks the wording: '2' gives the settlement line, '3' the
        // uplift line.
        for (int g = 0; g < 3; ++g) doc->m_WorkRecord.m_gaugeKind[g] = c.kind;
        // A new workbook for each kind keeps the first closing line from being read again in the
        // second round.
        OfficeExcel excel;
        ASSERT_EQ(excel.CreateWorkbook(), 1);
        ASSERT_EQ(excel.WriteSummarySheet(QStringLiteral("sheet1"), doc->m_WorkRecord.m_ztable, 1, doc.get()), 1);
        EXPECT_EQ(excel.m_Workbook->cell(0, 9, 1), u(c.line));
        // Both displacement columns follow the gauges' three decimals for either kind, unlike the
        // closing line.
        EXPECT_EQ(excel.m_Workbook->decimalsOf(0, 4, 5), 3);
        EXPECT_EQ(excel.m_Workbook->decimalsOf(0, 4, 6), 3);
    }
}

TEST_F(ReportExport, ExcelSelfBalancedColumnsAndKpa)
{
    doc->m_WorkRecord.m_testType = u("自平衡");
    doc->m_dlgInitSet.m_nTestType = 3;
    doc->m_dlgInitSet.m_nLoadUnit = 1;
    doc->m_dlgInitSet.m_fPlateArea = 2.0f;
    useGauges({1, 2, 3, 4, 5});
    // Direction 0 is up, 1 is down and 2 is the pile top, which gives two, two and one gauge
    // columns.
    const int dirs[5] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i) doc->m_dlgSensorSet.m_nDirection[i] = dirs[i];
    // Replaces the fixture's seven readings, so the table has only the rows 4 and 5 below its
    // headings.
    readings({1000, 1000});
    doc->m_WorkRecord.m_upXtable.assign(2, {1, 2, 3});
    doc->m_WorkRecord.m_topXtable.assign(1, {4, 5, 6});   // shorter than the readings
    OfficeExcel excel;
    ASSERT_EQ(excel.CreateWorkbook(), 1);
    ASSERT_TRUE(excel.WriteDetailSheet({}, {}, QStringLiteral("sheet1"), doc->m_WorkRecord.m_data.vector(),
                                       doc->m_WorkRecord.m_xtable, doc->m_WorkRecord.m_inUse,
                                       doc->m_WorkRecord.m_gaugeKind, 1, doc.get()));
    office::XlsxBook& b = *excel.m_Workbook;
    EXPECT_EQ(b.cell(0, 2, 1), u("控载(kPa)"));
    // In kPa the load is divided by the plate area: 1000 / 2 = 500, for the control load and the
    // measured load alike.
    EXPECT_EQ(b.cell(0, 4, 1), u("500"));
    EXPECT_EQ(b.cell(0, 4, 5), u("500"));
    // After five fixed columns come the gauges, up in 6 and 7, down in 8 and 9, top in 10. Then
    // each direction has three averages, starting at 11, 14 and 17 and ending at 19.
    const struct { int col; const char* text; } heads[] = {
        {6, "向上位移(mm)"}, {8, "向下位移(mm)"}, {10, "桩顶位移(mm)"}, {11, "平均向上位移(mm)"},
        {14, "平均向下位移(mm)"}, {17, "平均桩顶位移(mm)"}};
    for (const auto& h : heads) EXPECT_EQ(b.cell(0, 2, h.col), u(h.text)) << h.col;
    // The middle column of the up averages shows the 2 of {1, 2, 3}.
    EXPECT_EQ(b.cell(0, 4, 12), u("2.00"));
    // The second reading has no entry in m_topXtable, so its cell stays empty and nothing is read
    // past the end.
    EXPECT_EQ(b.cell(0, 5, 17), QString());
    bool title = false;
    for (const auto& m : b.merges(0)) title = title || (m.row1 == 1 && m.col1 == 1 && m.col2 == 19);
    EXPECT_TRUE(title);
    EXPECT_EQ(office::XlsxBook::columnName(27), QStringLiteral("AA"));
}

// Every cell of the saved sheet with the horizontal and vertical alignment its style gives.
std::map<QString, std::pair<QString, QString>> savedAlignments(const QString& xlsx)
{
    const auto parts = officetest::readZip(xlsx);
    pugi::xml_document styles, sheet;
    officetest::parseXml(styles, parts.at(QStringLiteral("xl/styles.xml")));
    officetest::parseXml(sheet, parts.at(QStringLiteral("xl/worksheets/sheet1.xml")));
    std::vector<std::pair<QString, QString>> xfs;
    // A cell names its style by position in this list, so an entry without alignment is stored
    // too, as empty texts; leaving it out would shift the ones after it.
    for (pugi::xml_node xf : styles.child("styleSheet").child("cellXfs").children("xf")) {
        const pugi::xml_node a = xf.child("alignment");
        xfs.emplace_back(QString::fromUtf8(a.attribute("horizontal").value()),
                         QString::fromUtf8(a.attribute("vertical").value()));
    }
    std::map<QString, std::pair<QString, QString>> cells;
    // A cell without the s attribute gets index 0, the default style. An index outside the list
    // makes at() throw, so the test fails instead of comparing junk.
    for (pugi::xpath_node c : sheet.select_nodes("//c"))
        cells[QString::fromUtf8(c.node().attribute("r").value())] = xfs.at(size_t(c.node().attribute("s").as_int()));
    return cells;
}

TEST_F(ReportExport, ExcelSheetIsCentredInEveryCellAfterBothTables)
{
    // The detail table centres the whole sheet, the summary's closing line too.
    OfficeExcel excel;
    ASSERT_EQ(excel.CreateWorkbook(), 1);
    ASSERT_EQ(excel.WriteSummarySheet(QStringLiteral("sheet1"), doc->m_WorkRecord.m_ztable, 1, doc.get()), 1);
    const int used = excel.GetUsedRowCount();
    ASSERT_TRUE(excel.WriteDetailSheet({5, 10}, {15}, QStringLiteral("sheet1"), doc->m_WorkRecord.m_data.vector(),
                                       doc->m_WorkRecord.m_xtable, doc->m_WorkRecord.m_inUse,
                                       doc->m_WorkRecord.m_gaugeKind, used + 2, doc.get()));
    ASSERT_TRUE(excel.SaveAs(path("centred.xlsx")));
    const auto cells = savedAlignments(path("centred.xlsx"));
    // Also guards the loop below, which would pass without a single check if the map were empty.
    ASSERT_TRUE(cells.count(QStringLiteral("A9")));   // the closing line
    for (const auto& [name, align] : cells) {
        EXPECT_EQ(align.first, QStringLiteral("center")) << name.toStdString();
        EXPECT_EQ(align.second, QStringLiteral("center")) << name.toStdString();
    }
}

// A view that computes the oil pressures of a whole table: a value for the first readings,
// none (negative) for the rest.
class PressureView : public FakeDocView {
public:
    // Two entries for seven readings cover both fallbacks: a negative value, and readings beyond
    // the end of the list.
    std::vector<float> GetOilPressuresOfReadings() override { return {31.5f, -1.0f}; }
};

TEST_F(ReportExport, DetailTablesShowTheViewsOilPressuresElseTheStoredOnes)
{
    PressureView view;
    doc->AttachView(&view);
    OfficeExcel excel;
    ASSERT_EQ(excel.CreateWorkbook(), 1);
    ASSERT_TRUE(excel.WriteDetailSheet({}, {}, QStringLiteral("sheet1"), doc->m_WorkRecord.m_data.vector(),
                                       doc->m_WorkRecord.m_xtable, doc->m_WorkRecord.m_inUse,
                                       doc->m_WorkRecord.m_gaugeKind, 1, doc.get()));
    const char* expected[] = {"31.50", "1.25", "1.25"};   // the view's, then stored ones
    for (int i = 0; i < 3; ++i) EXPECT_EQ(excel.m_Workbook->cell(0, 4 + i, 4), u(expected[i])) << i;

    auto w = wordWithBookmark(QStringLiteral("XTable0001"));
    char inUse[16];
    // The Word writer takes its channel flags as characters, so the record's flags are copied over
    // one by one.
    for (int i = 0; i < 16; ++i) inUse[i] = doc->m_WorkRecord.m_inUse[i] ? 1 : 0;
    w->WriteDetailTable({}, {}, doc->m_WorkRecord.m_data.vector(), doc->m_WorkRecord.m_xtable, inUse,
                        doc->m_WorkRecord.m_gaugeKind, 16, QStringLiteral("XTable0001"), doc.get());
    const Table t = saved(*w, "pressures.docx").at(0);
    // Two heading rows come first, so reading i is in row 2 + i counted from 0, and the pressure
    // is in grid column 4 as in the sheet.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(at(t[size_t(2 + i)], 4).text, u(expected[i])) << i;
    // The view is a local object and the document lives on until TearDown, so the pointer is taken
    // back before the view is destroyed.
    doc->AttachView(nullptr);
}

} // namespace
