/*
 * Keeps readings in step in the two test records, converts loads into oil pressure and carries
 * settings from the window to the run. The record lock guards both the readings and the pointer to
 * the handed-over settings. On the window thread the settings in force are the dialogs' own; on
 * another thread they are the last copy from HandSettingsToRun, which must therefore have run
 * before that thread asks for them.
 */
#include "document/vok_qkivdoc.h"

#include <QCoreApplication>
#include <QThread>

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
        // The caller learns only whether the work record lost a row. The signal below goes out in
        // either case, after this scope has released its lock.
        removed = m_WorkRecord.RemoveLastReading();
    }
    emit readingsChanged();
    return removed;
}

float CVOK_QKIVDoc::LoadToOilPressure(float load, bool editedByHand) const
{
    return LoadToOilPressure(m_dlgDataSet, load, editedByHand);
}

float CVOK_QKIVDoc::LoadToOilPressure(const CDataSetDlg& scheme, float load, bool editedByHand) const
{
    CConversionDlg::LoadContext ctx;
    ctx.manualTest = m_bAcquisition && m_bManualTest;
    ctx.previousGeneration = m_bPrevGeneration;
    ctx.loadEditedByHand = editedByHand;
    ctx.pressureCoef = scheme.m_fPressureCoef;
    ctx.adHigh = scheme.m_nAdHigh;
    // A copy: the conversion repairs a jack count outside 1..10 in the block it runs on, and
    // converting a load leaves the settings alone.
    CConversionDlg block = scheme.m_conversion;
    const float p = block.LoadToOilPressure(load, ctx);
    // A result that is not finite, is negative or is at most 0.00001 becomes 0, so callers get
    // zero or a positive finite number.
    return (std::isfinite(p) && p > 0.00001f) ? p : 0.0f;
}

std::shared_ptr<const CVOK_QKIVDoc::RunSettings_Struct> CVOK_QKIVDoc::RunSettings() const
{
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    return m_pRunSettings;
}

void CVOK_QKIVDoc::HandSettingsToRun()
{
    auto settings = std::make_shared<RunSettings_Struct>();
    settings->m_scheme = m_dlgDataSet;
    // The copy is read off the window thread and must not lead to the dialog's controls.
    settings->m_scheme.m_pControls = nullptr;
    settings->m_gauges = m_dlgSensorSet;
    settings->m_strProjectName = m_dlgInitSet.m_strProjectName;
    settings->m_strPileNo = m_dlgInitSet.m_strPileNo;
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    // Each handover replaces the whole block, so a holder of the earlier pointer keeps the
    // settings it began with.
    m_pRunSettings = std::move(settings);
}

namespace {

bool onWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

const CDataSetDlg& CVOK_QKIVDoc::SchemeInForce() const
{
    return onWindowThread() ? m_dlgDataSet : m_pRunSettings->m_scheme;
}

const CSensorSetDlg& CVOK_QKIVDoc::GaugesInForce() const
{
    return onWindowThread() ? m_dlgSensorSet : m_pRunSettings->m_gauges;
}

CVOK_QKIVDoc::AdConversion_Struct CVOK_QKIVDoc::RunAdConversion() const
{
    std::lock_guard<std::recursive_mutex> lock(m_recordLock);
    return {m_nAdHigh, m_nAdLow, m_fRunPressureCoef};
}
