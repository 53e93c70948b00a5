// The Word and Excel exports of a document and the report upload, without a view: the
// tables come from the record, the output commands follow the manual-record state.

#include "reporttestdoc.h"

#include "document/cmdui.h"
#include "platform/office/documentopener.h"
#include "report/officeexcel.h"
#include "report/ui/reportupload.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

#include <sys/stat.h>

using namespace reporttest;

namespace {

// Runs the document's exports and its upload without a view and checks the files, messages and
// command states they leave. The tests share a fixture with seven readings and five levels; within
// this namespace it hides the class of the same name in reporttestdoc.h, so a change there does
// not reach these tests. Word reports are saved and read back as tables, while Excel sheets are
// mostly checked in memory. ScriptedPrompt collects the messages, so a test can tell a silent
// success from a refusal.
class ReportExport : public ReportDoc {
protected:
    void SetUp() override
    {
        // The base creates the document that the three calls below fill, so it has to run first.
        ReportDoc::SetUp();
        useGauges({1, 2, 3});
        readings({0, 100, 100, 200, 200, 100, 0});
        levels({{0, 0}, {100, 2}, {200, 4}, {100, 3.5f}, {0, 3}});
    }
};

TEST_F(ReportExport, WordReportSavedWithItsBlocksAndTables)
{
    style().m_bPrintSummaryTable = 1;
    style().m_bPrintDetailTable = 1;
    style().m_nCurveLayout = 3;
    style().m_nPageNumberMode = 1;
    style().m_nPageNumberStyle = 4;
    const QString file = path("report.docx");
    EXPECT_TRUE(doc->ExportWordReport(file));
    ASSERT_TRUE(QFile::exists(file));
    const auto tables = tablesOf(file);
    // Summary block header + summary table, detail block header + detail table, curve header.
    bool summary = false, detail = false;
    for (const Table& t : tables) {
        // Tables are recognised by their first heading, since the block headers are tables of the
        // body as well. Five levels with two heading rows and the closing line make 8 rows.
        if (!t.empty() && at(t[0], 1).text == u("序号")) summary = t.size() == 5u + 3u;
        // Seven readings below two heading rows make 9.
        if (!t.empty() && at(t[0], 1).text == u("控载(kN)")) detail = t.size() == 7u + 2u;
    }
    EXPECT_TRUE(summary);
    EXPECT_TRUE(detail);
    const auto parts = officetest::readZip(file);
    bool footerFields = false;
    for (const auto& [name, bytes] : parts)
        if (name.startsWith(QStringLiteral("word/footer")))
            footerFields = bytes.contains("PAGE") && bytes.contains("NUMPAGES");
    EXPECT_TRUE(footerFields);
    // A complete export shows no message.
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ReportExport, WordReportMessagesAndRefusals)
{
    // A custom header that does not exist: only the message, no report.
    style().m_nCurveHeadMode = 2;
    EXPECT_FALSE(doc->ExportWordReport(path("none.docx")));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, u("您选择的是自定义表头模式，请先自定义一个曲线表头!"));
    EXPECT_FALSE(QFile::exists(path("none.docx")));

    // Without level rows the summary table is left out with its message; the report is
    // written but not complete.
    prompt.shown.clear();
    // Back to a head mode that needs no custom header, otherwise the export would stop at the
    // first message again.
    style().m_nCurveHeadMode = 0;
    doc->m_WorkRecord.m_ztable.clear();
    // False does not mean that no file was written: here it only says that the report is
    // incomplete, and the file is there.
    EXPECT_FALSE(doc->ExportWordReport(path("partial.docx")));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, u("文件数据不正确!"));
    EXPECT_TRUE(QFile::exists(path("partial.docx")));
}

