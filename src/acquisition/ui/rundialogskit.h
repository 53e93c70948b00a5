#pragma once
// What the run dialogs share: the run of a dialog through the runner that decides in place
// of the user in tests, the button row with the dialog's own texts, and the numeric keypad
// that touch mode opens over a field.

#include "acquisition/modalrunner.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QHBoxLayout;

// Runs the dialog for the user: IDOK when accepted, IDCANCEL otherwise.
int ExecDialog(QDialog& dialog);

// A dialog of the window side alone: the runner installed for it answers when there is
// one, else the user; IDOK or IDCANCEL.
template <class Dialog>
int RunModalDialog(Dialog& dialog)
{
    if (ModalRunner<Dialog>::IsSet()) return ModalRunner<Dialog>::Run(dialog);
    return ExecDialog(dialog);
}

// OK and Cancel buttons (object names 1 and 2) with the given texts; onOk runs the dialog's
// OK handler, Cancel rejects.
QHBoxLayout* MakeRunDialogButtons(QDialog* dialog, const QString& okText, const QString& cancelText,
                                  std::function<void()> onOk);

// In touch mode a focus on edit opens the numeric keypad over it (starting from its text, or
// empty) and puts the keypad's value into it on OK.
void AttachTouchKeypad(QLineEdit* edit, bool startEmpty);
