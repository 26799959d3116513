// NY-INT2.RAW: a large six-armed ice crystal, thick enough to survive the
// shaking and the noise, and small enough that the part's shake of up to
// 10 pixels up or down never carries a tip off the screen.
#include <cmath>
#include <numbers>

#include "entries.h"
#include "shapes.h"

namespace content {
namespace {

constexpr Vec2 Centre{160, 100};
// Every length of the drawing, in pixels per unit: the tips end 86 pixels
// from the centre.
constexpr double Reach = 0.86;

Vec2 Along(double degrees, double distance, Vec2 from = Centre) {
  double a = degrees * std::numbers::pi / 180.0;
  return {from.x + std::cos(a) * distance * Reach, from.y - std::sin(a) * distance * Reach};
}

void Arm(Mask& mask, double angle) {
  const double pen = 5.0;
  Ink(mask, Capsule(Centre, Along(angle, 84), pen));
  // Two pairs of side branches, the inner pair longer.
  const struct { double at, length; } branches[] = {{34, 30}, {58, 21}};
  for (const auto& b : branches) {
    Vec2 root = Along(angle, b.at);
    Ink(mask, Capsule(root, Along(angle + 60, b.length, root), pen - 0.5));
    Ink(mask, Capsule(root, Along(angle - 60, b.length, root), pen - 0.5));
  }
  // A diamond at the tip.
  Vec2 tip = Along(angle, 88);
  Ink(mask, Polygon({Along(angle, 12, tip), Along(angle + 90, 8, tip), Along(angle, -10, tip),
                     Along(angle - 90, 8, tip)}));
}

}  // namespace

std::vector<ContentEntry> MakeCrystalBitmap() {
  Mask mask(BitmapWidth, BitmapHeight);
  for (int k = 0; k < 6; ++k) Arm(mask, 90 + 60 * k);
  // The hexagonal plate at the heart, with a hexagonal window in it.
  std::vector<Vec2> outer, inner;
  for (int k = 0; k < 6; ++k) {
    outer.push_back(Along(60 * k, 22));
    inner.push_back(Along(60 * k, 10));
  }
  Ink(mask, Polygon(outer));
  Erase(mask, Polygon(inner));
  Ink(mask, Circle(Centre, 4));
  return {BitmapEntry("NY-INT2.RAW", mask)};
}

}  // namespace content
