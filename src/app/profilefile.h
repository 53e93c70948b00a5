#pragma once
// A settings file in the Windows profile layout ("[Section]" lines and "key=value" lines).
// Section and key names match without regard to case; writing a key keeps every other
// line of the file byte for byte, and writes its own line in the file's encoding (UTF-8, or
// the Chinese code page of a file from Windows). Saves are atomic, and the file is readable
// by its owner only.

#include <QByteArray>
#include <QList>
#include <QString>

class CProfileFile {
public:
    explicit CProfileFile(QString path);

    const QString& Path() const { return m_path; }
    // The value, or def when the file, the section or the key is missing.
    QString GetString(const QString& section, const QString& key, const QString& def) const;
    // Sets the value and saves the file; false when it could not be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);

private:
    QList<QByteArray> Load() const;
    bool Save(const QList<QByteArray>& lines) const;

    QString m_path;
};
