#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

bool commitWhole(QSaveFile& file, const QByteArray& bytes, int* errorNumber)
{
    // Short writes stay in the file's buffer, and commit() renames the temporary file even when
    // writing them out fails (a full disk): the checked flush shows such a failure first.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        if (errorNumber) *errorNumber = errno;
        file.cancelWriting();
        return false;
    }
    const bool committed = file.commit();
    if (!committed && errorNumber) *errorNumber = errno;
    return committed;
}

bool saveWhole(const QString& path, const QByteArray& bytes, QString* reason)
{
    QSaveFile file(path);
    int errorNumber = 0;
    errno = 0;
    bool saved = file.open(QIODevice::WriteOnly);
    if (!saved)
        errorNumber = errno;
    else
        saved = commitWhole(file, bytes, &errorNumber);
    if (!saved && reason) *reason = writeFailureReason(errorNumber);
    return saved;
}

QString writeFailureReason(int errorNumber)
{
    switch (errorNumber) {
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

namespace {

PermissionHook g_permissionHook;

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        left -= n;
    }
    return true;
}

} // namespace

bool writeNewFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = createNewFile(name.constData());
    if (fd < 0) return false;
    const bool written = writeAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (written && closed) return true;
    ::unlink(name.constData());
    return false;
}

bool restrictToOwner(const QString& path)
{
    if (g_permissionHook) return g_permissionHook(path);
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void SetPermissionHook(PermissionHook hook) { g_permissionHook = std::move(hook); }
