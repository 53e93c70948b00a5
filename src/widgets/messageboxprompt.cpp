/*
 * Turns the Windows-style requests of IPrompt into modal Qt dialogs over the active window and
 * translates the answers back. The type bits choose icon and buttons separately, and both file
 * methods share runFileDialog.
 */
#include "widgets/messageboxprompt.h"
#include "widgets/filedialogsetup.h"
#include "widgets/titlewidth.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// The mask removes the button bits, which travel in the same number.
QMessageBox::Icon iconOf(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// An empty string means that the user cancelled or nothing was selected. fileName serves as the
// start, be it a folder or a proposed name.
QString runFileDialog(const FileChoice& c, bool open)
{
    QFileDialog dialog(QApplication::activeWindow(), c.caption);
    SetUpFileDialog(dialog, open, c.fileName, c.filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

} // namespace

int CMessageBoxPrompt::MessageBox(const QString& text, const QString& caption, unsigned type)
{
    QMessageBox box(iconOf(type), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    default: box.setStandardButtons(QMessageBox::Ok); break;
    }
    FitMessageBoxToTitle(box);
    // Esc counts as Cancel where there is such a button, as No in a Yes/No box and as OK in a box
    // with OK alone.
    switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
    }
}

QString CMessageBoxPrompt::GetOpenFileName(const FileChoice& c)
{
    return runFileDialog(c, true);
}

QString CMessageBoxPrompt::GetSaveFileName(const FileChoice& c)
{
    return runFileDialog(c, false);
}
