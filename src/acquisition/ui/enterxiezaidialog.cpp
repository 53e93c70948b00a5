/*
 * Asks whether unloading should begin and in which mode. DoModal selects the radio button that
 * matches the record before the window runs, and 是 leads to OnOK, which hands the choice back.
 * Nothing else here writes to the record, so leaving the window another way keeps its mode.
 */
#include "acquisition/ui/enterxiezaidialog.h"

#include "acquisition/ui/rundialogskit.h"

#include <QButtonGroup>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CEnterXieZaiDialog::CEnterXieZaiDialog(CEnterXieZai& record, QWidget* parent) : QDialog(parent), m_record(record)
{
    setObjectName(QString::number(CEnterXieZai::IDD));
    setWindowTitle(QStringLiteral("卸载确认"));
    auto* text = new QLabel(QStringLiteral("加载已成功结束,是否进入卸载?"), this);
    text->setObjectName(QString::number(CEnterXieZai::IDC_TEXT));
    text->setFont(QFont(QStringLiteral("宋体"), 12));
    m_radioManual = new QRadioButton(QStringLiteral("手动"), this);
    m_radioManual->setObjectName(QString::number(CEnterXieZai::IDC_MANUAL));
    m_radioElectric = new QRadioButton(QStringLiteral("电动"), this);
    m_radioElectric->setObjectName(QString::number(CEnterXieZai::IDC_ELECTRIC));
    // Keeps the two buttons exclusive; their ids are the record's mode values.
    auto* group = new QButtonGroup(this);
    group->addButton(m_radioManual, CEnterXieZai::kManual);
    group->addButton(m_radioElectric, CEnterXieZai::kElectric);
    auto* radios = new QHBoxLayout;
    radios->addWidget(m_radioManual);
    radios->addWidget(m_radioElectric);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(radios);
    layout->addLayout(MakeRunDialogButtons(this, QStringLiteral("是"), QStringLiteral("否"), [this] { OnOK(); }));
}

// A mode other than kElectric selects 手动, so one button is checked when the window opens.
int CEnterXieZaiDialog::DoModal()
{
    (m_record.m_nUnloadMode == CEnterXieZai::kElectric ? m_radioElectric : m_radioManual)->setChecked(true);
    return ExecDialog(*this);
}

void CEnterXieZaiDialog::OnOK()
{
    // Stored before accept, so the record is up to date when DoModal returns.
    m_record.ChooseUnloadMode(m_radioElectric->isChecked() ? CEnterXieZai::kElectric : CEnterXieZai::kManual);
    accept();
}
