// Row and level commands of the detail table: delete a reading or a level, insert a reading
// or a generated level before or after the selected one, and the re-timing pass that gives
// new readings and those after them their observation times.

#include "view/vok_qkivview.h"

#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/cnum.h"
#include "platform/prompt.h"
#include "record/mathoperation.h"
#include "record/testrecord.h"
#include "view/detailrowsource.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

const int* phaseIntervals(const CDataSetDlg& set, bool rising)
{
    return rising ? set.m_nLoadInterval : set.m_nUnloadInterval;
}

int intervalAt(const int* intervals, int index) { return intervals[std::clamp(index, 0, 8)]; }

// A new row becomes the table's selection and the s-lgt chart's selected point.
void selectNewRow(CGridCtrl* grid, CGraph* slgt, int row)
{
    grid->SetSelectedRange(row, 0, row, grid->GetColumnCount() - 1);
    slgt->m_bPointSelected = 1;
    slgt->m_nSelIndex = row - 2;
}

}  // namespace

void CVOK_QKIVView::InsertDetailRows(int at, int count, int height, const QString& heading)
{
    // Empty rows showing heading in column 0; the readings below them move down with them.
    for (int k = 0; k < count; ++k) {
        m_pDetailGrid->InsertRow(heading, at);
        m_pDetailGrid->SetRowHeight(at, height);
        m_pDetailGrid->SetItemText(at, 0, heading);
    }
    if (m_pDetailSource) m_pDetailSource->RowsInserted(at, count);
}

int CVOK_QKIVView::SelectedReadingRow(const QString& noSelection)
{
    if (!m_pDocument || !m_pDetailGrid || !m_bTableTabShown[0] || !m_pDocument->m_bOpened) return -1;
    const int r = m_pDetailGrid->GetSelectedCellRange().GetMaxRow();
    // The empty rows below the readings have no reading to edit.
    if (r < 2 || r > int(m_pDocument->m_WorkRecord.m_data.size()) + 1) {
        Message(noSelection);
        return -1;
    }
    return r;
}

std::pair<int, int> CVOK_QKIVView::LevelRun(int i) const
{
    const ReadingArray& data = m_pDocument->m_WorkRecord.m_data;
    const float c = data[size_t(i)].control;
    int first = i, last = i;
    while (first > 0 && std::fabs(data[size_t(first - 1)].control - c) < 0.1f) --first;
    while (last + 1 < int(data.size()) && std::fabs(data[size_t(last + 1)].control - c) < 0.1f) ++last;
    return {first, last};
}

void CVOK_QKIVView::RefreshAfterEdit(bool setChartData)
{
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        rec.Recalculate();
    }
    doc->SetModifiedFlag(true);
    // One summary row per level below the two header rows.
    if (m_pSummaryGrid) m_pSummaryGrid->SetRowCount(int(rec.m_ztable.size()) + 2);
    ExchangeTableData(true);
    m_pDetailGrid->Invalidate();
    if (m_pSummaryGrid) m_pSummaryGrid->Invalidate();
    if (setChartData) SetChartData(&rec);
    for (CGraph* g : m_graph) {
        g->m_bRescale = 1;
        g->Invalidate();
    }
}

void CVOK_QKIVView::OnDeleteRow()
{
    const int r = SelectedReadingRow(QStringLiteral("请选择要删除的行"));
    if (r < 0) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        doc->SaveUndo(0);
        UngroupDetailRows();
        m_pDetailGrid->DeleteRow(r);
        doc->m_WorkRecord.RemoveReadings(size_t(r - 2), size_t(r - 2));
        GroupDetailRows();
    }
    RefreshAfterEdit(false);
}

