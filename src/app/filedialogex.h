#pragma once
// The save dialog of the document's Save and Save As: the standard file dialog, placed once
// at the horizontal centre of the screen, 25 pixels below its top edge, keeping its size.

#include "platform/wintypes.h"

#include <QFileDialog>

class CFileDialogEx : public QFileDialog {
    Q_OBJECT
public:
    // Arguments as the class library's file dialog takes them; the filter in its
    // "name|pattern||" form.
    CFileDialogEx(bool openFileDialog, const QString& defaultExt, const QString& fileName,
                  const QString& filter, QWidget* parent = nullptr);

    // Where the dialog goes for a client width on a screen width; x may be negative.
    static CPoint Placement(int screenWidth, int clientWidth);

    QString GetPathName() const;
    bool IsPlaced() const { return m_bPlaced; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDone();

    CRect m_rcParent;
    bool m_bPlaced = false;
};
