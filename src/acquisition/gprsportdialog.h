#pragma once
// Dialog 169 "GPRS串口号选择": the modem's serial port, chosen from the machine's ports or
// typed as a device path. The window that shows it installs itself as the runner.

#include "acquisition/modalrunner.h"

#include <QString>
#include <QStringList>

#include <functional>

class CGPRSPort {
public:
    enum { IDD = 169, IDC_PORT = 1011 };

    QString m_strPort;

    // The ports offered: the machine's serial ports as device paths, in name order.
    static QStringList PortList();
    // The check of OK: an empty choice shows "请选择串口号" and is refused (the dialog stays).
    bool AcceptChoice(const QString& choice);
    // IDOK or IDCANCEL; IDCANCEL when no runner is installed.
    int DoModal();

    using Runner = ModalRunner<CGPRSPort>::Runner;
    static void SetRunner(Runner runner);
    // Where the port list comes from (the system's serial ports unless a test sets one).
    using PortLister = std::function<QStringList()>;
    static void SetPortLister(PortLister lister);
    static QStringList SystemPorts();
};
