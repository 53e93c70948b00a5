#pragma once
// Asks for the name under which the table-header editor stores a header mode. An empty
// name is refused; any other text, blanks included, is taken.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

class CDlgSelDefName : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 2042, IDC_NAME = 2044 };

    CDlgSelDefName(QString title, QString prompt, QWidget* parent);

    // IDOK with m_strName set, or IDCANCEL.
    int DoModal();
    void OnConfirm();

    QString m_strName;
    QString m_strTitle;
    QString m_strPrompt;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();

    QLabel* m_pPromptLabel = nullptr;
    QLineEdit* m_pNameEdit = nullptr;
    bool m_bInitDone = false;
};
