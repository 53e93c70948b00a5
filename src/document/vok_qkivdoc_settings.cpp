#include "vok_qkivdoc.h"

#include "platform/cnum.h"
#include "platform/oledatetime.h"

namespace {

QString gaugeLine(const bool letters[16], const CSensorSetDlg& gauges)
{
    QString line = QStringLiteral("传感器表");
    for (int i = 0; i < 16; ++i) line += letters[i] ? QStringLiteral(" T") : QStringLiteral(" F");
    line += QStringLiteral("     ");
    for (int i = 0; i < 16; ++i) line += gauges.m_bSettlement[i] ? QStringLiteral(" 2") : QStringLiteral(" 3");
    return line;
}

} // namespace

void CVOK_QKIVDoc::UpdateRecordHeader()
{
    const CInitSetDlg& p = m_dlgInitSet;
    const CDataSetDlg& s = m_dlgDataSet;
    QString head[15];
    head[0] = p.m_strProjectName;
    head[1] = p.m_strPileNo;
    head[2] = QStringLiteral("实验经纬度") + cnum::qformat(" %.6f", m_dLongitude) + cnum::qformat(" %.6f", m_dLatitude);
    head[3] = p.m_dateTest.Format("%Y-%m-%d");
    head[4] = cnum::qformat("%.0f", p.m_fDesignCapacity);
    head[5] = cnum::qformat("%.2f", p.m_fPileLength);
    head[6] = cnum::qformat("%.2f", p.m_fPileDiameter);
    head[7] = p.m_strJackNo;
    head[8] = p.m_strDispSensorNo;
    head[9] = cnum::qformat("%.2f", p.m_fPlateArea);
    head[10] = p.m_strTestingUnit;
    head[12] = p.m_strTestType + cnum::qformat("     %.2f", s.m_fPressureCoef);
    head[13] = cnum::qformat("%-8.2f%-8.2f%-8.2f", s.m_fMaxLoad, s.m_fLoadStep, s.m_fLoadDropAllowed)
             + (s.m_bFastLoad ? QStringLiteral("1") : QStringLiteral("0"))
             + (s.m_bHoldTimeOn ? QStringLiteral("1") : QStringLiteral("0"));
    head[14] = p.m_strPressSensorNo + QString(11, QLatin1Char(' ')) + QStringLiteral("12");

    bool enabled[16];
    bool workLetters[16];
    for (int i = 0; i < 16; ++i) {
        enabled[i] = m_dlgSensorSet.m_bEnable[i] != 0;
        workLetters[i] = m_bManualTest ? m_bGenerateGauge[i] : enabled[i];
    }
    for (int line = 0; line < 15; ++line) {
        if (line == 11) continue;
        m_WorkRecord.m_head[line] = head[line];
        m_FileRecord.m_head[line] = head[line];
    }
    m_WorkRecord.m_head[11] = gaugeLine(workLetters, m_dlgSensorSet);
    m_FileRecord.m_head[11] = gaugeLine(enabled, m_dlgSensorSet);
}

void CVOK_QKIVDoc::UpdateSettingsFromRecord()
{
    const CTestRecord& r = m_WorkRecord;
    CInitSetDlg& p = m_dlgInitSet;
    CDataSetDlg& s = m_dlgDataSet;
    m_dLongitude = r.m_longitude;
    m_dLatitude = r.m_latitude;
    p.m_strTestType = r.m_testType.trimmed();
    p.m_nTestType = std::max(0, CExp::KindIndex(p.m_strTestType));
    p.m_strProjectName = r.m_projectName;
    p.m_strPileNo = r.m_pileNo;
    if (!p.m_dateTest.ParseDateTime(r.m_testDate)) p.m_dateTest = COleDateTime::GetCurrentTime();
    p.m_fDesignCapacity = r.m_designCapacity;
    p.m_fPileLength = r.m_pileLength;
    p.m_fPileDiameter = r.m_pileDiameter;
    p.m_strJackNo = r.m_jackNo;
    p.m_strDispSensorNo = r.m_gaugeNos;
    p.m_fPlateArea = r.m_plateArea == 0.0f ? 1.0f : r.m_plateArea;
    p.m_strPressSensorNo = r.m_pressureSensorNo;
    p.m_strTestingUnit = r.m_testingUnit;
    s.m_fPressureCoef = r.m_pressureCoef;

    if (!(m_bRestore || (m_bOpened && m_bFromOrgFile))) return;

    s.m_nUnloadTime = r.m_unloadTime;
    s.m_nUnloadLevels = r.m_unloadLevels;
    s.m_bFastLoad = r.m_fastLoading;
    s.m_nStableCount = r.m_stableCount;
    s.m_fStableSettle = r.m_stableSettle;
    s.m_nHoldTime = r.m_holdTime;
    s.m_fPressureShield = r.m_pressureShield;
    s.m_nLastUnloadTime = r.m_lastLevelTime;
    s.m_nLockLoad = r.m_lockLoad;
    s.m_fLoadCorrection = r.m_loadCorrection;
    s.m_fFirstLoad = r.m_firstLoad;
    s.m_fPressureCoef = r.m_sensorCoef;
    m_fRunPressureCoef = r.m_sensorCoef;
    s.m_fLevelSettleRatio = r.m_settleRatio;
    s.m_fUnevenSettleRatio = r.m_unevenSettle;
    s.m_fMaxSettle = r.m_maxSettle;
    s.m_nMaxLoadingTime = r.m_maxLoadTime;
    s.m_fMaxLoad = r.m_maxLoad;
    s.m_fLoadStep = r.m_loadStep;
    s.m_fLoadDropAllowed = r.m_loadDrop;
    s.m_bPressureShieldOn = r.m_openShield;
    s.m_bHoldTimeOn = r.m_openHold;
    s.m_conversion.m_fJackRatedPa = r.m_jackPressure;
    s.m_conversion.m_fSensorRatedPa = r.m_sensorPressure;
    s.m_conversion.m_fJackRatedForce = r.m_jackForce;
    m_nAdHigh = r.m_adHigh;
    m_nAdLow = r.m_adLow;
    s.m_nAdHigh = m_nAdHigh;
    s.m_nAdLow = m_nAdLow;
    for (int i = 0; i < 9; ++i) {
        s.m_nLoadInterval[i] = r.m_loadIntervals[i];
        s.m_nUnloadInterval[i] = r.m_unloadIntervals[i];
    }
    for (int i = 0; i < 16; ++i) {
        m_dlgSensorSet.m_bEnable[i] = r.m_gaugeEnable[i] ? TRUE : FALSE;
        m_dlgSensorSet.m_bPresent[i] = r.m_gaugeEnable[i] != 0;
        m_dlgSensorSet.m_bSettlement[i] = r.m_gaugeSettle[i] != 0;
        m_dlgSensorSet.m_nDirection[i] = r.m_gaugeDirection[i];
        m_fGaugeValues[i] = r.m_gaugeRun[i];
    }
}
