/*
 * Edits the two position texts of a record held by reference: the constructor fills the edits from
 * it and OnOK writes them back, so leaving by another way keeps the record as it was. Each edit's
 * object name is its control id in decimal, and that same id selects the record's text, which lets
 * one id list drive both directions.
 */
#include "acquisition/ui/gpsinfodialog.h"

#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/ui/gprsdialogbuttons.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const int kEdits[] = {CDlgGpsInfo::IDC_LONGITUDE, CDlgGpsInfo::IDC_LATITUDE};

} // namespace

CGpsInfoDialog::CGpsInfoDialog(CDlgGpsInfo& record, QWidget* parent) : QDialog(parent), m_record(record)
{
    setObjectName(QString::number(CDlgGpsInfo::IDD));
    setWindowTitle(QStringLiteral("GPS位置信息"));
    auto* form = new QFormLayout;
    auto* longitude = new QLineEdit(this);
    longitude->setObjectName(QString::number(CDlgGpsInfo::IDC_LONGITUDE));
    auto* latitude = new QLineEdit(this);
    latitude->setObjectName(QString::number(CDlgGpsInfo::IDC_LATITUDE));
    form->addRow(QStringLiteral("经度"), longitude);
    form->addRow(QStringLiteral("纬度"), latitude);
    QDialogButtonBox* buttons = MakeGprsDialogButtons(this, QStringLiteral("确定"), [this] { OnOK(); });
    // Present in the layout but without a function.
    QPushButton* fetch = buttons->addButton(QStringLiteral("获取"), QDialogButtonBox::ActionRole);
    fetch->setObjectName(QString::number(CDlgGpsInfo::IDC_FETCH));
    fetch->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Must come after the edits have received their object names, because Edit finds them by name
    // and its result is used directly.
    for (const int id : kEdits) Edit(id)->setText(record.Text(id));
}

QLineEdit* CGpsInfoDialog::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

void CGpsInfoDialog::OnOK()
{
    for (const int id : kEdits) m_record.SetText(id, Edit(id)->text());
    accept();
}
