// The Word report's blocks: a title, the block's report header as a table (on curve blocks
// optionally followed by rows of the loading levels), and a bookmark where the export later
// puts the block's table or pictures; and the values of the template's bookmarks.

#include "report/wordoffice.h"

#include "document/idocview.h"
#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "platform/office/dispatcherror.h"
#include "platform/programdir.h"
#include "report/reportvalues.h"

#include <QDir>

#include <algorithm>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

const char* const kPlaceholders[8] = {"", "ZTable000", "XTable000", "QSImage000", "SlgQImage000",
                                      "SlgtImage000", "StImage000", "QtImage000"};

// The document's report font; size in points, the title size when none is given.
office::WordFont font(const CVOK_QKIVDoc* doc, std::optional<double> size = std::nullopt,
                      std::optional<bool> bold = std::nullopt, std::optional<unsigned> color = std::nullopt)
{
    const CVOK_QKIVDoc::ReportFont_Struct& f = doc->m_reportFont;
    return {f.m_strFaceName, size.value_or(f.m_nPointSize / 10.0), bold, color};
}

// Point size of the report header's text and of the level rows' labels.
constexpr double kHeaderPoints = 10.5;

// The most levels one row holds: a Word row has at most 63 cells, and the label takes two.
constexpr int kMostLevelsPerRow = 61;
// Point size of the level values (the data cells' Calibri).
constexpr double kValuePoints = 10.5;

// One level row: its label, whether the label takes the header's point size, and the texts
// of the shown levels.
struct LevelRow {
    QString label;
    bool labelFont;
    QStringList values;
};

// The levels the level rows show: up to the last level of the rising loads, passing over
// an initial dip (the first level above the second, rising again at the third).
int lastShownLevel(const std::vector<Ztable_Struct>& rows)
{
    const int N = int(rows.size());
    int n = 0;
    while (n + 1 < N) {
        if (rows[size_t(n + 1)].load >= rows[size_t(n)].load)
            ++n;
        else if (n == 0 && N >= 3 && rows[2].load >= rows[1].load)
            n = 1;
        else
            break;
    }
    return n;
}

// The level rows of a curve block for the first `shown` levels: the load, then the level and
// cumulative displacements (of the upward group first when the test has both groups).
std::vector<LevelRow> levelRowsOf(CVOK_QKIVDoc* pDoc, int shown, bool increments)
{
    const reportvalues::TestFacts f = reportvalues::Facts(pDoc);
    const std::vector<Ztable_Struct>& levels = pDoc->ReportRecord().m_ztable;
    const std::vector<Ztable_Struct>& upLevels = pDoc->ReportRecord().m_upZtable;
    const bool B = f.bothGroups;
    const QString cumulative = f.up > 0 ? (f.selfBalanced ? u("累计向上位移(mm)") : u("累计上拔(mm)"))
                                        : (f.selfBalanced ? u("累计向下位移(mm)") : u("累计沉降(mm)"));
    const QString perLevel = f.up > 0 ? (f.selfBalanced ? u("本级向上位移(mm)") : u("本级上拔(mm)"))
                                      : (f.selfBalanced ? u("本级向下位移(mm)") : u("本级沉降(mm)"));
    const auto row = [&](const QString& label, bool labelFont, auto value) {
        LevelRow r{label, labelFont, {}};
        for (size_t i = 0; i < size_t(shown); ++i) r.values << value(i);
        return r;
    };
    const auto upOrMain = [&](size_t i, bool level) {
        if (B) {
            if (i >= upLevels.size()) return QString();
            return reportvalues::DisplacementText(false, level ? upLevels[i].levelSettle : upLevels[i].totalSettle);
        }
        return reportvalues::DisplacementText(f.threeDecimals, level ? levels[i].levelSettle : levels[i].totalSettle);
    };
    std::vector<LevelRow> rows;
    rows.push_back(row(f.kPa ? u("荷载(kPa)") : u("荷载(kN)"), false,
                       [&](size_t i) { return reportvalues::LoadText(f, levels[i].load); }));
    if (increments)
        rows.push_back(row(perLevel, true, [&](size_t i) { return upOrMain(i, true); }));
    rows.push_back(row(cumulative, true, [&](size_t i) { return upOrMain(i, false); }));
    if (B && increments)
        rows.push_back(row(u("本级向下位移(mm)"), true, [&](size_t i) {
            return reportvalues::DisplacementText(false, levels[i].levelSettle);
        }));
    if (B)
        rows.push_back(row(u("累计向下位移(mm)"), true, [&](size_t i) {
            return reportvalues::DisplacementText(false, levels[i].totalSettle);
        }));
    return rows;
}

