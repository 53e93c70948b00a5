#pragma once
// Base of the chart's value-entry dialogs: builds the one-value layout (prompt, edit 1003,
// unit, note, OK and Cancel), checks the typed text on OK with the family's rules and message
// boxes, and in touch mode opens the on-screen keypad when an edit takes the focus.

#include "widgets/dialogext.h"

#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QVBoxLayout;

class CValueEntryDlg : public CDialogExt {
    Q_OBJECT
public:
    enum { IDC_VALUE = 1003 };

    QLineEdit* ValueEdit() const { return m_edit; }

protected:
    // The OK check of a single-value dialog, in the family's order.
    struct Rules {
        QString emptyReset = QStringLiteral("0");
        int maxLength = -1;                 // more characters are refused; -1 no limit
        bool rangeThousand = false;         // refuse values outside -1000..1000 instead
        QString tooLongMessage = QStringLiteral("输入字符过长，请重新输入！");
        int selectionEnd = 2;
        bool refuseNegative = false;
        QString badCharMessage = QStringLiteral("输入的格式不正确！");
        bool refuseZero = false;
    };

    CValueEntryDlg(int idd, QWidget* parent);

    // Caption, prompt, edit 1003 with the value, unit and note (empty ones are left out).
    void BuildSingleValue(const QString& caption, const QString& prompt, float value,
                          const QString& unit, const QString& note);
    QVBoxLayout* MainLayout() const { return m_layout; }
    void AddButtons();
    // An edit that opens the keypad in touch mode.
    void WatchEdit(QLineEdit* edit);
    // Focus into the value edit with the first characters selected, unless in touch mode.
    void FocusValue(QLineEdit* edit, int selectionEnd);
    // Runs the rules on edit 1003; true with the number in value.
    bool CheckValue(const Rules& rules, float& value);

    bool eventFilter(QObject* watched, QEvent* event) override;

    int m_nKeypadLimit = 0;  // the keypad's text refused above this many characters; 0 none
    QLabel* m_prompt = nullptr;
    QLineEdit* m_edit = nullptr;

private:
    QVBoxLayout* m_layout = nullptr;
    std::vector<QLineEdit*> m_watched;
    bool m_bInKeypad = false;
};
