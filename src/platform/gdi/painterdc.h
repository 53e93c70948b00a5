#pragma once
// The device context over a QPainter: screen memory bitmaps, pictures and later the printer.
// Lines and rectangles are aliased so that pixels land where GDI puts them; chained LineTo
// calls with one pen are drawn as one polyline, and point markers come from a small cache of
// pre-drawn stamps, so that curves of many thousand readings stay fast.

#include "platform/gdi/cdc.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

class CPainterDC : public CDC {
public:
    // Draws with an active painter that the caller owns; dpi is the device's resolution.
    explicit CPainterDC(QPainter* painter, int dpi = 96);
    // Draws into an image that the caller owns (its whole area, from (0, 0)).
    explicit CPainterDC(QImage* image, int dpi = 96);
    ~CPainterDC() override;

    void Flush() override;
    QPainter* painter() const { return m_painter; }

protected:
    void devLine(QPoint from, QPoint to, const CPen& pen) override;
    void devEllipse(const CRect& box, const CPen& pen, const CBrush& brush) override;
    void devRectangle(const CRect& box, const CPen& pen, const CBrush& brush) override;
    void devFillRect(const CRect& box, COLORREF color) override;
    void devPixel(QPoint p, COLORREF color) override;
    void devText(QPoint topLeft, const QString& text, const CFont& font, COLORREF color,
                 bool opaque, COLORREF bkColor) override;

private:
    void setup();
    void applyPen(const CPen& pen);
    void drawEllipseDirect(QPainter& p, const CRect& box, const CPen& pen, const CBrush& brush);

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter = nullptr;

    std::vector<QPoint> m_pending;  // a polyline being collected
    CPen m_pendingPen;
    bool m_penValid = false;
    CPen m_appliedPen;

    using StampKey = std::tuple<int, int, COLORREF, bool, COLORREF, int, int>;
    std::map<StampKey, QImage> m_stamps;
};
