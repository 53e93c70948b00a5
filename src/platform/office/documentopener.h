#pragma once
// Hands a finished report to the user's word processor or spreadsheet program: the desktop
// handler of the file, or in tests a recorder.

#include <QString>

#include <functional>

namespace office {

using DocumentOpener = std::function<bool(const QString& path)>;

// Opens the file; false when no program took it (the desktop knows none for its type, or
// the handler could not be started).
bool openDocument(const QString& path);
// Installs an opener; an empty one restores the desktop handler. Returns the previous one.
DocumentOpener setDocumentOpener(DocumentOpener opener);
// "<stem>.<suffix>" in the folder, or "<stem> (2).<suffix>", "<stem> (3).<suffix>", ...:
// the first name no entry has, a link leading nowhere included.
QString freeFileName(const QString& folder, const QString& stem, const QString& suffix);

} // namespace office
