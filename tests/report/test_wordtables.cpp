// The Word report's tables read back from the saved document: the summary table, the
// ordinary and self-balanced detail tables, and the report blocks.

#include "report/reporttestdoc.h"

#include "platform/cnum.h"
#include "report/reportvalues.h"

using namespace reporttest;

namespace {

// Adds nothing to ReportDoc. The name of its own groups these tests in the test output.
class WordTables : public ReportDoc {};

TEST_F(WordTables, SummaryTableOfACompressionTest)
{
    useGauges({1, 2});
    // Each pair is a control load and the total settlement reached. The load rises to 500 in five
    // levels and falls to 0 in three, which gives the closing row a rebound to report.
    levels({{100, 5}, {200, 10}, {300, 15}, {400, 20}, {500, 32.15f}, {300, 30}, {200, 25}, {0, 22.13f}});
    auto w = wordWithBookmark(QStringLiteral("ZTable0001"));
    w->WriteSummaryTable(doc->m_WorkRecord.m_ztable, QStringLiteral("ZTable0001"), doc.get());
    const auto tables = saved(*w, "summary.docx");
    ASSERT_EQ(tables.size(), 1u);
    const Table& t = tables[0];
    // Two heading rows, eight levels and one closing row.
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(gridWidth(t[0]), 6);
    EXPECT_EQ(at(t[0], 1).text, u("序号"));
    // The number column is one cell over both heading rows: the upper cell starts the vertical
    // merge and the lower one continues it.
    EXPECT_EQ(at(t[0], 1).vmerge, QStringLiteral("restart"));
    EXPECT_EQ(at(t[1], 1).vmerge, QStringLiteral("continue"));
    EXPECT_EQ(at(t[0], 2).text, u("荷载(kN)"));
    EXPECT_EQ(at(t[0], 3).text, u(" 历时（min）"));
    // at() counts grid columns from 1, not cells. This heading spans columns 3 and 4, so the next
    // one is found at 5.
    EXPECT_EQ(at(t[0], 3).span, 2);
    EXPECT_EQ(at(t[0], 5).text, u("沉降(mm)"));
    EXPECT_EQ(at(t[1], 3).text, u("本级"));
    EXPECT_EQ(at(t[1], 6).text, u("累计"));
    EXPECT_EQ(at(t[2], 1).text, u("1"));
    EXPECT_EQ(at(t[2], 3).text, u("120"));
    // Rows 0 and 1 are headings, so row 6 is the fifth level, the one with the greatest load.
    EXPECT_EQ(at(t[6], 6).text, u("32.15"));
    ASSERT_EQ(t[10].size(), 1u);
    EXPECT_EQ(t[10][0].span, 6);
    // The rebound is the greatest settlement less the last one, 32.15 - 22.13 = 10.02, and the
    // rate is 10.02 / 32.15 = 31.17%.
    EXPECT_EQ(t[10][0].text, u("最大沉降量:32.15 mm  最大回弹量:10.02 mm  回弹率:31.17%"));
    // The two heading rows repeat on every page the table covers.
    EXPECT_EQ(headingRows(t), (std::vector<size_t>{0, 1}));
    // The writer leaves the record as it was.
    EXPECT_FLOAT_EQ(doc->m_WorkRecord.m_ztable.back().totalSettle, 22.13f);
}

TEST_F(WordTables, SummaryTableUnitsGroupsAndPrecision)
{
    struct Case {
        const char* what;
        int kind;
        int unit;
        int decimals;
        char code;
        bool v9;
        const char* load;       // level 1 load cell
        const char* heading;    // first displacement heading
        const char* cumulative; // level 1 cumulative cell
        const char* closing;    // start of the closing text ("" for none)
    };
    // In the kPa case the load cell is the load over the plate area, 200 / 0.5 = 400. For the rock
    // kind the decimals setting of 1 gives three places, but the V9 writer stays at two.
    const Case cases[] = {
        {"kPa plate test", 5, 1, 0, '2', false, "400", "沉降(mm)", "0.50", "最大沉降量:0.50"},
        {"uplift gauges", 1, 0, 0, '3', false, "200", "上拔(mm)", "0.50", "最大上拔量:0.50"},
        {"rock, three decimals", 9, 0, 1, '2', false, "200", "沉降(mm)", "0.500", "最大沉降量:0.500"},
        {"rock, Word 2000", 9, 0, 1, '2', true, "200", "沉降(mm)", "0.50", ""},
        {"all settlements negative", 0, 0, 0, '2', false, "200", "沉降(mm)", "-0.30", "最大沉降量:0.30 mm  最大回弹量:0.00 mm  回弹率:0.00%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The document is shared by all cases, so kind, unit, area and decimals are set anew in
        // each round.
        doc->m_dlgInitSet.m_nTestType = c.kind;
        doc->m_dlgInitSet.m_nLoadUnit = c.unit;
        doc->m_dlgInitSet.m_fPlateArea = 0.5f;
        doc->m_dlgSensorSet.m_nDecimals = c.decimals;
        useGauges({1}, c.code);
        // The negative total keeps its sign in the level row, -0.30, while the closing row gives
        // its size, 0.30. A single level has no unloading, hence a rebound of 0.00.
        const float total = std::string(c.what) == "all settlements negative" ? -0.3f : 0.5f;
        levels({{200, total}});
        auto w = wordWithBookmark(QStringLiteral("ZTable0001"));
        if (c.v9) w->WriteSummaryTableV9(doc->m_WorkRecord.m_ztable, QStringLiteral("ZTable0001"), doc.get());
        else w->WriteSummaryTable(doc->m_WorkRecord.m_ztable, QStringLiteral("ZTable0001"), doc.get());
        const Table t = saved(*w, "case.docx").at(0);
        EXPECT_EQ(at(t[2], 2).text, u(c.load));
        EXPECT_EQ(at(t[0], 5).text, u(c.heading));
        EXPECT_EQ(at(t[2], 6).text, u(c.cumulative));
        // Two heading rows and one level make three rows. The closing row is the fourth, and the
        // V9 writer leaves it out.
        EXPECT_EQ(t.size(), c.v9 ? 3u : 4u);
        // An empty text marks the case without a closing row, where t[3] does not exist and must
        // not be read.
        if (*c.closing) {
            EXPECT_TRUE(t[3][0].text.startsWith(u(c.closing))) << t[3][0].text.toStdString();
        }
    }
    EXPECT_EQ(doc->m_dlgInitSet.m_nLoadUnit, 0);
}

TEST_F(WordTables, SummaryTableOfBothSelfBalancedGroups)
{
    doc->m_WorkRecord.m_testType = u("自平衡");
    doc->m_dlgInitSet.m_nTestType = 3;
    useGauges({1, 2, 3});
    doc->m_dlgSensorSet.m_nDirection[0] = 0;   // gauge 1 upward, 2 and 3 downward
    levels({{100, 1.0f}, {200, 2.0f}});
    // The fields are load, duration, running time, settlement of the level and running settlement:
    // 120 + 120 = 240 and 5.2 + 1.0 = 6.2.
    doc->m_WorkRecord.m_upZtable = {{100, 120, 120, 5.2f, 5.2f}, {200, 120, 240, 1.0f, 6.2f}};
    auto w = wordWithBookmark(QStringLiteral("ZTable0001"));
    w->WriteSummaryTable(doc->m_WorkRecord.m_ztable, QStringLiteral("ZTable0001"), doc.get());
    const Table t = saved(*w, "both.docx").at(0);
    // Number, load and two time columns come first, then two columns for each direction: 4 + 2 + 2
    // = 8.
    EXPECT_EQ(gridWidth(t[0]), 8);
    EXPECT_EQ(at(t[0], 5).text, u("向上位移(mm)"));
    EXPECT_EQ(at(t[0], 7).text, u("向下位移(mm)"));
    EXPECT_EQ(at(t[2], 5).text, u("5.20"));   // upward group
    EXPECT_EQ(at(t[2], 7).text, u("0.50"));   // main (downward) group
    // Both directions share the one closing cell, a line each. The load never falls, so the
    // rebounds are zero, and the greatest values are the last totals, 6.20 and 2.00.
    EXPECT_EQ(t[4][0].text, u("最大向上位移:  6.20 mm  最大回弹量:  0.00 mm  回弹率:  0.00%\n"
                               "最大向下位移:  2.00 mm  最大回弹量:  0.00 mm  回弹率:  0.00%"));
}

TEST(ReportValues, ScheduledMinutesFollowLevelsAndStandard)
{
    const std::vector<int> load{5, 10, 15, 15, 15, 30, 30, 30, 30};
    const std::vector<int> unload{15, 15, 30, 30, 30, 30, 30, 30, 30};
    std::vector<Data_Struct> r(6);
    for (auto& d : r) d.control = 100;
    // Without the last flag a level starts at 0 and then adds up the intervals: 5, 5 + 10 = 15, 30
    // and so on. With it the first reading already counts the first interval, so the same list
    // runs one step ahead.
    EXPECT_EQ(reportvalues::ScheduledMinutes(r, load, unload, false), (std::vector<int>{0, 5, 15, 30, 45, 60}));
    EXPECT_EQ(reportvalues::ScheduledMinutes(r, load, unload, true), (std::vector<int>{5, 15, 30, 45, 60, 90}));
    // The zero reading under DBJ15 stays 0; a drop counts with the unloading list; a rise
    // after it with the loading list again; the last interval repeats.
    std::vector<Data_Struct> s(14);
    // Traced with the flag set: 0 alone; 100 twice gives 5 and 15; 50 three times gives 15, 30 and
    // 60 from the unloading list; 80 starts again at 5 and reaches 150 with its eighth reading.
    const float controls[14] = {0, 100, 100, 50, 50, 50, 80, 80, 80, 80, 80, 80, 80, 80};
    for (int i = 0; i < 14; ++i) s[size_t(i)].control = controls[i];
    EXPECT_EQ(reportvalues::ScheduledMinutes(s, load, unload, true),
              (std::vector<int>{0, 5, 15, 15, 30, 60, 5, 15, 30, 45, 60, 90, 120, 150}));
    // Index 5 is the third reading at 50. Without the flag this level runs 0, 15, 30.
    EXPECT_EQ(reportvalues::ScheduledMinutes(s, load, unload, false)[5], 30);
    std::vector<Data_Struct> longLevel(12);
    // The nine intervals add up to 180. Twelve readings need eleven intervals, so the last one,
    // 30, is used twice more: 180 + 60 = 240.
    EXPECT_EQ(reportvalues::ScheduledMinutes(longLevel, load, unload, false).back(), 240);
}

TEST_F(WordTables, OrdinaryDetailTableColumnsAndLevels)
{
    // The gauges are not neighbours on purpose: the table has columns only for those in use and
    // heads them with the gauge number, not the position.
    useGauges({1, 3, 7});
    readings({0, 100, 100, 100, 100, 200});
    auto w = wordWithBookmark(QStringLiteral("XTable0001"));
    char inUse[16];
    // The writer takes one char per channel, so the record's flags are turned into 0 or 1 for all
    // 16.
    for (int i = 0; i < 16; ++i) inUse[i] = doc->m_WorkRecord.m_inUse[i] ? 1 : 0;
    w->WriteDetailTable({5, 10, 15, 15, 15, 30, 30, 30, 30}, {15, 15, 30, 30, 30, 30, 30, 30, 30},
                        doc->m_WorkRecord.m_data.vector(), doc->m_WorkRecord.m_xtable, inUse,
                        doc->m_WorkRecord.m_gaugeKind, 16, QStringLiteral("XTable0001"), doc.get());
    const Table t = saved(*w, "detail.docx").at(0);
    // Two heading rows and one row for each of the six readings.
    ASSERT_EQ(t.size(), 8u);
    // Defaults: control load, time, interval, pressure, load, 3 gauges, 3 figures; no remark.
    EXPECT_EQ(gridWidth(t[0]), 11);
    const char* heads[] = {"控载(kN)", "观测时间", "间隔时间(min)", "油压(MPa)", "荷载(kN)"};
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(at(t[0], c).text, u(heads[c - 1]));
        EXPECT_EQ(at(t[1], c).vmerge, QStringLiteral("continue"));
    }
    EXPECT_EQ(at(t[0], 6).text, u("沉降(mm)"));
    EXPECT_EQ(at(t[0], 6).span, 3);
    EXPECT_EQ(at(t[0], 9).text, u("平均沉降(mm)"));
    // The three figures, this reading, cumulative and this level, share one heading. It starts at
    // column 9, behind five leading columns and three gauges.
    EXPECT_EQ(at(t[0], 9).span, 3);
    EXPECT_EQ(at(t[1], 6).text, u("表1"));
    EXPECT_EQ(at(t[1], 7).text, u("表3"));
    EXPECT_EQ(at(t[1], 8).text, u("表7"));
    EXPECT_EQ(at(t[1], 10).text, u("累计"));
    // Every reading of a level shows its control load, so that a level cut by a page break
    // shows it on the next page too; the two heading rows repeat on every page.
    const char* controls[] = {"0", "100", "100", "100", "100", "200"};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(at(t[size_t(r + 2)], 1).text, u(controls[r])) << r;
        EXPECT_EQ(at(t[size_t(r + 2)], 1).vmerge, QString()) << r;
    }
    EXPECT_EQ(headingRows(t), (std::vector<size_t>{0, 1}));
    // The minutes start at 0 with each new control load: the single reading at 0, then 0, 5, 15
    // and 30 for the four readings at 100, then 0 again at 200.
    const char* minutes[] = {"0", "0", "5", "15", "30", "0"};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(at(t[size_t(r + 2)], 3).text, u(minutes[r]));
    // Row 4 is the third reading, as two heading rows come before it.
    EXPECT_EQ(at(t[4], 4).text, u("1.25"));
    EXPECT_EQ(at(t[4], 7).text, u("1.00"));      // reading 3, gauge 3
    EXPECT_EQ(at(t[4], 10).text, u("0.40"));     // its cumulative mean

