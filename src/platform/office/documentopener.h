#pragma once
// Hands a finished report to the user's word processor or spreadsheet program: the desktop
// handler of the file, or in tests a recorder.

#include <QString>

#include <functional>

namespace office {

using DocumentOpener = std::function<bool(const QString& path)>;

// Opens the file; false when no program took it.
bool openDocument(const QString& path);
// Installs an opener; an empty one restores the desktop handler. Returns the previous one.
DocumentOpener setDocumentOpener(DocumentOpener opener);
// A new file name in the temporary folder, "<stem>-XXXXXX.<suffix>", that is not taken.
QString temporaryDocumentPath(const QString& stem, const QString& suffix);

} // namespace office