// The most levels a row of the width (points) shows with every value on one line in its
// cell and each label on at most two lines in its two cells; the row's cells are equal, as
// its split makes them. The load label takes the table's point size.
int levelsPerRow(const std::vector<LevelRow>& rows, double width, double tablePoints)
{
    double value = 0, label = 0;
    for (const LevelRow& r : rows) {
        label = std::max(label, office::twoLineWidth(r.label, r.labelFont ? kHeaderPoints : tablePoints));
        for (const QString& v : r.values) value = std::max(value, office::oneLineWidth(v, kValuePoints));
    }
    const double extra = office::defaultCellExtra();
    int n = kMostLevelsPerRow;
    while (n > 1 && (width / (n + 2) < value + extra || 2 * width / (n + 2) < label + extra)) --n;
    return n;
}

} // namespace

QString CWordOffice::WriteBlock(QString title, int blockKind, int blockNumber, IDocView* pView,
                                CVOK_QKIVDoc* pDoc)
{
    return WriteBlockWithHeader(title, blockKind, blockNumber, pView, pDoc);
}

void CWordOffice::beginBlock(int blockKind)
{
    if (blockKind < 1 || blockKind > 7)
        throw office::DispatchError(QStringLiteral("此命令无效。"));
    m_selection->EndKey();
    // The block before may already end the page.
    if (blockKind == 6 && !m_selection->FollowsPageBreak()) {
        m_selection->InsertBreak(7);
        m_selection->EndKey();
    }
}

QString CWordOffice::WriteBlockWithHeader(QString title, int blockKind, int blockNumber,
                                          IDocView* /*pView*/, CVOK_QKIVDoc* pDoc)
{
    beginBlock(blockKind);
    const PrintStyle style = reportvalues::AppliedStyle();
    office::WordDocument::Selection& sel = *m_selection;
    sel.TypeParagraph();
    sel.SetFont(font(pDoc, std::nullopt, true));
    sel.SetAlignment(1);
    sel.TypeText(title);
    sel.TypeParagraph();
    sel.SetSingleLineSpacing();
    sel.SetAlignment(0);
    sel.SetFont(font(pDoc, kHeaderPoints, false, 0u));

    std::vector<int> lines;   // item counts of the header's non-empty lines
    for (const auto& line : pDoc->m_curHeadGrid)
        if (line[3] > 0) lines.push_back(line[3]);
    const bool border = blockKind == 1 ? style.m_bSummaryHeadBorder != 0
                      : blockKind == 2 ? style.m_bDetailHeadBorder != 0
                                       : true;
    std::vector<QString> texts;
    for (size_t k = 0; k < pDoc->m_curHeadNames.size(); ++k) {
        const QString value = k < pDoc->m_curHeadValues.size() ? pDoc->m_curHeadValues[k] : QString();
        texts.push_back(QString(pDoc->m_curHeadNames[k] + u(":  ") + value).trimmed());
    }
    writeBlockTable(blockKind, lines, texts, border, pDoc);
    return addBlockBookmark(blockKind, blockNumber, blockKind <= 4);
}

