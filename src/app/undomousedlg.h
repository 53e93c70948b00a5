#pragma once
// Asks for the unlock password; IDOK only when it was entered.

#include "app/useraccounts.h"

#include <QDialog>
#include <QString>

class QLineEdit;

class CUndoMouseDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 157, IDC_PASSWORD = 1166, IDC_OK = 1, IDC_CANCEL = 2 };

    explicit CUndoMouseDlg(QWidget* parent = nullptr);
    int DoModal();

    CUserAccounts m_accounts;
    QString m_strPassword;

    void OnOK();

protected:
    void accept() override { OnOK(); }

private:
    QLineEdit* m_password;
};
