/*
 * Keeps the replaceable callback in a function-local static, so it is constructed before its first
 * use from anywhere.
 */
#include "widgets/touchmode.h"

namespace touch {

namespace {
std::function<bool()>& source()
{
    static std::function<bool()> s;
    return s;
}
} // namespace

bool softKeyboard() { return source() && source()(); }

void setSoftKeyboardSource(std::function<bool()> s) { source() = std::move(s); }

} // namespace touch
