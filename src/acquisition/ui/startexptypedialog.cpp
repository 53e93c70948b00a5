/*
 * Asks for the kind of test and whether protection is on, using two independent pairs of radio
 * buttons over one record. DoModal first checks the buttons that match the record, then runs the
 * dialog. The two answers reach the record at different times: the test kind on the click, the
 * protection in OnOK.
 */
#include "acquisition/ui/startexptypedialog.h"

#include "acquisition/ui/rundialogskit.h"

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
    // An explicit group makes just these two buttons exclude each other, so a choice in one pair
    // cannot clear the other pair. The box owns the group.
    auto* group = new QButtonGroup(box);
    group->addButton(a);
    group->addButton(b);
    auto* row = new QHBoxLayout(box);
    row->addWidget(a);
    row->addWidget(b);
    return box;
}

} // namespace

CStartExpTypeDialog::CStartExpTypeDialog(CStartExpTypeDlg& record, QWidget* parent) : QDialog(parent), m_record(record)
{
    setObjectName(QString::number(CStartExpTypeDlg::IDD));
    setWindowTitle(QStringLiteral("开始实验"));
    m_radioManual = radio(this, CStartExpTypeDlg::IDC_MANUAL, "手动");
    m_radioAutomatic = radio(this, CStartExpTypeDlg::IDC_AUTOMATIC, "自动");
    m_radioProtectionOn = radio(this, CStartExpTypeDlg::IDC_PROTECTION_ON, "是");
    m_radioProtectionOff = radio(this, CStartExpTypeDlg::IDC_PROTECTION_OFF, "否");
    // clicked comes from user action and not from setChecked, so preselecting a button in
    // OnInitDialog does not write to the record.
    connect(m_radioManual, &QRadioButton::clicked, this, [this] { m_record.m_nStartType = 0; });
    connect(m_radioAutomatic, &QRadioButton::clicked, this, [this] { m_record.m_nStartType = 1; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pair(this, "请选择实验类型：", m_radioManual, m_radioAutomatic));
    layout->addWidget(pair(this, "是否启用保护功能", m_radioProtectionOn, m_radioProtectionOff));
    layout->addLayout(MakeRunDialogButtons(this, QStringLiteral("确定"), QStringLiteral("取消"), [this] { OnOK(); }));
}

int CStartExpTypeDialog::DoModal()
{
    OnInitDialog();
    return ExecDialog(*this);
}

void CStartExpTypeDialog::OnInitDialog()
{
    // A start type other than 0 or 1 leaves both buttons of this pair unchecked.
    if (m_record.m_nStartType == 0) m_radioManual->setChecked(true);
    if (m_record.m_nStartType == 1) m_radioAutomatic->setChecked(true);
    (m_record.m_nProtection == 0 ? m_radioProtectionOn : m_radioProtectionOff)->setChecked(true);
}

void CStartExpTypeDialog::OnOK()
{
    // The stored value runs opposite to a usual flag: 0 means protection is on and 1 means it is
    // off.
    m_record.m_nProtection = m_radioProtectionOn->isChecked() ? 0 : 1;
    accept();
}
