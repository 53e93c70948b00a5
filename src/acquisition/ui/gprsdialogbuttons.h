#pragma once
// The button row of the GPRS dialogs: an OK button with its own text that runs the dialog's
// check, and "取消". Named IDOK and IDCANCEL so that tests find them.

#include <QString>

#include <functional>

class QDialog;
class QDialogButtonBox;

QDialogButtonBox* MakeGprsDialogButtons(QDialog* dialog, const QString& okText, std::function<void()> onOk);
