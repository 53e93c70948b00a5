/*
 * Builds a dialog with a login group and an unlock group and, on OK, writes the new credentials
 * through m_accounts. A show made by the program runs OnInitDialog, which copies the stored
 * entries of the account at the current user level into members. Focus changes then set
 * m_bLoginMode, and OnOK uses that flag to pick the group it checks and saves. The typed old
 * password is compared with the entry read at show time, so OnInitDialog has to run before OnOK.
 */
#include "app/passwordmodify.h"

#include "app/crypt.h"
#include "document/appcontext.h"
#include "platform/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QLineEdit* addEdit(QWidget* owner, QGridLayout* grid, int row, const QString& label, int id, bool password)
{
    grid->addWidget(new QLabel(label, owner), row, 0);
    auto* e = new QLineEdit(owner);
    e->setObjectName(QString::number(id));
    if (password) e->setEchoMode(QLineEdit::Password);
    grid->addWidget(e, row, 1);
    return e;
}

} // namespace

CPasswordModify::CPasswordModify(QWidget* parent) : CDialogExt(IDD, parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("密码修改"));
    auto* layout = new QVBoxLayout(this);

    auto* login = new QGroupBox(QStringLiteral("登录密码"), this);
    auto* lg = new QGridLayout(login);
    addEdit(login, lg, 0, QStringLiteral("用户名："), IDC_USER, false);
    m_changeName = new QCheckBox(QStringLiteral("修改用户名"), login);
    m_changeName->setObjectName(QString::number(IDC_CHANGE_NAME));
    lg->addWidget(m_changeName, 0, 2);
    addEdit(login, lg, 1, QStringLiteral("原密码："), IDC_OLD_PASSWORD, true);
    addEdit(login, lg, 2, QStringLiteral("新密码："), IDC_NEW_PASSWORD, true);
    layout->addWidget(login);

    auto* unlock = new QGroupBox(QStringLiteral("解锁密码"), this);
    auto* ug = new QGridLayout(unlock);
    addEdit(unlock, ug, 0, QStringLiteral("原密码："), IDC_OLD_UNLOCK, true);
    addEdit(unlock, ug, 1, QStringLiteral("新密码："), IDC_NEW_UNLOCK, true);
    layout->addWidget(unlock);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDOK));
    // With auto-default on, a focused button would take Enter as a click; off, the key reaches
    // keyPressEvent, which moves the focus on.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QString::number(IDC_CANCEL));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CPasswordModify::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    connect(m_changeName, &QCheckBox::toggled, this, &CPasswordModify::OnChangeName);
    m_focusNotice =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

// The context object alone would end the connection only in the QObject destructor, after QWidget
// has deleted the fields that the handler looks up.
CPasswordModify::~CPasswordModify() { disconnect(m_focusNotice); }

// Gives null for an id that is no line edit, such as IDC_CHANGE_NAME, a check box. Callers use the
// result unchecked, so they must pass field ids.
QLineEdit* CPasswordModify::Edit(int id) const { return qobject_cast<QLineEdit*>(GetDlgItem(id)); }

void CPasswordModify::Validate(int*, QString*) {}

void CPasswordModify::showEvent(QShowEvent* event)
{
    CDialogExt::showEvent(event);
    // A spontaneous show comes from the window system, for instance on restoring a minimised
    // window; loading again then would overwrite a name being typed.
    if (!event->spontaneous()) OnInitDialog();
}

void CPasswordModify::OnInitDialog()
{
    const int level = AfxGetAppContext().m_nUserLevel;
    Edit(IDC_USER)->setReadOnly(true);
    Edit(IDC_OLD_UNLOCK)->setEnabled(level >= 2);
    Edit(IDC_NEW_UNLOCK)->setEnabled(level >= 2);
    if (level == 2) {
        m_strUser = m_accounts.Read(CUserAccounts::kName2);
        m_strStoredPassword = m_accounts.Read(CUserAccounts::kPassword2);
        m_strStoredUnlock = m_accounts.Read(CUserAccounts::kUnlock);
    } else if (level == 1) {
        m_strUser = m_accounts.Read(CUserAccounts::kName1);
        m_strStoredPassword = m_accounts.Read(CUserAccounts::kPassword1);
    } else {
        AfxMessageBox(QStringLiteral("您未登陆，不可修改密码!"), MB_OK);
        // The dialog is still inside its show event here, so the close is queued until the event
        // loop runs again.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    Edit(IDC_USER)->setText(CCrypt::Decode(m_strUser));
}

// Unticking makes the field read-only again but leaves the typed text in it; OnOK writes the name
// only while m_bChangeName is set.
void CPasswordModify::OnChangeName(bool on)
{
    m_bChangeName = on ? TRUE : FALSE;
    Edit(IDC_USER)->setReadOnly(!on);
}

void CPasswordModify::OnFocusChanged(QWidget* now)
{
    auto* edit = qobject_cast<QLineEdit*>(now);
    // The signal covers the whole application: now is null when the focus leaves it, and may be a
    // field of another window. Buttons and the check box are no line edits, so a click on OK keeps
    // the mode of the last field.
    if (!edit || edit->window() != this) return;
    const bool unlock = edit == Edit(IDC_OLD_UNLOCK) || edit == Edit(IDC_NEW_UNLOCK);
    m_bLoginMode = unlock ? FALSE : TRUE;
    // Just the new field of the other group is disabled; at level 2 its old-password field can
    // still take the focus and so switch the mode back.
    Edit(IDC_NEW_UNLOCK)->setEnabled(unlock);
    Edit(IDC_NEW_PASSWORD)->setEnabled(!unlock);
}

void CPasswordModify::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on as Tab does.
        focusNextChild();
        return;
    // Swallowed, since QDialog would close on Escape.
    case Qt::Key_Escape:
        return;
    default:
        CDialogExt::keyPressEvent(event);
    }
}

