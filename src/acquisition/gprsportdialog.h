#pragma once
// Dialog 169 "GPRS串口号选择": the modem's serial port, chosen from the machine's ports or
// typed as a device path.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;

class CGPRSPort : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 169, IDC_PORT = 1011 };

    explicit CGPRSPort(QWidget* parent = nullptr);

    QComboBox* m_comboPort = nullptr;
    QString m_strPort;

    // The machine's serial ports as device paths, in name order.
    void FillPortList();
    // Empty choice: "请选择串口号" and the dialog stays; otherwise closes with OK.
    void OnOK();
    // IDOK or IDCANCEL; the installed runner decides in place of the user when there is one.
    int DoModal();

    using Runner = std::function<int(CGPRSPort&)>;
    static void SetRunner(Runner runner);
    // Where the port list comes from (the system's serial ports unless a test sets one).
    using PortLister = std::function<QStringList()>;
    static void SetPortLister(PortLister lister);
    static QStringList SystemPorts();
};
