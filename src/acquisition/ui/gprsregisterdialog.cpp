/*
 * Edits the registration fields of a record. The constructor makes one edit field for each entry
 * of kRows, named by its control number, and Edit finds the fields again by that name. OnOK
 * collects the texts into a copy, lets the copy look for missing fields and replaces the record
 * only when there are none, so a cancelled dialog leaves it unchanged.
 */
#include "acquisition/ui/gprsregisterdialog.h"

#include "acquisition/gprsregister.h"
#include "platform/cnum.h"
#include "acquisition/ui/gprsdialogbuttons.h"
#include "platform/prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the form; id also becomes the object name of its edit field.
struct EditRow {
    int id;
    const char16_t* label;
    int limit;   // 0: read-only number
};

// The form shows the rows in this order. A new row needs more than its entry here: the constructor
// must fill it and, if it can be edited, OnOK must read it.
const EditRow kRows[] = {
    {CGPRSREGISTER::IDC_DEVICE_ID, u"设备编号:", CGPRSREGISTER::kDeviceIdChars},
    {CGPRSREGISTER::IDC_INSPECTOR, u"检测人员:", CGPRSREGISTER::kInspectorChars},
    {CGPRSREGISTER::IDC_SITE_ADDRESS, u"工地地址:", CGPRSREGISTER::kSiteAddressChars},
    {CGPRSREGISTER::IDC_USER_NAME, u"用户名:", CGPRSREGISTER::kUserNameChars},
    // The labels are the instrument's own wording.
    {CGPRSREGISTER::IDC_LONGITUDE, u"精度坐标:", 0},
    {CGPRSREGISTER::IDC_LATITUDE, u"维度坐标:", 0},
    {CGPRSREGISTER::IDC_MODEL, u"仪器型号:", CGPRSREGISTER::kModelChars},
};

// The class library's text of a double.
QString doubleText(double v) { return cnum::qformat("%.15g", v); }

} // namespace

CGprsRegisterDialog::CGprsRegisterDialog(CGPRSREGISTER& record, QWidget* parent) : QDialog(parent), m_record(record)
{
    setObjectName(QString::number(CGPRSREGISTER::IDD));
    setWindowTitle(QStringLiteral("GPRS注册信息"));
    auto* form = new QFormLayout;
    for (const EditRow& row : kRows) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(row.id));
        // Also cuts the text set below, so a longer stored value comes back shortened after OK.
        if (row.limit > 0) edit->setMaxLength(row.limit);
        else edit->setEnabled(false);
        form->addRow(QString::fromUtf16(row.label), edit);
    }
    Edit(CGPRSREGISTER::IDC_DEVICE_ID)->setText(record.m_strDeviceId);
    Edit(CGPRSREGISTER::IDC_INSPECTOR)->setText(record.m_strInspector);
    Edit(CGPRSREGISTER::IDC_SITE_ADDRESS)->setText(record.m_strSiteAddress);
    Edit(CGPRSREGISTER::IDC_USER_NAME)->setText(record.m_strUserName);
    // Shown with at most 15 significant digits; OnOK does not read the coordinates back, so this
    // rounding never reaches the record.
    Edit(CGPRSREGISTER::IDC_LONGITUDE)->setText(doubleText(record.m_dLongitude));
    Edit(CGPRSREGISTER::IDC_LATITUDE)->setText(doubleText(record.m_dLatitude));
    Edit(CGPRSREGISTER::IDC_MODEL)->setText(record.m_strModel);

    QDialogButtonBox* buttons = MakeGprsDialogButtons(this, QStringLiteral("注册"), [this] { OnOK(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Null when no field carries that number.
QLineEdit* CGprsRegisterDialog::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

void CGprsRegisterDialog::OnOK()
{
    // Starting from a copy keeps the coordinates and whatever else is not edited here.
    CGPRSREGISTER edited = m_record;
    edited.m_strDeviceId = Edit(CGPRSREGISTER::IDC_DEVICE_ID)->text();
    edited.m_strInspector = Edit(CGPRSREGISTER::IDC_INSPECTOR)->text();
    edited.m_strSiteAddress = Edit(CGPRSREGISTER::IDC_SITE_ADDRESS)->text();
    edited.m_strUserName = Edit(CGPRSREGISTER::IDC_USER_NAME)->text();
    edited.m_strModel = Edit(CGPRSREGISTER::IDC_MODEL)->text();
    const QString missing = edited.MissingFieldMessage();
    if (!missing.isEmpty()) {
        AfxMessageBox(missing);
        // The test covers a control number without a field in this form; the message has then been
        // shown and the focus stays where it was.
        if (QLineEdit* edit = Edit(edited.MissingFieldControl())) edit->setFocus();
        return;
    }
    m_record = edited;
    accept();
}
