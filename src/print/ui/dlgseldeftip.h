#pragma once
// Warns that the header being confirmed names an item twice: IDOK goes on, IDCANCEL goes
// back to the editor.

#include <QDialog>

class CDlgSelDefTip : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 2043 };

    explicit CDlgSelDefTip(QWidget* parent);
    int DoModal();
};
