#include "acquisition/startexptypedlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QRadioButton* radio(QWidget* parent, int id, const char* text)
{
    auto* r = new QRadioButton(QString::fromUtf8(text), parent);
    r->setObjectName(QString::number(id));
    return r;
}

// A group box holding two radio buttons of their own group.
QGroupBox* pair(QWidget* parent, const char* title, QRadioButton* a, QRadioButton* b)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    auto* group = new QButtonGroup(box);
    group->addButton(a);
    group->addButton(b);
    auto* row = new QHBoxLayout(box);
    row->addWidget(a);
    row->addWidget(b);
    return box;
}

} // namespace

CStartExpTypeDlg::CStartExpTypeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("开始实验"));
    m_radioManual = radio(this, IDC_MANUAL, "手动");
    m_radioAutomatic = radio(this, IDC_AUTOMATIC, "自动");
    m_radioProtectionOn = radio(this, IDC_PROTECTION_ON, "是");
    m_radioProtectionOff = radio(this, IDC_PROTECTION_OFF, "否");
    connect(m_radioManual, &QRadioButton::clicked, this, [this] { m_nStartType = 0; });
    connect(m_radioAutomatic, &QRadioButton::clicked, this, [this] { m_nStartType = 1; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pair(this, "请选择实验类型：", m_radioManual, m_radioAutomatic));
    layout->addWidget(pair(this, "是否启用保护功能", m_radioProtectionOn, m_radioProtectionOff));
    layout->addLayout(MakeRunDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"), [this] { OnOK(); }));
}

int CStartExpTypeDlg::DoModal()
{
    OnInitDialog();
    return ModalRunner<CStartExpTypeDlg>::Run(*this);
}

void CStartExpTypeDlg::OnInitDialog()
{
    if (m_nStartType == 0) m_radioManual->setChecked(true);
    if (m_nStartType == 1) m_radioAutomatic->setChecked(true);
    (m_nProtection == 0 ? m_radioProtectionOn : m_radioProtectionOff)->setChecked(true);
}

void CStartExpTypeDlg::OnOK()
{
    m_nProtection = m_radioProtectionOn->isChecked() ? 0 : 1;
    accept();
}
