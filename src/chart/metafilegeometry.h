#pragma once
// Plane geometry on pixel points for the metafile analysis.

#include "platform/wintypes.h"

#include <array>
#include <vector>

namespace metafilegeometry {

// The cross product (b - o) x (c - o): positive when o, b, c turn counter-clockwise in a
// y-up plane, 0 when they lie on one line.
long long Orientation(CPoint o, CPoint b, CPoint c);
// Whether segment a1-a2 and segment b1-b2 share a point (touching ends included).
bool SegmentsIntersect(CPoint a1, CPoint a2, CPoint b1, CPoint b2);
bool IsParallel(CPoint a1, CPoint a2, CPoint b1, CPoint b2);
bool IsPerpendicular(CPoint a1, CPoint a2, CPoint b1, CPoint b2);
double Distance(CPoint a, CPoint b);
// The distance of p from segment a-b; 0 when below 0.0001.
double PointSegmentDistance(CPoint p, CPoint a, CPoint b);
// Whether p lies in the box spanned by a and b (either order).
bool InBoundingRange(CPoint p, CPoint a, CPoint b);
// 48 points on the circle, one each 7.5 degrees from the positive x axis.
std::array<CPoint, 48> CirclePoints(CPoint centre, int radius);
// The pixels of the ellipse inscribed in the box, by the integer midpoint method.
std::vector<CPoint> MidpointEllipse(const CRect& box);

} // namespace metafilegeometry
