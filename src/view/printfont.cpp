/*
 * Shrinks a pixel-sized font step by step until a laid-out line of the sample, fallback fonts
 * included, fits the cell height.
 */
#include "view/printfont.h"

#include <QString>
#include <QTextLayout>

#include <algorithm>

QFont FitFontToCellHeight(const QString& sample, QFont font, int cellHeight)
{
    if (font.pixelSize() <= 0) return font;
    for (int i = 0; i < 4; ++i) {
        QTextLayout layout(sample, font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const double h = line.isValid() ? line.ascent() + line.descent() : 0.0;
        if (h <= cellHeight || font.pixelSize() <= 1) break;
        // A 40 pixel font with a 50 pixel line in a 40 pixel cell becomes 32. Rounding and font
        // fallback can leave it still too tall, hence the repeated measuring.
        font.setPixelSize(std::max(1, int(font.pixelSize() * cellHeight / h)));
    }
    return font;
}
