/*
 * Lets the operator pick or type the serial port of the GPRS link. A label under the combo box
 * follows its text and shows the device that text leads to. OnOK passes the text to the record,
 * whose AcceptChoice decides whether the dialog closes.
 */
#include "acquisition/ui/gprsportchoicedialog.h"

#include "acquisition/gprsportdialog.h"
#include "acquisition/ui/gprsdialogbuttons.h"
#include "acquisition/gprscomport.h"
#include "acquisition/netlib/portorder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CGprsPortDialog::CGprsPortDialog(CGPRSPort& record, QWidget* parent) : QDialog(parent), m_record(record)
{
    setObjectName(QString::number(CGPRSPort::IDD));
    setWindowTitle(QStringLiteral("GPRS串口号选择"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("串口号:"), this));
    m_comboPort = new QComboBox(this);
    m_comboPort->setObjectName(QString::number(CGPRSPort::IDC_PORT));
    m_comboPort->setEditable(true);
    m_comboPort->setMinimumWidth(180);
    row->addWidget(m_comboPort, 1);
    QDialogButtonBox* buttons = MakeGprsDialogButtons(this, QStringLiteral("确定"), [this] { OnOK(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    // A bare number opens the system's port of that number, whatever the list shows.
    auto* device = new QLabel(this);
    device->setObjectName(QStringLiteral("portDevice"));
    // Picked entries and typed text both arrive here, since either changes the current text.
    connect(m_comboPort, &QComboBox::currentTextChanged, device, [device](const QString& text) {
        device->setText(netlib::DeviceLine(text, CGprsComPort::DeviceOf(text)));
    });
    layout->addWidget(device);
    layout->addWidget(buttons);
    // Comes after the connect, so that choosing the first port already fills the device label.
    FillPortList();
}

void CGprsPortDialog::FillPortList()
{
    const QStringList ports = CGPRSPort::PortList();
    // Without this a second call would list the ports twice.
    m_comboPort->clear();
    m_comboPort->addItems(ports);
    // With no ports the field is left empty but editable, so a path can still be typed.
    if (!ports.isEmpty()) m_comboPort->setCurrentIndex(0);
    else m_comboPort->setEditText(QString());
}

void CGprsPortDialog::OnOK()
{
    if (m_record.AcceptChoice(m_comboPort->currentText())) accept();
}
