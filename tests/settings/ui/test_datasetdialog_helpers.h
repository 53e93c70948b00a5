#pragma once
// Driving the loading-scheme and conversion dialogs in tests: the helpers of the other
// settings dialogs, and typing a field's text and leaving it in one step.

#include "settings/ui/test_settingsdialog_helpers.h"

#include <QCheckBox>
#include <QPushButton>

namespace dlgtest {

using sdtest::child;
using sdtest::choose;
using sdtest::edit;
using sdtest::leave;
using sdtest::showActive;
using sdtest::type;
using sdtest::whenModal;

inline void typeAndLeave(QLineEdit* e, const QString& text)
{
    type(e, text);
    leave(e);
}

// A click on the button (its indicator, for a check box).
inline void click(QAbstractButton* b) { b->click(); }

} // namespace dlgtest
