#pragma once
// A settings file in the Windows profile layout ("[Section]" lines and "key=value" lines).
// Section and key names match without regard to case; writing a key keeps every other
// line of the file byte for byte, and writes its own line in the file's encoding (UTF-8, or
// the Chinese code page of a file from Windows). Saves are atomic, into a file readable by
// its owner only. The file is read once and again only when it has changed on disk; a file far
// larger than any settings file is refused with a message, read as empty and left
// unwritten.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class CProfileFile {
public:
    // Far more than the program's settings files ever hold.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    explicit CProfileFile(QString path);

    const QString& Path() const { return m_path; }
    // The value, or def when the file, the section or the key is missing.
    QString GetString(const QString& section, const QString& key, const QString& def) const;
    // Sets the value and saves the file; false when it could not be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    // Why the last write failed, in the user's words; empty after a write that succeeded.
    const QString& WriteFailure() const { return m_writeFailure; }

private:
    // What was read of the file, with the size and time it had.
    struct Read {
        qint64 size = -1;
        QDateTime modified;
        bool tooLarge = false;
        QList<QByteArray> lines;
    };
    const Read& Load() const;
    bool Save(const QList<QByteArray>& lines);

    QString m_path;
    mutable Read m_read;
    QString m_writeFailure;
};
