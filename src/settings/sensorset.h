#pragma once
// Calibration tables of the 16 displacement gauges: 21 points per gauge pairing a
// frequency-side value with a displacement (mm), and one line parameter. The acquisition
// side turns frequency readings into displacements with them; the settings archive keeps
// them from one test to the next.

#include <QString>

#include <functional>

class CArchive;

class CSensorSet {
public:
    enum { IDD = 183 };
    static constexpr int kGauges = 16;
    static constexpr int kPoints = 21;
    // Bytes of the settings-archive block: 336 displacements, 336 frequencies, the parameter.
    static constexpr int kArchiveBytes = (2 * kGauges * kPoints + 1) * 4;

    CSensorSet() { SetDefaults(); }

    void SetDefaults();
    // Loading reads the whole block before it assigns, so a short archive throws
    // CArchiveException and leaves the tables as they were.
    void Serialize(CArchive& ar);

    // Displacement (mm) of gauge 0..15 for a frequency-side value f: the displacement of
    // point 0 below the table, of point 20 above it, a point's own displacement at its
    // frequency, and linear between the two neighbouring points otherwise.
    float FrequencyToDisplacement(int gauge, float f) const;

    // The calibration grid: 23 rows (gauge headings, "S"/"F" headings, points 0..20) by 33
    // columns (point numbers, then an "S" and an "F" column per gauge).
    static constexpr int kGridRows = kPoints + 2;
    static constexpr int kGridColumns = 2 * kGauges + 1;
    // Text of a grid cell as the dialog fills it.
    QString GridCellText(int row, int col) const;
    // OK of the dialog: every displacement cell, then every frequency cell, read back with
    // the float conversion (a text that is no number gives its numeric prefix or 0; one
    // too long for the conversion keeps the old value after its message).
    using CellText = std::function<QString(int row, int col)>;
    void ReadGrid(const CellText& cell);

    bool operator==(const CSensorSet&) const = default;

    float m_fFrequency[kGauges][kPoints];     // grid column "F"
    float m_fDisplacement[kGauges][kPoints];  // grid column "S", mm
    float m_fLineParam1;                      // "线性方程参数1:", frequency units per mm
};
