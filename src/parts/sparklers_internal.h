// The pieces of the sparklers, for the part and its tests: the palette, the
// spark pool, the tips and one frame's drawing. Include it next to
// "parts/parts.h"; the names are in parts::sparklers.
#pragma once

#include <array>
#include <cstdint>

namespace parts::sparklers {

// One spark of a sparkler; its colour is also its remaining life.
struct Spark {
  int16_t colour;
  int16_t angle;  // 1/1024 of a full turn
  int16_t radius;
  int16_t lastRadius;
};

inline constexpr int kSparkCount = 200;
inline constexpr int16_t kSparklerLastStep = 600;
using SparkPool = std::array<Spark, kSparkCount>;

struct SparklerTip {
  int16_t x;
  int16_t y;
};

void BuildSparklerPalette(uint8_t* palette);  // 768 bytes
// Gives every spark a fresh start at the tip (four Random draws each).
void BirthSpark(Spark& spark);
void BirthAllSparks(SparkPool& sparks);
// The first sparkler's tip at frame step s; the second one's is (320 - x, y).
SparklerTip SparklerTipAt(int16_t step);
// The ten rod segments for the first sparkler's tip, in their painting order.
void DrawSparklerRods(SparklerTip first);
// The rods and the sparks' rays for frame step s drawn into WorkScreen, each
// spark aged after its rays.
void DrawAndAgeSparklers(SparkPool& sparks, int16_t step);
// The two rays of one spark, without its update.
void DrawSparkRays(const Spark& spark, SparklerTip tip);
// The update after the rays: moves the spark out, dims it, rebirths it.
void AgeSpark(Spark& spark);

}  // namespace parts::sparklers
