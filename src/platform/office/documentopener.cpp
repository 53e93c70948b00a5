#include "platform/office/documentopener.h"

#include <QDesktopServices>
#include <QDir>
#include <QTemporaryFile>
#include <QUrl>

namespace office {

namespace {

DocumentOpener& current()
{
    static DocumentOpener opener;
    return opener;
}

} // namespace

bool openDocument(const QString& path)
{
    if (current())
        return current()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DocumentOpener setDocumentOpener(DocumentOpener opener)
{
    DocumentOpener previous = current();
    current() = std::move(opener);
    return previous;
}

QString temporaryDocumentPath(const QString& stem, const QString& suffix)
{
    QTemporaryFile file(QDir::temp().filePath(stem + QStringLiteral("-XXXXXX.") + suffix));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

} // namespace office
