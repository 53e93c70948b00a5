#pragma once
// Numbers as C's printf and atof/atoi write and read them, in the C locale whatever the
// user's locale is, so that every place of the program rounds and parses alike.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>

namespace cnum {

// printf-style formatting in the C locale ("%.2f", "%-8.2f", "%d", "%02x" ...).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
QString qformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// atof: leading white space skipped, the longest numeric prefix taken, no number gives 0.
double atof(std::string_view text);
double atof(const QString& text);
inline double atof(const char* text) { return atof(std::string_view(text)); }
// atoi: the same rules for a decimal integer; values beyond int saturate as strtol does.
int atoi(std::string_view text);
int atoi(const QString& text);
inline int atoi(const char* text) { return atoi(std::string_view(text)); }

// strtod-like: number of characters taken (0 when there is no number).
double parsePrefix(std::string_view text, size_t* consumed);

} // namespace cnum
