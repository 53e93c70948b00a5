#pragma once
// A gauge-state report on its way from the document to the status bar.

#include <QString>

struct SensorState_Struct {
    enum State { kOverRange = 0, kLinkLost = 1, kMeasuringNormal = 2, kLinkNormal = 3 };
    SensorState_Struct() = default;
    QString text;   // the test's pile number
    int state = kOverRange;
};
