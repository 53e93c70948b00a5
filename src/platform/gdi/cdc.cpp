/*
 * Holds the selected objects, text settings and mapping of a drawing context and turns calls in
 * logical units into device-space calls of a back end. Shapes map two corners through LPtoDP and
 * normalise the box, because extents of opposite sign swap its edges. Text is measured with the
 * font scaled to device units, and the result is converted back to logical units. DrawText builds
 * on GetTextExtent and TextOut, which resolves the alignment before it calls devText.
 */
#include "platform/gdi/cdc.h"

#include "platform/gdi/fontresolver.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>

// A resolution of zero or less becomes 96, because GetDeviceCaps divides by it.
CDC::CDC(int dpi) : m_dpi(dpi > 0 ? dpi : 96) {}

CDC::~CDC() = default;

CPen CDC::SelectObject(const CPen& pen)
{
    CPen old = m_pen;
    m_pen = pen;
    return old;
}

CBrush CDC::SelectObject(const CBrush& brush)
{
    CBrush old = m_brush;
    m_brush = brush;
    return old;
}

CFont CDC::SelectObject(const CFont& font)
{
    CFont old = m_font;
    m_font = font;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

int CDC::SetBkMode(int mode)
{
    int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

unsigned CDC::SetTextAlign(unsigned align)
{
    unsigned old = m_textAlign;
    m_textAlign = align;
    return old;
}

int CDC::SetMapMode(int mode)
{
    int old = m_mapMode;
    m_mapMode = mode;
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    CPoint old = m_windowOrg;
    m_windowOrg = {x, y};
    return old;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    CSize old = m_windowExt;
    // A zero extent leaves the old pair in place, since both window extents serve as divisors in
    // the mapping.
    if (cx != 0 && cy != 0) m_windowExt = {cx, cy};
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint old = m_viewportOrg;
    m_viewportOrg = {x, y};
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize old = m_viewportExt;
    // The viewport extents are divisors as well, when GetTextExtent converts back to logical
    // units.
    if (cx != 0 && cy != 0) m_viewportExt = {cx, cy};
    return old;
}

// Multiplies before dividing, in 64 bits, to keep precision without overflow. With window extent
// 1000, viewport extent 300 and both origins 0, x = 500 maps to 150. Extents of opposite sign flip
// the axis.
CPoint CDC::scaledLPtoDP(CPoint p) const
{
    const long long dx = (long long)(p.x - m_windowOrg.x) * m_viewportExt.cx / m_windowExt.cx;
    const long long dy = (long long)(p.y - m_windowOrg.y) * m_viewportExt.cy / m_windowExt.cy;
    return {int(dx) + m_viewportOrg.x, int(dy) + m_viewportOrg.y};
}

int CDC::scaleX(int cx) const
{
    if (m_mapMode == MM_TEXT) return cx;
    // A length has no origin or direction, so only the magnitudes of the extents count.
    return int((long long)cx * std::abs(m_viewportExt.cx) / std::abs(m_windowExt.cx));
}

int CDC::scaleY(int cy) const
{
    if (m_mapMode == MM_TEXT) return cy;
    return int((long long)cy * std::abs(m_viewportExt.cy) / std::abs(m_windowExt.cy));
}

int CDC::GetDeviceCaps(int index) const
{
    // A device of this resolution the size of an A4-wide screen: only the ratios matter to
    // the callers (pixels per millimetre), and they follow from the resolution alone.
    const int horzRes = m_dpi * 20;
    const int vertRes = m_dpi * 15;
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return m_dpi;
    case HORZRES: return horzRes;
    case VERTRES: return vertRes;
    // At 96 dpi the width is 1920 pixels, which gives 508 mm.
    case HORZSIZE: return int(std::lround(horzRes * 25.4 / m_dpi));
    case VERTSIZE: return int(std::lround(vertRes * 25.4 / m_dpi));
    default: return 0;
    }
}

CFont CDC::deviceFont() const
{
    CFont f = m_font;
    // Only the magnitude is scaled; the sign stays, as it tells a character height (negative) from
    // a cell height.
    f.height = f.height < 0 ? -scaleY(-f.height) : scaleY(f.height);
    return f;
}

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old = m_pos;
    m_pos = {x, y};
    return old;
}

