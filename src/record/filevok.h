#pragma once
// Reader and writer of the fixed-width text test-data file: 15 header lines of 80 bytes, then
// one blank-separated line per reading. Bound to the document's working copy.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class CTestRecord;

class CFileVOK {
public:
    CFileVOK() = default;
    explicit CFileVOK(CTestRecord* record) : m_pRecord(record) {}

    void SetRecord(CTestRecord* record) { m_pRecord = record; }

    // 1 when the file was read into the record, 0 otherwise.
    int ParseVOK(const QString& path);
    int ParseVOKData(const QByteArray& bytes);
    // Writes the record in the same layout (through a temporary file); 0 written, -1 failed.
    int WriteText(const QString& path);
    QByteArray BuildText() const;

    // The line without its trailing blanks, or without its last blank-separated word and the
    // blanks before it when it ends in a non-blank byte.
    static QByteArray StripLastWord(const QByteArray& line);
    static void AnsiToString(const char* text, QString& out);

    CTestRecord* m_pRecord = nullptr;

private:
    std::vector<QByteArray> m_lines;
};
