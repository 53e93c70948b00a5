#pragma once
// The drawing elements the metafile analysis finds, in the target's pixels, and the order
// of lines by length or position.

#include "platform/wintypes.h"

#include <QString>

#include <vector>

// A straight line from a line-to record (or a segment of a poly-line-to).
struct LINEARRAY {
    CPoint ptStart, ptEnd;
    double Length() const;
    bool IsVertical() const { return ptStart.x == ptEnd.x && ptStart.y != ptEnd.y; }
    bool IsHorizontal() const { return ptStart.y == ptEnd.y && ptStart.x != ptEnd.x; }
    // The same line whichever end was drawn first.
    bool operator==(const LINEARRAY& o) const
    {
        return (ptStart == o.ptStart && ptEnd == o.ptEnd) || (ptStart == o.ptEnd && ptEnd == o.ptStart);
    }
};

// A pie (kind 0) or an arc (kind 1): its box and the points its ends lie toward.
struct CIRCLEARRAY {
    enum Kind { Pie = 0, Arc = 1 };
    int nKind = Pie;
    CRect rcBox;
    CPoint ptStart, ptEnd;
};

struct ANGLEARCARRAY {
    CPoint ptCentre;
    int nRadius = 0;
    float fStartAngle = 0.0f, fSweepAngle = 0.0f;  // degrees
};

// A poly-line (kind 0), poly-Bezier (1) or polygon (2) with its points.
struct GRAPHARRAY {
    enum Kind { Polyline = 0, PolyBezier = 1, Polygon = 2 };
    int nKind = Polyline;
    std::vector<CPoint> points;
};

struct TEXTOUTARRAY {
    CPoint ptReference;
    QString strText;
};

// An ellipse (kind 0) or a rectangle (kind 1), drawn as such or found among the lines.
struct FILLGRAPHARR {
    enum Kind { Ellipse = 0, Rectangle = 1 };
    int nKind = Ellipse;
    CRect rc;
    bool operator==(const FILLGRAPHARR&) const = default;
};

// Orders lines by one key: 0 longer first, 1 shorter first, 2 smaller left x, 3 larger right
// x, 4 smaller top y, 5 larger bottom y.
class LineCompare {
public:
    enum Key { LongerFirst = 0, ShorterFirst, LeftmostFirst, RightmostFirst, TopmostFirst, BottommostFirst };
    explicit LineCompare(Key key) : m_key(key) {}
    bool operator()(const LINEARRAY& a, const LINEARRAY& b) const;

private:
    Key m_key;
};
