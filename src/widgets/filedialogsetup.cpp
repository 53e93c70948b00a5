/*
 * Gives Qt's own file dialog Chinese dates by placing a proxy over its file system model.
 * SetUpFileDialog prepares a dialog fully, with mode, filters and starting point, while
 * CFileDialogDates adds just the proxy to file dialogs as they are shown.
 */
#include "widgets/filedialogsetup.h"

#include "platform/prompt.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace {

// The file system model's date column, written with a Chinese locale.
class ChineseDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        // Everything but the displayed date passes through unchanged.
        if (!files || role != Qt::DisplayRole || index.column() != kDateColumn)
            return QIdentityProxyModel::data(index, role);
        // The index belongs to the proxy, and the file model accepts only its own.
        const QDateTime modified = files->lastModified(mapToSource(index));
        return QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat);
    }

private:
    static constexpr int kDateColumn = 3;
};

} // namespace

void SetUpFileDialog(QFileDialog& dialog, bool open, const QString& start, const QString& filter)
{
    // The proxy has no effect on a native dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setProxyModel(new ChineseDates(&dialog));
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Saving must accept a name that does not exist yet.
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    const QString qtFilter = qtFilterFromMfc(filter);
    // An empty filter leaves the dialog's default in place.
    if (!qtFilter.isEmpty()) dialog.setNameFilters(qtFilter.split(QStringLiteral(";;")));
    // A folder is where the dialog starts, without a proposed name.
    if (QFileInfo(start).isDir())
        dialog.setDirectory(start);
    else if (!start.isEmpty())
        dialog.selectFile(start);
}

bool CFileDialogDates::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* dialog = qobject_cast<QFileDialog*>(watched);
        // The proxy test spares dialogs that already have one, so showing a dialog again does not
        // stack a second.
        if (dialog && !dialog->proxyModel()) dialog->setProxyModel(new ChineseDates(dialog));
    }
    return QObject::eventFilter(watched, event);
}
