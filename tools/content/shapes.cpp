/*
 * Builds each Shape as a pixel box plus a test that tells whether a point lies inside. The basic
 * shapes compute both from their geometry, while the combining functions take over finished
 * shapes, derive a new box and call the stored tests. The tests hold their data by value, so a
 * Shape outlives the arguments it was made from. A box must cover the whole shape, because Union
 * skips a piece wherever its box does not reach.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content {
namespace {

constexpr double DegreesToRadians = std::numbers::pi / 180.0;

// Rounds outward and adds a pixel on each side: 2.3 to 5.1 becomes 1 to 7. The upper limits are
// exclusive, so without the margin a point exactly on the right or lower edge would be lost.
Box Bounds(double x0, double y0, double x1, double y1) {
  return {static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
          static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
}

Box Join(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

double SegmentDistance(double x, double y, Vec2 a, Vec2 b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0.0;
  // Clamping makes points beyond an end measure to that end, which gives Capsule its round caps.
  // From (0,0) to (10,0), the point (13,4) has t = 1.3, clamped to 1, and distance 5.
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}

// Is the angle (degrees, any range) within the sweep from `from` to `to`?
bool WithinSweep(double angle, double from, double to) {
  double low = std::min(from, to), high = std::max(from, to);
  if (high - low >= 360) return true;
  // The angle is moved by whole turns into the 360 degrees that start at low. For a sweep of 200
  // to 300, an angle of -90 becomes 270 and lies within.
  double a = angle;
  while (a < low) a += 360;
  while (a >= low + 360) a -= 360;
  return a <= high;
}

}  // namespace

Shape Rect(double x0, double y0, double x1, double y1) {
  // The right and lower edges are excluded, so rectangles that share an edge never both claim a
  // point.
  return {Bounds(x0, y0, x1, y1),
          [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }};
}

Shape Circle(Vec2 c, double r) { return Ellipse(c, r, r); }

Shape Ellipse(Vec2 c, double rx, double ry) {
  return {Bounds(c.x - rx, c.y - ry, c.x + rx, c.y + ry), [=](double x, double y) {
            // With a zero radius the quotients become infinite or NaN, the comparison fails and
            // the shape is empty.
            double u = (x - c.x) / rx, v = (y - c.y) / ry;
            return u * u + v * v <= 1.0;
          }};
}

Shape Ring(Vec2 c, double inner, double outer) {
  return {Bounds(c.x - outer, c.y - outer, c.x + outer, c.y + outer), [=](double x, double y) {
            double d = std::hypot(x - c.x, y - c.y);
            return d >= inner && d <= outer;
          }};
}

// Needs at least one point, since the first one starts the bounds. The outline closes itself from
// the last point to the first, and fewer than three points enclose nothing.
Shape Polygon(std::vector<Vec2> points) {
  double x0 = points[0].x, x1 = x0, y0 = points[0].y, y1 = y0;
  for (const Vec2& p : points) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {Bounds(x0, y0, x1, y1), [points = std::move(points)](double x, double y) {
            bool inside = false;
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
              const Vec2& a = points[i];
              const Vec2& b = points[j];
              // Counts the edges crossed by a ray to the right; an odd number means inside. The
              // first condition also rules out horizontal edges, so the division never meets a
              // zero.
              if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
              }
            }
            return inside;
          }};
}

Shape Capsule(Vec2 a, Vec2 b, double w) {
  return {Bounds(std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w,
                 std::max(a.y, b.y) + w),
          [=](double x, double y) { return SegmentDistance(x, y, a, b) <= w; }};
}

Shape ArcStroke(Vec2 c, double rx, double ry, double from, double to, double w) {
  auto at = [=](double degrees) {
    double a = degrees * DegreesToRadians;
    return Vec2{c.x + rx * std::cos(a), c.y - ry * std::sin(a)};
  };
  Vec2 start = at(from), end = at(to);
  return {Bounds(c.x - rx - w, c.y - ry - w, c.x + rx + w, c.y + ry + w), [=](double x, double y) {
            double u = (x - c.x) / rx, v = (c.y - y) / ry;
            double rho = std::hypot(u, v);
            // The centre has no direction and would divide by zero.
            if (rho > 1e-9) {
              // First-order distance to the ellipse: |rho - 1| / |grad rho|.
              double gx = u / (rx * rho), gy = v / (ry * rho);
              // On a circle of radius 10, a point 12 from the centre has rho 1.2 and a gradient of
              // 0.1, which gives distance 2.
              double distance = std::fabs(rho - 1) / std::hypot(gx, gy);
              // Taken from the scaled u and v, this is the same parametric angle that at() uses,
              // so the sweep ends exactly at the caps.
              double angle = std::atan2(v, u) / DegreesToRadians;
              if (distance <= w && WithinSweep(angle, from, to)) return true;
            }
            return std::hypot(x - start.x, y - start.y) <= w ||
                   std::hypot(x - end.x, y - end.y) <= w;
          }};
}

Shape Stroke(const std::vector<Vec2>& points, double w) {
  std::vector<Shape> pieces;
  for (size_t i = 0; i + 1 < points.size(); ++i)
    pieces.push_back(Capsule(points[i], points[i + 1], w));
  // A single point has no segment and becomes a dot; an empty list gives a shape that contains
  // nothing.
  if (points.size() == 1) pieces.push_back(Circle(points[0], w));
  return Union(std::move(pieces));
}

Shape Union(std::vector<Shape> shapes) {
  Box box = shapes.empty() ? Box{} : shapes[0].box;
  for (const Shape& s : shapes) box = Join(box, s.box);
  return {
      box, [shapes = std::move(shapes)](double x, double y) {
        for (const Shape& s : shapes) {
          if (x >= s.box.x0 && x < s.box.x1 && y >= s.box.y0 && y < s.box.y1 && s.inside(x, y)) {
            return true;
          }
        }
        return false;
      }};
}

Shape Intersect(Shape a, Shape b) {
  // If the boxes do not overlap, a lower limit ends up at or above its upper one, which leaves an
  // empty range.
  Box box{std::max(a.box.x0, b.box.x0), std::max(a.box.y0, b.box.y0), std::min(a.box.x1, b.box.x1),
          std::min(a.box.y1, b.box.y1)};
  return {box, [a = std::move(a), b = std::move(b)](double x, double y) {
            return a.inside(x, y) && b.inside(x, y);
          }};
}

Shape Subtract(Shape a, Shape b) {
  Box box = a.box;
  return {box, [a = std::move(a), b = std::move(b)](double x, double y) {
            return a.inside(x, y) && !b.inside(x, y);
          }};
}

Shape Rotated(Shape shape, Vec2 c, double degrees) {
  double a = degrees * DegreesToRadians;
  double cs = std::cos(a), sn = std::sin(a);
  // Bounds: the turned corners of the original box.
  double xs[2] = {static_cast<double>(shape.box.x0), static_cast<double>(shape.box.x1)};
  double ys[2] = {static_cast<double>(shape.box.y0), static_cast<double>(shape.box.y1)};
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (double px : xs) {
    for (double py : ys) {
      // At 90 degrees a corner 10 to the right of the centre lands 10 above it.
      double dx = px - c.x, dy = py - c.y;
      // Counter-clockwise on the screen (y down): x' = c + dx cos + dy sin.
      double rx = c.x + dx * cs + dy * sn, ry = c.y - dx * sn + dy * cs;
      x0 = std::min(x0, rx), x1 = std::max(x1, rx), y0 = std::min(y0, ry), y1 = std::max(y1, ry);
    }
  }
  return {Bounds(x0, y0, x1, y1), [shape = std::move(shape), c, cs, sn](double x, double y) {
            double dx = x - c.x, dy = y - c.y;
            // The inverse turn back into the shape's own frame.
            return shape.inside(c.x + dx * cs - dy * sn, c.y + dx * sn + dy * cs);
          }};
}

}  // namespace content
