#pragma once
// Touch-mode entry used by the settings dialogs: while the main frame's soft-keyboard switch
// is on, an edit that takes the focus opens the on-screen keypad and a drop-down list the
// touch picker. The entry dialogs are settable so that the shell installs the real keypad
// and picker and tests script the answers.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace touchentry {

// The keypad at `field` with its title (none for most fields): true when confirmed, with the
// typed number as text in *value.
using NumberEntry = std::function<bool(QWidget* field, const QString& title, QString* value)>;
// The picker beside `field`: the chosen item's text, empty when closed without a choice.
using Picker = std::function<QString(QWidget* field, const QString& title, const QStringList& items)>;

// Touch mode is on (the main frame's soft-keyboard switch).
bool active();

// Installs an entry dialog; an empty function restores the built-in one. Returns the old one.
NumberEntry setNumberEntry(NumberEntry entry);
Picker setPicker(Picker picker);

bool enterNumber(QWidget* field, QString* value, const QString& title = QString());
QString pick(QWidget* field, const QString& title, const QStringList& items);
// The plain list choice, for lists of any length.
QString pickFromList(QWidget* field, const QString& title, const QStringList& items);

} // namespace touchentry
