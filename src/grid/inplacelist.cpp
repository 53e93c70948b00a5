/*
 * Runs a combo box as a cell's editor, either with a CComboEdit for free text or as a pure pick
 * list. Navigation keys act when pressed, but Tab, Return and Escape act when released, through
 * HandleKeyDown() and HandleKeyUp(). Both record the end key and move the focus in LeaveWith(),
 * then FinishEdit() gives the grid the current text once. A pick list also finishes when it loses
 * the focus.
 */
#include "grid/inplacelist.h"

#include "grid/gridctrl.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

using namespace gridvk;

namespace {
UINT VirtualKeyOf(int key)
{
    switch (key) {
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    default: return 0;
    }
}

// The range spans VK_END and VK_HOME too, but VirtualKeyOf() gives 0 for those keys, so they stay
// with the editor.
bool IsNavigationKey(UINT vk) { return vk >= VK_PRIOR && vk <= VK_DOWN; }
} // namespace

CInPlaceList::CInPlaceList(CGridCtrl* grid, const CRect& rect, UINT dwStyle, UINT nID, int nRow, int nCol,
                           const QStringList& items, const QString& initText, UINT nFirstKey)
    : QComboBox(grid->viewport()), m_strOldText(initText), m_nEditRow(nRow), m_nEditCol(nCol), m_pGrid(grid)
{
    setObjectName(QString::number(nID));
    // CBS_DROPDOWNLIST (3) contains the bit of CBS_DROPDOWN (2), so both bits must match; a style
    // of 2 gives an editable box.
    const bool dropDownList = (dwStyle & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
    setEditable(!dropDownList);
    setInsertPolicy(QComboBox::NoInsert);
    setFont(grid->GetFont());
    setMaxVisibleItems(m_nDropLines);
    addItems(items);

    // Wide enough for the widest item, a scroll bar and a space on each side.
    const QFontMetrics fm(font());
    int widest = 0;
    for (const QString& item : items) widest = std::max(widest, fm.horizontalAdvance(item));
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The cell's width is the lower limit: a 60-pixel cell with an 80-pixel item, a 16-pixel
    // scroll bar and 4-pixel spaces gives 80 + 16 + 8 = 104.
    const int width = std::max(rect.Width(), widest + scrollBar + 2 * fm.horizontalAdvance(QLatin1Char(' ')));
    setGeometry(rect.left, rect.top, std::max(1, width), std::max(1, rect.Height()));
    view()->setMinimumWidth(width);

    if (!dropDownList) {
        m_EditPart = new CComboEdit(this);
        setLineEdit(m_EditPart);
    }
    const int index = findText(initText, Qt::MatchExactly);
    if (index >= 0) setCurrentIndex(index);
    else setEditText(initText);
    show();
    if (dropDownList) setFocus(Qt::OtherFocusReason);
    else HandleFirstKey(nFirstKey);
}

// Needs m_EditPart, so the constructor calls it for the editable style only. Backspace drops the
// last character, a character code replaces the selected text, and 0 just leaves everything
// selected.
void CInPlaceList::HandleFirstKey(UINT nFirstKey)
{
    m_EditPart->setFocus(Qt::OtherFocusReason);
    if (nFirstKey == VK_LBUTTON || nFirstKey == VK_RETURN || nFirstKey == VK_BACK) m_EditPart->end(false);
    else m_EditPart->selectAll();
    if (nFirstKey == VK_LBUTTON || nFirstKey == VK_RETURN || (nFirstKey >= VK_PRIOR && nFirstKey <= VK_DOWN))
        return;
    if (nFirstKey == VK_BACK) m_EditPart->backspace();
    else if (nFirstKey) m_EditPart->insert(QString(QChar(char16_t(nFirstKey))));
}

void CInPlaceList::LeaveWith(UINT endKey)
{
    // The end key is stored before the focus moves, because on a pick list setFocus() can already
    // finish the edit through focusOutEvent(); the call below then returns at once.
    m_nEndKey = endKey;
    if (m_pGrid->isVisible()) m_pGrid->setFocus(Qt::OtherFocusReason);
    FinishEdit();
}

void CInPlaceList::HandleKeyDown(int key, Qt::KeyboardModifiers mods)
{
    const UINT vk = VirtualKeyOf(key);
    if (IsNavigationKey(vk) && (m_bArrowsLeave || (mods & Qt::ControlModifier))) LeaveWith(vk);
}

void CInPlaceList::HandleKeyUp(int key)
{
    const UINT vk = VirtualKeyOf(key);
    // FinishEdit() has no cancelled state to pass on, so Escape restores the old text in the edit
    // part before leaving.
    if (vk == VK_ESCAPE) setEditText(m_strOldText);
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) LeaveWith(vk);
}

void CInPlaceList::keyPressEvent(QKeyEvent* e)
{
    const UINT vk = VirtualKeyOf(e->key());
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) return;  // handled when the key comes up
    if (IsNavigationKey(vk) && (m_bArrowsLeave || (e->modifiers() & Qt::ControlModifier))) {
        HandleKeyDown(e->key(), e->modifiers());
        return;
    }
    QComboBox::keyPressEvent(e);
}

void CInPlaceList::keyReleaseEvent(QKeyEvent* e)
{
    const UINT vk = VirtualKeyOf(e->key());
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
        HandleKeyUp(e->key());
        return;
    }
    QComboBox::keyReleaseEvent(e);
}

void CInPlaceList::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // Opening the list takes the focus with the popup reason; ending the edit then would close the
    // box before an item could be picked.
    if (IsDropDownList() && e->reason() != Qt::PopupFocusReason) FinishEdit();
}

void CInPlaceList::FinishEdit()
{
    if (m_bFinished) return;
    // Raised before hide(), since losing the focus there can lead back into this method.
    m_bFinished = true;
    const QString value = currentText();
    hide();
    if (m_pGrid) m_pGrid->OnEndInPlaceEdit(m_nEditRow, m_nEditCol, value, m_nEndKey, false, false);
    deleteLater();
}
