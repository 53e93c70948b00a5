#pragma once
// The screen's resolution as GetDeviceCaps of a window DC gives it. Millimetre pen widths and
// marker sizes go through it also when a printer or a picture is the target; tests fix it so
// that sizes are the same on every machine.

namespace screencaps {

// Logical pixels per inch of the screen (the fixed value when one is set).
int dpi();
// HORZRES / HORZSIZE of the screen, as a floating-point quotient.
double pixelsPerMm();
// Fixes the resolution (0 goes back to the screen's own).
void setFixedDpi(int dpi);

} // namespace screencaps
