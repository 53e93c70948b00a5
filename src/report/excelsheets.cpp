// The Excel workbook's tables on one sheet: the summary table of the load levels with its
// closing lines, and below it the detail table of the readings with the mean figures of
// every gauge group. Loads, durations, intervals, oil pressures and displacements are number
// cells showing the decimals the tables use; headings, times and closing lines are texts.

#include "report/officeexcel.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "report/reportvalues.h"
#include "settings/sensorsetdlg.h"

namespace {

// Turns the UTF-8 literals of this file into QString; the Chinese headings depend on the source
// being saved as UTF-8.
QString u(const char* text) { return QString::fromUtf8(text); }

using Area = office::XlsxBook::Area;

// Merges the area first and then aligns it as a whole. Headings, titles and control runs use the
// default horizontal code 3, while the closing lines pass 2; the vertical code is 2 for all of
// them.
void mergeCentred(office::XlsxBook& book, int sheet, Area a, int horizontal = 3)
{
    book.merge(sheet, a);
    book.setAlignment(sheet, a, horizontal, 2);
}

// The load goes through LoadValue with the test's facts, the same facts that choose between the
// kPa and kN headings, so number and heading have to be changed together. No decimals are shown.
void loadCell(office::XlsxBook& book, int s, int row, int column, const reportvalues::TestFacts& f, float kN)
{
    book.setNumber(s, row, column, reportvalues::LoadValue(f, kN), 0);
}

// The flag only picks how many decimals the cell shows; the value itself is stored unrounded here.
void displacementCell(office::XlsxBook& book, int s, int row, int column, bool threeDecimals, float mm)
{
    book.setNumber(s, row, column, double(mm), reportvalues::DisplacementDecimals(threeDecimals));
}

// The order of the tests matters. Any test with downward gauges takes one of the first two lines,
// so a test with both groups gets its downward line here and WriteSummarySheet adds the upward one
// itself. The three-decimal form is reached only without downward gauges and without
// self-balancing, and even there the rate keeps two decimals.
QString closingLine(const reportvalues::TestFacts& f, const reportvalues::Closing& c)
{
    const double m = c.max, r = c.rebound, p = c.rate;
    if (f.down > 0 && f.selfBalanced)
        return cnum::qformat("最大向下位移:%6.2f mm 最大回弹量:%6.2f mm 回弹率:%6.2f%%", m, r, p);
    if (f.down > 0)
        return cnum::qformat("最大沉降量:%6.2f mm 最大回弹量:%6.2f mm 回弹率:%6.2f%%", m, r, p);
    if (f.selfBalanced)
        return cnum::qformat("最大向上位移:%.2f mm  最大回弹量:%.2f mm  回弹率:%.2f%%", m, r, p);
    if (f.threeDecimals)
        return cnum::qformat("最大上拔量:%.3f mm  最大回弹量:%.3f mm  回弹率:%.2f%%", m, r, p);
    return cnum::qformat("最大上拔量:%.2f mm  最大回弹量:%.2f mm  回弹率:%.2f%%", m, r, p);
}

} // namespace

