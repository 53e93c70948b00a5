/*
 * Picks the folder for the program's files and keeps the settings there by way of a private copy.
 * The constructor reads the ini file and gives QSettings a copy of its bytes; the destructor
 * writes the copy back only if it differs from what was read. Of two objects alive together, the
 * one that writes back last replaces the other's changes.
 */
#include "programdir.h"

#include "platform/prompt.h"
#include "platform/savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GetProgramDir()
{
    const QString home = qEnvironmentVariable("VOK_QKIV_HOME");
    if (!home.isEmpty()) return QDir(home).absolutePath();
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable()) return exeDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}

QString programFile(const QString& name) { return QDir(GetProgramDir()).filePath(name); }

namespace {

// Far more than the recent files and the window's place ever take.
constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

void reportSettingsWrite(const QString& path, bool saved, const QString& reason)
{
    // Static, so the notice is shared by all settings objects of the process.
    static FailureNotice notice;
    if (!notice.ToTell(saved)) return;
    AfxMessageBox(QStringLiteral("程序设置无法保存到文件\"%1\"：%2\n最近打开的文件和窗口位置将不被保留。")
                      .arg(QDir::toNativeSeparators(path), reason),
                  MB_OK | MB_ICONEXCLAMATION);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ProgramSettings::ProgramSettings() : m_path(programFile(QStringLiteral("VOK_QKIV.ini")))
{
    // When nothing could be read, m_read stays empty, no copy is made and QSettings starts without
    // values.
    readOwnedFile(m_path, m_read, kMaxSettingsBytes);
    const QString copy = m_copyDir.filePath(QStringLiteral("VOK_QKIV.ini"));
    if (!m_read.isEmpty()) writeNewFile(copy, m_read);
    m_settings = std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

ProgramSettings::~ProgramSettings()
{
    // QSettings holds changes in memory; they must reach the copy before its bytes are compared.
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError) {
        reportSettingsWrite(m_path, false, folderWriteFailure(m_copyDir.path()));
        return;
    }
    const QByteArray bytes = fileBytes(m_settings->fileName());
    m_settings.reset();
    if (bytes == m_read) return;
    QString reason;
    // The reason is passed by reference, so the text stored by writeOwnedFile is seen whatever the
    // order in which the arguments are evaluated.
    reportSettingsWrite(m_path, writeOwnedFile(m_path, bytes, &reason), reason);
}