void CVOK_QKIVView::OnDeleteLevel()
{
    const int r = SelectedReadingRow(QStringLiteral("请选择要删除的一级"));
    if (r < 0) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    const auto [first, last] = LevelRun(r - 2);
    if (rec.LevelStartIndex(size_t(first)) == 0) {
        // The only loading level before the unloading stays; the test's first level may be
        // one the standard does not show.
        const RecordReadings& all = rec.m_allData;
        for (size_t j = rec.FullIndex(size_t(last)) + 1; j < all.size(); ++j)
            if (all[j].control < all[0].control) {
                Message(QStringLiteral("不能删除最后一级加载数据!"));
                return;
            }
    }
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        doc->SaveUndo(0);
        UngroupDetailRows();
        for (int row = last + 2; row >= first + 2; --row) m_pDetailGrid->DeleteRow(row);
        // The level's reading that the standard leaves out goes with it.
        rec.RemoveLevel(size_t(first), size_t(last));
        GroupDetailRows();
    }
    RefreshAfterEdit(false);
}

void CVOK_QKIVView::OnInsertRowBefore() { InsertRow(false); }

void CVOK_QKIVView::OnInsertRowAfter() { InsertRow(true); }

void CVOK_QKIVView::InsertRow(bool after)
{
    const int r = SelectedReadingRow(QStringLiteral("请选择插入点"));
    if (r < 0) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    const int i = r - 2;
    doc->SaveUndo(0);

    UngroupDetailRows();
    InsertDetailRows(after ? r + 1 : r, 1, m_pDetailGrid->GetRowHeight(r), m_pDetailGrid->GetItemText(r, 0));
    GroupDetailRows();

    const Data_Struct selected = rec.m_data[size_t(i)];
    Data_Struct added;
    added.control = selected.control;
    added.load = selected.load;
    added.pressure = selected.pressure;
    const bool retime = AfxMessageBox(QStringLiteral("是否要自动更新插入点以及插入点之后的绝对时间?"),
                                      MB_YESNO | MB_ICONQUESTION) == IDYES;
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        if (retime) {
            RetimeFollowingReadings(&rec, r, 0, selected.time, added);
            if (after) {
                // The selected values stay first and the empty reading follows them; both keep
                // the times of their places.
                const Data_Struct a = rec.m_data[size_t(i)];
                const Data_Struct b = rec.m_data[size_t(i + 1)];
                const auto takeValues = [](const Data_Struct& from) {
                    return [&from](Data_Struct& d) {
                        d.load = from.load;
                        std::copy(std::begin(from.gauge), std::end(from.gauge), std::begin(d.gauge));
                    };
                };
                rec.ChangeReading(size_t(i), takeValues(b));
                rec.ChangeReading(size_t(i + 1), takeValues(a));
            }
        } else {
            // Without re-timing the selected reading keeps its own time; the new one carries
            // "00:00:00" at its place (below the selected one when inserting after).
            added.time = QStringLiteral("00:00:00");
            rec.InsertReadings(size_t(i), after, {added});
        }
    }
    RefreshAfterEdit(false);
    selectNewRow(m_pDetailGrid, m_graph[2], after ? r + 1 : r);
}

int CVOK_QKIVView::GeneratedLevelReadings(bool unloading) const
{
    if (!unloading) return 8;
    const CVOK_QKIVDoc* doc = m_pDocument;
    if (!doc->IsDBJ15Standard()) return 4;
    const int kind = doc->m_dlgInitSet.m_nTestType;
    const int index = doc->m_dlgDataSet.m_nStandard;
    if (kind < 0 || size_t(kind) >= doc->m_vecExp.size()) return 4;
    const std::vector<CExpGuiFan>& standards = doc->m_vecExp[size_t(kind)].m_vecStandards;
    if (index < 0 || size_t(index) >= standards.size()) return 4;
    const int unloadTime = standards[size_t(index)].m_nFast[CExpGuiFan::kUnloadTime];
    int sum = 0;
    for (int i = 0; i < 4; ++i) {
        sum += doc->m_dlgDataSet.m_nUnloadInterval[i];
        if (sum >= unloadTime) return i + 1;
    }
    return 4;
}

void CVOK_QKIVView::OnInsertLevelBefore() { InsertLevel(false); }