// Builds the table downwards from firstRow: title, two heading rows, one row per level, then the
// closing lines. With firstRow 1 and 5 levels the levels fill rows 4 to 8, the main closing line
// is row 9, and with both gauge groups the upward closing line is row 10.
int OfficeExcel::WriteSummarySheet(QString sheetName, std::vector<Ztable_Struct> levels, int firstRow,
                                   CVOK_QKIVDoc* doc)
{
    const reportvalues::TestFacts f = reportvalues::Facts(doc);
    if (SelectSheet(sheetName) < 0)
        return 0;
    // Dereferencing is allowed only after SelectSheet has succeeded, since it also returns -1 when
    // there is no workbook.
    office::XlsxBook& book = *m_Workbook;
    const int s = m_Worksheet;
    const int R = firstRow;
    const bool both = f.bothGroups;
    // Each displacement group takes two columns after the four fixed ones, so the table ends at
    // column 6 or 8. The heading loop and the full-width merges rely on this.
    const int last = both ? 8 : 6;
    // The levels parameter carries the main rows; the upward rows come from the document's record.
    // Without a document the list is empty and the size check in the loop leaves columns 5 and 6
    // blank.
    const std::vector<Ztable_Struct> up = doc ? doc->ReportRecord().m_upZtable : std::vector<Ztable_Struct>();

    book.setCell(s, R, 1, u("数据总表"));
    book.setSheetAlignment(s, 3, 2);
    book.setCell(s, R + 1, 1, u("序号"));
    book.setCell(s, R + 1, 2, f.kPa ? u("荷载(kPa)") : u("荷载(kN)"));
    book.setCell(s, R + 1, 3, u("历时(min)"));
    // Upward gauges decide first, because with both groups columns 5 and 6 belong to the upward
    // rows and the downward ones move to 7 and 8.
    const QString displacement = f.up >= 1 ? (f.selfBalanced ? u("向上位移(mm)") : u("上拔(mm)"))
                                           : (f.selfBalanced ? u("向下位移(mm)") : u("沉降(mm)"));
    book.setCell(s, R + 1, 5, displacement);
    if (both)
        book.setCell(s, R + 1, 7, u("向下位移(mm)"));
    // Odd columns hold the figure of the level itself and even ones the running total, matching
    // the order in which the loop below fills each pair.
    for (int c = 3; c <= last; ++c)
        book.setCell(s, R + 2, c, c % 2 ? u("本级") : u("累计"));

    const int n = int(levels.size());
    // Counting from 1 lets i serve as the printed serial number and as the row offset; the vectors
    // are read at i - 1. The first level lands on row R + 3, just under the headings.
    for (int i = 1; i <= n; ++i) {
        const Ztable_Struct& z = levels[size_t(i - 1)];
        const int r = R + 2 + i;
        book.setNumber(s, r, 1, i, 0);
        loadCell(book, s, r, 2, f, z.load);
        book.setNumber(s, r, 3, z.levelTime, 0);
        book.setNumber(s, r, 4, z.totalTime, 0);
        if (both) {
            // The upward rows stand beside the main rows level by level; a missing one
            // leaves its cells empty.
            if (size_t(i - 1) < up.size()) {
                displacementCell(book, s, r, 5, false, up[size_t(i - 1)].levelSettle);
                displacementCell(book, s, r, 6, false, up[size_t(i - 1)].totalSettle);
            }
            displacementCell(book, s, r, 7, false, z.levelSettle);
            displacementCell(book, s, r, 8, false, z.totalSettle);
        } else {
            // The cumulative displacement always with three decimals.
            displacementCell(book, s, r, 5, f.threeDecimals, z.levelSettle);
            displacementCell(book, s, r, 6, true, z.totalSettle);
        }
    }
    // Sits directly under the last level; with no levels it moves up to R + 3, right below the
    // headings.
    book.setCell(s, R + n + 3, 1, closingLine(f, reportvalues::ClosingFigures(levels)));
    if (both) {
        const reportvalues::Closing c = reportvalues::ClosingFigures(up);
        book.setCell(s, R + n + 4, 1,
                     cnum::qformat("最大向上位移:%6.2f mm 最大回弹量:%6.2f mm 回弹率:%6.2f%%",
                                   double(c.max), double(c.rebound), double(c.rate)));
    }

    // Every text was written to the top-left cell of its area, the cell whose content a merged
    // range shows. A heading put elsewhere in the area would not be visible.
    mergeCentred(book, s, {R, 1, R, last});
    mergeCentred(book, s, {R + 1, 1, R + 2, 1});
    mergeCentred(book, s, {R + 1, 2, R + 2, 2});
    mergeCentred(book, s, {R + 1, 3, R + 1, 4});
    mergeCentred(book, s, {R + 1, 5, R + 1, 6});
    if (both)
        mergeCentred(book, s, {R + 1, 7, R + 1, 8});
    // Each closing line is one merged row of its own.
    mergeCentred(book, s, {R + n + 3, 1, R + n + 3, last}, 2);
    if (both)
        mergeCentred(book, s, {R + n + 4, 1, R + n + 4, last}, 2);
    return 1;
}

