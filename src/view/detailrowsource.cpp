/*
 * Supplies the text, colour and widest texts of the detail table's cells. Capture stores the
 * layout and the list of shown readings, while the values themselves are read from the document's
 * record under its lock. A row becomes a position in the shown list, then an index into the
 * record; the column then decides between the reading's own fields and the averages. CellText and
 * WidestTexts both go through ShownAt, so the texts measured are made from the same values and
 * formats as those drawn.
 */
#include "view/detailrowsource.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "record/testrecord.h"
#include "view/vok_qkivview.h"

#include <QHash>
#include <QSet>

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

// Intervals and pressures are indexed by position in shownReadings, not by record index.
// Insertions are dropped because their row numbers belong to the previous table.
void CDetailRowSource::Capture(const Layout& layout, int leadingRows, std::vector<size_t> shownReadings,
                               std::vector<int> intervals, std::vector<float> pressures,
                               int leadUnloadFrom, int gaugeUnloadFrom)
{
    m_layout = layout;
    m_nLeadingRows = leadingRows;
    m_shownReadings = std::move(shownReadings);
    m_intervals = std::move(intervals);
    m_pressures = std::move(pressures);
    m_nLeadUnloadFrom = leadUnloadFrom;
    m_nGaugeUnloadFrom = gaugeUnloadFrom;
    m_inserted.clear();
}

// Undoes the insertions from last to first, since each one's row number already counts those
// before it. With (5, 2) and then (3, 1) inserted, row 9 becomes 8, then 6, and gives position 4.
// Inserted rows and the two top rows give a negative result, which callers must test.
int CDetailRowSource::ReadingIndex(int nRow) const
{
    for (auto it = m_inserted.rbegin(); it != m_inserted.rend(); ++it) {
        if (nRow < it->first) continue;
        if (nRow < it->first + it->second) return -1;
        nRow -= it->second;
    }
    return nRow - 2;
}

size_t CDetailRowSource::ShownReading(int nRow) const
{
    const int i = ReadingIndex(nRow);
    if (i < 0 || size_t(i) >= m_shownReadings.size() || !m_pDocument) return size_t(-1);
    // CellText and WidestTexts already hold this lock when they get here, which works because the
    // mutex is recursive.
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    // A reading the run took back (its live copy) is shown by no row.
    const size_t index = m_shownReadings[size_t(i)];
    return index < m_pDocument->m_WorkRecord.m_allData.size() ? index : size_t(-1);
}

// True where the shown list skips record entries. With readings 0, 1 and 4 shown, the row of 4
// reports a gap because its predecessor is not 3; a first row showing reading 2 does too.
bool CDetailRowSource::HidesReadingBefore(int nRow) const
{
    const int i = ReadingIndex(nRow);
    if (i < 0 || size_t(i) >= m_shownReadings.size()) return false;
    const size_t index = m_shownReadings[size_t(i)];
    return index > 0 && (i == 0 || m_shownReadings[size_t(i) - 1] != index - 1);
}

bool CDetailRowSource::IsGaugeColumn(int col) const
{
    return col >= m_layout.leadCount && col < m_layout.leadCount + int(m_layout.gaugeOrder.size());
}

QString CDetailRowSource::CellText(int nRow, int nCol) const
{
    if (!m_pDocument) return QString();
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    return ShownAt(nRow, nCol).Text();
}

// The caller must hold the record lock until it has used the result, which may point at the time
// text inside the reading.
CDetailRowSource::Shown CDetailRowSource::ShownAt(int nRow, int nCol) const
{
    const size_t index = ShownReading(nRow);
    if (index == size_t(-1)) return {};
    const int i = ReadingIndex(nRow);
    const Data_Struct& d = m_pDocument->m_WorkRecord.m_allData[index];
    if (IsGaugeColumn(nCol)) return ReadingShown(i, d, nCol);
    // Gauge columns are filled for every shown reading, the other columns only for the first
    // m_nLeadingRows of them.
    if (i >= m_nLeadingRows) return {};
    return nCol < m_layout.leadCount ? ReadingShown(i, d, nCol) : AverageShown(index, nCol);
}

