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
constexpr int kLevelsPerRow = 61;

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
    const reportvalues::TestFacts f = reportvalues::Facts(pDoc);
    const PrintStyle style = reportvalues::AppliedStyle();
    office::WordDocument::Selection& sel = *m_selection;
    const int R = int(lines.size());

    const std::vector<Ztable_Struct>& levels = pDoc->ReportRecord().m_ztable;
    const bool increments = style.m_bLevelIncrement != 0;
    // A test without levels has no level rows to show.
    const bool levelRows = blockKind >= 3 && style.m_bSimpleSummary != 0 && !levels.empty();
    const bool B = f.bothGroups;
    const int shown = levelRows ? lastShownLevel(levels) + 1 : 0;
    const int groups = (shown + kLevelsPerRow - 1) / kLevelsPerRow;
    const int perGroup = 2 + int(increments) + int(B) + int(B && increments);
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
    head.size = std::max(1, style.m_nHeadFontSize - 6);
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
    // Levels beyond what one row holds wrap onto further groups of level rows, shared out
    // evenly; every group has the same columns.
    const int perRow = groups > 0 ? (shown + groups - 1) / groups : 0;
    for (int g = 0; g < groups; ++g)
        writeLevelRows(R + 1 + g * perGroup, g * perRow, std::min(shown, (g + 1) * perRow), perRow, pDoc);
}

void CWordOffice::writeLevelRows(int firstRow, int from, int to, int perRow, CVOK_QKIVDoc* pDoc)
{
    const reportvalues::TestFacts f = reportvalues::Facts(pDoc);
    const std::vector<Ztable_Struct>& levels = pDoc->ReportRecord().m_ztable;
    const std::vector<Ztable_Struct>& upLevels = pDoc->ReportRecord().m_upZtable;
    const bool increments = reportvalues::AppliedStyle().m_bLevelIncrement != 0;
    const bool B = f.bothGroups;
    const int C = perRow + 2;   // label over two cells, then one cell per level
    const QString cumulative = f.up > 0 ? (f.selfBalanced ? u("累计向上位移(mm)") : u("累计上拔(mm)"))
                                        : (f.selfBalanced ? u("累计向下位移(mm)") : u("累计沉降(mm)"));
    const QString perLevel = f.up > 0 ? (f.selfBalanced ? u("本级向上位移(mm)") : u("本级上拔(mm)"))
                                      : (f.selfBalanced ? u("本级向下位移(mm)") : u("本级沉降(mm)"));
    const auto levelRow = [&](int r, const QString& label, bool labelFont, auto value) {
        m_table.cell(r, 1).split(1, C);
        headingCell(r, 1, r, 2);
        if (labelFont) m_cell.setFont(font(pDoc, kHeaderPoints));
        m_cell.setText(label);
        for (int i = from; i < to; ++i)
            dataText(r, i - from + 2, value(size_t(i)));
    };
    const auto upOrMain = [&](size_t i, bool level) {
        if (B) {
            if (i >= upLevels.size()) return QString();
            return reportvalues::DisplacementText(false, level ? upLevels[i].levelSettle : upLevels[i].totalSettle);
        }
        return reportvalues::DisplacementText(f.threeDecimals, level ? levels[i].levelSettle : levels[i].totalSettle);
    };
    int r = firstRow;
    levelRow(r++, f.kPa ? u("荷载(kPa)") : u("荷载(kN)"), false,
             [&](size_t i) { return reportvalues::LoadText(f, levels[i].load); });
    if (increments)
        levelRow(r++, perLevel, true, [&](size_t i) { return upOrMain(i, true); });
    levelRow(r++, cumulative, true, [&](size_t i) { return upOrMain(i, false); });
    if (B && increments)
        levelRow(r++, u("本级向下位移(mm)"), true,
                 [&](size_t i) { return reportvalues::DisplacementText(false, levels[i].levelSettle); });
    if (B)
        levelRow(r++, u("累计向下位移(mm)"), true,
                 [&](size_t i) { return reportvalues::DisplacementText(false, levels[i].totalSettle); });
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
