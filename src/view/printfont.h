#pragma once
// Printer fonts whose height is the whole text cell, as a GDI font's positive height is: the
// line of a text, with the fonts that draw its Chinese characters, fits into that height.

#include <QFont>

class QString;

// The font, made smaller where the line of `sample` is taller than `cellHeight` (in the
// font's pixels); a font sized in points is left as it is.
QFont FitFontToCellHeight(const QString& sample, QFont font, int cellHeight);
