#include "acquisition/enterxiezai.h"

#include <QButtonGroup>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CEnterXieZai::CEnterXieZai(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("卸载确认"));
    auto* text = new QLabel(QStringLiteral("加载已成功结束,是否进入卸载?"), this);
    text->setObjectName(QString::number(IDC_TEXT));
    text->setFont(QFont(QStringLiteral("宋体"), 12));
    m_radioManual = new QRadioButton(QStringLiteral("手动"), this);
    m_radioManual->setObjectName(QString::number(IDC_MANUAL));
    m_radioElectric = new QRadioButton(QStringLiteral("电动"), this);
    m_radioElectric->setObjectName(QString::number(IDC_ELECTRIC));
    auto* group = new QButtonGroup(this);
    group->addButton(m_radioManual, 0);
    group->addButton(m_radioElectric, 1);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_radioManual);
    radios->addWidget(m_radioElectric);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(radios);
    layout->addLayout(MakeRunDialogButtons(this, QStringLiteral("是"), QStringLiteral("否"), [this] { OnOK(); }));
}

int CEnterXieZai::DoModal()
{
    (m_nUnloadMode == 1 ? m_radioElectric : m_radioManual)->setChecked(true);
    return ModalRunner<CEnterXieZai>::Run(*this);
}

void CEnterXieZai::OnOK()
{
    m_nUnloadMode = m_radioElectric->isChecked() ? 1 : 0;
    m_bManual = m_nUnloadMode == 0 ? 1 : 0;
    accept();
}