bool CPasswordModify::Saved(bool ok)
{
    if (!ok)
        AfxMessageBox(QStringLiteral("密码未能保存到Config.ini,请检查该文件是否可写!\n") + m_accounts.WriteFailure(), MB_OK);
    return ok;
}

bool CPasswordModify::NameAllowed(const QString& name, const QString& otherKey)
{
    // An empty name, or the other account's, could never log in to this account again.
    if (name.trimmed().isEmpty()) {
        AfxMessageBox(QStringLiteral("用户名不可为空，请重新输入!"), MB_OK);
        return false;
    }
    // Names are compared upper-cased and encoded, so "User" is refused when the other account is
    // "USER".
    if (CUserAccounts::NameMatches(m_accounts.Read(otherKey), name)) {
        AfxMessageBox(QStringLiteral("该用户名已被另一用户使用，请重新输入!"), MB_OK);
        return false;
    }
    return true;
}

void CPasswordModify::OnOK()
{
    const int level = AfxGetAppContext().m_nUserLevel;
    m_strOldPassword = Edit(IDC_OLD_PASSWORD)->text();
    m_strNewPassword = Edit(IDC_NEW_PASSWORD)->text();
    m_strOldUnlock = Edit(IDC_OLD_UNLOCK)->text();
    m_strNewUnlock = Edit(IDC_NEW_UNLOCK)->text();

    if (m_bLoginMode) {
        if (m_strNewPassword.isEmpty()) {
            AfxMessageBox(QStringLiteral("登录新密码不可为空，请重新输入!"), MB_OK);
            return;
        }
        if (!CUserAccounts::PasswordMatches(m_strStoredPassword, m_strOldPassword)) {
            AfxMessageBox(QStringLiteral("原登录密码错误，请重新输入!"), MB_OK);
            return;
        }
        // Level 2 writes "Name2" and "Name3" and checks a new name against "Name"; level 1 writes
        // "Name" and "Name1" and checks against "Name2".
        const bool higher = level == 2;
        const QString name = Edit(IDC_USER)->text();
        if (m_bChangeName && !NameAllowed(name, higher ? CUserAccounts::kName1 : CUserAccounts::kName2)) return;
        bool ok = true;
        if (m_bChangeName)
            ok = m_accounts.Write(higher ? CUserAccounts::kName2 : CUserAccounts::kName1, CUserAccounts::EncodeName(name));
        // The call stands left of && so that the password is written even if the name write
        // failed; ok ends true only if both succeeded.
        ok = m_accounts.SetPassword(higher ? CUserAccounts::kPassword2 : CUserAccounts::kPassword1,
                                    m_strNewPassword) && ok;
        if (!Saved(ok)) return;
        AfxMessageBox(QStringLiteral("登录密码修改成功!"), MB_OK);
        CDialogExt::OnOK();
        return;
    }

    if (m_strNewUnlock.isEmpty()) {
        AfxMessageBox(QStringLiteral("解锁新密码不可为空，请重新输入!"), MB_OK);
        return;
    }
    if (!CUserAccounts::PasswordMatches(m_strStoredUnlock, m_strOldUnlock)) {
        AfxMessageBox(QStringLiteral("原解锁密码输入错误，请重新输入!"), MB_OK);
        return;
    }
    if (level == 2 && !Saved(m_accounts.SetPassword(CUserAccounts::kUnlock, m_strNewUnlock))) return;
    AfxMessageBox(QStringLiteral("解锁密码修改成功!"), MB_OK);
    CDialogExt::OnOK();
}
