#pragma once
// On-screen keyboard of touch mode for free text. The caller sets m_rcTarget (screen
// rectangle of the field), m_strCaption and m_strValue before DoModal and reads m_strValue
// after IDOK. The value grows and shrinks at its end only.

#include "platform/wintypes.h"

#include <QDialog>
#include <QHash>
#include <QString>

class QLineEdit;
class QPushButton;

class CInputStrDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 131 };
    enum Key {
        IDC_DISPLAY = 1003, IDC_BACKSPACE = 1017, IDC_CANCELKEY = 1030, IDC_CAPS = 1031,
        IDC_OKKEY = 1043, IDC_SHIFT_LEFT = 1044, IDC_SHIFT_RIGHT = 1051, IDC_SPACE = 1059,
        IDC_CTRL_LEFT = 1057, IDC_ALT_LEFT = 1058, IDC_ALT_RIGHT = 1063, IDC_CTRL_RIGHT = 1062,
        IDC_A = 1032, IDC_E = 1420, IDC_Q = 1018, IDC_1 = 1004, IDC_6 = 1009, IDC_7 = 1115,
        IDC_BACKSLASH = 1016,
    };

    explicit CInputStrDlg(QWidget* parent = nullptr);
    CInputStrDlg(const QString& caption, const QString& value, QWidget* parent = nullptr);

    int DoModal();
    QPushButton* Button(int id) const { return m_buttons.value(id); }
    QLineEdit* Display() const { return m_edit; }
    int ExtraHeight() const { return m_nExtraHeight; }

    // What one key does to the value and to Caps and Shift.
    static void ApplyKey(int id, QString& value, bool& caps, bool& shift);
    // The upper and lower symbols of a key ("" for a key without a character); letters
    // carry their capital as both.
    static bool KeySymbols(int id, QString& upper, QString& lower);

    bool m_bShift = false;
    bool m_bCaps = false;
    CRect m_rcTarget;
    QString m_strCaption;
    QString m_strValue;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Build();
    void OnInitDialog();
    void OnKey(int id);

    QLineEdit* m_edit = nullptr;
    QHash<int, QPushButton*> m_buttons;
    int m_nExtraHeight = 0;
};
