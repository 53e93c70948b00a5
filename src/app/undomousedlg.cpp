/*
 * Asks for the unlock password and closes with success only after CheckPassword has matched it
 * against the kUnlock entry. A wrong one shows a message and leaves the dialog open for another
 * try, while the cancel button rejects it.
 */
#include "app/undomousedlg.h"

#include "platform/prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CUndoMouseDlg::CUndoMouseDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("解锁键/鼠"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("请输入解锁密码："), this), 0, 0, 1, 2);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QString::number(IDC_PASSWORD));
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_password, 1, 0, 1, 2);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDC_OK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QString::number(IDC_CANCEL));
    connect(ok, &QPushButton::clicked, this, &CUndoMouseDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
}

int CUndoMouseDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CUndoMouseDlg::OnOK()
{
    m_strPassword = m_password->text();
    // A match may also rewrite an unhashed entry as a hash.
    if (m_accounts.CheckPassword(CUserAccounts::kUnlock, m_strPassword)) {
        // The qualified call is needed: accept is overridden to call OnOK, so a plain accept()
        // would recurse.
        QDialog::accept();
        return;
    }
    AfxMessageBox(QStringLiteral("密码错误，请重新输入!"), MB_OK);
}
