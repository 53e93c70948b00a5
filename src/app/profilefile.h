#pragma once
// A settings file in the Windows profile layout ("[Section]" lines and "key=value" lines).
// Section and key names match without regard to case; writing a key keeps every other
// line of the file as it was. Saves are atomic, and the file is readable by its owner only.

#include <QString>
#include <QStringList>

class CProfileFile {
public:
    explicit CProfileFile(QString path);

    const QString& Path() const { return m_path; }
    // The value, or def when the file, the section or the key is missing.
    QString GetString(const QString& section, const QString& key, const QString& def) const;
    // Sets the value and saves the file; false when it could not be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);

private:
    QStringList Load() const;
    bool Save(const QStringList& lines) const;

    QString m_path;
};
