/*
 * Backs the choice of a serial port. The offered list comes from an installed lister or, without
 * one, from the system, and an accepted choice ends up in m_strPort.
 */
#include "acquisition/gprsportdialog.h"

#include "acquisition/netlib/portorder.h"
#include "platform/prompt.h"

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
    QStringList paths;
    for (const QSerialPortInfo& p : netlib::PortsInNumberOrder()) paths << p.systemLocation();
    return paths;
}

QStringList CGPRSPort::PortList() { return lister() ? lister()() : SystemPorts(); }

bool CGPRSPort::AcceptChoice(const QString& choice)
{
    // Stored before the check, so a refused empty choice also replaces the port held until then.
    m_strPort = choice;
    if (m_strPort.isEmpty()) {
        AfxMessageBox(QStringLiteral("请选择串口号"));
        return false;
    }
    return true;
}

int CGPRSPort::DoModal() { return ModalRunner<CGPRSPort>::Run(*this); }
