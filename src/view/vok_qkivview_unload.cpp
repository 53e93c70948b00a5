// Generated unloading data for a test that ends in loading, and the re-timing of every
// reading from the first time of its level and the reading schedule.

#include "view/vok_qkivview.h"

#include "document/vok_qkivdoc.h"
#include "grid/gridctrl.h"
#include "platform/prompt.h"
#include "record/testrecord.h"
#include "report/reportvalues.h"
#include "settings/xiezai.h"
#include "settings/ui/xiezaidialog.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

int intervalAt(const int* intervals, int index) { return intervals[std::clamp(index, 0, 8)]; }

// Smallest count of intervals (at least minCount) whose sum reaches target; intervals of 0 or
// below past the ninth would never reach it, so the count stops growing there.
int countToReach(const int* intervals, int target, int minCount, int* sum = nullptr)
{
    int count = 0, total = 0;
    while (count < minCount || total < target) {
        if (count >= 9 && intervals[8] <= 0 && count >= minCount) break;
        total += intervalAt(intervals, count);
        ++count;
        if (count >= 500) break;
    }
    if (sum) *sum = total;
    return count;
}

}  // namespace

void CVOK_QKIVView::OnUpdateAddUnloadingData(CommandState& state)
{
    state.enabled = CheckUnloadingState() && !(m_pDocument && m_pDocument->RunHoldsReadings());
}

