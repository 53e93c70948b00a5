/*
 * Gives the grid plain value types for one cell and for a rectangle of cells, usable in constant
 * expressions. The bounds of a range are inclusive on all four sides, and the range stores them as
 * given, without sorting or checking them.
 */
#pragma once
// Cell address and cell range of the table control; (-1, -1) means no cell.

#include <QString>

struct CCellID {
    int row = -1;
    int col = -1;
    constexpr CCellID(int r = -1, int c = -1) : row(r), col(c) {}
    constexpr bool operator==(const CCellID&) const = default;
};

class CCellRange {
public:
    constexpr CCellRange(int minRow = -1, int minCol = -1, int maxRow = -1, int maxCol = -1)
        : m_nMinRow(minRow), m_nMinCol(minCol), m_nMaxRow(maxRow), m_nMaxCol(maxCol) {}
    constexpr bool operator==(const CCellRange&) const = default;

    constexpr int GetMinRow() const { return m_nMinRow; }
    constexpr int GetMinCol() const { return m_nMinCol; }
    constexpr int GetMaxRow() const { return m_nMaxRow; }
    constexpr int GetMaxCol() const { return m_nMaxCol; }
    constexpr void SetMinRow(int v) { m_nMinRow = v; }
    constexpr void SetMinCol(int v) { m_nMinCol = v; }
    constexpr void SetMaxRow(int v) { m_nMaxRow = v; }
    constexpr void SetMaxCol(int v) { m_nMaxCol = v; }
    constexpr void Set(int minRow, int minCol, int maxRow, int maxCol)
    {
        m_nMinRow = minRow; m_nMinCol = minCol; m_nMaxRow = maxRow; m_nMaxCol = maxCol;
    }
    constexpr CCellID GetTopLeft() const { return CCellID(m_nMinRow, m_nMinCol); }
    // Inclusive bounds need the + 1 on each side: rows 2 to 4 and columns 1 to 2 give 3 * 2 = 6
    // cells.
    constexpr int GetCount() const { return (m_nMaxRow - m_nMinRow + 1) * (m_nMaxCol - m_nMinCol + 1); }
    // If a minimum lies above its maximum, no cell passes the test, because no number can meet
    // both bounds.
    constexpr bool InRange(int row, int col) const
    {
        return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
    }

private:
    int m_nMinRow, m_nMinCol, m_nMaxRow, m_nMaxCol;
};

// A pasted field that could not be typed into its cell, and that cell.
struct RefusedField {
    CCellID cell;
    QString text;
};