namespace {

QString Formatted(const char* format, bool integer, double v)
{
    return integer ? cnum::qformat(format, int(v)) : cnum::qformat(format, v);
}

bool IsShapePunctuation(QChar ch)
{
    // strchr also matches the terminating zero, and toLatin1 gives zero for characters outside
    // Latin-1, so both are ruled out first.
    return ch.unicode() > 0 && ch.unicode() < 0x80 && std::strchr(IGridCellSource::kShapePunctuation, ch.toLatin1());
}

// The shown texts of one column that can print widest. A fixed format prints more digits for a
// larger magnitude, so per format and sign the value of the largest magnitude stands for all;
// texts stand for all of their shape; what neither covers is kept as it is.
class WidestCandidates {
public:
    void AddNumber(const char* format, bool integer, double v)
    {
        // NaN has no order, so it could block or lose the comparison below; such values are kept
        // as printed text.
        if (!std::isfinite(v)) {
            m_exact.insert(Formatted(format, integer, v));
            return;
        }
        Extremes& e = ExtremesOf(format, integer);
        // The sign takes a place of its own: 9.5, 120.25 and -3 under "%.2f" leave "120.25" and
        // "-3.00".
        std::optional<double>& widest = std::signbit(v) ? e.negative : e.positive;
        if (!widest || std::fabs(v) > std::fabs(*widest)) widest = v;
    }
    // Digits are replaced by 0 to form the shape, so "815" and "940" share "000" and only the
    // first is kept. One character that is neither digit nor listed punctuation keeps the whole
    // text.
    void AddText(const QString& text)
    {
        // Readings' times mostly share one shape: the last one is tried first.
        if (SameShape(text, m_lastShaped)) return;
        QString shape = text;
        for (QChar& ch : shape) {
            if (IsDigit(ch)) ch = QLatin1Char('0');
            else if (!IsShapePunctuation(ch)) {
                m_exact.insert(text);
                return;
            }
        }
        if (!m_shapes.contains(shape)) m_shapes.insert(shape, text);
        m_lastShaped = text;
    }
    QStringList Texts() const
    {
        QStringList texts(m_exact.begin(), m_exact.end());
        for (const QString& text : m_shapes) texts.append(text);
        for (const Extremes& e : m_extremes)
            for (const std::optional<double>& v : {e.positive, e.negative})
                if (v) texts.append(Formatted(e.format, e.integer, *v));
        return texts;
    }

private:
    struct Extremes {
        const char* format;
        bool integer;
        std::optional<double> positive, negative;
    };
    static bool IsDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }
    static bool SameShape(const QString& a, const QString& b)
    {
        // m_lastShaped starts empty; without the second test a first empty text would count as
        // already stored.
        if (a.size() != b.size() || b.isEmpty()) return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && !(IsDigit(a[i]) && IsDigit(b[i]))) return false;
        return true;
    }
    // The reference lasts only until the next new format grows the vector. Formats are kept as
    // pointers, so they must outlive the collector.
    Extremes& ExtremesOf(const char* format, bool integer)
    {
        for (Extremes& e : m_extremes)
            if (e.integer == integer && (e.format == format || std::strcmp(e.format, format) == 0)) return e;
        return m_extremes.emplace_back(Extremes{format, integer, {}, {}});
    }
    std::vector<Extremes> m_extremes;
    QHash<QString, QString> m_shapes;  // shape -> the first text of it
    QString m_lastShaped;              // a text whose shape m_shapes holds
    QSet<QString> m_exact;
};

}  // namespace

QString CDetailRowSource::Shown::Text() const
{
    if (text) return *text;
    return format ? Formatted(format, integer, number) : QString();
}

std::optional<QStringList> CDetailRowSource::WidestTexts(int nCol, const std::vector<int>& rows) const
{
    if (!m_pDocument) return QStringList();
    // Held over the whole loop, so the rows are measured against one state of the record.
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    WidestCandidates candidates;
    for (const int row : rows) {
        const Shown s = ShownAt(row, nCol);
        if (s.text) candidates.AddText(*s.text);
        else if (s.format) candidates.AddNumber(s.format, s.integer, s.number);
    }
    return candidates.Texts();
}