void CVOK_QKIVView::OnAddUnloadingData()
{
    if (!m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    CTestRecord& rec = doc->m_WorkRecord;
    const RecordReadings& data = rec.m_data;
    const CDataSetDlg& set = doc->m_dlgDataSet;

    if (!CheckUnloadingState()) {
        Message(doc->m_bAcquisition && doc->m_bManualTest
                    ? QStringLiteral("手动记录时不能执行此操作！")
                    : QStringLiteral("检测到已存在卸载数据，不能执行此操作！若您执行了其它操作，请将文件保存关闭后再打开,或删除已有的卸载数据，重新操作！"));
        return;
    }
    if (data.empty()) return;

    int D = 0;
    // A record that starts at its first level has loaded up to it from zero.
    float M = data[0].control > 0.1f ? data[0].control : 0.0f;
    if (doc->m_bOpened)
        for (size_t n = data.size() - 1; n >= 1; --n) {
            const float d = data[n].control - data[n - 1].control;
            if (d < -0.1f) ++D;
            if (d > 0.1f) M = std::max(M, data[n].control);
        }

    CXieZai xz;
    std::copy(std::begin(set.m_nUnloadInterval), std::end(set.m_nUnloadInterval), xz.m_nUnloadTiming);
    xz.m_nUnloadTime = set.m_nUnloadTime;
    xz.m_nLastLevelTime = set.m_nLastUnloadTime;
    xz.m_nUnloadLevels = set.m_nUnloadLevels - D;
    xz.m_bLevelsEditable = !set.m_bCustomLoads;
    if (xz.m_nUnloadLevels < 1) return;
    // The largest settlement as a magnitude, also of a test recorded with negative values.
    const float S = reportvalues::ClosingFigures(rec.m_ztable).max;
    xz.m_fHalfSettlement = S / 2;

    int answer = IDCANCEL;
    {
        CXieZaiDialog dialog(xz, this);
        answer = editDialogRunner()(dialog);
    }
    m_bCanAddUnload = false;
    if (answer != IDOK) return;

    const int L = xz.m_nUnloadLevels;
    if (L < 1) {
        // No level to add: the steps and the rebound per level would divide by zero.
        Message(QStringLiteral("卸载分级必须大于0！"));
        return;
    }
    const int T = xz.m_nUnloadTime;
    const int Tlast = xz.m_nLastLevelTime;
    const int* intervals = xz.m_nUnloadTiming;
    const float R = xz.m_fMaxRebound;

    std::vector<float> loads;
    const float C = data.back().control;
    const float step = C / float(L);
    for (int i = 1; i <= L; ++i) {
        float v = i == L ? 0.0f : C - float(i) * step;
        const int custom = D + i - 1;  // custom unloading load D + i, counted from 1
        if (set.m_bCustomLoads && custom < CDataSetDlg::kUnloadEntries && set.m_fCustomUnload[custom] > 0)
            v = set.m_fCustomUnload[custom];
        loads.push_back(v);
        if (v < 0.0001f) break;
    }
    if (loads.front() > M) {
        Message(QStringLiteral("您自定义卸载的首级卸载值大于当前数据加载的最大值，不能完成此操作，请补全加载级数据！"));
        return;
    }

    // The snapshot only now: a refusal above leaves no undo step behind.
    std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
    doc->SaveUndo(0);
    int H = 0;
    if (T > 0) countToReach(intervals, T, 0, &H);
    std::vector<QString> starts;
    QString t = data.back().time;
    auto random = [this] { return m_editRandom ? m_editRandom() : std::rand(); };
    for (int l = 0; l < L; ++l) {
        const int minutes = random() % 3 + 3;
        const int seconds = random() % 60;
        t = AddToTime(t, minutes, seconds);
        starts.push_back(t);
        if (l + 1 < L) t = AddToTime(t, H, 0);
    }
    const int perLevel = countToReach(intervals, T, 1);
    const int lastLevel = Tlast > 0 ? 1 + countToReach(intervals, Tlast, 0) : 1;
    const float rho = S == 0.0f ? 1.0f : (S - R) / S;

    if (data.back().control < 0) rec.RemoveReadings(data.size() - 1, data.size() - 1);
    float W[16] = {};
    float perStep[16] = {};
    for (int c = 0; c < 16; ++c) {
        if (!rec.m_inUse[c] || data.empty()) continue;
        W[c] = data.back().gauge[c];
        perStep[c] = W[c] * (1 - rho) / float(L);
    }
    std::vector<Data_Struct> added;
    for (size_t l = 0; l < loads.size(); ++l) {
        for (int c = 0; c < 16; ++c)
            if (rec.m_inUse[c]) W[c] -= perStep[c];
        const int readings = int(l) + 1 == L ? lastLevel : perLevel;
        QString time = starts[l];
        for (int q = 0; q < readings; ++q) {
            Data_Struct d;
            d.control = loads[l];
            d.load = doc->FactoredLoad(loads[l]);
            for (int c = 0; c < 16; ++c) d.gauge[c] = rec.m_inUse[c] ? W[c] : 0.0f;
            if (q > 0) time = AddToTime(time, intervalAt(intervals, q - 1), 0);
            d.time = time;
            // Every field is set: the oil pressure from the load, as the conversion gives it.
            d.pressure = doc->LoadToOilPressure(d.load);
            added.push_back(d);
        }
    }
    rec.InsertReadings(data.size(), true, added);
    rec.Recalculate();
    RefreshAfterEdit(false);
    m_bCanAddUnload = false;
}

void CVOK_QKIVView::OnRetimeReadings()
{
    if (!m_pDocument) return;
    CVOK_QKIVDoc* doc = m_pDocument;
    const CDataSetDlg& set = doc->m_dlgDataSet;
    {
        std::lock_guard<std::recursive_mutex> lock(doc->m_recordLock);
        // Every time after the first of its level is rewritten: keep a way back.
        doc->SaveUndo(0);
        // Through every reading of the test, those the standard does not show too.
        std::vector<Data_Struct> data = doc->m_WorkRecord.m_allData.vector();
        QString B;
        bool loading = true;
        int k = 0;
        for (size_t i = 0; i < data.size(); ++i) {
            Data_Struct& d = data[i];
            if (i == 0 || d.control > data[i - 1].control) {
                loading = true;
                k = 0;
                B = d.time;
            } else if (d.control < data[i - 1].control) {
                loading = false;
                k = 0;
                B = d.time;
            } else {
                B = AddToTime(B, intervalAt(loading ? set.m_nLoadInterval : set.m_nUnloadInterval, k), 0);
                d.time = B;
                ++k;
            }
        }
        doc->m_WorkRecord.ReplaceReadings(std::move(data));
    }
    doc->SetModifiedFlag(true);
    ExchangeTableData(true);
    if (m_pDetailGrid) m_pDetailGrid->Invalidate();
    m_graph[2]->Invalidate();
}
