#pragma once
// The row types of a test record: a reading, a detail row, a summary row and a log entry.

#include "platform/oledatetime.h"
#include "record/sharedvector.h"

#include <QString>

// One reading (observation). Loads in kN, pressure in MPa, displacements in mm.
struct Data_Struct {
    float control = 0.0f;   // nominal load of the level; equal consecutive values form a level
    QString time;           // "hh:mm:ss"
    float load = 0.0f;      // load applied by the jack
    float pressure = 0.0f;  // oil pressure
    float gauge[16] = {};   // displacement readings of gauges 1..16
};

// The readings of a test; copies share them until one is changed.
using ReadingArray = SharedVector<Data_Struct>;

// One detail row, one per reading (mm).
struct Xtable_Struct {
    float increment = 0.0f;  // change of the group mean since the previous reading
    float average = 0.0f;    // group mean displacement
    float inLevel = 0.0f;    // displacement within the current load level
};

// One summary row, one per load level.
struct Ztable_Struct {
    float load = 0.0f;         // control load of the level's last reading
    int levelTime = 0;         // minutes, truncated
    int totalTime = 0;         // cumulative minutes to the end of the level, truncated
    float levelSettle = 0.0f;  // displacement gained within the level
    float totalSettle = 0.0f;  // group mean at the level's last reading
};

// One modification-log entry as stored.
struct Log_Struct {
    char kind = 0;           // 0 a data edit, 1 a settings change or a run event
    char text[31] = {};      // GBK, at most 30 bytes and a terminating zero
    COleDateTime time;       // local date and time of the entry
    float oldValue = 0.0f;
    float newValue = 0.0f;
};

// The argument of CTestRecord::AddLog.
struct LogEntry_Struct {
    char kind = 0;
    QString text;
    float oldValue = 0.0f;
    float newValue = 0.0f;
};
