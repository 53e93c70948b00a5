#pragma once
// The files the program owns (its program-folder files, the saved tests, printed PDFs and
// reports) are written by writeOwnedFile and read by readOwnedFile, and by nothing else.
//
// A write makes a new file beside the name where nothing else stands (unnamed while it is
// written, where the file system allows), and renames it over the name only when every byte
// is on the disk: the earlier file keeps its bytes until the new one is whole.
//
// The rule for what stands at the name: a symbolic link there, leading to a file or nowhere,
// is replaced by the program's own file; the file it leads to is never written, and its
// mode never changed. Anything else that is not a regular file (a folder, a pipe, a device)
// is left alone and the write refused. A read takes only a regular file (a link to one too)
// and never blocks on what stands there.

#include <QByteArray>
#include <QString>

enum class FileAccess {
    Shared,      // the mode of the file it replaces, else what the user's umask gives
    OwnerOnly,   // readable and writable by its owner only
};

// Writes the bytes as the file at path; false with the first cause in the user's words in
// reason (when given), the earlier file then as it was and no file of the write left behind.
bool writeOwnedFile(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                    FileAccess access = FileAccess::Shared);

enum class ReadResult { Read, Missing, NotRegular, TooLarge, Failed };
// Reads the whole file at path into bytes (left empty unless Read).
ReadResult readOwnedFile(const QString& path, QByteArray& bytes, qint64 maxBytes = qint64(1) << 31);

// Whether anything stands at the name, a link that leads nowhere included: a name to ask
// about before replacing it.
bool nameTaken(const QString& path);

// Why a write failed, in the user's words, from the system's error number (0: not known).
QString writeFailureReason(int errorNumber);

// Why a file cannot be written in the folder now, in the user's words, found by writing a
// block into a new file there (removed again); for writers that do not tell their own error.
QString folderWriteFailure(const QString& folder);

// Creates the file at path (in the file system's encoding) for reading and writing, readable
// by its owner only, where nothing stands yet: never through a link, never onto an existing
// entry. For files of a job's private folder. The descriptor, or -1 with errno telling why.
int createNewFile(const char* path);

// Writes the bytes into a file created as createNewFile does; a file that did not take every
// byte is removed again.
bool writeNewFile(const QString& path, const QByteArray& bytes);
