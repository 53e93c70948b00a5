#pragma once
// Whole-file saves: the target is replaced only by a file that holds every byte; and files
// made new where nothing stood, for folders others might have placed links in.

#include <QByteArray>
#include <QString>

#include <functional>

class QSaveFile;

// Writes the bytes into the open save file and commits it when every byte has reached the
// disk; on any failure the temporary file goes and the target keeps its old content, and
// errorNumber (when given) keeps the system's error number of the first failure.
bool commitWhole(QSaveFile& file, const QByteArray& bytes, int* errorNumber = nullptr);

// Saves the bytes as the file at path as commitWhole does; false with the reason in the
// user's words.
bool saveWhole(const QString& path, const QByteArray& bytes, QString* reason);

// Why a write failed, in the user's words, from the system's error number (0: not known).
QString writeFailureReason(int errorNumber);

// Why a file cannot be written in the folder now, in the user's words, found by writing a
// block into a new file there (removed again); for writers that do not tell their own error.
QString folderWriteFailure(const QString& folder);

// Creates the file at path (in the file system's encoding) for reading and writing, readable
// by its owner only, where nothing stands yet: never through a link, never onto an existing
// entry. The descriptor, or -1 with errno telling why.
int createNewFile(const char* path);

// Writes the bytes into a file created as createNewFile does; a file that did not take every
// byte is removed again.
bool writeNewFile(const QString& path, const QByteArray& bytes);

// Makes the file readable and writable by its owner only; false when the system refused.
bool restrictToOwner(const QString& path);
// Tests put a refusal of their own in place of the system's permission call (which never
// refuses root); null restores the system's.
using PermissionHook = std::function<bool(const QString& path)>;
void SetPermissionHook(PermissionHook hook);
