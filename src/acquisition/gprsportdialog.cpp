#include "acquisition/gprsportdialog.h"

#include "platform/prompt.h"

#include <QSerialPortInfo>

#include <algorithm>

namespace {

CGPRSPort::PortLister& lister()
{
    static CGPRSPort::PortLister installed;
    return installed;
}

} // namespace

void CGPRSPort::SetRunner(Runner r) { ModalRunner<CGPRSPort>::Set(std::move(r)); }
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

QStringList CGPRSPort::PortList() { return lister() ? lister()() : SystemPorts(); }

bool CGPRSPort::AcceptChoice(const QString& choice)
{
    m_strPort = choice;
    if (m_strPort.isEmpty()) {
        AfxMessageBox(QStringLiteral("请选择串口号"));
        return false;
    }
    return true;
}

int CGPRSPort::DoModal() { return ModalRunner<CGPRSPort>::Run(*this); }
