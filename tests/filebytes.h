#pragma once
// A file's bytes read and written whole by the tests; a file that cannot be read reads as
// "<missing>", which no file a test compares holds.

#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
