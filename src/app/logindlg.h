#pragma once
// Login and switch-user dialog: on IDOK the application's user level is the new one
// (1, 2, or 0 after a confirmed switch to the default rights).

#include "app/useraccounts.h"

#include <QDialog>
#include <QString>

class QLineEdit;

class CLoginDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 168, IDC_USER = 1064, IDC_PASSWORD = 1166, IDC_OK = 1, IDC_CANCEL = 2 };

    explicit CLoginDlg(QWidget* parent = nullptr);

    int DoModal();
    // The accounts file used (the program folder's Config.ini unless a test sets another).
    CUserAccounts m_accounts;

    QString m_strUser;
    QString m_strPassword;
    bool m_bSwitchUser = false;

    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override { OnOK(); }

private:
    QLineEdit* m_user;
    QLineEdit* m_password;
};
