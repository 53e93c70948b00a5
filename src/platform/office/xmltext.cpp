/*
 * Filters a string down to what XML 1.0 can carry: text without surrogates or forbidden characters
 * is returned as it came, and anything else is copied piece by piece.
 */
#include "platform/office/xmltext.h"

namespace office {

namespace {

bool allowed(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString xmlText(const QString& text)
{
    bool clean = true;
    for (QChar c : text)
        clean = clean && !c.isSurrogate() && allowed(c.unicode());
    if (clean)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The extra increment steps over the low half; a half without its partner fits neither
        // branch.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (!c.isSurrogate() && allowed(c.unicode())) {
            out += c;
        }
    }
    return out;
}

QByteArray xmlUtf8(const QString& text) { return xmlText(text).toUtf8(); }

} // namespace office