// Works out all column numbers first, because the time and pressure columns are optional and the
// gauge count varies, then writes headings, readings, mean figures and merges. channelInUse must
// have 16 entries, and so must channelCodes when the test kind is not 3. Entry k of detailRows
// belongs to reading k.
int OfficeExcel::WriteDetailSheet(std::vector<int> loadIntervals, std::vector<int> unloadIntervals,
                                  QString sheetName, std::vector<Data_Struct> readings,
                                  std::vector<Xtable_Struct> detailRows, const bool* channelInUse,
                                  const char* channelCodes, int firstRow, CVOK_QKIVDoc* doc)
{
    if (SelectSheet(sheetName) < 0)
        return FALSE;
    const reportvalues::TestFacts f = reportvalues::Facts(doc);
    office::XlsxBook& book = *m_Workbook;
    const int s = m_Worksheet;
    const int r0 = firstRow;
    // Without a document both optional columns are shown.
    const bool showTime = doc ? doc->m_dlgDataSet.m_bShowTime != 0 : true;
    const bool showPressure = doc ? doc->m_dlgDataSet.m_bShowPressure != 0 : true;
    const bool kind3 = f.testKind == 3;
    const int* direction = doc ? doc->m_dlgSensorSet.m_nDirection : nullptr;
    // Without a document every gauge counts as downward.
    const auto dirOf = [&](int c) { return direction ? direction[c] : int(CSensorSetDlg::kDownward); };

    // Fixed columns.
    int col = 1;
    // Columns are numbered from 1, so 0 can mark an omitted one. With time and pressure shown the
    // fixed columns are 1 to 5 and F is 6; with neither they are 1 to 3 and F is 4.
    const int controlCol = col++;
    const int timeCol = showTime ? col++ : 0;
    const int intervalCol = col++;
    const int pressureCol = showPressure ? col++ : 0;
    const int loadCol = col++;
    const int F = col;

    // Gauge columns by group.
    std::vector<int> up, down, top, one;
    int inUse = 0;
    for (int c = 0; c < 16; ++c) {
        if (!channelInUse[c]) continue;
        ++inUse;
        // Test kind 3 groups gauges by their set direction, other kinds by the channel's code
        // character. The list one keeps every gauge in use that is not a pile-top gauge, in
        // channel order, for tests with a single group.
        const bool isTop = kind3 && dirOf(c) == CSensorSetDlg::kPileTop;
        if (isTop) top.push_back(c);
        else one.push_back(c);
        if (kind3 ? dirOf(c) == CSensorSetDlg::kUpward : channelCodes[c] == '3') up.push_back(c);
        if (kind3 ? dirOf(c) == CSensorSetDlg::kDownward : channelCodes[c] == '2') down.push_back(c);
    }
    // U and D come from the test's facts, while the gauge columns come from the lists above.
    // Headings and merges are placed with U and D, so these must equal the sizes of up and down or
    // a heading stands over the wrong gauge.
    const int U = f.up, D = f.down;
    const int T = inUse - U - D;
    const bool pileTop = kind3 && T >= 1 && !top.empty();
    // Column order is upward, downward, pile top. With F = 6 and 2 upward, 2 downward and 1
    // pile-top gauge, they take columns 6-7, 8-9 and 10; the means then start at 11, 14 and 17,
    // and the table ends at 19.
    std::vector<int> gauges = f.bothGroups ? up : one;
    if (f.bothGroups) gauges.insert(gauges.end(), down.begin(), down.end());
    if (pileTop) gauges.insert(gauges.end(), top.begin(), top.end());
    // At least one column is reserved, otherwise the first mean heading would overwrite the
    // displacement heading at F when no gauge is in use.
    const int G = std::max<int>(1, int(gauges.size()));

    book.setCell(s, r0, 1, u("数据详表"));
    book.setSheetAlignment(s, 3, 2);
    book.setCell(s, r0 + 1, controlCol, f.kPa ? u("控载(kPa)") : u("控载(kN)"));
    if (timeCol) book.setCell(s, r0 + 1, timeCol, u("观测时间"));
    book.setCell(s, r0 + 1, intervalCol, u("间隔(min)"));
    if (pressureCol) book.setCell(s, r0 + 1, pressureCol, u("油压(MPa)"));
    book.setCell(s, r0 + 1, loadCol, f.kPa ? u("荷载(kPa)") : u("荷载(kN)"));
    const QString first = U >= 1 ? (f.selfBalanced ? u("向上位移(mm)") : u("上拔(mm)"))
                                 : (f.selfBalanced ? u("向下位移(mm)") : u("沉降(mm)"));
    book.setCell(s, r0 + 1, F, first);
    if (f.bothGroups) book.setCell(s, r0 + 1, F + U, u("向下位移(mm)"));
    // Pile-top gauges are always last in the list, so their first column is found by counting back
    // from its end.
    if (pileTop) book.setCell(s, r0 + 1, F + int(gauges.size()) - int(top.size()), u("桩顶位移(mm)"));
    // Gauge headings show the channel number counted from 1: channel 0 becomes 表1.
    for (size_t k = 0; k < gauges.size(); ++k)
        book.setCell(s, r0 + 2, F + int(k), cnum::qformat("表%d", gauges[k] + 1));

    // One block of three mean columns. rows is not owned; it points to the parameter, the
    // document's record or the static empty list, which all outlive the block.
    struct Triple { int column; QString heading; const std::vector<Xtable_Struct>* rows; bool three; };
    std::vector<Triple> triples;
    const QString firstMean = U >= 1 ? (f.selfBalanced ? u("平均向上位移(mm)") : u("平均上拔(mm)"))
                                     : (f.selfBalanced ? u("平均向下位移(mm)") : u("平均沉降(mm)"));
    const CTestRecord* rec = doc ? &doc->ReportRecord() : nullptr;
    static const std::vector<Xtable_Struct> none;
    // With both groups detailRows holds the downward means, so the first block takes the upward
    // rows from the record. Without a record it falls back to detailRows.
    triples.push_back({F + G, firstMean, f.bothGroups && rec ? &rec->m_upXtable : &detailRows, f.threeDecimals});
    if (f.bothGroups) triples.push_back({F + G + 3, u("平均向下位移(mm)"), &detailRows, false});
    if (pileTop)
        triples.push_back({F + G + (f.bothGroups ? 6 : 3), u("平均桩顶位移(mm)"), rec ? &rec->m_topXtable : &none, false});
    // The last block's third column is the right edge of the table, up to which the title is
    // merged.
    const int L = triples.back().column + 2;
    for (const Triple& t : triples) {
        book.setCell(s, r0 + 1, t.column, t.heading);
        book.setCell(s, r0 + 2, t.column, u("本次"));
        book.setCell(s, r0 + 2, t.column + 1, u("累计"));
        book.setCell(s, r0 + 2, t.column + 2, u("本级"));
    }

    // Both lists are read by reading index, so each needs an entry for every reading. The
    // pressures stay empty only when their column is omitted, and then they are not read.
    const std::vector<int> minutes = reportvalues::ScheduledMinutes(readings, loadIntervals, unloadIntervals, f.dbj15);
    const std::vector<float> pressures = pressureCol ? reportvalues::ShownPressures(doc, readings)
                                                     : std::vector<float>();
    for (size_t i = 0; i < readings.size(); ++i) {
        const Data_Struct& d = readings[i];
        const int r = r0 + 3 + int(i);
        loadCell(book, s, r, controlCol, f, d.control);
        if (timeCol) book.setCell(s, r, timeCol, d.time);
        book.setNumber(s, r, intervalCol, minutes[i], 0);
        if (pressureCol) book.setNumber(s, r, pressureCol, double(pressures[i]), 2);
        loadCell(book, s, r, loadCol, f, d.load);
        for (size_t k = 0; k < gauges.size(); ++k)
            displacementCell(book, s, r, F + int(k), f.threeDecimals, d.gauge[gauges[k]]);
        reportvalues::ExportStepEvery(int(i));
    }
    // The mean rows may differ in number from the readings. A shorter list leaves the remaining
    // cells empty, and a longer one is cut off so that nothing is written below the table.
    for (const Triple& t : triples)
        for (size_t k = 0; k < t.rows->size() && k < readings.size(); ++k) {
            const Xtable_Struct& x = (*t.rows)[k];
            const int r = r0 + 3 + int(k);
            displacementCell(book, s, r, t.column, t.three, x.increment);
            displacementCell(book, s, r, t.column + 1, t.three, x.average);
            displacementCell(book, s, r, t.column + 2, t.three, x.inLevel);
        }

    // Joins the control cells of each run of readings into one. The cells written row by row are
    // cleared before merging, and the value of the run's first reading is then written back to the
    // top cell. With r0 = 1, a run from index 2 to 4 becomes rows 6 to 8. A run of one reading
    // keeps its cell.
    for (const reportvalues::Run& run : reportvalues::LoadRuns(readings)) {
        if (run.last == run.first) continue;
        const Area a{r0 + 3 + run.first, 1, r0 + 3 + run.last, 1};
        book.clear(s, a);
        mergeCentred(book, s, a);
        loadCell(book, s, a.row1, 1, f, readings[size_t(run.first)].control);
    }

    // Only the fixed columns are merged over both heading rows; from F on, the second row holds
    // gauge numbers and mean headings.
    for (int c = 1; c < F; ++c)
        mergeCentred(book, s, {r0 + 1, c, r0 + 2, c});
    // A group of one column needs no merge, and an empty group would give an area ending before it
    // starts, so both are skipped.
    const auto span = [&](int from, int count) {
        if (count > 1) mergeCentred(book, s, {r0 + 1, from, r0 + 1, from + count - 1});
    };
    // With a single group either U or D supplies the width, so their sum covers it; pile-top
    // gauges are not part of it and get their own span.
    span(F, f.bothGroups ? U : U + D);
    if (f.bothGroups) span(F + U, D);
    if (pileTop) span(F + int(gauges.size()) - int(top.size()), int(top.size()));
    for (const Triple& t : triples) span(t.column, 3);
    mergeCentred(book, s, {r0, 1, r0, L});
    return TRUE;
}
