#pragma once
// The recent-file list of the File menus: newest first, kept with the program's settings in
// the group "Recent File List" as File1..FileN.

#include <QString>
#include <QStringList>

class CRecentFileList {
public:
    explicit CRecentFileList(int size = 4);

    int GetSize() const { return m_nSize; }
    QStringList Files() const { return m_files; }
    int GetCount() const { return int(m_files.size()); }
    QString operator[](int index) const { return m_files.value(index); }

    // Puts the path first, dropping an older entry of the same file and the oldest beyond size.
    void Add(const QString& path);
    void Remove(int index);

    void ReadList();
    void WriteList() const;

private:
    int m_nSize;
    QStringList m_files;
};
