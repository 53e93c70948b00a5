#pragma once
// The 8-bit Chinese code page (GBK/CP936) that files and the log store their texts in.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace gbk {

// Unmappable characters become '?', as the Windows conversion does.
QByteArray encode(const QString& text);
QString decode(QByteArrayView bytes);

// Byte length of the text in the code page.
int byteLength(const QString& text);

// The encoded text cut to at most maxBytes, never in the middle of a double-byte character.
QByteArray encodeCut(const QString& text, int maxBytes);

// Bytes cut at maxBytes so that no double-byte character is split.
QByteArray cutBytes(QByteArrayView bytes, int maxBytes);

// A fixed field of exactly n bytes: the text cut on a character boundary, then filled.
QByteArray fixedField(const QString& text, int n, char fill = ' ');

} // namespace gbk
