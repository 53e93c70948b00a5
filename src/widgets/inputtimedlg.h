#pragma once
// Entry of a time of day in three two-digit fields. After IDOK m_strTime holds six digits,
// hours, minutes and seconds run together ("090530"). In touch mode each field opens the
// numeric keypad when it gets the focus.

#include <QDialog>
#include <QString>

class QLineEdit;

class CInputTimeDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 184, IDC_HOUR = 1241, IDC_MINUTE = 1242, IDC_SECOND = 1243, IDC_OK = 1, IDC_CANCEL = 2 };

    explicit CInputTimeDlg(QWidget* parent = nullptr);

    int DoModal();
    QLineEdit* Field(int id) const;

    // The checks of OK: an empty text when the three fields are good, else the message.
    // On success time holds the six digits.
    static QString CheckTime(const QString& hour, const QString& minute, const QString& second,
                             QString& time);

    QString m_strTime;
    QString m_strHour;
    QString m_strMinute;
    QString m_strSecond;

    void OnOK();

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override { OnOK(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    void RunKeypad(QLineEdit* edit);

    QLineEdit* m_fields[3] = {};
};
