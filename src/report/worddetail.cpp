// The Word report's detail table of an ordinary test: one row per reading with the chosen
// leading columns, every gauge in use and the mean displacement figures, under two heading
// rows that repeat on every page. The self-balanced writers share the mechanics.

#include "report/worddetaillayout.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "report/reportvalues.h"

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

const char* const kFigureNames[3] = {"本次", "累计", "本级"};

// The paragraph style of the detail tables' reading cells.
const char kReadingStyle[] = "VokReading";

float figureOf(const Xtable_Struct& x, int figure)
{
    return figure == 0 ? x.increment : (figure == 1 ? x.average : x.inLevel);
}

} // namespace

void CWordOffice::DetailLayout::TakeSwitches(CVOK_QKIVDoc* pDoc)
{
    if (!pDoc) return;
    const PrintStyle style = reportvalues::AppliedStyle();
    control = style.m_bColControlLoad != 0;
    time = pDoc->m_dlgDataSet.m_bShowTime != 0;
    interval = style.m_bColInterval != 0;
    pressure = pDoc->m_dlgDataSet.m_bShowPressure != 0;
    load = style.m_bColLoad != 0;
    remark = style.m_bColRemarks != 0;
    figures[0] = style.m_bColThisReading != 0;
    figures[1] = style.m_bColCumulative != 0;
    figures[2] = style.m_bColThisLevel != 0;
}

void CWordOffice::writeDetail(const DetailLayout& layout, const std::vector<Data_Struct>& readings,
                              const QString& bookmarkName, CVOK_QKIVDoc* pDoc)
{
    fillDetail(layout, readings, bookmarkName, pDoc);
    fitDetailToPage();
}

void CWordOffice::fillDetail(const DetailLayout& layout, const std::vector<Data_Struct>& readings,
                             const QString& bookmarkName, CVOK_QKIVDoc* pDoc)
{
    const reportvalues::TestFacts f = reportvalues::Facts(pDoc);
    m_bookmark = bookmarkName;
    m_range = m_document->BookmarkRange(bookmarkName);
    m_selection->SetAlignment(1);

    const int R = int(readings.size());
    const int K = layout.columnCount();
    // Two heading rows; a third row is the prototype of the reading rows, which are written
    // in bulk.
    m_table = m_document->AddTable(m_range, R > 0 ? 3 : 2, K);
    m_table.setBordersEnabled(true);
    m_range = m_table.range();
    m_table.setCellsVerticalAlignment(1);

    // Leading headings, each over both heading rows.
    int k = 1;
    const auto leading = [&](bool present, const QString& text) {
        if (!present) return 0;
        headingText(1, k, text, 2, k);
        return k++;
    };
    const int controlColumn = leading(layout.control, u("控载") + layout.unit);
    const int timeColumn = leading(layout.time, u("观测时间"));
    const int intervalColumn = leading(layout.interval, u("间隔时间(min)"));
    const int pressureColumn = leading(layout.pressure, u("油压(MPa)"));
    const int loadColumn = leading(layout.load, u("荷载") + layout.unit);
    if (layout.remark)
        headingText(1, K, u("备注"), 2, K);

    // Row 1: a heading over each group; a merge joins its cells, so the cells to the right
    // are one lower per joined cell.
    int shift = 0;
    const auto spanHeading = [&](int gridColumn, int span, const QString& text) {
        if (span < 1) return;   // an empty group has no heading
        const int at = gridColumn - shift;
        if (span > 1) headingText(1, at, text, 1, at + span - 1);
        else headingText(1, at, text);
        shift += span - 1;
    };
    const int firstGauge = k;
    int column = firstGauge;
    for (const DetailLayout::GaugeGroup& g : layout.gauges) {
        spanHeading(column, int(g.channels.size()), g.heading);
        column += int(g.channels.size());
    }
    const int X = layout.figureCount();
    for (const DetailLayout::MeanGroup& m : layout.means) {
        spanHeading(column, X, m.heading);
        column += X;
    }

    // Row 2: the gauge and figure labels by grid column.
    column = firstGauge;
    for (const DetailLayout::GaugeGroup& g : layout.gauges)
        for (int channel : g.channels)
            headingText(2, column++, cnum::qformat("表%d", channel + 1));
    const int n = layout.gaugeCount();
    for (size_t m = 0; m < layout.means.size(); ++m)
        for (int fig = 0; fig < 3; ++fig) {
            if (!layout.figures[fig]) continue;
            if (fig == 1 && !layout.v9) {
                office::WordFont size;
                size.size = n <= 3 ? 10.0 : 9.0;
                m_selection->SetFont(size);
                m_table.cell(2, column).setFont(m_selection->Font());
            }
            headingText(2, column++, u(kFigureNames[fig]));
        }
    // The heading rows repeat on every page the table covers.
    m_table.setHeadingRows(2);
    if (R == 0) return;

    // The prototype row: every reading cell is Calibri 10.5 through a paragraph style, so that
    // the many reading cells carry their text only.
    for (int c = 1; c <= K; ++c) dataText(3, c, QString());
    m_document->AddParagraphStyle(QString::fromLatin1(kReadingStyle), m_table.cell(3, 1));
    for (int c = 1; c <= K; ++c) m_table.cell(3, c).setStyle(QString::fromLatin1(kReadingStyle));

    // Every reading row shows its control load: a level that a page break cuts shows it at the
    // top of the next page too, which a merged cell would leave empty.
    const std::vector<float> pressures = layout.pressure ? reportvalues::ShownPressures(pDoc, readings)
                                                         : std::vector<float>();
    std::vector<QString> cells(size_t(K + 1));
    office::WordBulkRows rows(K);
    for (int i = 0; i < R; ++i) {
        const Data_Struct& d = readings[size_t(i)];
        std::fill(cells.begin(), cells.end(), QString());
        if (controlColumn) cells[size_t(controlColumn)] = reportvalues::LoadText(f, d.control);
        if (timeColumn) cells[size_t(timeColumn)] = d.time;
        if (intervalColumn)
            cells[size_t(intervalColumn)] =
                cnum::qformat("%d", size_t(i) < layout.minutes.size() ? layout.minutes[size_t(i)] : 0);
        if (pressureColumn)
            cells[size_t(pressureColumn)] = cnum::qformat("%.2f", double(pressures[size_t(i)]));
        if (loadColumn) cells[size_t(loadColumn)] = reportvalues::LoadText(f, d.load);
        column = firstGauge;
        for (const DetailLayout::GaugeGroup& g : layout.gauges)
            for (int channel : g.channels)
                cells[size_t(column++)] = reportvalues::DisplacementText(layout.threeDecimals, d.gauge[channel]);
        for (const DetailLayout::MeanGroup& m : layout.means)
            for (int fig = 0; fig < 3; ++fig) {
                if (!layout.figures[fig]) continue;
                // A group with fewer rows than readings leaves its missing cells empty.
                if (size_t(i) < m.rows.size())
                    cells[size_t(column)] = reportvalues::DisplacementText(layout.threeDecimals,
                                                                           figureOf(m.rows[size_t(i)], fig));
                ++column;
            }
        for (int c = 1; c <= K; ++c) rows.add(cells[size_t(c)]);
        reportvalues::ExportStepEvery(i);
    }
    m_document->ReplaceLastRowByBulkRows(m_table, std::move(rows));
}

