#pragma once
// Turns a GDI font description into a Qt font: Windows face names go to the installed fonts
// of like metrics, and a positive height (GDI's cell height) is met by the largest pixel size
// whose line height does not exceed it. Results are cached, since charts ask for the same few
// fonts at every paint.

#include "platform/gdi/gditypes.h"

#include <QFont>
#include <QFontMetrics>

namespace gdifont {

// The installed family that stands for a Windows face name.
QString familyFor(const QString& face);

// The Qt font for a font whose height is in device pixels.
const QFont& resolve(const CFont& font);
const QFontMetrics& metrics(const CFont& font);
// The horizontal advance of the text in the font, as metrics(font).horizontalAdvance(text).
int advance(const CFont& font, const QString& text);

} // namespace gdifont
