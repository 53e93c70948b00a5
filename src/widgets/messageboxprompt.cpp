#include "widgets/messageboxprompt.h"
#include "widgets/titlewidth.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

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
    switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    default: return IDOK;
    }
}

QString CMessageBoxPrompt::GetOpenFileName(const FileChoice& c)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), c.caption, c.fileName, qtFilterFromMfc(c.filter));
}

QString CMessageBoxPrompt::GetSaveFileName(const FileChoice& c)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), c.caption, c.fileName, qtFilterFromMfc(c.filter));
}
