#pragma once
// The folder that holds the program's own files (settings archive, Config.ini, header files):
// $VOK_QKIV_HOME when set, else the executable's folder when it is writable, else the
// per-user data folder.

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <memory>

QString GetProgramDir();
// A file of the program folder.
QString programFile(const QString& name);

// The program's own settings that the registry held, in "VOK_QKIV.ini" of the program
// folder, so that each program folder has its own. QSettings works on a copy in a private
// folder of this object; what it changed there goes back to the program folder when the
// object goes, read and written as every file the program owns (a failed write is told once,
// until one succeeds again).
class ProgramSettings {
public:
    ProgramSettings();
    ~ProgramSettings();
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

    QSettings* operator->() { return m_settings.get(); }
    QSettings& operator*() { return *m_settings; }

private:
    QString m_path;
    QByteArray m_read;
    QTemporaryDir m_copyDir;
    std::unique_ptr<QSettings> m_settings;
};
