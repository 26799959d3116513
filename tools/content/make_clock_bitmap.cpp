// NY-INT3.RAW: the hour before midnight, a clock face at eleven o'clock,
// ten pixels clear of the top and bottom edges for the part's shaking.
#include <cmath>
#include <numbers>

#include "entries.h"
#include "shapes.h"

namespace content {
namespace {

constexpr Vec2 Centre{160, 100};
// Pixels per unit of the drawing's lengths: the ring's outer edge lies 86
// pixels from the centre, the bells' tops 88.
constexpr double Reach = 0.925;

// The point at a clock position (hours, 12 at the top) and distance.
Vec2 OnDial(double hours, double distance) {
  double a = (90 - hours * 30) * std::numbers::pi / 180.0;
  return {Centre.x + std::cos(a) * distance * Reach, Centre.y - std::sin(a) * distance * Reach};
}

}  // namespace

std::vector<ContentEntry> MakeClockBitmap() {
  Mask mask(BitmapWidth, BitmapHeight);
  Ink(mask, Ring(Centre, 80 * Reach, 93 * Reach));
  for (int h = 1; h <= 11; ++h) {
    bool quarter = h % 3 == 0;
    Ink(mask, Capsule(OnDial(h, quarter ? 56 : 63), OnDial(h, 71), quarter ? 5.5 : 3.5));
  }
  // Twelve: a wedge pointing at the centre.
  Ink(mask, Polygon({OnDial(11.75, 74), OnDial(12.25, 74), OnDial(12, 54)}));
  // Hour hand at eleven, minute hand at twelve.
  Ink(mask, Capsule(OnDial(5, 10), OnDial(11, 44), 6.5));
  Ink(mask, Capsule(OnDial(6, 12), OnDial(12, 50), 4.5));
  Ink(mask, Circle(Centre, 10 * Reach));
  Erase(mask, Circle(Centre, 3.5));
  // Two bells on top, an alarm clock ready to ring in the year.
  for (double side : {-1.0, 1.0}) {
    Vec2 bell = OnDial(side * 1.35, 104);
    Ink(mask, Subtract(Circle(bell, 17 * Reach), Circle(OnDial(side * 1.1, 92), 16 * Reach)));
  }
  return {BitmapEntry("NY-INT3.RAW", mask)};
}

}  // namespace content
