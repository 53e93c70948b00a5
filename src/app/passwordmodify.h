#pragma once
// Changes the login password (and, ticked, the user name) of the current account, or at
// level 2 the unlock password; writes Config.ini itself. Which of the two OK changes follows
// the field that last had the focus.

#include "app/useraccounts.h"
#include "platform/wintypes.h"
#include "widgets/dialogext.h"

#include <QString>

class QCheckBox;
class QLineEdit;

class CPasswordModify : public CDialogExt {
    Q_OBJECT
public:
    enum {
        IDD = 137, IDC_USER = 1064, IDC_OLD_PASSWORD = 1065, IDC_OLD_UNLOCK = 1066,
        IDC_NEW_PASSWORD = 1067, IDC_CHANGE_NAME = 1068, IDC_NEW_UNLOCK = 1069, IDC_CANCEL = 2,
    };

    explicit CPasswordModify(QWidget* parent = nullptr);
    // Leaves the application's focus notices first: its fields go while it is torn down.
    ~CPasswordModify() override;

    // No field is ever reported at fault here.
    void Validate(int* pnCtrlID, QString* pstrMessage) override;
    QLineEdit* Edit(int id) const;

    CUserAccounts m_accounts;

    QString m_strUser;
    QString m_strOldPassword;
    QString m_strStoredPassword;
    QString m_strNewPassword;
    QString m_strStoredUnlock;
    QString m_strNewUnlock;
    QString m_strOldUnlock;
    BOOL m_bLoginMode = TRUE;
    BOOL m_bChangeName = FALSE;

protected:
    void OnOK() override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog();
    void OnFocusChanged(QWidget* now);
    QMetaObject::Connection m_focusNotice;
    void OnChangeName(bool on);
    bool Saved(bool ok);
    // A new name that keeps the account reachable; says what is wrong with another.
    bool NameAllowed(const QString& name, const QString& otherKey);

    QCheckBox* m_changeName;
};
