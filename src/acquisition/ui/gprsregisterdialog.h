#pragma once
// Dialog 171 "GPRS注册信息": edits a test's registration data. The record changes only when
// the dialog closes with "注册" (OK) and every text is present.

#include <QDialog>

#include <functional>

class CGPRSREGISTER;
class QLineEdit;

class CGprsRegisterDialog : public QDialog {
    Q_OBJECT
public:
    CGprsRegisterDialog(CGPRSREGISTER& record, QWidget* parent = nullptr);

    // Reads the edits; the first empty text shows its message and keeps the dialog open.
    void OnOK();
    QLineEdit* Edit(int id) const;

    // Runs the dialog on the record: IDOK or IDCANCEL. A test's runner edits a copy in place
    // of the user; the record takes the copy on IDOK.
    static int Run(CGPRSREGISTER& record, QWidget* parent = nullptr);
    using Runner = std::function<int(CGPRSREGISTER&)>;
    static void SetRunner(Runner runner);

private:
    CGPRSREGISTER& m_record;
};