    // Every switch off: the gauges alone, with no figure heading.
    for (int* s : {&style().m_bColControlLoad, &style().m_bColInterval, &style().m_bColLoad,
                   &style().m_bColThisReading, &style().m_bColCumulative, &style().m_bColThisLevel})
        *s = 0;
    // The time and pressure columns have their switches in the data settings, not in the style, so
    // they are turned off separately.
    doc->m_dlgDataSet.m_bShowTime = 0;
    doc->m_dlgDataSet.m_bShowPressure = 0;
    style().m_bColRemarks = 1;
    auto bare = wordWithBookmark(QStringLiteral("XTable0001"));
    bare->WriteDetailTable({}, {}, doc->m_WorkRecord.m_data.vector(), doc->m_WorkRecord.m_xtable, inUse,
                           doc->m_WorkRecord.m_gaugeKind, 16, QStringLiteral("XTable0001"), doc.get());
    const Table b = saved(*bare, "bare.docx").at(0);
    // Three gauges and the remark column are left. The remark has a heading, but its cells stay
    // empty.
    EXPECT_EQ(gridWidth(b[0]), 4);
    EXPECT_EQ(at(b[0], 1).text, u("沉降(mm)"));
    EXPECT_EQ(at(b[0], 4).text, u("备注"));
    EXPECT_EQ(at(b[2], 4).text, QString());
}

