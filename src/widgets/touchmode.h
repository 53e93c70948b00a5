#pragma once
// Whether touch mode is on: the main frame's soft-keyboard switch. The shell installs the
// source; without one touch mode is off.

#include <functional>

namespace touch {

bool softKeyboard();
void setSoftKeyboardSource(std::function<bool()> source);

} // namespace touch
