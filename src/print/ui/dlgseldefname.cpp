/*
 * Builds a small prompt for one line of text and keeps it open until something is entered or the
 * user cancels. The constructor lays out the controls with fixed texts; the first show replaces
 * them with the title, prompt and name held in the members, so an m_strName set before DoModal
 * prefills the box. The OK button goes through OnConfirm, which stores the text before it accepts,
 * so m_strName is ready once DoModal has given IDOK.
 */
#include "print/ui/dlgseldefname.h"

#include "platform/prompt.h"
#include "widgets/dialogunits.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgSelDefName::CDlgSelDefName(QString title, QString prompt, QWidget* parent)
    : QDialog(parent)
    , m_strTitle(std::move(title))
    , m_strPrompt(std::move(prompt))
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("输入要保存自定义表头模式名称"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_pPromptLabel = new QLabel(QStringLiteral("模式名称："), this);
    m_pNameEdit = new QLineEdit(this);
    m_pNameEdit->setObjectName(QString::number(IDC_NAME));
    row->addWidget(m_pPromptLabel);
    row->addWidget(m_pNameEdit, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QString::number(IDCANCEL));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CDlgSelDefName::OnConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(dialogUnits(font(), 404, 62));
}

int CDlgSelDefName::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgSelDefName::showEvent(QShowEvent* event)
{
    if (!m_bInitDone) {
        // The members are copied in only once: a later show keeps what the box holds.
        m_bInitDone = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDlgSelDefName::OnInitDialog()
{
    setWindowTitle(m_strTitle);
    m_pPromptLabel->setText(m_strPrompt);
    m_pNameEdit->setText(m_strName);
    m_pNameEdit->setFocus();
}

void CDlgSelDefName::OnConfirm()
{
    // Stored before the check, so a refused empty entry leaves m_strName empty while the dialog
    // stays open.
    m_strName = m_pNameEdit->text();
    if (m_strName.isEmpty()) {
        AfxMessageBox(QStringLiteral("您的输入为空！"), MB_OK);
        return;
    }
    accept();
}
