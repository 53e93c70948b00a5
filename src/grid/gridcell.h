#pragma once
// One position of the table: text, colours, format, state bits and the merge/lock words.
// Kept compact: the font is an index into the grid's font table (0 = the grid's font).
// A cell without a text of its own shows what the grid's cell source gives for its place.

#include "grid/celltext.h"
#include "grid/gridtypes.h"

class CGridCell {
public:
    // Merge, lock and line words (their meaning is kept by the grid's merge operations).
    unsigned m_bNoRightLine : 1 = 0;
    unsigned m_bNoBottomLine : 1 = 0;
    unsigned m_bCovered : 1 = 0;
    unsigned m_bLocked : 1 = 0;
    unsigned m_bOwnText : 1 = 0;
    int m_nRowSpan = 0;
    int m_nColSpan = 0;
    int m_nMergeRow = 0;
    int m_nMergeCol = 0;

    UINT m_nState = 0;
    UINT m_nFormat = 0;
    CellText m_Text;
    int m_nImage = -1;
    COLORREF m_crBkClr = CLR_DEFAULT;
    COLORREF m_crFgClr = CLR_DEFAULT;
    int m_nFont = 0;
    LPARAM m_lParam = 0;

    bool HasSpan() const { return m_nRowSpan > 0 || m_nColSpan > 0; }
};
