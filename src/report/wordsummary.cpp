// The Word report's summary table: one row per load level with its load, durations and
// displacements, and a closing row with the largest displacement, the rebound and its rate.

#include "report/wordoffice.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "report/reportvalues.h"

namespace {

const office::WordFont kCalibri{QStringLiteral("Calibri"), 10.5, std::nullopt, std::nullopt};

QString u(const char* text) { return QString::fromUtf8(text); }

// Returns the text of the closing row. A test with both groups gets two lines, upward first, where
// rows are the downward levels and upRows the upward ones; otherwise upRows is not looked at.
QString closingText(const reportvalues::TestFacts& f, const std::vector<Ztable_Struct>& rows,
                    const std::vector<Ztable_Struct>& upRows)
{
    const reportvalues::Closing c = reportvalues::ClosingFigures(rows);
    if (f.bothGroups) {
        const reportvalues::Closing up = reportvalues::ClosingFigures(upRows);
        return cnum::qformat("最大向上位移:%6.2f mm  最大回弹量:%6.2f mm  回弹率:%6.2f%%",
                             double(up.max), double(up.rebound), double(up.rate))
             + cnum::qformat("\n最大向下位移:%6.2f mm  最大回弹量:%6.2f mm  回弹率:%6.2f%%",
                             double(c.max), double(c.rebound), double(c.rate));
    }
    // The order of the tests matters: a self-balanced upward test must be caught before the plain
    // uplift case, and three decimals are reached only when the test is neither. Then a maximum of
    // 12.3456 prints as 12.346, while the rebound and its rate keep two decimals. The doubled
    // percent sign prints one.
    const char* format = "最大沉降量:%.2f mm  最大回弹量:%.2f mm  回弹率:%.2f%%";
    if (f.up >= 1 && f.selfBalanced)
        format = "最大向上位移:%.2f mm  最大回弹量:%.2f mm  回弹率:%.2f%%";
    else if (f.up >= 1)
        format = "最大上拔量:%.2f mm  最大回弹量:%.2f mm  回弹率:%.2f%%";
    else if (f.selfBalanced)
        format = "最大向下位移:%.2f mm  最大回弹量:%.2f mm  回弹率:%.2f%%";
    else if (f.threeDecimals)
        format = "最大沉降量:%.3f mm  最大回弹量:%.2f mm  回弹率:%.2f%%";
    return cnum::qformat(format, double(c.max), double(c.rebound), double(c.rate));
}

} // namespace

// Leaves the cell in m_cell for the caller to fill. A row2 of 0 or less means no merge, and
// column2 is then unused.
office::WordCell CWordOffice::headingCell(int row, int column, int row2, int column2)
{
    m_cell = m_table.cell(row, column);
    if (row2 > 0)
        m_cell.merge(m_table.cell(row2, column2));
    return m_cell;
}

void CWordOffice::headingText(int row, int column, const QString& text, int row2, int column2)
{
    headingCell(row, column, row2, column2);
    m_range = m_cell.range();
    m_cell.setText(text);
}

// Sets the font on the cell itself before the text, which headingText does not do.
void CWordOffice::dataText(int row, int column, const QString& text)
{
    m_cell = m_table.cell(row, column);
    m_range = m_cell.range();
    m_cell.setFont(kCalibri);
    m_cell.setText(text);
}

void CWordOffice::WriteSummaryTable(std::vector<Ztable_Struct> rows, QString bookmarkName,
                                    CVOK_QKIVDoc* pDoc)
{
    writeSummary(rows, bookmarkName, pDoc, false);
}

void CWordOffice::WriteSummaryTableV9(std::vector<Ztable_Struct> rows, QString bookmarkName,
                                      CVOK_QKIVDoc* pDoc)
{
    writeSummary(rows, bookmarkName, pDoc, true);
}

