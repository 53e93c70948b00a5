#pragma once
// The About box: the program's title and version, the maker's details and web address.

#include "app/hyperlink.h"

#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 100, IDC_WEB = 1253, IDC_OK = 1 };

    explicit CAboutDlg(QWidget* parent = nullptr);
    int DoModal();

    CHyperLink m_link;
};
