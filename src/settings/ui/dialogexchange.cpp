/*
 * Converts between the text of line edits and the numbers behind them. Both take functions parse
 * into a local first and assign only on success, so a rejected text cannot leave a half-changed
 * value. Unless quiet, a rejection goes through one shared message routine.
 */
#include "settings/ui/dialogexchange.h"

#include "platform/cnum.h"
#include "platform/prompt.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

namespace ddx {

namespace {

bool onlyBlanks(std::string_view rest)
{
    for (char c : rest)
        if (c != ' ' && c != '\t') return false;
    return true;
}

void refuse(QLineEdit* edit, const char16_t* message)
{
    // The message box is modal, so focus is set after it closes; selecting the text lets the next
    // keystroke replace it.
    AfxMessageBox(QString::fromUtf16(message), MB_OK | MB_ICONEXCLAMATION);
    if (edit) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
}

} // namespace

// 1234567 becomes 1.23457e+06, so reading the text back can lose digits.
QString floatText(float value) { return cnum::qformat("%.*g", 6, double(value)); }

void putText(QLineEdit* edit, const QString& text)
{
    if (edit && edit->text() != text) edit->setText(text);
}

bool parseFloat(const QString& text, float* value)
{
    const std::string bytes = text.toStdString();
    size_t used = 0;
    const double v = cnum::parsePrefix(bytes, &used);
    // "2.5 " passes, while "2.5x" fails on the leftover x.
    if (used == 0 || !onlyBlanks(std::string_view(bytes).substr(used))) return false;
    // A number beyond float would be stored as inf.
    if (!std::isfinite(float(v))) return false;
    *value = float(v);
    return true;
}

bool parseInt(const QString& text, int* value)
{
    const std::string bytes = text.toStdString();
    const char* begin = bytes.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success.
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    if (!onlyBlanks(std::string_view(end))) return false;
    *value = int(v);
    return true;
}

bool takeFloat(QLineEdit* edit, float& value, bool quiet)
{
    // A null edit counts as success and keeps value.
    if (!edit) return true;
    float v = 0.0f;
    if (parseFloat(edit->text(), &v)) {
        value = v;
        return true;
    }
    if (!quiet) refuse(edit, kFloatMessage);
    return false;
}

bool takeInt(QLineEdit* edit, int& value, bool quiet)
{
    if (!edit) return true;
    int v = 0;
    if (parseInt(edit->text(), &v)) {
        value = v;
        return true;
    }
    if (!quiet) refuse(edit, kIntMessage);
    return false;
}

bool typedChar(const QEvent* event, QChar* ch)
{
    if (event->type() != QEvent::KeyPress) return false;
    const QString typed = static_cast<const QKeyEvent*>(event)->text();
    // Backspace is not printable, so it is admitted explicitly.
    if (typed.size() != 1 || !(typed[0].isPrint() || typed[0] == QChar(0x08))) return false;
    *ch = typed[0];
    return true;
}

} // namespace ddx
