#pragma once
// The edit control placed over a cell (or a merged block) while the cell is edited. It hands
// its text back to the grid exactly once, whichever way the edit ends.

#include "grid/gridtypes.h"
#include "platform/wintypes.h"

#include <QLineEdit>

class CGridCtrl;

// Editor alignment styles.
inline constexpr UINT ES_CENTER = 0x0001;
inline constexpr UINT ES_RIGHT = 0x0002;

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT

public:
    CInPlaceEdit(CGridCtrl* grid, const CRect& rect, UINT style, UINT nID, int nRow, int nCol,
                 const QString& initText, UINT nFirstKey);

    void FinishEdit(bool cancelled = false);
    // Closes the editor without handing its text back.
    void Discard();

    int m_nEditRow;
    int m_nEditCol;
    QString m_strOldText;
    UINT m_nEndKey = 0;
    BOOL m_bArrowsLeave;
    CRect m_rcEdit;
    bool m_bFinished = false;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool focusNextPrevChild(bool) override { return false; }  // Tab ends the edit instead

private:
    void GrowToText();
    CGridCtrl* m_pGrid;
};
