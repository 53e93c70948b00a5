/*
 * Keeps a bounded list of file paths in memory and in the program settings. The constructor loads
 * it, and Add and Remove write it back after a change.
 */
#include "app/recentfilelist.h"

#include "platform/programdir.h"

#include <QFileInfo>

namespace {
const QString kGroup = QStringLiteral("Recent File List");

QString canonical(const QString& path)
{
    // Resolving links lets one file reached by two paths count as one entry; canonicalFilePath is
    // empty for a missing file, hence the absolute path.
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}
} // namespace

CRecentFileList::CRecentFileList(int size) : m_nSize(size) { ReadList(); }

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty()) return;
    const QString full = canonical(path);
    m_files.removeAll(full);
    m_files.prepend(full);
    while (m_files.size() > m_nSize) m_files.removeLast();
    WriteList();
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_files.size()) return;
    m_files.removeAt(index);
    WriteList();
}

void CRecentFileList::ReadList()
{
    m_files.clear();
    ProgramSettings s;
    s->beginGroup(kGroup);
    for (int i = 1; i <= m_nSize; ++i) {
        const QString f = s->value(QStringLiteral("File") + QString::number(i)).toString();
        if (!f.isEmpty() && !m_files.contains(f)) m_files << f;
    }
}

void CRecentFileList::WriteList() const
{
    ProgramSettings s;
    // Clearing the group first drops leftovers: after the list shrinks from 4 to 3, File4 would
    // otherwise come back on the next read.
    s->remove(kGroup);
    s->beginGroup(kGroup);
    for (int i = 0; i < m_files.size(); ++i) s->setValue(QStringLiteral("File") + QString::number(i + 1), m_files[i]);
    s->endGroup();
}