// Needs no lock, as it uses captured data only. Gauge columns and the rest have separate positions
// from which the unloading colour starts.
COLORREF CDetailRowSource::CellTextColor(int nRow, int nCol) const
{
    const int i = ReadingIndex(nRow);
    if (IsGaugeColumn(nCol))
        return i >= 0 && size_t(i) < m_shownReadings.size()
                   ? (i >= m_nGaugeUnloadFrom ? CVOK_QKIVView::kUnloadingColour : CVOK_QKIVView::kLoadingColour)
                   : CLR_DEFAULT;
    if (i < 0 || i >= m_nLeadingRows) return CLR_DEFAULT;
    return i >= m_nLeadUnloadFrom ? CVOK_QKIVView::kUnloadingColour : CVOK_QKIVView::kLoadingColour;
}

CDetailRowSource::Shown CDetailRowSource::ReadingShown(int i, const Data_Struct& d, int col) const
{
    const Layout& lay = m_layout;
    if (IsGaugeColumn(col)) {
        const int k = col - lay.leadCount;
        // The last pileTopGauges entries keep two decimals: of six gauges with two at the pile
        // top, k = 4 and 5 do so even when threeDecimals is set.
        const bool pileTop = k >= int(lay.gaugeOrder.size()) - lay.pileTopGauges;
        const float v = d.gauge[lay.gaugeOrder[size_t(k)]];
        return {lay.threeDecimals && !pileTop ? "%.3f" : "%.2f", false, double(v)};
    }
    if (col == 0) return {"%.0f", false, double(ShownLoad(d.control))};
    if (col == lay.timeCol) return {.text = &d.time};
    if (col == lay.intervalCol && lay.intervalShowsTime) return {.text = &d.time};
    if (col == lay.intervalCol && size_t(i) < m_intervals.size()) return {"%d", true, double(m_intervals[size_t(i)])};
    if (col == lay.pressureCol && size_t(i) < m_pressures.size()) return {"%.2f", false, double(m_pressures[size_t(i)])};
    if (col == lay.loadCol) return {"%.0f", false, double(ShownLoad(d.load))};
    return {};
}

CDetailRowSource::Shown CDetailRowSource::AverageShown(size_t index, int col) const
{
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    // The reading's row of now: a sample takes the record out of the filtered view the table
    // may still show.
    const size_t i = rec.RowOf(index);
    const Layout& lay = m_layout;
    // Counts gaugeColumns, not the gauges in use. With 5 lead columns, 8 gauge columns and 6
    // gauges, columns 11 and 12 stay blank and averages start at 13.
    const int first = lay.leadCount + lay.gaugeColumns;
    // The groups of three in column order, each with its table and format.
    struct Group { const std::vector<Xtable_Struct>* table; const char* format; };
    std::array<Group, 3> groups{};
    int count = 0;
    if (lay.twoGroups) {
        groups[count++] = {&rec.m_upXtable, "%.2f"};
        groups[count++] = {&rec.m_xtable, "%.2f"};
    } else {
        groups[count++] = {&rec.m_xtable, lay.threeDecimals ? "%.3f" : "%.2f"};
    }
    if (lay.pileTopAverages) groups[count++] = {&rec.m_topXtable, "%.2f"};
    const int offset = col - first;
    // The sign is tested first because -1 / 3 is 0 and would pass for the first group.
    if (offset < 0 || offset / 3 >= count) return {};
    const Group& g = groups[size_t(offset / 3)];
    if (i >= g.table->size()) return {};
    const Xtable_Struct& x = (*g.table)[i];
    // With three groups, offset 7 is group 2 and remainder 1, the pile-top average.
    const float v = offset % 3 == 0 ? x.increment : offset % 3 == 1 ? x.average : x.inLevel;
    return {g.format, false, double(v)};
}
