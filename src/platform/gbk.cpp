/*
 * Converts text to and from GBK and fits encoded text into byte limits. Cutting works on the
 * encoded bytes, since a character takes one or two of them, and fixedField pads what the cut
 * leaves.
 */
#include "gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

namespace {
bool isLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
}

QByteArray encode(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    QStringEncoder encoder("GBK");
    // Encode one code point at a time so that an unmappable one becomes a single '?'.
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair stays together, so it yields one '?' and not two.
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString piece = text.mid(i, len);
        QByteArray bytes = encoder.encode(piece);
        if (encoder.hasError() || bytes.isEmpty()) {
            // A fresh encoder drops the error state, which would otherwise turn the following
            // characters into '?' too.
            encoder = QStringEncoder("GBK");
            out.append('?');
        } else {
            out.append(bytes);
        }
        i += len;
    }
    return out;
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

int byteLength(const QString& text) { return int(encode(text).size()); }

QByteArray cutBytes(QByteArrayView bytes, int maxBytes)
{
    if (maxBytes <= 0) return {};
    if (bytes.size() <= maxBytes) return bytes.toByteArray();
    qsizetype i = 0;
    // The scan starts at the front because a trail byte can have a lead byte's value. Two
    // double-byte characters cut to 3 bytes leave 2.
    while (i < maxBytes) {
        const qsizetype step = isLeadByte(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return bytes.first(i).toByteArray();
}

QByteArray encodeCut(const QString& text, int maxBytes) { return cutBytes(encode(text), maxBytes); }

QByteArray fixedField(const QString& text, int n, char fill)
{
    QByteArray out = encodeCut(text, n);
    out.append(QByteArray(n - out.size(), fill));
    return out;
}

} // namespace gbk