TEST_F(WordTables, ReadingCellsTakeTheirFormattingFromOneStyle)
{
    useGauges({1, 2});
    readings({0, 100, 100, 200});
    auto w = wordWithBookmark(QStringLiteral("XTable0001"));
    char inUse[16];
    for (int i = 0; i < 16; ++i) inUse[i] = doc->m_WorkRecord.m_inUse[i] ? 1 : 0;
    w->WriteDetailTable({}, {}, doc->m_WorkRecord.m_data.vector(), doc->m_WorkRecord.m_xtable, inUse,
                        doc->m_WorkRecord.m_gaugeKind, 16, QStringLiteral("XTable0001"), doc.get());
    ASSERT_TRUE(w->SaveAs(path("styled.docx")));
    auto parts = officetest::readZip(path("styled.docx"));
    pugi::xml_document xml, styles;
    officetest::parseXml(xml, parts[QStringLiteral("word/document.xml")]);
    ASSERT_TRUE(officetest::parseXml(styles, parts[QStringLiteral("word/styles.xml")]));
    // position() counts the rows within their table, so this leaves out the two heading rows and
    // keeps the four readings.
    const pugi::xpath_node_set rows = xml.select_nodes("//w:tbl/w:tr[position() > 2]");
    ASSERT_EQ(rows.size(), 4u);
    std::string style;
    for (pugi::xpath_node r : rows) {
        // Looks at any depth, so run formatting on the paragraph mark would be found too.
        EXPECT_EQ(r.node().select_nodes(".//w:rPr").size(), 0u);   // text only: no run formatting
        for (pugi::xpath_node p : r.node().select_nodes(".//w:p")) {
            // The paragraph may have one property only, the reference to its style. An alignment
            // or spacing set directly would make it two.
            EXPECT_EQ(std::distance(p.node().child("w:pPr").begin(), p.node().child("w:pPr").end()), 1);
            style = p.node().child("w:pPr").child("w:pStyle").attribute("w:val").as_string();
        }
    }
    // The id from the cells must lead to a definition in the styles part; otherwise the cells
    // would fall back to the default formatting without notice.
    const pugi::xml_node def = styles.select_node(("//w:style[@w:styleId='" + style + "']").c_str()).node();
    ASSERT_TRUE(def) << style;
    EXPECT_STREQ(def.select_node("w:rPr/w:rFonts").node().attribute("w:ascii").as_string(), "Calibri");
    // Half-points again: 21 stands for 10.5 points.
    EXPECT_EQ(def.select_node("w:rPr/w:sz").node().attribute("w:val").as_int(), 21);
    EXPECT_STREQ(def.select_node("w:pPr/w:jc").node().attribute("w:val").as_string(), "center");
}

