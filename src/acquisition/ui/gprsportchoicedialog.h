#pragma once
// The window of dialog 169 "GPRS串口号选择" on its record: a drop-down of the machine's ports
// with an edit field, so that a device path may be typed.

#include <QDialog>

class CGPRSPort;
class QComboBox;

class CGprsPortDialog : public QDialog {
    Q_OBJECT
public:
    CGprsPortDialog(CGPRSPort& record, QWidget* parent = nullptr);

    QComboBox* m_comboPort = nullptr;

    // The record's port list, the first port chosen.
    void FillPortList();
    // Empty choice: the record's message and the dialog stays; otherwise closes with OK.
    void OnOK();

private:
    CGPRSPort& m_record;
};
