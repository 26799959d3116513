// Two sparklers crossed in an X; their tips burn down the rods while sparks
// stream from them as short rays.
#include <cmath>
#include <numbers>

#include "display/graphics.h"
#include "driver/random.h"
#include "parts/part_loop.h"
#include "parts/parts.h"
#include "parts/rounding.h"
#include "parts/sparklers_internal.h"

namespace parts {
namespace sparklers {
namespace {

struct SparkDirection {
  double sine;
  double cosine;
};

// sin and cos of angle / 1024 * 2 * pi, evaluated once for every angle.
const std::array<SparkDirection, 1024>& Directions();

}  // namespace
}  // namespace sparklers

void SparklersPart(int32_t endTime) {
  using namespace sparklers;
  part_loop::StartOnBlankScreen();
  uint8_t palette[768];
  BuildSparklerPalette(palette);
  display::SetPalette(palette);
  uint16_t key = 0;
  int16_t step = 0;
  SparkPool sparks;
  BirthAllSparks(sparks);
  // Called for its side effect: the 1024 sines and cosines are computed here, before the first
  // frame, not during it.
  Directions();
  // The sparklers end when they have burnt down, tested between the key and the music.
  while (key != display::EscKey && step < kSparklerLastStep && part_loop::BeforeEnd(endTime)) {
    // Advanced before drawing, so the frames show steps 4, 8 and so on to 600: 150 frames when
    // neither Esc nor the music ends the loop earlier.
    step = static_cast<int16_t>(step + 4);
    key = part_loop::ReadFrameKey();
    DrawAndAgeSparklers(sparks, step);
    display::WaitRetrace();
    display::FlipChanged();
    // DrawAndAgeSparklers paints rods and rays but erases nothing, so without this the rays of
    // earlier frames would pile up.
    display::ClearWorkScreen();
  }
}

namespace sparklers {
namespace {

using driver::Random;

const std::array<SparkDirection, 1024>& Directions() {
  static const std::array<SparkDirection, 1024> table = [] {
    std::array<SparkDirection, 1024> t{};
    for (int a = 0; a < 1024; ++a) {
      const double theta = static_cast<double>(a) / 1024.0 * 2.0 * std::numbers::pi;
      t[a] = {std::sin(theta), std::cos(theta)};
    }
    return t;
  }();
  return table;
}

int16_t RoundProduct(int16_t radius, double factor) {
  return static_cast<int16_t>(RoundHalfAway(static_cast<double>(radius) * factor));
}

// Mirrored on the column x = 160: at step 0 the tips are at x = 70 and x = 250, and at step 300
// both are at (160, 100).
SparklerTip SecondTip(SparklerTip first) { return {static_cast<int16_t>(320 - first.x), first.y}; }

// Where a rod segment starts: at one of the two tips or at a fixed point.
enum class RodFrom : uint8_t { FirstTip, SecondTip, Fixed };

struct RodSegment {
  RodFrom from;
  int16_t fromX, fromY;  // only for Fixed
  int16_t toX, toY;
  uint8_t colour;
  int16_t size;
};

// Burnt part, three nested layers of the unburnt part, handle; later rows
// paint over earlier ones.
constexpr RodSegment kRods[10] = {
    {RodFrom::FirstTip, 0, 0, 70, 40, 68, 3},    {RodFrom::FirstTip, 0, 0, 250, 160, 67, 4},
    {RodFrom::FirstTip, 0, 0, 250, 160, 66, 3},  {RodFrom::FirstTip, 0, 0, 250, 160, 65, 2},
    {RodFrom::Fixed, 250, 160, 280, 180, 66, 2}, {RodFrom::SecondTip, 0, 0, 250, 40, 68, 3},
    {RodFrom::SecondTip, 0, 0, 70, 160, 67, 4},  {RodFrom::SecondTip, 0, 0, 70, 160, 66, 3},
    {RodFrom::SecondTip, 0, 0, 70, 160, 65, 2},  {RodFrom::Fixed, 70, 160, 40, 180, 66, 2},
};

}  // namespace

void DrawSparklerRods(SparklerTip first) {
  const SparklerTip second = SecondTip(first);
  for (const RodSegment& rod : kRods) {
    // Right for Fixed rows only; the tip rows hold zeros, replaced below.
    SparklerTip from{rod.fromX, rod.fromY};
    if (rod.from == RodFrom::FirstTip) from = first;
    if (rod.from == RodFrom::SecondTip) from = second;
    display::DrawThickLine(from.x, from.y, rod.toX, rod.toY, rod.colour, rod.size);
  }
}

// Entries 1-64 run from dark orange (192, 128, 0) to yellow (255, 254, 0), 65-68 are the greys of
// the rods, and the rest stay black.
void BuildSparklerPalette(uint8_t* palette) {
  for (int i = 0; i < 768; ++i) palette[i] = 0;
  for (int i = 0; i < 64; ++i) {
    palette[(1 + i) * 3 + 0] = static_cast<uint8_t>(192 + i);
    palette[(1 + i) * 3 + 1] = static_cast<uint8_t>(128 + 2 * i);
  }
  constexpr uint8_t kGreys[4] = {128, 100, 80, 64};  // colours 65-68
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 3; ++c) palette[(65 + i) * 3 + c] = kGreys[i];
  }
}

