// The oil pressure that goes with a reading's load. Showing a test computes it where the
// file recorded none; an edit stores what is shown (with the edit's undo), and a load typed
// into the table stores its own.

#include "view/vok_qkivview.h"

#include "document/vok_qkivdoc.h"
#include "record/testrecord.h"

#include <cmath>

namespace {
constexpr float kTiny = 0.00001f;
}

bool CVOK_QKIVView::StoredPressuresAllEqual() const
{
    const ReadingArray& data = m_pDocument->m_WorkRecord.m_data;
    if (data.empty()) return false;
    const float first = data.front().pressure;
    for (const Data_Struct& d : data)
        if (std::fabs(d.pressure - first) > 0.000001f) return false;
    return true;
}

float CVOK_QKIVView::ConvertLoadToPressure(int n)
{
    if (!m_pDocument) return 0.0f;
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    if (n < 0 || size_t(n) >= rec.m_data.size()) return 0.0f;
    return m_pDocument->LoadToOilPressure(rec.m_data[size_t(n)].load, m_bLoadFromCellEdit);
}

bool CVOK_QKIVView::PressuresFollowLoads() const
{
    return m_pDocument->m_bAcquisition && m_pDocument->m_bManualTest;
}

float CVOK_QKIVView::OilPressureOf(int n, bool allEqual)
{
    const ReadingArray& data = m_pDocument->m_WorkRecord.m_data;
    if (n < 0 || size_t(n) >= data.size()) return 0.0f;
    if (PressuresFollowLoads()) return ConvertLoadToPressure(n);
    const float stored = data[size_t(n)].pressure;
    // No pressure recorded (negative) or one value for all: the pressure follows the load.
    if (stored < 0.0f || allEqual) return ConvertLoadToPressure(n);
    return stored > kTiny ? stored : 0.0f;
}

float CVOK_QKIVView::GetOilPressureOfReading(int n)
{
    if (!m_pDocument) return 0.0f;
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    return OilPressureOf(n, StoredPressuresAllEqual());
}

std::vector<float> CVOK_QKIVView::GetOilPressuresOfReadings()
{
    if (!m_pDocument) return {};
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    const bool allEqual = StoredPressuresAllEqual();
    std::vector<float> shown(m_pDocument->m_WorkRecord.m_data.size());
    for (size_t i = 0; i < shown.size(); ++i) shown[i] = OilPressureOf(int(i), allEqual);
    return shown;
}

void CVOK_QKIVView::StoreShownOilPressures()
{
    if (!m_pDocument || PressuresFollowLoads()) return;
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    CTestRecord& rec = m_pDocument->m_WorkRecord;
    const std::vector<float> shown = GetOilPressuresOfReadings();
    // Readings that already hold what is shown stay shared with their copies.
    bool differs = false;
    for (size_t i = 0; i < rec.m_data.size(); ++i) differs |= rec.m_data[i].pressure != shown[i];
    if (differs) rec.ChangeEachRow([&](size_t i, Data_Struct& d) { d.pressure = shown[i]; });
}
