#pragma once
// Displacement gauges of a test: in-use flags, directions, sensor values, calibration.

#include "platform/wintypes.h"
#include "settings/sensorset.h"

class CSensorSetDlg {
public:
    BOOL m_bEnable[16] = {};
    bool m_bPresent[16] = {};
    bool m_bHasData[16] = {};
    bool m_bSettlement[16] = {true, true, true, true, true, true, true, true,
                              true, true, true, true, true, true, true, true};
    int m_nDirection[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float m_fSensorValue[16] = {};
    CSensorSet m_SensorSet;
    int m_nTestKind = 0;
    float m_fOverRange = 50.0f;
    float m_fMaxLoadDisp = 30.0f;
    float m_fFinalUnloadDisp = 15.0f;
    int m_nDecimals = 0;
};
