#pragma once
// Whole-file saves: the target is replaced only by a file that holds every byte.

#include <QByteArray>

class QSaveFile;

// Writes the bytes into the open save file and commits it when every byte has reached the
// disk; on any failure the temporary file goes and the target keeps its old content.
bool commitWhole(QSaveFile& file, const QByteArray& bytes);