TEST_F(WordTables, SelfBalancedDetailTableHeadings)
{
    doc->m_WorkRecord.m_testType = u("自平衡");
    doc->m_dlgInitSet.m_nTestType = 3;
    useGauges({1, 2, 3, 4, 5});
    // Direction 0 is upward, 1 downward and 2 the pile top, so gauges 1 and 2 go up, 3 and 4 go
    // down, and gauge 5 measures the top.
    const int dirs[5] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i) doc->m_dlgSensorSet.m_nDirection[i] = dirs[i];
    std::initializer_list<float> loads = {100, 100, 100, 100, 100, 200, 200, 200, 200, 200,
                                          300, 300, 300, 300, 300, 400, 400, 400, 400, 400};
    readings(loads);
    // The upward and pile-top tables need one row per reading, 20 here. Their constant values
    // differ, so a figure in the wrong group shows up below.
    doc->m_WorkRecord.m_upXtable.assign(20, {9.0f, 9.5f, 9.75f});
    doc->m_WorkRecord.m_topXtable.assign(20, {1.0f, 2.0f, 3.0f});
    char inUse[16] = {1, 1, 1, 1, 1};
    // Every call writes into a new document and uses the style switches as they stand then, so a
    // switch changed between calls acts on the next table only.
    const auto write = [&](bool v9, const char* file) {
        auto w = wordWithBookmark(QStringLiteral("XTable0001"));
        if (v9) w->WriteSelfBalancedDetailTableV9({}, {}, doc->m_WorkRecord.m_data.vector(), doc->m_WorkRecord.m_xtable,
                                                  inUse, doc->m_dlgSensorSet.m_nDirection, 16,
                                                  QStringLiteral("XTable0001"), doc.get());
        else w->WriteSelfBalancedDetailTable({}, {}, doc->m_WorkRecord.m_data.vector(), doc->m_WorkRecord.m_xtable,
                                             inUse, doc->m_dlgSensorSet.m_nDirection, 16,
                                             QStringLiteral("XTable0001"), doc.get());
        return saved(*w, file).at(0);
    };
    const Table t = write(false, "sb.docx");
    EXPECT_EQ(t.size(), 22u);
    EXPECT_EQ(headingRows(t), (std::vector<size_t>{0, 1}));
    // Five leading columns, 2 + 2 + 1 gauges and three groups of three figures: 5 + 5 + 9 = 19.
    EXPECT_EQ(gridWidth(t[0]), 19);
    const struct { int col; const char* text; int span; } heads[] = {
        {1, "控载(kN)", 1}, {5, "荷载(kN)", 1}, {6, "向上位移(mm)", 2}, {8, "向下位移(mm)", 2},
        {10, "桩顶位移(mm)", 1}, {11, "平均向上位移(mm)", 3}, {14, "平均向下位移(mm)", 3},
        {17, "平均桩顶位移(mm)", 3}};
    for (const auto& h : heads) {
        EXPECT_EQ(at(t[0], h.col).text, u(h.text)) << h.col;
        EXPECT_EQ(at(t[0], h.col).span, h.span) << h.col;
    }
    EXPECT_EQ(at(t[1], 10).text, u("表5"));
    EXPECT_EQ(at(t[1], 19).text, u("本级"));
    // The upward figures stand in columns 11 to 13, so column 12 is the cumulative one, 9.5 from
    // m_upXtable. Columns 15 and 18 hold the same figure of the other two groups.
    EXPECT_EQ(at(t[2], 12).text, u("9.50"));   // upward rows
    EXPECT_EQ(at(t[2], 15).text, u("0.00"));   // main rows
    EXPECT_EQ(at(t[3], 18).text, u("2.00"));   // pile-top rows

    style().m_bColThisLevel = 0;
    // Turning off one figure removes a column from each of the three groups: 19 - 3 = 16.
    EXPECT_EQ(gridWidth(write(false, "sb2.docx")[0]), 16);
    const Table v9 = write(true, "sb9.docx");
    // The V9 table has its own layout, with the interval in the second column. The level figure is
    // still turned off here.
    EXPECT_EQ(gridWidth(v9[0]), 17);
    EXPECT_EQ(at(v9[0], 2).text, u("间隔时间(min)"));
}

