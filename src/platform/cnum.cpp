#include "cnum.h"

#include <charconv>
#include <cctype>
#include <cmath>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace cnum {

namespace {

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

// Switches the calling thread to the C locale for the lifetime of the object.
class CLocaleScope {
public:
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;
private:
    locale_t m_previous;
};

// "%d" and "%.Nf", the forms of every table cell and chart label, written by to_chars, which
// rounds the exact binary value as printf does; -1 for any other form (and for values that
// printf spells out or that do not fit).
int simpleFormat(const char* fmt, va_list args, char* out, size_t size)
{
    std::to_chars_result r{};
    if (fmt[0] != '%') return -1;
    if (fmt[1] == 'd' && fmt[2] == '\0') {
        r = std::to_chars(out, out + size, va_arg(args, int));
    } else if (fmt[1] == '.' && fmt[2] >= '0' && fmt[2] <= '9' && fmt[3] == 'f' && fmt[4] == '\0') {
        const double v = va_arg(args, double);
        if (!std::isfinite(v)) return -1;
        r = std::to_chars(out, out + size, v, std::chars_format::fixed, fmt[2] - '0');
    } else {
        return -1;
    }
    return r.ec == std::errc() ? int(r.ptr - out) : -1;
}

// Writes into small when the text fits; returns its length, or -1 when printf failed.
int vformatInto(const char* fmt, va_list args, char* small, size_t size, std::string* big)
{
    va_list quick;
    va_copy(quick, args);
    const int simple = simpleFormat(fmt, quick, small, size);
    va_end(quick);
    if (simple >= 0) return simple;
    CLocaleScope scope;
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(small, size, fmt, copy);
    va_end(copy);
    if (n < 0 || n < int(size)) return n;
    std::vector<char> buffer(size_t(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
    big->assign(buffer.data(), size_t(n));
    return n;
}

std::string vformat(const char* fmt, va_list args)
{
    char small[256];
    std::string big;
    const int n = vformatInto(fmt, args, small, sizeof small, &big);
    if (n < 0) return {};
    return n < int(sizeof small) ? std::string(small, size_t(n)) : big;
}

std::string latin(const QString& text) { return text.toStdString(); }

} // namespace

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

QString qformat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    char small[256];
    std::string big;
    const int n = vformatInto(fmt, args, small, sizeof small, &big);
    va_end(args);
    if (n < 0) return {};
    if (n >= int(sizeof small)) return QString::fromStdString(big);
    return QString::fromUtf8(small, n);
}

// Length of the decimal number at the start of text: [sign] digits [. digits] [e [sign] digits].
// Hexadecimal forms, "inf" and "nan" are not numbers here, so no typed text becomes NaN.
static size_t decimalPrefixLength(std::string_view text)
{
    size_t i = 0;
    const auto digitsAt = [&](size_t pos) {
        size_t n = 0;
        while (pos + n < text.size() && text[pos + n] >= '0' && text[pos + n] <= '9') ++n;
        return n;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t whole = digitsAt(i);
    i += whole;
    size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        fraction = digitsAt(i + 1);
        if (whole == 0 && fraction == 0) return 0;
        i += 1 + fraction;
    }
    if (whole == 0 && fraction == 0) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t exponent = digitsAt(j);
        if (exponent > 0) i = j + exponent;
    }
    return i;
}

double parsePrefix(std::string_view text, size_t* consumed)
{
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    const size_t length = decimalPrefixLength(text.substr(start));
    if (consumed) *consumed = length ? start + length : 0;
    if (length == 0) return 0.0;
    CLocaleScope scope;
    const std::string number(text.substr(start, length));
    return std::strtod(number.c_str(), nullptr);
}

double atof(std::string_view text) { return parsePrefix(text, nullptr); }
double atof(const QString& text) { return atof(latin(text)); }

int atoi(std::string_view text)
{
    CLocaleScope scope;
    const std::string buffer(text);
    errno = 0;
    const long value = std::strtol(buffer.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}
int atoi(const QString& text) { return atoi(latin(text)); }

} // namespace cnum
