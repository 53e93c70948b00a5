/*
 * Tests how pixel points and segments lie to each other and generates the pixels of circles and
 * ellipses. The predicates rest on integer cross and dot products, so they compare exactly with 0
 * and need no tolerance; floating point enters only for distances and circle points. Nothing here
 * keeps state between calls.
 */
#include "chart/metafilegeometry.h"

#include <algorithm>
#include <cmath>

namespace metafilegeometry {

namespace {

constexpr double kNearZero = 0.0001;

long long dot(CPoint a1, CPoint a2, CPoint b1, CPoint b2)
{
    // Widened before multiplying: two differences of 50000 already give 2,500,000,000, too much
    // for a 32-bit int.
    return (long long)(a2.x - a1.x) * (b2.x - b1.x) + (long long)(a2.y - a1.y) * (b2.y - b1.y);
}

long long cross(CPoint a1, CPoint a2, CPoint b1, CPoint b2)
{
    return (long long)(a2.x - a1.x) * (b2.y - b1.y) - (long long)(a2.y - a1.y) * (b2.x - b1.x);
}

// The four points of the ellipse's symmetry for an offset (x, y) from its centre.
void addMirrored(std::vector<CPoint>& out, CPoint c, int x, int y)
{
    out.push_back({c.x + x, c.y + y});
    out.push_back({c.x - x, c.y + y});
    out.push_back({c.x + x, c.y - y});
    out.push_back({c.x - x, c.y - y});
}

} // namespace

long long Orientation(CPoint o, CPoint b, CPoint c) { return cross(o, b, o, c); }

bool InBoundingRange(CPoint p, CPoint a, CPoint b)
{
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y)
           && p.y <= std::max(a.y, b.y);
}

bool SegmentsIntersect(CPoint a1, CPoint a2, CPoint b1, CPoint b2)
{
    const long long d1 = Orientation(b1, b2, a1), d2 = Orientation(b1, b2, a2);
    const long long d3 = Orientation(a1, a2, b1), d4 = Orientation(a1, a2, b2);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // A zero means an end lies on the other segment's line, and the box test then decides whether
    // it lies on the segment itself: (0,0)-(4,0) and (2,0)-(2,3) meet because d3 is 0 and (2,0) is
    // in range.
    return (d1 == 0 && InBoundingRange(a1, b1, b2)) || (d2 == 0 && InBoundingRange(a2, b1, b2))
           || (d3 == 0 && InBoundingRange(b1, a1, a2)) || (d4 == 0 && InBoundingRange(b2, a1, a2));
}

bool IsParallel(CPoint a1, CPoint a2, CPoint b1, CPoint b2) { return cross(a1, a2, b1, b2) == 0; }

bool IsPerpendicular(CPoint a1, CPoint a2, CPoint b1, CPoint b2) { return dot(a1, a2, b1, b2) == 0; }

double Distance(CPoint a, CPoint b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); }

double PointSegmentDistance(CPoint p, CPoint a, CPoint b)
{
    const double lengthSquared = double(dot(a, b, a, b));
    double d = 0.0;
    if (lengthSquared == 0.0) {
        d = Distance(p, a);
    } else {
        // Clamping keeps the foot on the segment: for a (0,0), b (10,0), p (13,4), t is 1.3,
        // becomes 1, and the distance is 5, measured to b.
        const double t = std::clamp(double(dot(a, b, a, p)) / lengthSquared, 0.0, 1.0);
        d = std::hypot(a.x + t * (b.x - a.x) - p.x, a.y + t * (b.y - a.y) - p.y);
    }
    return d < kNearZero ? 0.0 : d;
}

std::array<CPoint, 48> CirclePoints(CPoint centre, int radius)
{
    std::array<CPoint, 48> points;
    for (int i = 0; i < 48; ++i) {
        const double angle = i * 7.5 * M_PI / 180.0;
        // y is subtracted because pixel rows grow downward, so point 12 (90 degrees) lies above
        // the centre.
        points[size_t(i)] = {centre.x + int(std::lround(radius * std::cos(angle))),
                             centre.y - int(std::lround(radius * std::sin(angle)))};
    }
    return points;
}

// The decision value d is scaled by 4 so that half-pixel midpoints stay integers. Points come in
// mirrored fours, not in outline order, and repeat on the axes; a box under 2 pixels either way
// gives none.
std::vector<CPoint> MidpointEllipse(const CRect& box)
{
    std::vector<CPoint> out;
    const long long a = box.Width() / 2, b = box.Height() / 2;
    if (a <= 0 || b <= 0) return out;
    const CPoint c = box.CenterPoint();
    const long long a2 = a * a, b2 = b * b;
    long long x = 0, y = b;
    // Region 1: the slope is above -1; step in x.
    long long d = 4 * b2 - 4 * a2 * b + a2;
    while (b2 * x <= a2 * y) {
        addMirrored(out, c, int(x), int(y));
        if (d >= 0) d -= 8 * a2 * --y;
        d += 4 * b2 * (2 * ++x + 1);
    }
    // Region 2: step in y.
    d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        addMirrored(out, c, int(x), int(y));
        if (d <= 0) d += 8 * b2 * ++x;
        d -= 4 * a2 * (2 * --y - 1);
    }
    return out;
}

} // namespace metafilegeometry