TEST_F(WordTables, ReportBlocks)
{
    doc->m_curHeadNames = {u("工程名称"), u("试桩编号"), u("检测日期"), u("桩长"), u("桩径")};
    doc->m_curHeadValues = {u(" 大桥 "), u("S1"), u("2024-05-01"), u("12"), u("800")};
    // Element 3 of a grid line is its number of items. The lines with 2 and 3 take up the five
    // names in order, and the line of zero between them gives no row.
    doc->m_curHeadGrid[0][3] = 2;
    doc->m_curHeadGrid[2][3] = 3;   // an empty line between is skipped
    levels({{100, 1}, {50, 2}, {200, 3}, {300, 0.5f}});
    style().m_bSimpleSummary = 1;
    style().m_bLevelIncrement = 1;
    CWordOffice w;
    ASSERT_TRUE(w.CreateFromTemplate(QString()));
    EXPECT_EQ(w.WriteBlock(u("汇总"), 1, 1, nullptr, doc.get()), QStringLiteral("ZTable0001"));
    EXPECT_EQ(w.WriteBlock(u("曲线"), 3, 1, nullptr, doc.get()), QStringLiteral("QSImage0001"));
    EXPECT_TRUE(w.m_document->hasBookmark(QStringLiteral("ZTable0001")));
    const auto tables = saved(w, "blocks.docx");
    ASSERT_EQ(tables.size(), 2u);
    const Table& head = tables[0];
    ASSERT_EQ(head.size(), 2u);
    EXPECT_EQ(head[0].size(), 2u);
    EXPECT_EQ(head[1].size(), 3u);
    // Two spaces always follow the colon, as with 800 below. The third is the value's own leading
    // space, while its trailing one is gone.
    EXPECT_EQ(head[0][0].text, u("工程名称:   大桥"));
    EXPECT_EQ(head[1][2].text, u("桩径:  800"));
    // The curve block: header rows, then load, per-level and cumulative rows over the four
    // levels (the dip after the first level is passed over).
    const Table& curve = tables[1];
    ASSERT_EQ(curve.size(), 5u);
    // One label and four levels, with 300 in the last column: the lower load of 50 does not end
    // the loading part.
    EXPECT_EQ(curve[2].size(), 5u);
    EXPECT_EQ(curve[2][0].text, u("荷载(kN)"));
    EXPECT_EQ(curve[2][4].text, u("300"));
    EXPECT_EQ(curve[3][0].text, u("本级沉降(mm)"));
    EXPECT_EQ(curve[4][0].text, u("累计沉降(mm)"));
    EXPECT_EQ(curve[4][4].text, u("0.50"));

    // A single level shows its one column; a header without items writes no table.
    levels({{300, 1}});
    // With no items on any line the header table is not written, so the block of kind 1 adds no
    // table and the single level table is the only one.
    for (auto& line : doc->m_curHeadGrid) line[3] = 0;
    CWordOffice one;
    ASSERT_TRUE(one.CreateFromTemplate(QString()));
    one.WriteBlock(u("一级"), 5, 1, nullptr, doc.get());
    one.WriteBlock(u("总表"), 1, 1, nullptr, doc.get());
    const auto t1 = saved(one, "one.docx");
    ASSERT_EQ(t1.size(), 1u);
    EXPECT_EQ(t1[0][0].size(), 2u);
    EXPECT_EQ(t1[0][0][1].text, u("300"));
}

