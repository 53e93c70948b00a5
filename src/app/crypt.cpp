#include "app/crypt.h"

namespace {
// Key byte k serves character positions k, k + 4, k + 8, ...
constexpr unsigned char kKey[4] = {0x3B, 0xA7, 0x15, 0xC9};
} // namespace

QString CCrypt::Encode(QString text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype j = 0; j < text.size(); ++j) {
        // Only the low 8 bits of a character take part.
        const int v = ((text[j].unicode() & 0xFF) + kKey[j % 4]) % 256;
        out += QChar(u'A' + v / 26);
        out += QChar(u'A' + v % 26);
    }
    return out;
}

QString CCrypt::Decode(QString text)
{
    QString out;
    for (qsizetype j = 0; j + 1 < text.size(); j += 2) {
        const int v = (text[j].unicode() - u'A') * 26 + (text[j + 1].unicode() - u'A');
        out += QChar(static_cast<char16_t>(((v - kKey[(j / 2) % 4]) % 256 + 256) % 256));
    }
    return out;
}
