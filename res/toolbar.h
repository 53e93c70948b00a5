#pragma once
// Toolbar 128: its 14 buttons and the three image strips (normal, hot, disabled), drawn here.

#include <QImage>

#include <vector>

namespace res {

inline constexpr int kToolbarImageSize = 32;
inline constexpr int kToolbarStripImages = 18;   // the last four are not used

// Command ids of the buttons in order; button k uses image k of each strip.
const std::vector<int>& toolbarButtons();

// The strip of bitmap 148 (normal), 147 (hot) or 155 (disabled): 18 images of 32 x 32 side by
// side, white standing for transparent. A null image for another id.
QImage toolbarStrip(int bitmapId);

} // namespace res
