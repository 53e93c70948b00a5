#pragma once
// Calibration tables of the 16 displacement gauges: 21 points per gauge pairing a
// frequency-side value with a displacement (mm), and one line parameter. The acquisition
// side turns frequency readings into displacements with them; the settings archive keeps
// them from one test to the next.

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

    bool operator==(const CSensorSet&) const = default;

    float m_fFrequency[kGauges][kPoints];     // grid column "F"
    float m_fDisplacement[kGauges][kPoints];  // grid column "S", mm
    float m_fLineParam1;                      // "线性方程参数1:", frequency units per mm
};