bool CDC::LineTo(int x, int y)
{
    const CPoint from = LPtoDP(m_pos);
    const CPoint to = LPtoDP({x, y});
    // A null pen draws nothing, but the current position still moves below.
    if (m_pen.style != PS_NULL) devLine(from.toQPoint(), to.toQPoint(), devicePen());
    m_pos = {x, y};
    return true;
}

bool CDC::Polyline(const CPoint* points, int count)
{
    if (count < 2) return false;
    const CPoint saved = m_pos;
    MoveTo(points[0]);
    // Each segment leaves out its end point, which the next one paints as its start; the last
    // point of the curve stays unpainted.
    for (int i = 1; i < count; ++i) LineTo(points[i]);
    m_pos = saved;  // Polyline neither uses nor moves the current position
    return true;
}

bool CDC::Ellipse(int left, int top, int right, int bottom)
{
    const CPoint a = LPtoDP({left, top});
    const CPoint b = LPtoDP({right, bottom});
    CRect box(a.x, a.y, b.x, b.y);
    box.NormalizeRect();
    devEllipse(box, devicePen(), m_brush);
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    const CPoint a = LPtoDP({left, top});
    const CPoint b = LPtoDP({right, bottom});
    CRect box(a.x, a.y, b.x, b.y);
    box.NormalizeRect();
    devRectangle(box, devicePen(), m_brush);
    return true;
}

void CDC::FillSolidRect(const CRect& r, COLORREF color)
{
    const CPoint a = LPtoDP(r.TopLeft());
    const CPoint b = LPtoDP(r.BottomRight());
    CRect box(a.x, a.y, b.x, b.y);
    box.NormalizeRect();
    devFillRect(box, color);
}

void CDC::FillRect(const CRect& r, const CBrush& brush)
{
    // A hollow brush paints nothing.
    if (!brush.hollow) FillSolidRect(r, brush.color);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    devPixel(LPtoDP({x, y}).toQPoint(), color);
    return color;
}

CSize CDC::devTextExtent(const CFont& font, const QString& text) const
{
    return {gdifont::advance(font, text), gdifont::metrics(font).height()};
}

GdiTextMetrics CDC::devTextMetrics(const CFont& font) const
{
    const QFontMetrics& fm = gdifont::metrics(font);
    GdiTextMetrics tm;
    tm.height = fm.height();
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.aveCharWidth = fm.averageCharWidth();
    return tm;
}

CSize CDC::GetTextExtent(const QString& text) const
{
    // Measured at device size so that the extent matches the glyphs drawn. A width of 30 pixels
    // with window extent 1000 and viewport extent 300 comes back as 100 units.
    const CSize dev = devTextExtent(deviceFont(), text);
    if (m_mapMode == MM_TEXT) return dev;
    // Back to logical units.
    const int cx = int((long long)dev.cx * std::abs(m_windowExt.cx) / std::abs(m_viewportExt.cx));
    const int cy = int((long long)dev.cy * std::abs(m_windowExt.cy) / std::abs(m_viewportExt.cy));
    return {cx, cy};
}

GdiTextMetrics CDC::GetTextMetrics() const { return devTextMetrics(deviceFont()); }

// Turns the alignment point into the top-left corner that devText expects. The shifts are applied
// after the mapping, in device pixels: centred text 41 pixels wide moves left by 20.
void CDC::textBox(const QString& text, CPoint at, QPoint& topLeft) const
{
    const CFont font = deviceFont();
    const CPoint dev = LPtoDP(at);
    int x = dev.x;
    int y = dev.y;
    const unsigned h = m_textAlign & TA_CENTER;  // TA_CENTER covers TA_RIGHT's bit
    if (h == TA_CENTER || h == TA_RIGHT) {
        const int w = devTextExtent(font, text).cx;
        x -= h == TA_CENTER ? w / 2 : w;
    }
    // TA_BASELINE likewise contains TA_BOTTOM's bit, so the masked value is compared as a whole
    // instead of testing single bits.
    const unsigned v = m_textAlign & TA_BASELINE;
    if (v == TA_BASELINE) y -= devTextMetrics(font).ascent;
    else if (v == TA_BOTTOM) y -= devTextMetrics(font).height;
    topLeft = {x, y};
}