void CWordOffice::writeBlockTable(int blockKind, const std::vector<int>& lines,
                                  const std::vector<QString>& texts, bool border, CVOK_QKIVDoc* pDoc)
{
    const PrintStyle style = reportvalues::AppliedStyle();
    office::WordDocument::Selection& sel = *m_selection;
    const int R = int(lines.size());

    const std::vector<Ztable_Struct>& levels = pDoc->ReportRecord().m_ztable;
    // A test without levels has no level rows to show.
    const bool showLevels = blockKind >= 3 && style.m_bSimpleSummary != 0 && !levels.empty();
    const int shown = showLevels ? lastShownLevel(levels) + 1 : 0;
    const std::vector<LevelRow> levelRows = showLevels ? levelRowsOf(pDoc, shown, style.m_bLevelIncrement != 0)
                                                       : std::vector<LevelRow>();
    const double tablePoints = std::max(1, style.m_nHeadFontSize - 6);
    // Levels beyond what one row holds wrap onto further groups of level rows, shared out
    // evenly; every group has the same columns.
    const int most = showLevels ? levelsPerRow(levelRows, m_document->TextWidthAt(sel.Range()), tablePoints) : 1;
    const int groups = (shown + most - 1) / most;
    const int perRow = groups > 0 ? (shown + groups - 1) / groups : 0;
    const int perGroup = int(levelRows.size());
    const int rows = R + groups * perGroup;

    m_range = sel.Range();
    sel.SetFont(font(pDoc, kHeaderPoints));
    // A header without items and no level rows: no table at all (a table needs a row).
    if (rows == 0)
        return;
    m_table = m_document->AddTable(m_range, rows, 1);
    m_table.setBordersEnabled(border);
    m_range = m_table.range();
    m_table.setCellsVerticalAlignment(1);
    sel.SelectTable(m_table);
    office::WordFont head;
    head.name = style.m_strHeadFont;
    head.size = tablePoints;
    head.color = 0u;
    sel.SetFont(head);

    size_t item = 0;
    for (int w = 1; w <= R; ++w) {
        const int c = lines[size_t(w - 1)];
        m_table.cell(w, 1).split(1, c);
        for (int j = 1; j <= c; ++j, ++item) {
            m_cell = m_table.cell(w, j);
            m_range = m_cell.range();
            m_cell.setText(item < texts.size() ? texts[item] : QString());
        }
    }
    for (int g = 0; g < groups; ++g)
        for (int k = 0; k < perGroup; ++k) {
            const LevelRow& row = levelRows[size_t(k)];
            writeLevelRow(R + 1 + g * perGroup + k, row.label, row.labelFont, row.values.mid(g * perRow, perRow),
                          perRow, pDoc);
        }
}

void CWordOffice::writeLevelRow(int row, const QString& label, bool labelFont, const QStringList& values,
                                int perRow, CVOK_QKIVDoc* pDoc)
{
    m_table.cell(row, 1).split(1, perRow + 2);   // the label over two cells, then one cell a level
    headingCell(row, 1, row, 2);
    if (labelFont) m_cell.setFont(font(pDoc, kHeaderPoints));
    m_cell.setText(label);
    for (int i = 0; i < int(values.size()); ++i)
        dataText(row, i + 2, values[i]);
}

QString CWordOffice::addBlockBookmark(int blockKind, int blockNumber, bool pageBreak)
{
    office::WordDocument::Selection& sel = *m_selection;
    sel.EndKey();
    sel.TypeParagraph();
    sel.SetAlignment(1);
    m_range = sel.Range();
    m_bookmark = m_document->AddBookmark(QString::fromLatin1(kPlaceholders[blockKind])
                                             + cnum::qformat("%d", blockNumber),
                                         m_range);
    if (pageBreak)
        sel.InsertBreak(7);
    return m_bookmark;
}

std::vector<BM_valueStruct> CWordOffice::BuildBookmarkValues(CVOK_QKIVDoc* pDoc)
{
    // The template's keys and the header lines of the record they take; each line is
    // trimmed in place.
    static const struct { const char* key; int line; } kEntries[] = {
        {"TestType", 12}, {"ProjectName", 0}, {"Stakeno", 1}, {"TestTime", 3}, {"MaxPower", 4},
        {"StakeLength", 5}, {"StakeDimeter", 6}, {"BoardArea", 9}, {"Jackno", 7}, {"CorpName", 10},
    };
    // The run's thread does not write the header lines; the upload packer reads them under the lock.
    std::lock_guard<std::recursive_mutex> lock(pDoc->m_recordLock);
    QString* head = pDoc->m_WorkRecord.m_head;
    std::vector<BM_valueStruct> values;
    // The test-kind line carries the pressure coefficient after the kind: the cover shows the kind.
    constexpr int kKindLine = 12;
    for (const auto& e : kEntries) {
        head[e.line] = head[e.line].trimmed();
        values.emplace_back(QString::fromLatin1(e.key),
                            e.line == kKindLine ? head[e.line].section(QLatin1Char(' '), 0, 0) : head[e.line]);
    }
    return values;
}

QString CWordOffice::GetExeDirectory()
{
    return QDir(GetProgramDir()).absolutePath() + QLatin1Char('/');
}
