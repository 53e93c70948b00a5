/*
 * Small value types for integer geometry that can be used in constant expressions, with
 * conversions to Qt's types at the edges. A CRect stores four edges and derives its size, centre
 * and emptiness from them on request, so changing an edge needs no other update. Edges may be
 * crossed, which counts as empty until NormalizeRect puts them in order.
 */
#pragma once
// Rectangles, points and sizes with the Windows meaning: right and bottom are exclusive,
// so width = right - left. Never mixed with QRect, whose right() is inclusive.

#include <QPoint>
#include <QRect>
#include <QSize>

struct CPoint {
    int x = 0;
    int y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    constexpr bool operator==(const CPoint&) const = default;
    constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    QPoint toQPoint() const { return {x, y}; }
};

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int w, int h) : cx(w), cy(h) {}
    constexpr bool operator==(const CSize&) const = default;
    QSize toQSize() const { return {cx, cy}; }
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    // The far edges are position plus size: a point (10, 20) with size 30 by 40 gives right 40 and
    // bottom 60.
    constexpr CRect(CPoint topLeft, CSize size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.cx), bottom(topLeft.y + size.cy) {}
    constexpr bool operator==(const CRect&) const = default;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // Integer division drops the fraction towards zero, so edges 0 and 5 give 2, while -5 and 0
    // give -2.
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Left and top belong to the rectangle, right and bottom do not: with edges 0 and 10, 9 is
    // inside and 10 is outside. Rectangles that share an edge therefore never both claim a point.
    constexpr bool PtInRect(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    constexpr void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    // Each side moves by the full amount, so the width grows by twice dx: edges 10 and 20 with dx
    // 2 become 8 and 22.
    constexpr void InflateRect(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    constexpr void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // Afterwards Width and Height are not negative; left 10 and right 4 become 4 and 10.
    constexpr void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // Intersection; empty (all zero) when the rectangles do not overlap, as Win32 does.
    constexpr bool IntersectRect(const CRect& a, const CRect& b)
    {
        // Built in a local first, so this rectangle may itself be passed as a or b.
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top),
                std::min(a.right, b.right), std::min(a.bottom, b.bottom));
        if (r.IsRectEmpty()) { *this = CRect(); return false; }
        *this = r;
        return true;
    }
    QRect toQRect() const { return QRect(QPoint(left, top), QSize(Width(), Height())); }
    // Adds the width to x instead of using QRect::right(), which is one less: x 0 and width 10
    // give right 10.
    static CRect fromQRect(const QRect& r) { return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()); }
};

// The integer types of the Windows headers, for members the file layouts store as such.
using BOOL = int;
using BYTE = unsigned char;
using WORD = unsigned short;
using DWORD = unsigned int;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
