// The pieces of the sparks and fire, for the part and its tests: the text
// the part keeps between runs, the sparks, the palette and the steps of a
// frame. Include it next to "parts/parts.h"; the names are in
// parts::spark_fire.
#pragma once

#include <cstdint>

#include "display/graphics.h"
#include "parts/parts.h"

namespace parts::spark_fire {

// Which of the five texts is shown: kept from program start, never reset by
// the part itself.
extern uint16_t SparkFireTextIndex;

inline constexpr int kFireSparkCount = 3000;
inline constexpr uint16_t kPictureBytes = 64768;  // 768-byte palette, then 64000 pixels

// Positions and speeds in 1/16 pixel; heat is life and colour (0 or less:
// dead). Spark i is element i of each field.
struct FireSparks {
  int16_t x[kFireSparkCount], y[kFireSparkCount], vx[kFireSparkCount], vy[kFireSparkCount],
      heat[kFireSparkCount];
};

struct SparkFireRun {
  const uint8_t* pictureOne;
  const uint8_t* pictureTwo;
  const uint8_t* activePicture;
  FireSparks* sparks;
  bool sparksOn;
  bool textOn;
  uint32_t previousTime;
};

SparkFireRun StartSparkFireRun(const uint8_t* pictureOne, const uint8_t* pictureTwo,
                               FireSparks* sparks);
// Picture two's palette with the fire ramp in colours 0-127.
void BuildFirePalette(uint8_t* palette, const uint8_t* pictureTwo);
// The switches for music time t (its low four bits).
void ApplyMusicEvents(SparkFireRun& run, uint32_t t);
// The active picture's pixels over the page, a 16-bit pair at a time.
void CompositePicture(display::Page& page, const uint8_t* pixels);
// Text number `index` at row 90, column 202, only into empty pixels.
void DrawSparkFireText(display::Page& page, uint16_t index, const uint8_t* font);
void MoveFireSparks(display::Page& page, FireSparks& sparks, bool sparksOn);
// Heat rises and fades over columns 170-319 of rows 0-169, in place.
void FireFilter(display::Page& page);
// The same in plain C++, for machines without SSE2.
void FireFilterPortable(display::Page& page);
// The switches for music time t, then everything one frame draws into the
// page, the sparks moved as they are drawn.
void FollowMusicAndDraw(SparkFireRun& run, display::Page& page, uint32_t t, const uint8_t* font);

}  // namespace parts::spark_fire
