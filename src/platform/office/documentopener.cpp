/*
 * Opens a finished file through the installed opener or, when there is none, through the desktop,
 * and picks unused file names. The opener lives in one process-wide object that openDocument reads
 * and setDocumentOpener swaps.
 */
#include "platform/office/documentopener.h"

#include "platform/savefile.h"

#include <QDesktopServices>
#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace office {

namespace {

DocumentOpener& current()
{
    static DocumentOpener opener;
    return opener;
}

// False when the desktop's own registry names no program for the file's type. Where there
// is no such registry the launcher's answer decides.
bool desktopHasHandler(const QString& path)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    QProcess p;
    // MatchExtension goes by the file name alone, not by the content.
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"),
                    QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name()});
    // A query that fails to start, crashes or takes over five seconds counts as a handler found,
    // so openUrl still gets its try.
    if (!p.waitForFinished(5000) || p.exitStatus() != QProcess::NormalExit)
        return true;
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool openDocument(const QString& path)
{
    if (current())
        return current()(path);
    return desktopHasHandler(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

DocumentOpener setDocumentOpener(DocumentOpener opener)
{
    DocumentOpener previous = current();
    current() = std::move(opener);
    return previous;
}

QString freeFileName(const QString& folder, const QString& stem, const QString& suffix)
{
    const QDir dir(folder);
    QString name = dir.filePath(stem + QLatin1Char('.') + suffix);
    // With report.docx and report (2).docx taken, n goes from 2 to 3 and report (3).docx is
    // returned.
    for (int n = 2; nameTaken(name); ++n)
        name = dir.filePath(QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(suffix));
    return name;
}

} // namespace office
