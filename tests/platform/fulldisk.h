#pragma once
// A file system with no room left: a small tmpfs mounted for the test (needs root, as the
// tests have in CI), filled up once the files a test needs are in place. And one that takes
// no writes at all, which even root cannot write to.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

class FullDisk {
public:
    FullDisk() : m_path(m_dir.path())
    {
        m_mounted = m_dir.isValid() && mount();
    }
    // Mounted over a folder the program writes to (made when missing); the folder's own
    // files are hidden until the test ends.
    explicit FullDisk(const QString& folder) : m_path(folder)
    {
        m_mounted = QDir().mkpath(folder) && mount();
    }
    ~FullDisk()
    {
        if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path(const QString& name) const { return QDir(m_path).filePath(name); }
    // Takes every free block; false when the file system still had room afterwards.
    bool fill() const
    {
        QFile filler(path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {}
        // The last part block: byte by byte until nothing more goes in.
        while (filler.write("f", 1) == 1 && filler.flush()) {}
        return true;
    }
    // Takes no more writes of any kind from now on, the files in place staying readable.
    bool makeReadOnly() const
    {
        return ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // The files of the folder, the filler left out.
    QStringList files() const
    {
        QStringList names = QDir(m_path).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    bool mount() const
    {
        return ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, "size=256k") == 0;
    }

    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

class ReadOnlyDisk {
public:
    ReadOnlyDisk()
    {
        m_mounted = m_dir.isValid()
                 && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    }
    ~ReadOnlyDisk()
    {
        if (m_mounted) ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    ReadOnlyDisk(const ReadOnlyDisk&) = delete;
    ReadOnlyDisk& operator=(const ReadOnlyDisk&) = delete;

    bool mounted() const { return m_mounted; }
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
