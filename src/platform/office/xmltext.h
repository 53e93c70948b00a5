#pragma once
// Texts as the parts of an Office file may hold them: XML 1.0 allows no control characters
// but tab, line feed and carriage return, no lone surrogate and neither U+FFFE nor U+FFFF,
// not even as character references. Texts from the field carry such bytes; they are dropped.

#include <QByteArray>
#include <QString>

namespace office {

QString xmlText(const QString& text);
QByteArray xmlUtf8(const QString& text);

} // namespace office
