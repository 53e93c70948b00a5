#pragma once
// A device context that draws nothing and logs every primitive with its device coordinates
// and the pen, brush, font and text colour in effect, so that tests can check what a renderer
// drew. Text is measured with the same fonts as the painter back end.

#include "platform/gdi/cdc.h"

#include <QString>

#include <vector>

struct GdiRecord {
    enum Op { Line, Ellipse, Rectangle, FillRect, Pixel, Text };
    Op op = Line;
    CPoint from, to;       // Line: from, to; Text: top-left in from; Pixel: from
    CRect box;             // Ellipse, Rectangle, FillRect
    CPen pen;
    CBrush brush;
    CFont font;
    COLORREF color = 0;    // text or fill colour
    QString text;
};

class CRecordingDC : public CDC {
public:
    explicit CRecordingDC(int dpi = 96) : CDC(dpi) {}

    const std::vector<GdiRecord>& records() const { return m_records; }
    void clear() { m_records.clear(); }

    // Convenience queries for tests.
    std::vector<GdiRecord> ofKind(GdiRecord::Op op) const;
    std::vector<QString> texts() const;
    const GdiRecord* findText(const QString& text) const;

protected:
    void devLine(QPoint from, QPoint to, const CPen& pen) override;
    void devEllipse(const CRect& box, const CPen& pen, const CBrush& brush) override;
    void devRectangle(const CRect& box, const CPen& pen, const CBrush& brush) override;
    void devFillRect(const CRect& box, COLORREF color) override;
    void devPixel(QPoint p, COLORREF color) override;
    void devText(QPoint topLeft, const QString& text, const CFont& font, COLORREF color,
                 bool opaque, COLORREF bkColor) override;

private:
    std::vector<GdiRecord> m_records;
};
