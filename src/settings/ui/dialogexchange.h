#pragma once
// Data exchange between the settings dialogs' edits and their records, as the class
// library's exchange does it: floats written with six significant digits, a text written
// only when it differs (so change handlers do not fire for nothing), and a text taken only
// when it is a whole number; otherwise the library's message, the focus on the edit and
// the value left as it was.

#include <QString>

class QEvent;
class QLineEdit;

namespace ddx {

// Six significant digits in the C locale.
QString floatText(float value);
// Sets the edit's text when it differs.
void putText(QLineEdit* edit, const QString& text);
// Parses the whole text (blanks around allowed). False for an empty or partial number.
bool parseFloat(const QString& text, float* value);
bool parseInt(const QString& text, int* value);
// Takes the edit into value. A text that is no number leaves value, and unless quiet
// shows the library's message and gives the edit the focus; false then.
bool takeFloat(QLineEdit* edit, float& value, bool quiet = false);
bool takeInt(QLineEdit* edit, int& value, bool quiet = false);

// The one character a key press types into an edit (backspace included); false for any
// other event or key. The typing filters of the dialogs judge it.
bool typedChar(const QEvent* event, QChar* ch);

inline const char16_t* const kFloatMessage = u"请输入一个数字。";
inline const char16_t* const kIntMessage = u"请输入一个整数。";

} // namespace ddx
