#include "view/detailrowsource.h"

#include "document/vok_qkivdoc.h"
#include "platform/cnum.h"
#include "record/testrecord.h"
#include "view/vok_qkivview.h"

#include <array>
#include <mutex>

void CDetailRowSource::Capture(const Layout& layout, int leadingRows, int readingRows,
                               std::vector<int> intervals, std::vector<float> pressures,
                               int leadUnloadFrom, int gaugeUnloadFrom)
{
    m_layout = layout;
    m_nLeadingRows = leadingRows;
    m_nReadingRows = readingRows;
    m_intervals = std::move(intervals);
    m_pressures = std::move(pressures);
    m_nLeadUnloadFrom = leadUnloadFrom;
    m_nGaugeUnloadFrom = gaugeUnloadFrom;
    m_inserted.clear();
}

int CDetailRowSource::ReadingIndex(int nRow) const
{
    for (auto it = m_inserted.rbegin(); it != m_inserted.rend(); ++it) {
        if (nRow < it->first) continue;
        if (nRow < it->first + it->second) return -1;
        nRow -= it->second;
    }
    return nRow - 2;
}

bool CDetailRowSource::IsGaugeColumn(int col) const
{
    return col >= m_layout.leadCount && col < m_layout.leadCount + int(m_layout.gaugeOrder.size());
}

QString CDetailRowSource::CellText(int nRow, int nCol) const
{
    const int i = ReadingIndex(nRow);
    if (i < 0 || !m_pDocument) return QString();
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    const ReadingArray& data = m_pDocument->m_WorkRecord.m_data;
    if (i >= int(data.size())) return QString();
    if (IsGaugeColumn(nCol)) return i < m_nReadingRows ? ReadingText(i, nCol) : QString();
    if (i >= m_nLeadingRows) return QString();
    return nCol < m_layout.leadCount ? ReadingText(i, nCol) : AverageText(i, nCol);
}

COLORREF CDetailRowSource::CellTextColor(int nRow, int nCol) const
{
    const int i = ReadingIndex(nRow);
    if (IsGaugeColumn(nCol))
        return i >= 0 && i < m_nReadingRows ? (i >= m_nGaugeUnloadFrom ? CVOK_QKIVView::kUnloadingColour
                                                                       : CVOK_QKIVView::kLoadingColour)
                                             : CLR_DEFAULT;
    if (i < 0 || i >= m_nLeadingRows) return CLR_DEFAULT;
    return i >= m_nLeadUnloadFrom ? CVOK_QKIVView::kUnloadingColour : CVOK_QKIVView::kLoadingColour;
}

QString CDetailRowSource::ReadingText(int i, int col) const
{
    const Data_Struct& d = m_pDocument->m_WorkRecord.m_data[size_t(i)];
    const Layout& lay = m_layout;
    if (IsGaugeColumn(col)) {
        const int k = col - lay.leadCount;
        const bool pileTop = k >= int(lay.gaugeOrder.size()) - lay.pileTopGauges;
        const float v = d.gauge[lay.gaugeOrder[size_t(k)]];
        return cnum::qformat(lay.threeDecimals && !pileTop ? "%.3f" : "%.2f", double(v));
    }
    if (col == 0) return cnum::qformat("%.0f", double(ShownLoad(d.control)));
    if (col == lay.timeCol) return d.time;
    if (col == lay.intervalCol && lay.intervalShowsTime) return d.time;
    if (col == lay.intervalCol && size_t(i) < m_intervals.size()) return cnum::qformat("%d", m_intervals[size_t(i)]);
    if (col == lay.pressureCol && size_t(i) < m_pressures.size()) return cnum::qformat("%.2f", double(m_pressures[size_t(i)]));
    if (col == lay.loadCol) return cnum::qformat("%.0f", double(ShownLoad(d.load)));
    return QString();
}

QString CDetailRowSource::AverageText(int i, int col) const
{
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    const Layout& lay = m_layout;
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
    if (offset < 0 || offset / 3 >= count) return QString();
    const Group& g = groups[size_t(offset / 3)];
    if (size_t(i) >= g.table->size()) return QString();
    const Xtable_Struct& x = (*g.table)[size_t(i)];
    const float v = offset % 3 == 0 ? x.increment : offset % 3 == 1 ? x.average : x.inLevel;
    return cnum::qformat(g.format, double(v));
}
