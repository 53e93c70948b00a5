// The oil pressure that goes with a reading's load. Showing a test computes it; only the
// explicit recomputation and a load typed into the table store it.

#include "view/vok_qkivview.h"

#include "document/vok_qkivdoc.h"
#include "record/testrecord.h"

#include <cmath>

namespace {
constexpr float kTiny = 0.00001f;
}

bool CVOK_QKIVView::StoredPressuresAllEqual() const
{
    const std::vector<Data_Struct>& data = m_pDocument->m_WorkRecord.m_data;
    if (data.empty()) return false;
    const float first = data.front().pressure;
    for (const Data_Struct& d : data)
        if (std::fabs(d.pressure - first) > 0.000001f) return false;
    return true;
}

float CVOK_QKIVView::ConvertLoadToPressure(int n)
{
    if (!m_pDocument) return 0.0f;
    const CVOK_QKIVDoc* doc = m_pDocument;
    const CTestRecord& rec = doc->m_WorkRecord;
    if (n < 0 || size_t(n) >= rec.m_data.size()) return 0.0f;
    CConversionDlg::LoadContext ctx;
    ctx.manualTest = doc->m_bAcquisition && doc->m_bManualTest;
    ctx.previousGeneration = doc->m_bPrevGeneration;
    ctx.loadEditedByHand = m_bLoadFromCellEdit;
    ctx.pressureCoef = doc->m_dlgDataSet.m_fPressureCoef;
    ctx.adHigh = doc->m_dlgDataSet.m_nAdHigh;
    float load = rec.m_data[size_t(n)].load;
    // The equation method works on the base loads of the readings as they were read.
    const CConversionDlg& settings = doc->m_dlgDataSet.m_conversion;
    if (!ctx.manualTest && settings.m_nMethod == CConversionDlg::methodEquation
        && rec.m_savedData.size() == rec.m_data.size())
        load = rec.m_savedData[size_t(n)].load;
    // A copy: the conversion repairs a jack count outside 1..10 in the block it runs on, and
    // showing a test leaves its settings alone.
    CConversionDlg block = settings;
    const float p = block.LoadToOilPressure(load, ctx);
    return (std::isfinite(p) && p > kTiny) ? p : 0.0f;
}

float CVOK_QKIVView::OilPressureOf(int n, bool allEqual)
{
    const CVOK_QKIVDoc* doc = m_pDocument;
    const std::vector<Data_Struct>& data = doc->m_WorkRecord.m_data;
    if (n < 0 || size_t(n) >= data.size()) return 0.0f;
    if (doc->m_bAcquisition && doc->m_bManualTest) return ConvertLoadToPressure(n);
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

void CVOK_QKIVView::RecomputeOilPressures()
{
    if (!m_pDocument) return;
    std::lock_guard<std::recursive_mutex> lock(m_pDocument->m_recordLock);
    std::vector<Data_Struct>& data = m_pDocument->m_WorkRecord.m_data;
    for (size_t i = 0; i < data.size(); ++i) data[i].pressure = ConvertLoadToPressure(int(i));
}