void CVOK_QKIVView::OnInsertLevelAfter() { InsertLevel(true); }

void CVOK_QKIVView::InsertLevel(bool after)
{
    const int r = SelectedReadingRow(QStringLiteral("请选择插入点"));
    if (r < 0) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    const RecordReadings& data = rec.m_data;
    const int n = int(data.size());
    // The loads and phases come from the table as shown (kPa in kPa mode), the runs from
    // the record.
    auto shownValue = [this](int row) {
        float v = 0;
        MathOperation::CStringToFloat(m_pDetailGrid->GetItemText(row, 0), &v);
        return v;
    };
    const float C = shownValue(r);
    const COLORREF colour = m_pDetailGrid->GetItemFgColor(r, 0);
    if (!after && C == 0.0f && colour == kLoadingColour) {
        Message(QStringLiteral("加载的零级之前不能插入级！"));
        return;
    }
    if (after && C == 0.0f && colour == kUnloadingColour) {
        Message(QStringLiteral("卸载的零级之后不能插入级！"));
        return;
    }
    doc->SaveUndo(0);

    float N = 0;
    bool loading = true;
    if (!after) {
        float P = 0;
        for (int row = r - 1; row >= 2; --row)
            if (std::fabs(shownValue(row) - C) > 0.1f) {
                P = shownValue(row);
                break;
            }
        N = std::trunc((C + P) / 2);
        for (int row = 2; row < r; ++row)
            if (shownValue(row) > C) loading = false;
    } else {
        float X = colour == kLoadingColour ? C + 200 : 0;
        for (int row = r + 1; row <= n + 1; ++row)
            if (std::fabs(shownValue(row) - C) > 0.1f) {
                X = m_pDetailGrid->GetItemFgColor(row, 0) != colour ? C + 200 : shownValue(row);
                break;
            }
        N = std::trunc((C + X) / 2);
        bool higherBelow = false;
        for (int row = r + 1; row <= n + 1; ++row) higherBelow |= shownValue(row) > C;
        loading = higherBelow || colour == kLoadingColour;
    }
    float control = LoadInKPa() ? std::trunc(N * PlateArea()) : N;
    if (after && loading) {
        // A custom loading load above every load of the record becomes the new level, but only
        // past the last loading level: inside the loading sequence it would break the order.
        bool higherBelow = false;
        for (int row = r + 1; row <= n + 1; ++row) higherBelow |= shownValue(row) > C;
        float largest = 0;
        for (const Data_Struct& d : rec.m_allData) largest = std::max(largest, d.control);
        const CDataSetDlg& scheme = doc->m_dlgDataSet;
        for (int i = 0; !higherBelow && i < scheme.CustomLoadCount(); ++i)
            if (scheme.m_fCustomLoad[i] > largest) {
                control = scheme.m_fCustomLoad[i];
                N = ShownLoad(control);
                break;
            }
    }
    const int count = GeneratedLevelReadings(!loading);

    const auto [first, last] = LevelRun(r - 2);
    const int at = after ? last + 1 : first;
    Data_Struct added;
    added.control = control;
    added.load = doc->FactoredLoad(control);
    added.time = QStringLiteral("00:00:00");
    // The pressure between those of the test's readings around the new load, hidden ones too.
    float above = 0, below = 0;
    for (const Data_Struct& d : rec.m_allData)
        if (d.load > added.load) {
            above = d.pressure;
            break;
        }
    for (const Data_Struct& d : rec.m_allData)
        if (d.load < added.load) {
            below = d.pressure;
            break;
        }
    added.pressure = (above + below) / 2;

    UngroupDetailRows();
    const int height = m_pDetailGrid->GetRowHeight(std::min(at + 2, m_pDetailGrid->GetRowCount() - 1));
    InsertDetailRows(at + 2, count, height, cnum::qformat("%.0f", double(N)));
    GroupDetailRows();
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        const size_t start = size_t(at) < data.size() ? rec.LevelStartIndex(size_t(at)) : rec.m_allData.size();
        rec.InsertLevel(size_t(at), std::vector<Data_Struct>(size_t(count), added));
        RetimeFromFullIndex(&rec, start, 1, QString(), added);
    }
    RefreshAfterEdit(true);
    selectNewRow(m_pDetailGrid, m_graph[2], at + 2);
}

