#pragma once
// Keyboard and focus handling shared by the settings dialogs: Enter moves the focus on and
// Escape does not close the dialog; typed characters of an edit pass a per-field filter; the
// dialog hears when a field gains or loses the focus. A field that loses the focus while a
// focus-loss check of the same dialog is running (a message box of that check, or the check
// putting the focus back) is not checked again, so a check never loops.

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

class CFieldFilter : public QObject {
public:
    enum Chars {
        anyChars,        // nothing filtered
        digitsDot,       // digits, '.', backspace; 6 digits at most after the first '.'
        digitsDotMinus,  // digits, '.', '-', backspace; 6 digits at most after the last '.'
        digitLimit,      // anything, but 6 digits at most after the last '.'
    };

    explicit CFieldFilter(QWidget* dialog);

    // Watches root and every widget below it (call again after adding widgets).
    void watchAll(QWidget* root);
    void setChars(QWidget* field, Chars chars);

    // True when a digit may be added to text: fewer than 6 characters after the first (or
    // last) '.', or in all when there is none, or some of the text is selected.
    static bool digitAllowed(const QString& text, bool hasSelection, bool afterLastDot);

    // Called on focus gain and on a focus loss within the dialog's window.
    std::function<void(QWidget*)> onFocusIn;
    std::function<void(QWidget*)> onFocusOut;

    // Runs a focus-loss check: focus losses during it are not reported.
    template <typename F> void runCheck(F&& check)
    {
        const bool outer = !m_bChecking;
        m_bChecking = true;
        check();
        if (outer)
            m_bChecking = false;
    }
    bool checking() const { return m_bChecking; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_pDialog;
    QHash<QObject*, Chars> m_chars;
    bool m_bChecking = false;
};