void CWordOffice::fitDetailToPage()
{
    // The padding of a table that needs room: 0.1 cm each side.
    constexpr double kNarrowPaddingPoints = 2.85;
    // An upright page takes type down to 9 points for 10.5 before the table turns.
    constexpr double kUprightSmallest = 9.0 / 10.5;
    const office::WordRange at = m_table.range();
    m_table.autoFitContent(m_document->TextWidthAt(at));
    if (m_table.width() <= m_document->TextWidthAt(at)) return;
    m_table.setCellPadding(kNarrowPaddingPoints);
    m_table.autoFitContent();
    if (m_table.shrinkToWidth(m_document->TextWidthAt(at), kUprightSmallest)) return;
    m_document->SetLandscapePages(at);
    m_table.shrinkToWidth(m_document->TextWidthAt(at), 0.0);
}

namespace {

// The ordinary table's columns; the V9 writer has its fixed set.
CWordOffice::DetailLayout ordinaryLayout(const std::vector<int>& loadIntervals,
                                         const std::vector<int>& unloadIntervals,
                                         const std::vector<Data_Struct>& readings,
                                         const std::vector<Xtable_Struct>& detailRows,
                                         const char* channelInUse, int channelCount,
                                         CVOK_QKIVDoc* pDoc, bool v9)
{
    const reportvalues::TestFacts f = reportvalues::Facts(pDoc);
    CWordOffice::DetailLayout l;
    l.v9 = v9;
    if (!v9) l.TakeSwitches(pDoc);
    l.threeDecimals = f.threeDecimals;
    l.unit = reportvalues::UnitText(f);
    l.minutes = reportvalues::ScheduledMinutes(readings, loadIntervals, unloadIntervals, f.dbj15);
    CWordOffice::DetailLayout::GaugeGroup g;
    g.heading = f.up >= 1 ? u("上拔(mm)") : u("沉降(mm)");
    for (int c = 0; c < channelCount && c < 16; ++c)
        if (channelInUse[c] == 1) g.channels.push_back(c);
    l.gauges.push_back(g);
    if (l.figureCount() > 0)
        l.means.push_back({f.up >= 1 ? u("平均上拔(mm)") : u("平均沉降(mm)"), detailRows});
    return l;
}

} // namespace

void CWordOffice::WriteDetailTable(std::vector<int> loadIntervals, std::vector<int> unloadIntervals,
                                   std::vector<Data_Struct> readings,
                                   std::vector<Xtable_Struct> detailRows, const char* channelInUse,
                                   const char* /*channelCodes*/, int channelCount,
                                   QString bookmarkName, CVOK_QKIVDoc* pDoc)
{
    writeDetail(ordinaryLayout(loadIntervals, unloadIntervals, readings, detailRows, channelInUse,
                               channelCount, pDoc, false),
                readings, bookmarkName, pDoc);
}

void CWordOffice::WriteDetailTableV9(std::vector<int> loadIntervals, std::vector<int> unloadIntervals,
                                     std::vector<Data_Struct> readings,
                                     std::vector<Xtable_Struct> detailRows, const char* channelInUse,
                                     const char* /*channelCodes*/, int channelCount,
                                     QString bookmarkName, CVOK_QKIVDoc* pDoc)
{
    writeDetail(ordinaryLayout(loadIntervals, unloadIntervals, readings, detailRows, channelInUse,
                               channelCount, pDoc, true),
                readings, bookmarkName, pDoc);
}