TEST_F(WordTables, LevelRowsWrapOntoAsManyRowsAsThePageWidthNeeds)
{
    doc->m_curHeadNames = {u("工程名称")};
    doc->m_curHeadValues = {u("大桥")};
    doc->m_curHeadGrid[0][3] = 1;
    style().m_bSimpleSummary = 1;
    style().m_bLevelIncrement = 1;
    // Levels, their load step and whether one row holds them all.
    const struct { int levels; float step; bool oneRow; } cases[] = {
        {1, 100, true}, {8, 100, true}, {12, 100, false}, {20, 100, false}, {61, 250, false}, {130, 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.levels);
        CTestRecord& r = doc->m_WorkRecord;
        r.m_ztable.clear();
        // The rows are put in directly. For level 130 the running settlement is -10.5 * 130 =
        // -1365.00, a long text that tests the column width.
        for (int i = 1; i <= c.levels; ++i)
            r.m_ztable.push_back({c.step * float(i), 120, 120 * i, -10.5f, -10.5f * float(i)});
        CWordOffice w;
        ASSERT_TRUE(w.CreateFromTemplate(QString()));
        w.WriteBlock(u("曲线"), 3, 1, nullptr, doc.get());
        const auto tables = saved(w, "many.docx");
        ASSERT_EQ(tables.size(), 1u);
        const Table& t = tables[0];
        // One header row comes first; the rest are groups of a load, a per-level and a cumulative
        // row, so their number divides by three.
        ASSERT_EQ((t.size() - 1) % 3, 0u);
        const size_t groups = (t.size() - 1) / 3;
        EXPECT_EQ(groups == 1, c.oneRow);
        // Every group has the same cells: the label over two, then one a level; the levels
        // follow in order, each value on one line in its cell.
        const size_t perRow = t[1].size() - 1;
        // Division rounded up: with 8 levels to a row, 20 levels would need (20 + 7) / 8 = 3
        // groups.
        EXPECT_EQ(groups, (size_t(c.levels) + perRow - 1) / perRow);
        int level = 0;
        for (size_t g = 0; g < groups; ++g) {
            const char* labels[] = {"荷载(kN)", "本级沉降(mm)", "累计沉降(mm)"};
            for (int k = 0; k < 3; ++k) {
                // Row 0 is the header, so group 0 takes rows 1 to 3 and group 1 starts at row 4.
                const std::vector<Cell>& row = t[1 + 3 * g + size_t(k)];
                ASSERT_EQ(row.size(), perRow + 1);
                EXPECT_EQ(row[0].text, u(labels[k]));
                EXPECT_NEAR(row[0].width, 2 * row[1].width, 1.0);   // the label over two cells
                // The label may wrap once and needs room for two lines, while a value has to fit
                // on one, both at 10.5 points plus the cell's own margins.
                EXPECT_GE(row[0].width, office::twoLineWidth(row[0].text, 10.5) + office::defaultCellExtra());
                for (size_t v = 1; v < row.size(); ++v)
                    EXPECT_GE(row[v].width, office::oneLineWidth(row[v].text, 10.5) + office::defaultCellExtra())
                        << row[v].text.toStdString();
            }
            // level runs on across the groups, so the first cell of a group continues where the
            // group before ended.
            for (size_t v = 1; v <= perRow; ++v, ++level) {
                // The last group has as many cells as the others; those past the last level must
                // be there but empty.
                const bool shown = level < c.levels;
                EXPECT_EQ(t[1 + 3 * g][v].text, shown ? QString::number(int(c.step) * (level + 1)) : QString());
                EXPECT_EQ(t[3 + 3 * g][v].text, shown ? cnum::qformat("%.2f", -10.5 * (level + 1)) : QString());
            }
        }
        EXPECT_GE(level, c.levels);
        // level now counts all value cells. With 20 levels in three groups, 7 to a row leave one
        // cell empty, but 8 would leave four, more than sharing out evenly needs.
        EXPECT_LT(level - c.levels, int(groups));   // the levels shared out evenly
    }
}

