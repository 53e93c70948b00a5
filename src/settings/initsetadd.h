#pragma once
// The six pile parameters that only a self-balanced (bidirectional) test needs. Embedded in
// the project information; the chart of the equivalent load-settlement curve reads them.

class CArchive;

class InitSetAdd {
public:
    enum { IDD = 204 };
    // Bytes of the settings-archive block: six floats.
    static constexpr int kArchiveBytes = 24;

    InitSetAdd() = default;

    void CopySettings(const InitSetAdd& source);
    // The six floats in table order. Loading reads all six before it assigns any, so a
    // short archive throws CArchiveException and leaves the values as they were.
    void Serialize(CArchive& ar);

    bool operator==(const InitSetAdd&) const = default;

    float m_fUpperPileLength = 10.0f;    // upper pile segment, m
    float m_fPileModulus = 30.0f;        // elastic modulus of the pile, kN/mm²
    float m_fConcreteDensity = 2500.0f;  // kg/m³
    float m_fResistanceRatio = 0.8f;     // side uplift / side compression resistance
    float m_fAddedWeight = 0.0f;         // kN
    float m_fMiddlePileLength = 0.0f;    // middle pile segment, m
};
