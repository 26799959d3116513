// The shapes the pictures are painted with. Coordinates are pixels of the
// picture, y downward; angles are in degrees, counter-clockwise as seen on
// the screen (0 = right, 90 = up).
#pragma once

#include <vector>

#include "canvas.h"

namespace content {

Shape Rect(double x0, double y0, double x1, double y1);
Shape Circle(Vec2 centre, double radius);
Shape Ellipse(Vec2 centre, double rx, double ry);
Shape Ring(Vec2 centre, double inner, double outer);
Shape Polygon(std::vector<Vec2> points);
// A line segment with round ends: every point within halfWidth of it.
Shape Capsule(Vec2 a, Vec2 b, double halfWidth);
// A stroke along an elliptical arc between two angles, with round ends.
Shape ArcStroke(Vec2 centre, double rx, double ry, double fromDegrees, double toDegrees,
                double halfWidth);
// A polyline stroked with round joins.
Shape Stroke(const std::vector<Vec2>& points, double halfWidth);
Shape Union(std::vector<Shape> shapes);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
// The shape turned by degrees around a centre.
Shape Rotated(Shape shape, Vec2 centre, double degrees);

}  // namespace content