TEST_F(WordTables, BookmarkValuesComeFromTheHeaderLines)
{
    doc->m_dlgInitSet.m_strProjectName = u("  某大桥 ");
    doc->m_dlgInitSet.m_fDesignCapacity = 1200.4f;
    doc->m_dlgInitSet.m_strTestType = u("单桩竖向抗压");
    doc->m_dlgDataSet.m_fPressureCoef = 0.07f;
    // The bookmark values are taken from the record's header lines, so these have to be brought up
    // to date from the dialogs first.
    doc->UpdateRecordHeader();
    const auto values = CWordOffice::BuildBookmarkValues(doc.get());
    ASSERT_EQ(values.size(), 10u);
    EXPECT_EQ(values[0].name, QStringLiteral("TestType"));
    EXPECT_EQ(values[0].value, u("单桩竖向抗压"));   // the kind alone, without the coefficient after it
    EXPECT_EQ(doc->m_WorkRecord.m_head[12], u("单桩竖向抗压     0.07"));
    EXPECT_EQ(values[1].value, u("某大桥"));
    EXPECT_EQ(doc->m_WorkRecord.m_head[0], u("某大桥"));       // trimmed in the record too
    // The capacity is written without decimals, so 1200.4 becomes 1200.
    EXPECT_EQ(values[4].value, u("1200"));
    EXPECT_EQ(values[9].name, QStringLiteral("CorpName"));
}

} // namespace

