#pragma once
// Dialog 171 "GPRS注册信息": edits a test's registration data. The record changes only when
// the dialog closes with "注册" (OK) and every text is present.

#include <QDialog>

class CGPRSREGISTER;
class QLineEdit;

class CGprsRegisterDialog : public QDialog {
    Q_OBJECT
public:
    CGprsRegisterDialog(CGPRSREGISTER& record, QWidget* parent = nullptr);

    // Reads the edits; the first empty text shows its message and keeps the dialog open.
    void OnOK();
    QLineEdit* Edit(int id) const;

private:
    CGPRSREGISTER& m_record;
};
