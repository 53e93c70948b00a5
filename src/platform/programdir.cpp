#include "programdir.h"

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

QSettings programSettings() { return QSettings(programFile(QStringLiteral("VOK_QKIV.ini")), QSettings::IniFormat); }
