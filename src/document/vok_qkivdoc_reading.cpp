#include "document/vok_qkivdoc.h"

#include <cmath>

bool CVOK_QKIVDoc::AddReading(const bool inUse[16], Data_Struct reading, bool append)
{
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    // Every reading carries the measured-load factor the stored ones carry, so that a change
    // of factor rescales each reading alike.
    reading.load = FactoredLoad(reading.load);
    m_WorkRecord.AddReading(inUse, reading, append);
    m_FileRecord.AddReading(inUse, reading, append);
    return true;
}

bool CVOK_QKIVDoc::RemoveLastReading()
{
    bool removed;
    {
        std::lock_guard<std::recursive_mutex> lock(m_recordLock);
        m_FileRecord.RemoveLastReading();
        removed = m_WorkRecord.RemoveLastReading();
    }
    emit readingsChanged();
    return removed;
}

float CVOK_QKIVDoc::LoadToOilPressure(float load, bool editedByHand) const
{
    CConversionDlg::LoadContext ctx;
    ctx.manualTest = m_bAcquisition && m_bManualTest;
    ctx.previousGeneration = m_bPrevGeneration;
    ctx.loadEditedByHand = editedByHand;
    ctx.pressureCoef = m_dlgDataSet.m_fPressureCoef;
    ctx.adHigh = m_dlgDataSet.m_nAdHigh;
    // A copy: the conversion repairs a jack count outside 1..10 in the block it runs on, and
    // converting a load leaves the settings alone.
    CConversionDlg block = m_dlgDataSet.m_conversion;
    const float p = block.LoadToOilPressure(load, ctx);
    return (std::isfinite(p) && p > 0.00001f) ? p : 0.0f;
}