void CVOK_QKIVView::RetimeFollowingReadings(CTestRecord* record, int row, int mode, QString time,
                                            Data_Struct reading)
{
    const size_t p = size_t(std::max(row - 2, 0));
    const size_t at = p >= record->m_data.size() ? record->m_allData.size()
                    : mode == 0                  ? record->FullIndex(p)
                                                 : record->LevelStartIndex(p);
    RetimeFromFullIndex(record, at, mode, std::move(time), std::move(reading));
}

// The times follow the schedule through every reading of the test, those the standard does
// not show included, so that each keeps its place in its level.
void CVOK_QKIVView::RetimeFromFullIndex(CTestRecord* record, size_t at, int mode, QString time, Data_Struct reading)
{
    std::vector<Data_Struct> data = record->m_allData.vector();
    const CDataSetDlg& set = m_pDocument->m_dlgDataSet;
    const int p = std::clamp(int(at), 0, int(data.size()));
    auto random = [this] { return m_editRandom ? m_editRandom() : std::rand(); };
    // Time of a new level's first reading after the previous reading: 3 to 5 minutes when
    // loading, 10 to 12 after a fall, and some seconds.
    auto levelStart = [&](const QString& previous, bool rising) {
        const int minutes = random() % 3 + (rising ? 3 : 10);
        const int seconds = random() % 60;
        return AddToTime(previous, minutes, seconds);
    };

    // Position within its level and phase of the reading at p.
    int k = 0;
    bool rising = true;
    const float ref = p < int(data.size()) && mode == 1 ? data[size_t(p)].control : reading.control;
    for (int j = p - 1; j >= 0; --j) {
        const float c = data[size_t(j)].control;
        if (std::fabs(c - ref) < 0.00001f) {
            ++k;
            rising = false;
            continue;
        }
        rising = ref > c;
        break;
    }
    QString T = time;
    if (p >= 1) {
        const QString& previous = data[size_t(p - 1)].time;
        // A reading that opens its level has no scheduled interval before it: it starts as
        // every generated level does.
        T = k == 0 ? levelStart(previous, rising) : AddToTime(previous, intervalAt(phaseIntervals(set, rising), k - 1), 0);
    }
    int start = p;
    if (mode == 0) {
        reading.time = T;
        data.insert(data.begin() + p, reading);
        start = p + 1;
    } else {
        const QString& base = data[size_t(std::max(p - 1, 0))].time;
        if (!base.isEmpty()) T = base;
    }

    QString B = T;
    int j = k;
    int x = 0;
    for (int i = start; i < int(data.size()); ++i) {
        Data_Struct& d = data[size_t(i)];
        if (i == 0 || d.control - data[size_t(i - 1)].control > 0.1f) {
            j = 0;
            x = 0;
            rising = true;
            if (i == 0) {
                B = d.time;
                for (const Data_Struct& e : data)
                    if (e.time != QLatin1String("00:00:00")) {
                        B = e.time;
                        break;
                    }
            } else {
                B = levelStart(data[size_t(i - 1)].time, true);
            }
            d.time = B;
        } else if (data[size_t(i - 1)].control - d.control > 0.1f) {
            j = 0;
            x = 0;
            rising = false;
            B = levelStart(data[size_t(i - 1)].time, false);
            d.time = B;
        } else {
            x += intervalAt(phaseIntervals(set, rising), j);
            ++j;
            const QString t = ShiftTimeText(B, true, x);
            d.time = t == QLatin1String("ERROR") ? QStringLiteral("00:00:00") : t;
        }
    }
    record->ReplaceReadings(std::move(data));
}