bool CDC::TextOut(int x, int y, const QString& text)
{
    if (text.isEmpty()) return true;
    QPoint topLeft;
    textBox(text, {x, y}, topLeft);
    devText(topLeft, text, deviceFont(), m_textColor, m_bkMode == OPAQUE, m_bkColor);
    return true;
}

int CDC::DrawText(const QString& text, CRect& rc, unsigned format)
{
    QString shown = text;
    if (!(format & DT_NOPREFIX)) {
        // '&' marks a mnemonic and is not shown; "&&" shows one '&'.
        shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        // Doubled ampersands are already held as \x01, so only single ones go: "A&&B &C" becomes
        // "A&B C".
        shown.remove(QLatin1Char('&'));
        shown.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    if (format & DT_EXPANDTABS) shown.replace(QLatin1Char('\t'), QStringLiteral("        "));
    QStringList lines;
    if (format & DT_SINGLELINE) {
        lines << QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    } else {
        const QStringList raw = shown.split(QLatin1Char('\n'));
        for (QString line : raw) {
            line.remove(QLatin1Char('\r'));
            if (!(format & DT_WORDBREAK)) {
                lines << line;
                continue;
            }
            // Break at spaces, or inside a word that alone is wider than the rectangle.
            QString current;
            for (const QChar c : line) {
                QString next = current + c;
                // The test for a non-empty line lets a character wider than the rectangle still
                // take a line of its own. With room for four equal characters, "ab cde" overflows
                // at 'd', and the last space splits it into "ab" and "cd", to which 'e' is added.
                if (!current.isEmpty() && GetTextExtent(next).cx > rc.Width()) {
                    int cut = current.lastIndexOf(QLatin1Char(' '));
                    // A space that overflows ends the line and is dropped, so the next line does
                    // not start with it.
                    if (c == QLatin1Char(' ')) {
                        lines << current;
                        current.clear();
                        continue;
                    }
                    // A space at index 0 does not count as a break, as it would produce an empty
                    // line; the word is split instead.
                    if (cut > 0) {
                        lines << current.left(cut);
                        current = current.mid(cut + 1) + c;
                    } else {
                        lines << current;
                        current = c;
                    }
                } else {
                    current = next;
                }
            }
            // Adds the rest of the line, or an empty entry for an empty source line, which thus
            // keeps its height.
            lines << current;
        }
    }
    // One height serves all lines, whatever their text.
    const int lineHeight = GetTextExtent(QStringLiteral("X")).cy;
    int width = 0;
    for (const QString& line : lines) width = std::max(width, GetTextExtent(line).cx);
    const int height = lineHeight * int(lines.size());

    if (format & DT_CALCRECT) {
        // The top-left corner stays fixed, and the method returns before anything is drawn.
        rc.right = rc.left + width;
        rc.bottom = rc.top + height;
        return height;
    }
    int y = rc.top;
    if (format & DT_SINGLELINE) {
        // Vertical placement applies to single-line text only. A 16-unit line in a rectangle 30
        // high starts 7 below the top.
        if (format & DT_VCENTER) y = rc.top + (rc.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM) y = rc.bottom - lineHeight;
    }
    // The positions below are top-left corners, so the caller's alignment is set aside here and
    // restored after the loop; otherwise TextOut would shift the lines a second time.
    const unsigned savedAlign = SetTextAlign(TA_LEFT | TA_TOP);
    for (const QString& line : lines) {
        const int w = GetTextExtent(line).cx;
        int x = rc.left;
        if (format & DT_CENTER) x = rc.left + (rc.Width() - w) / 2;
        else if (format & DT_RIGHT) x = rc.right - w;
        TextOut(x, y, line);
        y += lineHeight;
    }
    SetTextAlign(savedAlign);
    return height;
}