void BirthSpark(Spark& spark) {
  spark.angle = static_cast<int16_t>(Random(1024));
  spark.radius = static_cast<int16_t>(Random(50));
  // There is no earlier radius yet, so a newborn's first rays start right at the tip.
  spark.lastRadius = 0;
  spark.colour = static_cast<int16_t>(Random(64));
}

void BirthAllSparks(SparkPool& sparks) {
  for (Spark& spark : sparks) BirthSpark(spark);
}

// Moves along the rod in whole pixels. Step 4 gives d = -296, x = -888 / 10 + 160 = 72 and y =
// -592 / 10 + 100 = 41, the division dropping the fraction; step 600 gives (250, 160), where the
// handle starts.
SparklerTip SparklerTipAt(int16_t step) {
  const int16_t d = static_cast<int16_t>(step - 300);
  // Both products stay within 16 bits for every step the part reaches.
  const int16_t x = static_cast<int16_t>(static_cast<int16_t>(d * 3) / 10 + 160);
  const int16_t y = static_cast<int16_t>(static_cast<int16_t>(d * 2) / 10 + 100);
  return {x, y};
}

void DrawSparkRays(const Spark& spark, SparklerTip tip) {
  // The mask keeps the index inside the table for any 16-bit angle.
  const SparkDirection dir = Directions()[static_cast<uint16_t>(spark.angle) & 1023];
  const int16_t outer = static_cast<int16_t>(spark.radius + 10);
  const int16_t x1 = RoundProduct(spark.lastRadius, dir.sine);
  const int16_t y1 = RoundProduct(spark.lastRadius, dir.cosine);
  const int16_t x2 = RoundProduct(outer, dir.sine);
  const int16_t y2 = RoundProduct(outer, dir.cosine);
  const uint8_t colour = static_cast<uint8_t>(spark.colour);
  const SparklerTip second = SecondTip(tip);
  auto at = [](int16_t base, int16_t delta) { return static_cast<int16_t>(base + delta); };
  // The second sparkler shows the same spark turned by half a circle: with angle 256, lastRadius
  // 12 and radius 20, the rays run from 12 to 30 pixels to the right of the first tip and to the
  // left of the second.
  auto back = [](int16_t base, int16_t delta) { return static_cast<int16_t>(base - delta); };
  display::DrawLine(at(tip.x, x1), at(tip.y, y1), at(tip.x, x2), at(tip.y, y2), colour);
  display::DrawLine(back(second.x, x1), back(second.y, y1), back(second.x, x2), back(second.y, y2),
                    colour);
}

void AgeSpark(Spark& spark) {
  // Must come before the growth: a radius of 20 that grows by 5 makes the next rays run from 20 to
  // 35.
  spark.lastRadius = spark.radius;
  spark.radius = static_cast<int16_t>(spark.radius + Random(15));
  spark.colour = static_cast<int16_t>(spark.colour - Random(30));
  // The colour is signed, so a drop below zero is seen here instead of wrapping. Rebirth reuses
  // the slot, and the pool keeps its size.
  if (spark.colour <= 0) BirthSpark(spark);
}

void DrawAndAgeSparklers(SparkPool& sparks, int16_t step) {
  const SparklerTip tip = SparklerTipAt(step);
  // Rods first, so that the rays paint over them.
  DrawSparklerRods(tip);
  for (Spark& spark : sparks) {
    DrawSparkRays(spark, tip);
    AgeSpark(spark);
  }
}

}  // namespace sparklers
}  // namespace parts
