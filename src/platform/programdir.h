#pragma once
// The folder that holds the program's own files (settings archive, Config.ini, header files):
// $VOK_QKIV_HOME when set, else the executable's folder when it is writable, else the
// per-user data folder.

#include <QString>

QString GetProgramDir();
// A file of the program folder.
QString programFile(const QString& name);
