/*
 * Asks for a user name and password and sets the user level in the application context: 0 for the
 * default user, 1 or 2 for the two stored accounts. The same dialog serves the start of the
 * program and a later change of user, with m_bSwitchUser choosing the title, the messages and what
 * an empty name means. Cancelling leaves the level as it was.
 */
#include "app/logindlg.h"

#include "document/appcontext.h"
#include "platform/prompt.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

CLoginDlg::CLoginDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("VOK_QKIV系统登陆"));
    auto* grid = new QGridLayout(this);
    // The logo band across the top.
    auto* logo = new QLabel(QStringLiteral("VOK静载分析软件"), this);
    logo->setAlignment(Qt::AlignCenter);
    logo->setStyleSheet(QStringLiteral("background:#1f4e79; color:white; font-size:18px; padding:12px;"));
    grid->addWidget(logo, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("用户名："), this), 1, 0);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QString::number(IDC_USER));
    grid->addWidget(m_user, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码："), this), 2, 0);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QString::number(IDC_PASSWORD));
    m_password->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_password, 2, 1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDC_OK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QString::number(IDC_CANCEL));
    connect(ok, &QPushButton::clicked, this, &CLoginDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    grid->addWidget(ok, 3, 0);
    grid->addWidget(cancel, 3, 1);
}

int CLoginDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CLoginDlg::showEvent(QShowEvent* event)
{
    // The flag is read on showing, not in the constructor, so a caller can set it in between.
    // Spontaneous events come from the window system, such as a restore, and need no new title.
    if (!event->spontaneous() && m_bSwitchUser) setWindowTitle(QStringLiteral("切换用户权限"));
    QDialog::showEvent(event);
}

void CLoginDlg::OnOK()
{
    m_strUser = m_user->text();
    m_strPassword = m_password->text();
    // A reference, so the assignments below change the application's level itself.
    int& level = AfxGetAppContext().m_nUserLevel;

    if (m_strUser.isEmpty()) {
        if (m_bSwitchUser) {
            // When switching, an empty name is a request for level 0 and needs no password, only
            // this confirmation; declining it keeps the dialog open.
            if (prompt().MessageBox(QStringLiteral("是否切换到默认用户权限?"), QStringLiteral("复位默认"), MB_OKCANCEL) == IDOK) {
                level = 0;
                QDialog::accept();
            }
        } else {
            AfxMessageBox(QStringLiteral("用户名不可为空!请重新输入，或点击\"取消\"使用默认方式登陆!"), MB_OK);
        }
        return;
    }

    // The level-1 name is looked at first, as the accounts have always been matched.
    const bool isUser1 = CUserAccounts::NameMatches(m_accounts.Read(CUserAccounts::kName1), m_strUser);
    // A name that matches both accounts counts as level 1 only, and is then checked against the
    // level-1 password.
    const bool isUser2 = !isUser1 && CUserAccounts::NameMatches(m_accounts.Read(CUserAccounts::kName2), m_strUser);
    if (isUser1 || isUser2) {
        const QString& key = isUser1 ? CUserAccounts::kPassword1 : CUserAccounts::kPassword2;
        if (m_accounts.CheckPassword(key, m_strPassword)) {
            // The level changes only after the password has matched; the failing paths leave both
            // it and the dialog as they are for another try.
            level = isUser1 ? 1 : 2;
            QDialog::accept();
            return;
        }
        AfxMessageBox(m_bSwitchUser ? QStringLiteral("密码错误,请重新输入!")
                                    : QStringLiteral("密码错误!请重新输入，或点击\"取消\"使用默认方式登陆!"), MB_OK);
        return;
    }
    AfxMessageBox(m_bSwitchUser ? QStringLiteral("用户名不存在,请重新输入!")
                                : QStringLiteral("用户名不存在!请重新输入，或点击\"取消\"使用默认方式登陆!"), MB_OK);
}
