#pragma once
// Where the touch-entry dialogs open: beside the field they stand in for, on the screen that
// holds the field (its available area), right of the field's left edge when there is room,
// else left of it; below the field when there is room, else above it.

#include "platform/wintypes.h"

#include <QRect>
#include <QSize>

class QWidget;

namespace touch {

// The available area of the screen that holds the target (the primary screen when none does).
QRect screenAreaFor(const CRect& target);

// Top-left corner for a window of w x h (the size the room test uses) beside target; the
// window actually shown is w x shownHeight and is kept inside the screen area.
QPoint placeBeside(const CRect& target, int w, int h, int shownHeight, const QRect& screen);

// The extra height the keypads add for a target: 1.5 x its height, truncated; capped is
// the keypad's rule that anything above 50 becomes 37.
int extraHeight(const CRect& target, bool capped);

// Sizes and places a keypad: designed is its client size, extra the height its window gains
// (room for the frame first, then for the keys), target the field it stands in for.
void placeWindow(QWidget* window, QSize designed, const CRect& target, int extra);

} // namespace touch
