#include "acquisition/gprsgpsinfodlg.h"

#include "platform/cnum.h"
#include "acquisition/ui/gprsdialogbuttons.h"
#include "platform/prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

CDlgGpsInfo::Runner& runner()
{
    static CDlgGpsInfo::Runner installed;
    return installed;
}

// The class library's text of a float.
QString floatText(float v) { return cnum::qformat("%.6g", double(v)); }

} // namespace

void CDlgGpsInfo::SetRunner(Runner r) { runner() = std::move(r); }

CDlgGpsInfo::CDlgGpsInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("GPS位置信息"));
    auto* form = new QFormLayout;
    auto* longitude = new QLineEdit(this);
    longitude->setObjectName(QString::number(IDC_LONGITUDE));
    auto* latitude = new QLineEdit(this);
    latitude->setObjectName(QString::number(IDC_LATITUDE));
    form->addRow(QStringLiteral("经度"), longitude);
    form->addRow(QStringLiteral("纬度"), latitude);
    QDialogButtonBox* buttons = MakeGprsDialogButtons(this, QStringLiteral("确定"), [this] { OnOK(); });
    // Present in the layout but without a function.
    QPushButton* fetch = buttons->addButton(QStringLiteral("获取"), QDialogButtonBox::ActionRole);
    fetch->setObjectName(QString::number(IDC_FETCH));
    fetch->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QLineEdit* CDlgGpsInfo::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

void CDlgGpsInfo::ShowValues()
{
    Edit(IDC_LONGITUDE)->setText(floatText(m_fLongitude));
    Edit(IDC_LATITUDE)->setText(floatText(m_fLatitude));
}

void CDlgGpsInfo::OnOK()
{
    m_fLongitude = float(cnum::atof(Edit(IDC_LONGITUDE)->text()));
    m_fLatitude = float(cnum::atof(Edit(IDC_LATITUDE)->text()));
    accept();
}

int CDlgGpsInfo::DoModal()
{
    ShowValues();
    if (runner()) return runner()(*this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
