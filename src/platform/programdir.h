#pragma once
// The folder that holds the program's own files (settings archive, Config.ini, header files):
// $VOK_QKIV_HOME when set, else the executable's folder when it is writable, else the
// per-user data folder.

#include <QSettings>
#include <QString>

QString GetProgramDir();
// A file of the program folder.
QString programFile(const QString& name);
// The program's own settings that the registry held: kept in the program folder, so that
// each program folder has its own.
QSettings programSettings();
