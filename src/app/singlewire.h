#pragma once
// Dialog 163 "单个有线连接设置": the serial port of a single data box wired to the computer.

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;

class CSingleWire : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 163, IDC_PORT = 1009 };

    explicit CSingleWire(QWidget* parent = nullptr);

    // Fills the port list (the last port selected), then runs modally: IDOK or IDCANCEL. An
    // installed runner stands in for the user.
    int DoModal();
    void OnInitDialog();
    // An empty port: "请输入串口号" and the dialog stays; otherwise it closes with OK.
    void OnOK();

    using Runner = std::function<int(CSingleWire&)>;
    static void SetRunner(Runner runner);

    QString m_strPort;
    QComboBox* m_comboPort = nullptr;
};
