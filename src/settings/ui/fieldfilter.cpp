/*
 * Sits as an event filter on a dialog's widgets and decides which key presses reach them, while
 * passing focus changes to two callbacks. setChars stores the rule of a field and eventFilter
 * looks it up on each key press; a field without a rule is not filtered. watchAll has to run after
 * the widgets exist, since it walks the children present at that moment.
 */
#include "settings/ui/fieldfilter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

constexpr int kMaxDecimals = 6;

} // namespace

CFieldFilter::CFieldFilter(QWidget* dialog) : QObject(dialog), m_pDialog(dialog) {}

void CFieldFilter::watchAll(QWidget* root)
{
    // Removing first leaves one installation however often this runs, and makes this filter the
    // latest installed, which Qt calls first.
    root->removeEventFilter(this);
    root->installEventFilter(this);
    for (QWidget* w : root->findChildren<QWidget*>()) {
        w->removeEventFilter(this);
        w->installEventFilter(this);
    }
}

void CFieldFilter::setChars(QWidget* field, Chars chars) { m_chars[field] = chars; }

// The dot chosen matters when a text holds two: "1.2.3456" has 6 characters after the first dot
// and is refused, but 4 after the last and is allowed.
bool CFieldFilter::digitAllowed(const QString& text, bool hasSelection, bool afterLastDot)
{
    if (hasSelection)
        return true;
    const QString t = text.trimmed();
    const int dot = afterLastDot ? int(t.lastIndexOf(QLatin1Char('.')))
                                 : int(t.indexOf(QLatin1Char('.')));
    const int count = dot < 0 ? int(t.size()) : int(t.size()) - dot - 1;
    return count < kMaxDecimals;
}

bool CFieldFilter::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* w = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The Tab comes back through this filter, but carries no text and so passes on to move
            // the focus. Returning true for Enter keeps it from the dialog's default button.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
        if (key->key() == Qt::Key_Escape)
            return true;
        const Chars chars = m_chars.value(watched, anyChars);
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const QString typed = key->text();
        // Backspace and the arrow keys give no single printable character, so they pass here
        // whatever the rule.
        if (!edit || chars == anyChars || typed.size() != 1 || !typed[0].isPrint())
            return false;
        const QChar c = typed[0];
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digit)
            return !digitAllowed(edit->text(), edit->hasSelectedText(), chars != digitsDot);
        if (chars == digitLimit)
            return false;
        if (c == QLatin1Char('.'))
            return false;
        if (c == QLatin1Char('-') && chars == digitsDotMinus)
            return false;
        return true;
    }
    case QEvent::FocusIn:
        if (onFocusIn && w && w != m_pDialog)
            onFocusIn(w);
        return false;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing the window (a message box, another application) is no focus change within
        // the dialog.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (!m_bChecking && onFocusOut && w && w != m_pDialog)
            onFocusOut(w);
        return false;
    }
    default:
        return false;
    }
}
