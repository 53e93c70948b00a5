#pragma once
// One test standard of a test kind: its code and title, which methods it offers and the
// block of values of each method (reading intervals, stability rule, holding times).

#include <QString>

#include <bit>

class CExpGuiFan {
public:
    // Positions within a block of 24 ints.
    enum BlockEntry {
        kLoadIntervals = 0,     // nine minutes between readings of a loading level
        kUnloadIntervals = 9,   // nine minutes between readings of an unloading level
        kStableSettle = 18,     // stability threshold, mm, the bits of a 32-bit float
        kStableCount = 19,      // consecutive checks that must pass
        kStablePeriod = 20,     // minutes the threshold applies to; carried only
        kUnloadTime = 21,       // holding time of an unloading level, minutes
        kLastUnloadTime = 22,   // observation after unloading to zero, minutes
        kHoldTime = 23,         // holding time of a loading level in the fast method
        kBlockSize = 24
    };
    static constexpr int kIntervalCount = 9;

    CExpGuiFan() { Reset(); }
    void Reset();

    // A block that holds nothing at all (every entry 0).
    static bool IsEmptyBlock(const int* block);
    static float BlockSettle(const int* block) { return std::bit_cast<float>(block[kStableSettle]); }
    static void SetBlockSettle(int* block, float settle) { block[kStableSettle] = std::bit_cast<int>(settle); }

    int m_nId;
    QString m_strCode;
    QString m_strTitle;
    bool m_bSlow;
    bool m_bFast;
    int m_nSlow[kBlockSize];
    int m_nFast[kBlockSize];
};
