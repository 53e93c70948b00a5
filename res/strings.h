#pragma once
// The string table: texts by id. A command's string is "prompt\ntooltip".

#include <QString>

namespace res {

// The text of a string id; empty when the table has none.
QString loadString(int id);
// The status-bar prompt of a command (the text before the line break).
QString commandPrompt(int id);
// The tooltip of a command (the text after the line break).
QString commandTooltip(int id);

} // namespace res
