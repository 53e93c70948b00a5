// The oil pressure that goes with a reading's load. The file's column is kept as recorded
// (a save writes it back); what the tables, the print and the reports show is derived from it
// over every reading of the test, hidden ones included, so that a filtered view and the full
// one show each reading alike. An edit stores what is shown (with the edit's undo), and a
// load typed into the table stores its own.

#include "view/vok_qkivview.h"

#include "document/vok_qkivdoc.h"
#include "record/testrecord.h"

#include <cmath>

namespace {
constexpr float kTiny = 0.00001f;

bool AllEqual(const std::vector<float>& values)
{
    for (const float v : values)
        if (std::fabs(v - values.front()) > 0.000001f) return false;
    return !values.empty();
}
} // namespace

float CVOK_QKIVView::ConvertLoadToPressure(int n)
{
    if (!m_pDocument) return 0.0f;
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    if (n < 0 || size_t(n) >= rec.m_data.size()) return 0.0f;
    return m_pDocument->LoadToOilPressure(rec.m_data[size_t(n)].load);
}

bool CVOK_QKIVView::PressuresFollowLoads() const
{
    return m_pDocument->m_bAcquisition && m_pDocument->m_bManualTest;
}

std::vector<float> CVOK_QKIVView::OilPressuresOfTest()
{
    const ReadingArray& all = m_pDocument->m_WorkRecord.m_allData;
    std::vector<float> p(all.size());
    for (size_t i = 0; i < all.size(); ++i) p[i] = all[i].pressure;
    auto fromLoads = [&] {
        for (size_t i = 0; i < all.size(); ++i)
            p[i] = m_pDocument->LoadToOilPressure(all[i].load);
    };
    if (PressuresFollowLoads()) {
        fromLoads();
        return p;
    }
    // As a file is read: one value for all says none was recorded, and a negative one says
    // so of its reading.
    const bool oneValue = AllEqual(p);
    for (float& v : p) v = oneValue || v < 0.0f ? 0.0f : v;
    // None recorded for any reading: the loads give them all.
    if (AllEqual(p)) fromLoads();
    else
        for (float& v : p) v = v > kTiny ? v : 0.0f;
    return p;
}

float CVOK_QKIVView::GetOilPressureOfReading(int n)
{
    const std::vector<float> shown = GetOilPressuresOfReadings();
    return n >= 0 && size_t(n) < shown.size() ? shown[size_t(n)] : 0.0f;
}

std::vector<float> CVOK_QKIVView::GetOilPressuresOfReadings()
{
    if (!m_pDocument) return {};
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    const CTestRecord& rec = m_pDocument->m_WorkRecord;
    const std::vector<float> test = OilPressuresOfTest();
    std::vector<float> shown(rec.m_data.size());
    for (size_t row = 0; row < shown.size(); ++row) {
        const size_t f = rec.FullIndex(row);
        shown[row] = f < test.size() ? test[f] : 0.0f;
    }
    return shown;
}

void CVOK_QKIVView::StoreShownOilPressures()
{
    if (!m_pDocument || PressuresFollowLoads()) return;
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    CTestRecord& rec = m_pDocument->m_WorkRecord;
    const std::vector<float> shown = OilPressuresOfTest();
    // Readings that already hold what is shown stay shared with their copies.
    bool differs = false;
    for (size_t i = 0; i < rec.m_allData.size(); ++i) differs |= rec.m_allData[i].pressure != shown[i];
    size_t i = 0;
    if (differs) rec.ChangeAllReadings([&](Data_Struct& d) { d.pressure = shown[i++]; });
}
