// The snowman relief: rough snow, three balls and their details as domes,
// grain, and smoothing over the ring of 65536 heights.
#include "parts/height_map.h"

#include <algorithm>
#include <cmath>

#include "driver/random.h"

namespace parts::height_map {

void BuildHeightMap(uint8_t* buffer) {
  for (uint32_t i = 0; i < 65536; ++i) buffer[i] = static_cast<uint8_t>(driver::Random(48));
  SmoothHeightMap(buffer);
  SmoothHeightMap(buffer);
  for (const Dome& d : SnowmanDomes) RaiseDome(buffer, d.x, d.y, d.r, d.h);
  AddGrain(buffer);
  SmoothHeightMap(buffer);
}

const std::array<Dome, 17> SnowmanDomes = {{
    {160, 140, 50, 150},  // bottom ball
    {160, 90, 35, 150},   // middle ball
    {160, 40, 25, 150},   // head
    {160, 72, 3, 200},    // buttons
    {160, 82, 3, 210},
    {160, 92, 3, 210},
    {160, 102, 3, 200},
    {120, 80, 10, 100},  // hands
    {200, 80, 10, 100},
    {155, 30, 5, 170},  // eyes
    {165, 30, 5, 170},
    {160, 40, 6, 256},  // nose
    {151, 47, 4, 200},  // mouth
    {155, 51, 4, 200},
    {160, 52, 4, 200},
    {165, 51, 4, 200},
    {169, 47, 4, 200},
}};

void RaiseDome(uint8_t* map, int16_t x, int16_t y, int16_t r, int16_t h) {
  const int32_t r2 = int32_t{r} * r;
  for (int32_t a = -r; a <= r; ++a) {
    for (int32_t b = -r; b <= r; ++b) {
      const uint16_t cell =
          static_cast<uint16_t>(static_cast<uint16_t>(y + b) * 320u + static_cast<uint16_t>(x + a));
      const int32_t d2 = a * a + b * b;
      int32_t e = 0;
      if (d2 < r2) {
        const double root = std::sqrt(static_cast<double>(r2 - d2));
        e = static_cast<int32_t>(std::round(root / r * h));
      }
      map[cell] = static_cast<uint8_t>(std::min<int32_t>(std::max<int32_t>(map[cell], e), 255));
    }
  }
}

void SmoothHeightMap(uint8_t* map) {
  for (uint32_t n = 0; n < 65536; ++n) {
    const uint16_t i = static_cast<uint16_t>(n);
    const uint32_t sum = map[static_cast<uint16_t>(i - 320)] + map[static_cast<uint16_t>(i - 1)] +
                         map[i] + map[static_cast<uint16_t>(i + 1)] +
                         map[static_cast<uint16_t>(i + 320)];
    map[i] = static_cast<uint8_t>(sum / 5);
  }
}

void AddGrain(uint8_t* map) {
  for (uint32_t i = 0; i < 65536; ++i) {
    map[i] = static_cast<uint8_t>(std::min<uint32_t>(map[i] + driver::Random(16), 255));
  }
}
}  // namespace parts::height_map