TEST_F(ReportExport, ShownReportsLieBesideTheTestUnderItsName)
{
    QStringList opened;
    office::DocumentOpener previous = office::setDocumentOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    doc->SetPathName(path("桩7.VOK"));
    // The mask is set for the whole process, so that the read permission checked below does not
    // depend on the environment; under 077 others could not read the files.
    const mode_t mask = ::umask(022);
    doc->OnReportCmdMsg(32830);
    doc->OnReportCmdMsg(32830);   // an earlier report is kept
    doc->OnReportCmdMsg(32829);
    ::umask(mask);
    // Mask and opener are put back before the first ASSERT, which would leave the function on
    // failure.
    office::setDocumentOpener(previous);
    // The second Word report gets a number because the first exists. The workbook has another
    // extension, so its plain name is still free.
    ASSERT_EQ(opened, (QStringList{path("桩7.docx"), path("桩7 (2).docx"), path("桩7.xlsx")}));
    EXPECT_FALSE(tablesOf(opened[0]).empty());
    for (const QString& p : opened)
        EXPECT_TRUE(QFileInfo(p).permissions() & QFile::ReadOther) << p.toStdString();
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(ReportExport, OutputCommandsWaitForTheManualRecordGeneration)
{
    const int ids[] = {32830, 32829, 57607, 57609, 57606, 32844, 32845, 32898, 57603};
    // A manual test holds back the output commands until its generation has started; the pair
    // manual and 0 is the disabled state.
    doc->m_bManualTest = true;
    doc->m_nGenerationStarted = 0;
    for (int id : ids) {
        CCmdUI ui(id);
        // The return value says that the command was handled, not that it is enabled, so it is
        // true even while the command is greyed.
        EXPECT_TRUE(doc->OnReportUpdateCmdUI(&ui));
        EXPECT_FALSE(ui.m_bEnabled) << id;
    }
    doc->m_nGenerationStarted = 1;
    for (int id : ids) {
        // Each command needs a fresh object, because the enabled state is kept in it.
        CCmdUI ui(id);
        doc->OnReportUpdateCmdUI(&ui);
        EXPECT_TRUE(ui.m_bEnabled) << id;
    }
    // A command outside the list is not handled and is left for others to update.
    CCmdUI other(32815);
    EXPECT_FALSE(doc->OnReportUpdateCmdUI(&other));
}

TEST_F(ReportExport, ExcelSummaryAndDetailOnOneSheet)
{
    OfficeExcel excel;
    ASSERT_EQ(excel.CreateWorkbook(), 1);
    ASSERT_EQ(excel.WriteSummarySheet(QStringLiteral("sheet1"), doc->m_WorkRecord.m_ztable, 1, doc.get()), 1);
    const int used = excel.GetUsedRowCount();
    EXPECT_EQ(used, 9);   // caption, two headings, five levels, closing line
    // The start row is used + 2 = 11, one blank row below the closing line in row 9.
    ASSERT_TRUE(excel.WriteDetailSheet({5, 10, 15, 15, 15, 30, 30, 30, 30}, {15, 15, 30, 30, 30, 30, 30, 30, 30},
                                       QStringLiteral("sheet1"), doc->m_WorkRecord.m_data,
                                       doc->m_WorkRecord.m_xtable, doc->m_WorkRecord.m_inUse,
                                       doc->m_WorkRecord.m_gaugeKind, used + 2, doc.get()));
    office::XlsxBook& b = *excel.m_Workbook;
    EXPECT_EQ(b.cell(0, 1, 1), u("数据总表"));
    EXPECT_EQ(b.cell(0, 2, 5), u("沉降(mm)"));
    EXPECT_EQ(b.cell(0, 6, 6), u("4.00"));   // two decimals in F as in E
    // Taken from the level totals 0, 2, 4, 3.5 and 3: the peak is 4, the rebound 4 - 3 = 1 and the
    // rate 1 / 4.
    EXPECT_EQ(b.cell(0, 9, 1), u("最大沉降量:  4.00 mm 最大回弹量:  1.00 mm 回弹率: 25.00%"));
    const int r0 = 11;
    EXPECT_EQ(b.cell(0, r0, 1), u("数据详表"));
    const char* heads[] = {"控载(kN)", "观测时间", "间隔(min)", "油压(MPa)", "荷载(kN)", "沉降(mm)"};
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(b.cell(0, r0 + 1, c), u(heads[c - 1]));
    EXPECT_EQ(b.cell(0, r0 + 2, 8), u("表3"));
    EXPECT_EQ(b.cell(0, r0 + 1, 9), u("平均沉降(mm)"));
    EXPECT_EQ(b.cell(0, r0 + 2, 11), u("本级"));
    EXPECT_EQ(b.cell(0, r0 + 4, 3), u("0"));    // first reading of the 100 level
    // Minutes come from the first list, whose first entry is 5; the clock times of the readings
    // are all equal and would give 0.
    EXPECT_EQ(b.cell(0, r0 + 5, 3), u("5"));
    const auto merges = b.merges(0);
    // Looks for an exact area anywhere in the list, so the checks do not depend on the order in
    // which the cells were merged.
    const auto has = [&](office::XlsxBook::Area a) {
        for (const auto& m : merges)
            if (m.row1 == a.row1 && m.col1 == a.col1 && m.row2 == a.row2 && m.col2 == a.col2) return true;
        return false;
    };
    EXPECT_TRUE(has({1, 1, 1, 6}));
    EXPECT_TRUE(has({2, 1, 3, 1}));
    // Headings with sub-headings are merged across their columns, those without are merged down
    // over both heading rows, as in column 1.
    EXPECT_TRUE(has({2, 3, 2, 4}));
    EXPECT_TRUE(has({9, 1, 9, 6}));
    EXPECT_TRUE(has({r0, 1, r0, 11}));
    // The displacement heading spans one column per gauge in use: 6 to 8 for three gauges.
    EXPECT_TRUE(has({r0 + 1, 6, r0 + 1, 8}));
    EXPECT_TRUE(has({r0 + 4, 1, r0 + 5, 1}));   // the 100 level
    EXPECT_EQ(b.cell(0, r0 + 4, 1), u("100"));
    // Loads, minutes, pressures and displacements are numbers with the tables' decimals.
    const struct { int row, col, decimals; } numbers[] = {
        {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {4, 5, 2}, {4, 6, 2},
        {r0 + 4, 1, 0}, {r0 + 4, 3, 0}, {r0 + 4, 4, 2}, {r0 + 4, 5, 0}, {r0 + 4, 6, 2}, {r0 + 4, 10, 2}};
    for (const auto& n : numbers) EXPECT_EQ(b.decimalsOf(0, n.row, n.col), n.decimals) << n.row << "," << n.col;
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
        // All three gauges in use get the same kind, so the choice of closing line is not left to
        // a mixed set.
        for (int g = 0; g < 3; ++g) doc->m_WorkRecord.m_gaugeKind[g] = c.kind;
        OfficeExcel excel;
        ASSERT_EQ(excel.CreateWorkbook(), 1);
        ASSERT_EQ(excel.WriteSummarySheet(QStringLiteral("sheet1"), doc->m_WorkRecord.m_ztable, 1, doc.get()), 1);
        EXPECT_EQ(excel.m_Workbook->cell(0, 9, 1), u(c.line));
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
    // Up, up, down, down and top: the table groups the gauge columns by these directions, not by
    // channel alone.
    const int dirs[5] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i) doc->m_dlgSensorSet.m_nDirection[i] = dirs[i];
    readings({1000, 1000});
    doc->m_WorkRecord.m_upXtable.assign(2, {1, 2, 3});
    // Only the first reading has top averages, which tests the table's handling of a series that
    // ends early.
    doc->m_WorkRecord.m_topXtable.assign(1, {4, 5, 6});   // shorter than the readings
    OfficeExcel excel;
    ASSERT_EQ(excel.CreateWorkbook(), 1);
    ASSERT_TRUE(excel.WriteDetailSheet({}, {}, QStringLiteral("sheet1"), doc->m_WorkRecord.m_data,
                                       doc->m_WorkRecord.m_xtable, doc->m_WorkRecord.m_inUse,
                                       doc->m_WorkRecord.m_gaugeKind, 1, doc.get()));
    office::XlsxBook& b = *excel.m_Workbook;
    EXPECT_EQ(b.cell(0, 2, 1), u("控载(kPa)"));
    // The load of 1000 over the plate area of 2 gives 500.
    EXPECT_EQ(b.cell(0, 4, 1), u("500"));
    EXPECT_EQ(b.cell(0, 4, 5), u("500"));
    const struct { int col; const char* text; } heads[] = {
        {6, "向上位移(mm)"}, {8, "向下位移(mm)"}, {10, "桩顶位移(mm)"}, {11, "平均向上位移(mm)"},
        {14, "平均向下位移(mm)"}, {17, "平均桩顶位移(mm)"}};
    // Headings stand at the first column of each group: gauges from 6, 8 and 10, averages in
    // threes from 11, 14 and 17.
    for (const auto& h : heads) EXPECT_EQ(b.cell(0, 2, h.col), u(h.text)) << h.col;
    EXPECT_EQ(b.cell(0, 4, 12), u("2.00"));
    // Row 5 is the second reading, for which the top series has no entry; the cell is left empty.
    EXPECT_EQ(b.cell(0, 5, 17), QString());
    bool title = false;
    // The caption covers 5 fixed, 5 gauge and 9 average columns, 19 in all.
    for (const auto& m : b.merges(0)) title = title || (m.row1 == 1 && m.col1 == 1 && m.col2 == 19);
    EXPECT_TRUE(title);
    EXPECT_EQ(office::XlsxBook::columnName(27), QStringLiteral("AA"));
}

#ifdef Q_OS_UNIX
TEST_F(ReportExport, UploadHandsTheFreshReportToTheProgram)
{
    // A stand-in upload program that writes its arguments one a line.
    const QString program = path("upload.sh");
    const QString record = path("args.txt");
    {
        // The inner block closes the file, so the script is completely written before it is made
        // executable and run.
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Quoting $@ keeps an argument with blanks in one piece, so each line of the output file
        // is exactly one argument.
        f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.toUtf8() + "'\n").constData());
    }
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    QSettings s(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV"));
    // The document looks up the upload program under this key, so it must be set before the dialog
    // is confirmed.
    s.setValue(QStringLiteral("Upload/Program"), program);
    doc->m_dlgDataSet.m_fMaxLoad = 1000.0f;

    CUploadFileDlg dlg(doc.get());
    // The edits are found by their object names, which are the control numbers as text. The values
    // contain blanks and quotes to show that they arrive unsplit and unchanged.
    dlg.findChild<QLineEdit*>(QStringLiteral("1341"))->setText(u("张 三"));
    dlg.findChild<QLineEdit*>(QStringLiteral("1342"))->setText(u("ab \"12\" 34"));
    dlg.findChild<QLineEdit*>(QStringLiteral("1065"))->clear();
    dlg.OnBnClickedOk();
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].text, u("流水号为空!请重新输入!"));
    // With the serial number empty the click ends at the message: the program has not run, and
    // what was typed stays in the dialog.
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("1341"))->text(), u("张 三"));

    dlg.findChild<QLineEdit*>(QStringLiteral("1065"))->setText(u("100 01"));
    dlg.OnBnClickedOk();
    s.remove(QStringLiteral("Upload"));
    // Read straight after the click, so the test relies on the upload program having finished when
    // OnBnClickedOk returns.
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the one after the last line break. An empty argument would vanish
    // too, and the count of 6 would then fail.
    const QStringList args = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 6);
    EXPECT_EQ(args[0], u("张 三"));
    EXPECT_EQ(args[1], u("ab \"12\" 34"));
    EXPECT_EQ(args[2], CUploadFileDlg::ReportPath());
    EXPECT_EQ(args[3], u("100 01"));
    // The maximum load of 1000 is passed without decimals.
    EXPECT_EQ(args[4], u("1000"));
    EXPECT_EQ(args[5], u("不合格"));
    // The path leads to a readable Word report with tables, so the report was written before the
    // program was called.
    EXPECT_FALSE(tablesOf(args[2]).empty());
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
}
#endif

TEST_F(ReportExport, UploadProgramMissing)
{
    QSettings s(QStringLiteral("VOK_QKIV"), QStringLiteral("VOK_QKIV"));
    s.setValue(QStringLiteral("Upload/Program"), path("no-such-program"));
    // A program that cannot be started gives -1 and one message, not an exception or a silent
    // return.
    EXPECT_EQ(doc->RunUploadProgram({QStringLiteral("a")}), -1);
    s.remove(QStringLiteral("Upload"));
    ASSERT_EQ(prompt.shown.size(), 1u);
    // The blank at the end of the text and of the caption is part of the expected message.
    EXPECT_EQ(prompt.shown[0].text, QStringLiteral("出错 "));
    EXPECT_EQ(prompt.shown[0].caption, QStringLiteral("提示 "));
}

} // namespace
