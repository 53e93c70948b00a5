#include "grid/comboedit.h"

#include "grid/inplacelist.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {
bool IsLeavingKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter
        || key == Qt::Key_Escape;
}

bool IsMovingKey(int key)
{
    return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Left || key == Qt::Key_Right
        || key == Qt::Key_Up || key == Qt::Key_Down;
}
} // namespace

CComboEdit::CComboEdit(CInPlaceList* list) : QLineEdit(list), m_pList(list)
{
    setObjectName(QString::number(kComboEditID));
}

void CComboEdit::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (IsLeavingKey(key)) return;  // handled when the key comes up
    if (IsMovingKey(key) && (e->modifiers() & Qt::ControlModifier)) {
        m_pList->HandleKeyDown(key, e->modifiers());
        return;
    }
    if (e->modifiers() & Qt::AltModifier) return;  // system characters are swallowed
    QLineEdit::keyPressEvent(e);
}

void CComboEdit::keyReleaseEvent(QKeyEvent* e)
{
    if (IsLeavingKey(e->key())) {
        m_pList->HandleKeyUp(e->key());
        return;
    }
    QLineEdit::keyReleaseEvent(e);
}

void CComboEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Opening the list's own popup takes the focus for a moment; that is no end of the edit.
    if (e->reason() != Qt::PopupFocusReason) m_pList->FinishEdit();
}
