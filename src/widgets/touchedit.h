#pragma once
// Touch-mode editing of a table cell: the time entry for the time column, the numeric keypad
// (starting empty) for any other. screenRect is the cell's rectangle on the screen. True with
// the new text on OK; a cancel leaves text alone. The main view's detail table is edited
// through it in touch mode.

#include "platform/wintypes.h"

#include <QString>

bool touchEditCell(const CRect& screenRect, QString& text, bool isTimeColumn);
