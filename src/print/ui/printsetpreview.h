#pragma once
// The miniature of a printed page beside the page-setup and curve pages of the output
// settings: paper, margins, header rule, the level-table block, the curve thumbnails of the
// chosen layout and aspect, the footer rule and where the page number goes. It draws the
// style it points at, at half a pixel per millimetre, and keeps nothing of its own.

#include "platform/wintypes.h"

#include <QWidget>

class CDC;
class PrintStyle;

class CPrintSetPreView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 1321;

    explicit CPrintSetPreView(QWidget* parent = nullptr);

    // The whole miniature into a device context, for the given client rectangle.
    void Paint(CDC& dc, const CRect& client) const;
    // One curve thumbnail: 0 Q-s, 1 s-lgQ, 2 s-lgt.
    static void DrawCurveSketch(CDC& dc, const CRect& cell, int kind);

    const PrintStyle* m_pStyle = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};
