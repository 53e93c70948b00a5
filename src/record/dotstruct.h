#pragma once
// Curve point and chart mark: the chart control's small value types that the record and the
// undo snapshots hold.

#include <QString>

// One curve point (x, y).
struct Dot_Struct {
    float x = 0.0f;
    float y = 0.0f;
};

// One user mark on a chart: load (kN), displacement (mm) and its text.
struct Mark_Struct {
    float load = 0.0f;
    float displacement = 0.0f;
    QString text;
};
