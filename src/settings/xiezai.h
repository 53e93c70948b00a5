#pragma once
// Unloading scheme for the unloading readings added to a record whose loading is complete:
// reading intervals within a level, levels still to add, holding times and the largest
// rebound of the pile head. The caller fills it for each use and opens the unloading dialog
// on it; nothing of it is kept or archived.

#include <QString>

class CXieZai {
public:
    enum { IDD = 181 };
    static constexpr int kIntervals = 9;
    // Digits kept after the last '.' (or in all without one) while typing.
    static constexpr int kDigitLimit = 6;

    CXieZai() = default;

    // Opening: the maximum-rebound mode, and half the largest settlement as the rebound.
    void PrepareForOpen();
    // OK after the controls were taken: a rebound above the largest settlement is refused
    // (message filled).
    bool CheckOK(QString& message) const;
    // Largest cumulative settlement, mm (twice the half the caller gives).
    float MaxSettlement() const { return m_fHalfSettlement * 2.0f; }
    // Typing filter of the dialog's edits.
    static bool AcceptsChar(QChar ch, const QString& text, bool hasSelection);

    int m_nUnloadTiming[kIntervals] = {15, 15, 30, 30, 30, 30, 30, 30, 30};  // min
    int m_nUnloadLevels = 0;
    int m_nUnloadTime = 60;          // min each unloading level is held
    int m_nLastLevelTime = 180;      // min of the last, zero-load level
    float m_fHalfSettlement = 0.0f;  // mm: half the largest cumulative settlement
    int m_nReboundMode = 0;          // 0: a maximum rebound (the only mode offered)
    bool m_bLevelsEditable = true;
    float m_fMaxRebound = 5.0f;      // mm
    float m_fReboundRate = 50.0f;    // % of the settlement; not offered
};