// Cells are addressed by grid column in row 2 for both writers: in this document the lower
// part of a vertically merged cell keeps its place, whatever numbering Word 2000 used.
void CWordOffice::writeSummary(const std::vector<Ztable_Struct>& rows, const QString& bookmarkName,
                               CVOK_QKIVDoc* pDoc, bool v9)
{
    const reportvalues::TestFacts f = reportvalues::Facts(pDoc);
    // The upward rows stand beside the main rows level by level; a shorter list leaves the
    // missing levels empty instead of reading past its end.
    const std::vector<Ztable_Struct> upRows = pDoc ? pDoc->ReportRecord().m_upZtable
                                                   : std::vector<Ztable_Struct>();
    m_bookmark = bookmarkName;
    m_range = m_document->BookmarkRange(bookmarkName);
    m_selection->SetFont(kCalibri);
    m_selection->SetAlignment(1);

    const int L = int(rows.size());
    // Six columns are number, load, two durations and two displacements; a second displacement
    // group adds two more.
    const int C = f.bothGroups ? 8 : 6;
    // Two heading rows, one row per level and, except in V9, a closing row: 10 levels give 13
    // rows, or 12 for V9.
    m_table = m_document->AddTable(m_range, L + (v9 ? 2 : 3), C);
    m_table.setBordersEnabled(true);
    m_range = m_table.range();
    m_table.setCellsVerticalAlignment(1);

    const QString displacement = f.up >= 1 ? (f.selfBalanced ? u("向上位移(mm)") : u("上拔(mm)"))
                                           : (f.selfBalanced ? u("向下位移(mm)") : u("沉降(mm)"));
    // Merge from left to right. Once the two duration cells of row 1 are one, the cells after them
    // count one lower, so grid columns 5 and 6 are addressed as 4 and 5, and after that merge grid
    // columns 7 and 8 as 5 and 6. Another order would merge the wrong cells.
    headingText(1, 1, u("序号"), 2, 1);
    headingText(1, 2, f.kPa ? u("荷载(kPa)") : u("荷载(kN)"), 2, 2);
    headingText(1, 3, v9 ? u("历时（min）") : u(" 历时（min）"), 1, 4);
    headingText(1, 4, displacement, 1, 5);
    if (f.bothGroups)
        headingText(1, 5, u("向下位移(mm)"), 1, 6);
    // Starting at 3, odd columns head the figure of the level itself and even ones the running
    // total, which is the order the data loop writes them in.
    for (int c = 3; c <= C; ++c)
        headingText(2, c, c % 2 ? u("本级") : u("累计"));
    // A table of many levels runs over pages: each starts with the headings.
    m_table.setHeadingRows(2);

    // Three decimals are kept for the plain table with a single displacement group; the two-group
    // branch below passes false outright.
    const bool three = f.threeDecimals && !f.bothGroups && !v9;
    for (int i = 1; i <= L; ++i) {
        const Ztable_Struct& z = rows[size_t(i - 1)];
        // Two heading rows come first, so level 1 goes into row 3.
        const int r = i + 2;
        dataText(r, 1, cnum::qformat("%d", i));
        dataText(r, 2, reportvalues::LoadText(f, z.load));
        dataText(r, 3, cnum::qformat("%d", z.levelTime));
        dataText(r, 4, cnum::qformat("%d", z.totalTime));
        if (f.bothGroups) {
            if (size_t(i - 1) < upRows.size()) {
                const Ztable_Struct& up = upRows[size_t(i - 1)];
                dataText(r, 5, reportvalues::DisplacementText(false, up.levelSettle));
                dataText(r, 6, reportvalues::DisplacementText(false, up.totalSettle));
            }
            dataText(r, 7, reportvalues::DisplacementText(false, z.levelSettle));
            dataText(r, 8, reportvalues::DisplacementText(false, z.totalSettle));
        } else {
            dataText(r, 5, reportvalues::DisplacementText(three, z.levelSettle));
            dataText(r, 6, reportvalues::DisplacementText(three, z.totalSettle));
        }
    }
    // The V9 table was created without a closing row, so row L + 3 does not exist in it.
    if (v9)
        return;
    // The row is merged over its full width first; dataText then finds the merged cell as column
    // 1.
    headingCell(L + 3, 1, L + 3, C);
    dataText(L + 3, 1, closingText(f, rows, upRows));
}
