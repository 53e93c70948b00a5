#pragma once
// What the run dialogs share: the installable runner that decides in place of the user in
// tests, the button row with the dialog's own texts, and the numeric keypad that touch mode
// opens over a field.

#include "platform/prompt.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QHBoxLayout;

template <class Dialog>
class ModalRunner {
public:
    using Runner = std::function<int(Dialog&)>;
    static void Set(Runner runner) { slot() = std::move(runner); }
    // IDOK or IDCANCEL; the installed runner answers when there is one.
    static int Run(Dialog& dialog)
    {
        if (slot()) return slot()(dialog);
        return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    }

private:
    static Runner& slot()
    {
        static Runner installed;
        return installed;
    }
};

// OK and Cancel buttons (object names 1 and 2) with the given texts; onOk runs the dialog's
// OK handler, Cancel rejects.
QHBoxLayout* MakeRunDialogButtons(QDialog* dialog, const QString& okText, const QString& cancelText,
                                  std::function<void()> onOk);

// In touch mode a focus on edit opens the numeric keypad over it (starting from its text, or
// empty) and puts the keypad's value into it on OK.
void AttachTouchKeypad(QLineEdit* edit, bool startEmpty);
