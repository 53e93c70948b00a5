#pragma once
// A device context with GDI's meaning, on which every renderer of the program draws: selecting
// a pen, brush or font returns the one it replaces; MoveTo/LineTo keep a current position and
// leave out a line's last pixel; rectangles and ellipses take Win32 bounding boxes (right and
// bottom exclusive); TextOut places text by the alignment point that SetTextAlign chose (top
// left by default); window and viewport origins and extents map logical to device units.
//
// This base keeps all state and the mapping; a back end only draws device-space primitives
// with the state handed to it (QPainter for screen, bitmaps and printers, a recorder for tests,
// a metafile writer later) and measures text.

#include "platform/gdi/gditypes.h"
#include "platform/wintypes.h"

#include <QPoint>
#include <QString>

#include <vector>

struct GdiTextMetrics {
    int height = 0;   // ascent + descent
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
};

class CDC {
public:
    explicit CDC(int dpi = 96);
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // ---- objects: each select returns the previous one
    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    const CPen& GetCurrentPen() const { return m_pen; }
    const CBrush& GetCurrentBrush() const { return m_brush; }
    const CFont& GetCurrentFont() const { return m_font; }

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return m_textAlign; }

    // ---- mapping (MM_TEXT by default; extents count only in the anisotropic modes)
    int SetMapMode(int mode);
    int GetMapMode() const { return m_mapMode; }
    CPoint SetWindowOrg(int x, int y);
    CSize SetWindowExt(int cx, int cy);
    CPoint SetViewportOrg(int x, int y);
    CSize SetViewportExt(int cx, int cy);
    CPoint LPtoDP(CPoint p) const
    {
        // Curves of many thousand points draw in MM_TEXT: its translation stays inline.
        if (m_mapMode == MM_TEXT)
            return {p.x - m_windowOrg.x + m_viewportOrg.x, p.y - m_windowOrg.y + m_viewportOrg.y};
        return scaledLPtoDP(p);
    }

    // ---- device capabilities: a back end is given its resolution; sizes follow from it
    virtual int GetDeviceCaps(int index) const;
    int dpi() const { return m_dpi; }

    // ---- drawing, in logical units
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(CPoint p) { return MoveTo(p.x, p.y); }
    bool LineTo(int x, int y);
    bool LineTo(CPoint p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return m_pos; }
    bool Polyline(const CPoint* points, int count);
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const CRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    bool Rectangle(int left, int top, int right, int bottom);
    void FillSolidRect(const CRect& r, COLORREF color);
    void FillRect(const CRect& r, const CBrush& brush);
    COLORREF SetPixel(int x, int y, COLORREF color);
    bool TextOut(int x, int y, const QString& text);
    // Returns the height of the text drawn; with DT_CALCRECT it only measures into rc.
    int DrawText(const QString& text, CRect& rc, unsigned format);
    CSize GetTextExtent(const QString& text) const;
    GdiTextMetrics GetTextMetrics() const;

    // Ends any batched drawing of the back end (called before the target is used).
    virtual void Flush() {}

protected:
    // Device-space primitives. Lines leave out their end point, boxes are exclusive.
    virtual void devLine(QPoint from, QPoint to, const CPen& pen) = 0;
    virtual void devEllipse(const CRect& box, const CPen& pen, const CBrush& brush) = 0;
    virtual void devRectangle(const CRect& box, const CPen& pen, const CBrush& brush) = 0;
    virtual void devFillRect(const CRect& box, COLORREF color) = 0;
    virtual void devPixel(QPoint p, COLORREF color) = 0;
    // Text with its cell's top-left corner at p; the opaque background when asked.
    virtual void devText(QPoint topLeft, const QString& text, const CFont& font, COLORREF color,
                         bool opaque, COLORREF bkColor) = 0;
    // Metrics of a font given in device units.
    virtual CSize devTextExtent(const CFont& font, const QString& text) const;
    virtual GdiTextMetrics devTextMetrics(const CFont& font) const;

    // The current pen and font with their sizes in device units.
    CPen devicePen() const
    {
        CPen p = m_pen;
        if (m_mapMode != MM_TEXT) p.width = scaleX(p.width);
        return p;
    }
    CFont deviceFont() const;

private:
    CPoint scaledLPtoDP(CPoint p) const;
    int scaleX(int cx) const;
    int scaleY(int cy) const;
    void textBox(const QString& text, CPoint at, QPoint& topLeft) const;

    int m_dpi;
    CPen m_pen;
    CBrush m_brush;
    CFont m_font;
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    int m_bkMode = OPAQUE;
    unsigned m_textAlign = TA_LEFT | TA_TOP;
    CPoint m_pos;
    int m_mapMode = MM_TEXT;
    CPoint m_windowOrg, m_viewportOrg;
    CSize m_windowExt{1, 1}, m_viewportExt{1, 1};
};
