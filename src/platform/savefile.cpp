#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Not system errors: what stands at the name is not a regular file; the file system makes no
// unnamed files (or they cannot be linked in).
constexpr int kNotRegular = -1;
constexpr int kNoUnnamedFiles = -2;

bool fail(QString* reason, int errorNumber)
{
    if (reason) *reason = writeFailureReason(errorNumber);
    return false;
}

// 0, or the system's error number of the first failure.
int writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        at += n;
        left -= n;
    }
    return 0;
}

// The name and folder of a write, and the names its files take while they are written:
// ".NAME~" and six letters, beside the name.
class Target {
public:
    explicit Target(const QString& path)
        : m_path(QFile::encodeName(path)),
          m_folder(QFile::encodeName(QFileInfo(path).absolutePath())),
          m_stem('.' + QFile::encodeName(QFileInfo(path).fileName()) + '~')
    {
    }
    const QByteArray& path() const { return m_path; }
    const QByteArray& folder() const { return m_folder; }

    QByteArray newTempName() const
    {
        static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        QByteArray name = m_stem;
        for (int i = 0; i < kTempLetters; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        return m_folder + '/' + name;
    }

    // Files of earlier writes of this name that a crash left behind go at the next write.
    void removeLeftTemps() const
    {
        DIR* dir = ::opendir(m_folder.constData());
        if (!dir) return;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name.size() != m_stem.size() + kTempLetters || !name.startsWith(m_stem)) continue;
            struct stat st;
            const QByteArray full = m_folder + '/' + name;
            if (::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
                ::unlink(full.constData());
        }
        ::closedir(dir);
    }

private:
    static constexpr int kTempLetters = 6;
    QByteArray m_path;
    QByteArray m_folder;
    QByteArray m_stem;
};

// How the new file is made: the mode it is created with, and whether that mode is to be
// kept exactly (the mode of the file it replaces) or narrowed by the user's umask.
struct NewMode {
    mode_t mode;
    bool exact;
};

// 0 when the bytes are whole in the unnamed file on fd and it is linked in as temp.
int linkUnnamed(int fd, const Target& target, QByteArray& temp)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target.newTempName();
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Gives the new file on fd its mode and the bytes, on the disk; 0, or the first error.
int fill(int fd, const QByteArray& bytes, NewMode mode)
{
    if (mode.exact && ::fchmod(fd, mode.mode) != 0) return errno;
    if (const int error = writeAll(fd, bytes)) return error;
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

// Writes the bytes into a new file unseen until it is whole and then named temp; 0, or the
// first error.
int writeUnnamed(const Target& target, const QByteArray& bytes, NewMode mode, QByteArray& temp)
{
    const int fd = ::open(target.folder().constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode.mode);
    if (fd < 0) return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? kNoUnnamedFiles : errno;
    int error = fill(fd, bytes, mode);
    if (!error) {
        const int linked = linkUnnamed(fd, target, temp);
        if (linked == ENOENT || linked == EXDEV || linked == EPERM) error = kNoUnnamedFiles;   // no /proc
        else error = linked;
    }
    ::close(fd);
    return error;
}

// The same with a file named temp from the start, where unnamed files cannot be made.
int writeNamed(const Target& target, const QByteArray& bytes, NewMode mode, QByteArray& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = target.newTempName();
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode.mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        int error = fill(fd, bytes, mode);
        if (::close(fd) != 0 && !error) error = errno;
        if (error) ::unlink(temp.constData());
        return error;
    }
    return EEXIST;
}

} // namespace

bool writeOwnedFile(const QString& path, const QByteArray& bytes, QString* reason, FileAccess access)
{
    const Target target(path);
    NewMode mode{access == FileAccess::OwnerOnly ? mode_t(0600) : mode_t(0666), false};
    struct stat st;
    if (::lstat(target.path().constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return fail(reason, kNotRegular);
        if (S_ISREG(st.st_mode) && access == FileAccess::Shared) mode = {mode_t(st.st_mode & 0777), true};
    }
    target.removeLeftTemps();
    QByteArray temp;
    int error = writeUnnamed(target, bytes, mode, temp);
    if (error == kNoUnnamedFiles) error = writeNamed(target, bytes, mode, temp);
    if (error) return fail(reason, error);
    // Over the name itself: a link standing there is replaced, never followed.
    if (::rename(temp.constData(), target.path().constData()) != 0) {
        error = errno;
        ::unlink(temp.constData());
        return fail(reason, error);
    }
    return true;
}

ReadResult readOwnedFile(const QString& path, QByteArray& bytes, qint64 maxBytes)
{
    bytes.clear();
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // Looked at before it is opened: opening a pipe or a device may block or act.
    if (::stat(name.constData(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    if (!S_ISREG(st.st_mode)) return ReadResult::NotRegular;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    ReadResult result = ReadResult::Read;
    if (::fstat(fd, &st) != 0) result = ReadResult::Failed;
    else if (!S_ISREG(st.st_mode)) result = ReadResult::NotRegular;
    else if (st.st_size > maxBytes) result = ReadResult::TooLarge;
    char block[65536];
    while (result == ReadResult::Read) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result = ReadResult::Failed;
        if (n <= 0) break;
        bytes.append(block, n);
        if (bytes.size() > maxBytes) result = ReadResult::TooLarge;
    }
    ::close(fd);
    if (result != ReadResult::Read) bytes.clear();
    return result;
}

bool nameTaken(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString writeFailureReason(int errorNumber)
{
    switch (errorNumber) {
    case kNotRegular:
        return QStringLiteral("该名称处不是普通文件（是文件夹、管道或设备），不能写入。");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足。");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入该文件夹的权限。");
    case EROFS:
        return QStringLiteral("磁盘是只读的，不能写入。");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("文件夹不存在。");
    case 0:
        return QStringLiteral("写入文件时出错。");
    default:
        return QStringLiteral("写入文件时出错（错误号 %1）。").arg(errorNumber);
    }
}

QString folderWriteFailure(const QString& folder)
{
    QByteArray name = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return writeFailureReason(errno);
    const QByteArray block(4096, '\0');
    const ssize_t written = ::write(fd, block.constData(), size_t(block.size()));
    const int errorNumber = written == block.size() ? 0 : written < 0 ? errno : ENOSPC;
    ::close(fd);
    ::unlink(name.constData());
    return writeFailureReason(errorNumber);
}

int createNewFile(const char* path)
{
    return ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool writeNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = createNewFile(name.constData());
    if (fd < 0) return false;
    const int error = writeAll(fd, bytes);
    if (::close(fd) == 0 && !error) return true;
    ::unlink(name.constData());
    return false;
}
