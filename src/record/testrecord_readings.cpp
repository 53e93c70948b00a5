// The one door to a record's readings: every change goes to the full set, and the readings in
// use are derived from it again.

#include "record/testrecord.h"

#include <algorithm>
#include <cmath>

std::vector<Data_Struct>& CTestRecord::editFullSet()
{
    // The readings in use let go of the buffer first, so that an unfiltered record, whose
    // two arrays share one, changes it without a copy when nothing else holds it.
    m_data.m_array.clear();
    return m_allData.m_array.edit();
}

size_t CTestRecord::FullIndex(size_t row) const
{
    return m_bFiltered && row < m_shown.size() ? m_shown[row] : row;
}

size_t CTestRecord::RowOf(size_t index) const
{
    if (index >= m_allData.size())
        return size_t(-1);
    if (!m_bFiltered)
        return index;
    const auto it = std::lower_bound(m_shown.begin(), m_shown.end(), index);
    return it != m_shown.end() && *it == index ? size_t(it - m_shown.begin()) : size_t(-1);
}

size_t CTestRecord::LevelStartIndex(size_t row) const
{
    const size_t f = FullIndex(row);
    return LevelStartOf(f, m_bFiltered && !(row > 0 && FullIndex(row - 1) == f - 1));
}

// The filter leaves out at most one reading of a level, right before its first row.
size_t CTestRecord::LevelStartOf(size_t index, bool beforeHidden) const
{
    const ReadingArray& all = m_allData;
    if (!beforeHidden || index == 0 || index >= all.size())
        return index;
    return std::fabs(all[index].control - all[index - 1].control) < 0.01f ? index - 1 : index;
}

void CTestRecord::changeRange(size_t from, size_t to, const ReadingEdit& edit)
{
    std::vector<Data_Struct>& all = editFullSet();
    for (size_t i = from; i < to && i < all.size(); ++i)
        edit(all[i]);
    deriveView();
}

void CTestRecord::ChangeReading(size_t row, const ReadingEdit& edit)
{
    if (row >= m_data.size())
        return;
    const size_t f = FullIndex(row);
    changeRange(f, f + 1, edit);
}

void CTestRecord::ChangeReadingsFrom(size_t row, const ReadingEdit& edit)
{
    if (row >= m_data.size())
        return;
    changeRange(FullIndex(row), m_allData.size(), edit);
}

void CTestRecord::ChangeAllReadings(const ReadingEdit& edit) { changeRange(0, m_allData.size(), edit); }

void CTestRecord::ChangeFullRange(size_t first, size_t last, const ReadingEdit& edit)
{
    if (first > last || last >= m_allData.size())
        return;
    changeRange(first, last + 1, edit);
}

void CTestRecord::ChangeEachRow(const std::function<void(size_t row, Data_Struct&)>& edit)
{
    const size_t rows = m_data.size();
    std::vector<size_t> index(rows);
    for (size_t row = 0; row < rows; ++row)
        index[row] = FullIndex(row);
    std::vector<Data_Struct>& all = editFullSet();
    for (size_t row = 0; row < rows; ++row)
        edit(row, all[index[row]]);
    deriveView();
}

void CTestRecord::ChangeLevel(size_t first, size_t last, const ReadingEdit& edit)
{
    if (first > last || last >= m_data.size())
        return;
    changeRange(LevelStartIndex(first), FullIndex(last) + 1, edit);
}

void CTestRecord::insertAt(size_t at, const std::vector<Data_Struct>& readings)
{
    std::vector<Data_Struct>& all = editFullSet();
    all.insert(all.begin() + std::ptrdiff_t(at), readings.begin(), readings.end());
    deriveView();
}

void CTestRecord::InsertReadings(size_t row, bool after, const std::vector<Data_Struct>& readings)
{
    insertAt(row < m_data.size() ? FullIndex(row) + (after ? 1 : 0) : m_allData.size(), readings);
}

void CTestRecord::InsertLevel(size_t row, const std::vector<Data_Struct>& readings)
{
    insertAt(row < m_data.size() ? LevelStartIndex(row) : m_allData.size(), readings);
}

void CTestRecord::RemoveReadings(size_t first, size_t last)
{
    if (first > last || last >= m_data.size())
        return;
    // Rows side by side may stand apart in the full set: only their own readings go.
    std::vector<size_t> gone;
    for (size_t row = first; row <= last; ++row)
        gone.push_back(FullIndex(row));
    std::vector<Data_Struct>& all = editFullSet();
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        all.erase(all.begin() + std::ptrdiff_t(*it));
    deriveView();
}

void CTestRecord::RemoveLevel(size_t first, size_t last)
{
    if (first > last || last >= m_data.size())
        return;
    const size_t from = LevelStartIndex(first);
    const size_t to = FullIndex(last) + 1;
    std::vector<Data_Struct>& all = editFullSet();
    all.erase(all.begin() + std::ptrdiff_t(from), all.begin() + std::ptrdiff_t(to));
    deriveView();
}

void CTestRecord::ReplaceReadings(ReadingArray all)
{
    m_data.m_array.clear();
    m_allData.m_array = std::move(all);
    deriveView();
}