TEST_F(WordTables, BlockTitleUsesTheDocumentsReportFont)
{
    doc->m_curHeadNames = {u("工程名称")};
    doc->m_curHeadValues = {u("大桥")};
    doc->m_curHeadGrid[0][3] = 1;
    doc->m_reportFont.m_strFaceName = u("黑体");
    // The point size is held in tenths: 200 is 20 points, which the document stores as 40
    // half-points.
    doc->m_reportFont.m_nPointSize = 200;
    CWordOffice w;
    ASSERT_TRUE(w.CreateFromTemplate(QString()));
    w.WriteBlock(u("汇总"), 1, 1, nullptr, doc.get());
    ASSERT_TRUE(w.SaveAs(path("font.docx")));
    const auto parts = officetest::readZip(path("font.docx"));
    pugi::xml_document xml;
    officetest::parseXml(xml, parts.at(QStringLiteral("word/document.xml")));
    int runs = 0;
    // Only runs with text are visited, and those of other texts, such as the header cells, are
    // passed over by comparing with the title.
    for (pugi::xpath_node r : xml.select_nodes("//w:r[w:t]")) {
        const QString text = QString::fromUtf8(r.node().child("w:t").text().get());
        if (text != u("汇总")) continue;
        const pugi::xml_node pr = r.node().child("w:rPr");
        EXPECT_STREQ(pr.child("w:rFonts").attribute("w:eastAsia").value(), "黑体");
        EXPECT_EQ(pr.child("w:sz").attribute("w:val").as_int(), 40);   // half-points
        ++runs;
    }
    // Guards the loop: without a title run its checks would never be made, and the title must not
    // be split or written twice.
    EXPECT_EQ(runs, 1);
}
