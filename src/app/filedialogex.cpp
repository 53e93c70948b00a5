#include "app/filedialogex.h"

#include "widgets/filedialogsetup.h"

#include <QScreen>

CFileDialogEx::CFileDialogEx(bool openFileDialog, const QString& defaultExt, const QString& fileName,
                             const QString& filter, QWidget* parent)
    : QFileDialog(parent)
{
    // Our own dialog window, so that its place is ours to set.
    SetUpFileDialog(*this, openFileDialog, fileName, filter);
    // A typed name without an ending gets the default one, as Windows' dialog does.
    setDefaultSuffix(defaultExt);
}

CPoint CFileDialogEx::Placement(int screenWidth, int clientWidth)
{
    return CPoint((screenWidth - clientWidth) / 2, 25);
}

QString CFileDialogEx::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void CFileDialogEx::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    if (!m_bPlaced) OnInitDone();
}

void CFileDialogEx::OnInitDone()
{
    m_rcParent = CRect(0, 0, width(), height());
    const QScreen* s = screen();
    const int screenWidth = s ? s->geometry().width() : 0;
    const CPoint at = Placement(screenWidth, m_rcParent.Width());
    move(at.x, at.y);
    m_bPlaced = true;
}
