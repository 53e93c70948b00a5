#pragma once
// A drop-down list placed over a cell as an alternative in-place editor. It ends like the edit
// control (the owner hears of the new text once) but posts no cell-edited notice to the parent.

#include "grid/comboedit.h"
#include "grid/gridtypes.h"
#include "platform/wintypes.h"

#include <QComboBox>
#include <QPointer>
#include <QStringList>

class CGridCtrl;

// Combo styles of the editor.
inline constexpr UINT CBS_DROPDOWN = 0x0002;
inline constexpr UINT CBS_DROPDOWNLIST = 0x0003;
inline constexpr UINT kComboEditID = 1001;

class CInPlaceList : public QComboBox {
    Q_OBJECT

public:
    CInPlaceList(CGridCtrl* grid, const CRect& rect, UINT dwStyle, UINT nID, int nRow, int nCol,
                 const QStringList& items, const QString& initText, UINT nFirstKey);

    void FinishEdit();
    bool IsDropDownList() const { return !isEditable(); }
    // Keys the edit part passes on.
    void HandleKeyDown(int key, Qt::KeyboardModifiers mods);
    void HandleKeyUp(int key);

    QPointer<CComboEdit> m_EditPart;
    int m_nDropLines = 4;
    QString m_strOldText;
    int m_nEditRow;
    int m_nEditCol;
    UINT m_nEndKey = 0;
    BOOL m_bArrowsLeave = FALSE;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void LeaveWith(UINT endKey);
    void HandleFirstKey(UINT nFirstKey);

    CGridCtrl* m_pGrid;
    bool m_bFinished = false;
};
