#pragma once
// Touch-mode editing of a table cell: the time entry for the time column, the numeric keypad
// (starting empty) for any other. screenRect is the cell's rectangle on the screen. True with
// the new text on OK; a cancel leaves text alone.
//
// The grid's touch editor can be set to
//   [](CGridCtrl&, const CRect& r, int, int col, QString& t) { return touchEditCell(r, t, col == 1); }

#include "platform/wintypes.h"

#include <QString>

bool touchEditCell(const CRect& screenRect, QString& text, bool isTimeColumn);
