#include "acquisition/gprsportdialog.h"

#include "acquisition/ui/gprsdialogbuttons.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace {

CGPRSPort::Runner& runner()
{
    static CGPRSPort::Runner installed;
    return installed;
}

CGPRSPort::PortLister& lister()
{
    static CGPRSPort::PortLister installed;
    return installed;
}

} // namespace

void CGPRSPort::SetRunner(Runner r) { runner() = std::move(r); }
void CGPRSPort::SetPortLister(PortLister l) { lister() = std::move(l); }

QStringList CGPRSPort::SystemPorts()
{
    auto ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(),
              [](const QSerialPortInfo& a, const QSerialPortInfo& b) { return a.portName() < b.portName(); });
    QStringList paths;
    for (const QSerialPortInfo& p : ports) paths << p.systemLocation();
    return paths;
}

CGPRSPort::CGPRSPort(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("169"));
    setWindowTitle(QStringLiteral("GPRS串口号选择"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("串口号:"), this));
    m_comboPort = new QComboBox(this);
    m_comboPort->setObjectName(QString::number(IDC_PORT));
    // Drop-down with an edit field: a device path may be typed.
    m_comboPort->setEditable(true);
    m_comboPort->setMinimumWidth(180);
    row->addWidget(m_comboPort, 1);
    QDialogButtonBox* buttons = MakeGprsDialogButtons(this, QStringLiteral("确定"), [this] { OnOK(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    FillPortList();
}

void CGPRSPort::FillPortList()
{
    const QStringList ports = lister() ? lister()() : SystemPorts();
    m_comboPort->clear();
    m_comboPort->addItems(ports);
    if (!ports.isEmpty()) m_comboPort->setCurrentIndex(0);
    else m_comboPort->setEditText(QString());
}

void CGPRSPort::OnOK()
{
    m_strPort = m_comboPort->currentText();
    if (m_strPort.isEmpty()) {
        AfxMessageBox(QStringLiteral("请选择串口号"));
        return;
    }
    accept();
}

int CGPRSPort::DoModal()
{
    if (runner()) return runner()(*this);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
