/*
 * Passes message boxes and the open dialog on to the base prompt, and runs a CFileDialogEx of its
 * own for saving.
 */
#include "app/appprompt.h"

#include "app/filedialogex.h"

#include <QApplication>

int CAppPrompt::MessageBox(const QString& text, const QString& caption, unsigned type)
{
    return m_base.MessageBox(text, caption, type);
}

QString CAppPrompt::GetOpenFileName(const FileChoice& choice)
{
    // Opening keeps the standard dialog where the system puts it.
    return m_base.GetOpenFileName(choice);
}

QString CAppPrompt::GetSaveFileName(const FileChoice& choice)
{
    CFileDialogEx dlg(false, choice.defaultExt, choice.fileName, choice.filter, QApplication::activeWindow());
    if (!choice.caption.isEmpty()) dlg.setWindowTitle(choice.caption);
    // The option is a negative one, so a wish to confirm clears it.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !choice.confirmOverwrite);
    // A cancelled dialog gives an empty path.
    return dlg.exec() == QDialog::Accepted ? dlg.GetPathName() : QString();
}
