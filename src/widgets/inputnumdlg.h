#pragma once
// On-screen numeric keypad of touch mode. The caller sets m_strValue, m_strCaption and
// m_rcTarget (screen rectangle of the field) before DoModal and reads m_strValue after IDOK.

#include "platform/wintypes.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QLineEdit;
class QPushButton;

class CInputNumDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 133 };
    enum Key {
        IDC_DISPLAY = 1017,
        IDC_7 = 1013, IDC_8 = 1014, IDC_9 = 1015, IDC_CLEAR = 1016,
        IDC_4 = 1001, IDC_5 = 1002, IDC_6 = 1003, IDC_BACK = 1010,
        IDC_1 = 1007, IDC_2 = 1008, IDC_3 = 1009, IDC_CANCELKEY = 1012,
        IDC_0 = 1004, IDC_POINT = 1005, IDC_SIGN = 1006, IDC_OKKEY = 1213,
    };
    // The longest value the keys still extend (one more character is the most).
    static constexpr int kMaxGrowLength = 8;

    explicit CInputNumDlg(QWidget* parent = nullptr);
    // Starts from a value: "%f" without trailing zeros and point.
    CInputNumDlg(const QString& caption, float value, QWidget* parent = nullptr);

    int DoModal();
    QPushButton* Button(int id) const { return m_buttons.value(id); }
    QLineEdit* Display() const { return m_display; }
    // The extra height given to the window for the current target.
    int ExtraHeight() const { return m_nExtraHeight; }

    // What one key does to the value and the point count.
    static void ApplyKey(int id, QString& value, int& points);

    int m_nPoints = 0;
    QString m_strValue = QStringLiteral("0");
    QString m_strCaption;
    CRect m_rcTarget;

    void OnOK();
    void OnCancel();

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    void Build();
    void OnInitDialog();
    void OnKey(int id);

    QLineEdit* m_display = nullptr;
    QHash<int, QPushButton*> m_buttons;
    int m_nExtraHeight = 0;
};
