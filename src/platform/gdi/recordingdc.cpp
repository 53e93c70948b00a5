/*
 * Turns each drawing primitive into one GdiRecord appended to m_records, so the vector's order is
 * the order of drawing. The dev overrides fill in some of the record's fields and leave the rest
 * at their defaults. The query methods scan the same vector from the front and see whatever has
 * been recorded since the last clear().
 */
#include "platform/gdi/recordingdc.h"

namespace {
CPoint cpoint(QPoint p) { return {p.x(), p.y()}; }
} // namespace

std::vector<GdiRecord> CRecordingDC::ofKind(GdiRecord::Op op) const
{
    std::vector<GdiRecord> out;
    for (const GdiRecord& r : m_records)
        if (r.op == op) out.push_back(r);
    return out;
}

std::vector<QString> CRecordingDC::texts() const
{
    std::vector<QString> out;
    for (const GdiRecord& r : m_records)
        if (r.op == GdiRecord::Text) out.push_back(r.text);
    return out;
}

// The pointer goes into m_records, so the next recorded primitive or a clear() can invalidate it.
// When the same text was drawn twice, the first record is found.
const GdiRecord* CRecordingDC::findText(const QString& text) const
{
    for (const GdiRecord& r : m_records)
        if (r.op == GdiRecord::Text && r.text == text) return &r;
    return nullptr;
}

void CRecordingDC::devLine(QPoint from, QPoint to, const CPen& pen)
{
    GdiRecord r;
    r.op = GdiRecord::Line;
    r.from = cpoint(from);
    r.to = cpoint(to);
    r.pen = pen;
    // Brush and font are not passed in for a line, so they come from the context's current
    // selection.
    r.brush = GetCurrentBrush();
    r.font = GetCurrentFont();
    m_records.push_back(std::move(r));
}

void CRecordingDC::devEllipse(const CRect& box, const CPen& pen, const CBrush& brush)
{
    GdiRecord r;
    r.op = GdiRecord::Ellipse;
    r.box = box;
    r.pen = pen;
    r.brush = brush;
    r.font = GetCurrentFont();
    m_records.push_back(std::move(r));
}

void CRecordingDC::devRectangle(const CRect& box, const CPen& pen, const CBrush& brush)
{
    GdiRecord r;
    r.op = GdiRecord::Rectangle;
    r.box = box;
    r.pen = pen;
    r.brush = brush;
    m_records.push_back(std::move(r));
}

void CRecordingDC::devFillRect(const CRect& box, COLORREF color)
{
    GdiRecord r;
    r.op = GdiRecord::FillRect;
    r.box = box;
    r.color = color;
    m_records.push_back(std::move(r));
}

void CRecordingDC::devPixel(QPoint p, COLORREF color)
{
    GdiRecord r;
    r.op = GdiRecord::Pixel;
    r.from = cpoint(p);
    r.color = color;
    m_records.push_back(std::move(r));
}

void CRecordingDC::devText(QPoint topLeft, const QString& text, const CFont& font, COLORREF color,
                           bool opaque, COLORREF bkColor)
{
    GdiRecord r;
    r.op = GdiRecord::Text;
    r.from = cpoint(topLeft);
    r.font = font;
    r.color = color;
    r.text = text;
    r.pen = GetCurrentPen();
    // The brush carries the text background: one of bkColor when opaque, the hollow one otherwise.
    r.brush = opaque ? CBrush(bkColor) : CBrush::Hollow();
    m_records.push_back(std::move(r));
}
