/*
 * Runs the text box laid over a grid cell, from the key that opened it to the hand-over of its
 * text. The constructor turns the opening key into a cursor position, a selection or a first
 * character. Typed characters and pastes then pass the grid's character filter, and the box widens
 * with the text. Return, Tab, Escape, departing arrow keys and loss of focus all meet in
 * FinishEdit(), while Discard() closes without reporting; m_bFinished lets just one closing take
 * effect.
 */
#include "grid/inplaceedit.h"

#include "grid/gridctrl.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>

using namespace gridvk;

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, const CRect& rect, UINT style, UINT nID, int nRow, int nCol,
                           const QString& initText, UINT nFirstKey)
    : QLineEdit(grid->viewport()),
      m_nEditRow(nRow),
      m_nEditCol(nCol),
      m_strOldText(initText),
      m_bArrowsLeave(nFirstKey != VK_LBUTTON),
      m_rcEdit(rect),
      m_pGrid(grid)
{
    setObjectName(QString::number(nID));
    setAttribute(Qt::WA_InputMethodEnabled, false);  // only the filtered characters get in
    setContextMenuPolicy(Qt::NoContextMenu);          // nor through the menu's paste
    setAcceptDrops(false);
    setFrame(true);
    if (style & ES_RIGHT) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (style & ES_CENTER) setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    else setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setFont(grid->GetFont());
    setGeometry(rect.left, rect.top, std::max(1, rect.Width()), std::max(1, rect.Height()));
    setText(initText);
    show();
    setFocus(Qt::OtherFocusReason);

    // A click or Return puts the cursor after the text; Backspace does so too and removes the last
    // character, so "12.5" becomes "12.". Tab and codes 0x20 to 0x28 select the whole text, while
    // a higher code such as 0x35 replaces it with that character, here "5".
    if (nFirstKey == VK_LBUTTON || nFirstKey == VK_RETURN) {
        deselect();
        end(false);
    } else if (nFirstKey == VK_BACK) {
        end(false);
        backspace();
    } else if (nFirstKey == VK_TAB || (nFirstKey >= VK_SPACE && nFirstKey <= VK_DOWN)) {
        selectAll();
    } else {
        selectAll();
        insert(QString(QChar(char16_t(nFirstKey))));
    }
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_nEndKey = VK_RETURN;
        FinishEdit();
        return;
    case Qt::Key_Escape:
        setText(m_strOldText);
        m_nEndKey = VK_ESCAPE;
        FinishEdit(true);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_nEndKey = VK_TAB;
        FinishEdit();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        // After opening by mouse click these keys stay with the line edit, and leave the cell only
        // together with Ctrl.
        if (m_bArrowsLeave || ctrl) {
            static const QHash<int, UINT> vk = {{Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
                                                {Qt::Key_Left, VK_LEFT},    {Qt::Key_Up, VK_UP},
                                                {Qt::Key_Right, VK_RIGHT},  {Qt::Key_Down, VK_DOWN}};
            m_nEndKey = vk.value(key);
            FinishEdit();
            return;
        }
        break;
    default:
        break;
    }
    if (e->matches(QKeySequence::Paste)) {
        // A pasted text obeys the character filter as a whole, or does not get in.
        const QString pasted = QGuiApplication::clipboard()->text().trimmed();
        if (CGridCtrl::IsTypeable(pasted)) insert(pasted);
        GrowToText();
        return;
    }
    const QString text = e->text();
    if (!text.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The grid's character filter: only the characters of numbers and times get in.
        for (QChar ch : text)
            if (!CGridCtrl::PassesCharFilter(ch, this->text(), hasSelectedText())) return;
        QLineEdit::keyPressEvent(e);
        GrowToText();
        return;
    }
    if (e->modifiers() & Qt::AltModifier) return;  // system characters are swallowed
    QLineEdit::keyPressEvent(e);
}

void CInPlaceEdit::GrowToText()
{
    const int width = fontMetrics().horizontalAdvance(text() + QStringLiteral("  "));
    if (width <= this->width()) return;
    // The box stops at the client area's right edge and never shrinks: at x 100 and 50 wide, a
    // need of 80 with the edge at 160 gives 60, and with the edge at 150 nothing changes.
    const int right = std::min(x() + width, m_pGrid->GetClientRect().right);
    if (right - x() > this->width()) {
        resize(right - x(), height());
        m_rcEdit.right = right;
    }
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    FinishEdit();
}

void CInPlaceEdit::FinishEdit(bool cancelled)
{
    if (m_bFinished) return;
    // Set before hide(), which can take the focus away and re-enter through focusOutEvent().
    m_bFinished = true;
    const QString value = text();
    hide();
    m_pGrid->OnEndInPlaceEdit(m_nEditRow, m_nEditCol, value, m_nEndKey, cancelled);
    // Deferred because the call can come from one of this widget's own event handlers.
    deleteLater();
}

void CInPlaceEdit::Discard()
{
    if (m_bFinished) return;
    // The flag must be up before the focus moves to the grid, or focusOutEvent() would hand the
    // text back after all.
    m_bFinished = true;
    if (hasFocus()) m_pGrid->setFocus(Qt::OtherFocusReason);
    hide();
    deleteLater();
}
