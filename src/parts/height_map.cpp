// The snowman relief: rough snow, three balls and their details as domes,
// grain, and smoothing over the ring of 65536 heights.
#include "parts/height_map.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "driver/random.h"

namespace parts::height_map {

void BuildHeightMap(uint8_t* buffer) {
  driver::RandomBytes(buffer, 65536, 48);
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

namespace {

// A dome cell's height depends on a * a + b * b alone, and raising takes the
// maximum, so each height is worked out once for the four cells (±a, ±b).
inline void RaiseCell(uint8_t* map, int32_t x, int32_t y, int32_t a, int32_t b, int32_t e) {
  const uint16_t cell =
      static_cast<uint16_t>(static_cast<uint16_t>(y + b) * 320u + static_cast<uint16_t>(x + a));
  map[cell] = static_cast<uint8_t>(std::min<int32_t>(std::max<int32_t>(map[cell], e), 255));
}

}  // namespace

void RaiseDome(uint8_t* map, int16_t x, int16_t y, int16_t r, int16_t h) {
  if (r <= 0) return;  // a lone cell of height 0 at most: nothing changes
  const int32_t r2 = int32_t{r} * r;
  std::vector<int32_t> heights(static_cast<size_t>(r) + 1);
  for (int32_t b = 0; b <= r; ++b) {
    for (int32_t a = 0; a <= r; ++a) {
      const int32_t d2 = a * a + b * b;
      int32_t e = 0;
      if (d2 < r2) {
        const double root = std::sqrt(static_cast<double>(r2 - d2));
        e = static_cast<int32_t>(std::round(root / r * h));
      }
      heights[a] = e;
    }
    for (int32_t a = -r; a <= r; ++a) {
      const int32_t e = heights[std::abs(a)];
      RaiseCell(map, x, y, a, b, e);
      if (b != 0) RaiseCell(map, x, y, a, -b, e);
    }
  }
}

namespace {

constexpr uint32_t kPowersOfFive[9] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};

// The sums of a row's stretch without the left neighbour: the upper one is
// already smoothed, the cell, the right and the lower ones are as found.
void NeighbourSums(const uint8_t* map, uint32_t start, uint32_t length, uint16_t* sums) {
  if (start >= 320 && start + length + 320 < 65536) {
    const uint8_t* up = map + start - 320;
    const uint8_t* m = map + start;
    const uint8_t* down = map + start + 320;
    for (uint32_t k = 0; k < length; ++k) sums[k] = up[k] + m[k] + m[k + 1] + down[k];
    return;
  }
  for (uint32_t k = 0; k < length; ++k) {
    const auto i = static_cast<uint16_t>(start + k);
    sums[k] = map[static_cast<uint16_t>(i - 320)] + map[i] + map[static_cast<uint16_t>(i + 1)] +
              map[static_cast<uint16_t>(i + 320)];
  }
}

// Eight cells of the chain new = (sum + left) / 5 at once: nested, the
// divisions by 5 make one, so the j-th cell is (left + the sums weighted by
// 5^0 ... 5^j) / 5^(j + 1), below 255 * 5^8 for 32 bits.
inline uint32_t SmoothEight(const uint16_t* sums, uint8_t* out, uint32_t left) {
  uint32_t weighted[8];
  uint32_t total = 0;
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j) {
    total += kPowersOfFive[j] * sums[j];
    weighted[j] = total;
  }
#pragma GCC unroll 8
  for (int j = 0; j < 8; ++j)
    out[j] = static_cast<uint8_t>((weighted[j] + left) / kPowersOfFive[j + 1]);
  return out[7];
}

}  // namespace

// In stretches of a row (the last one 256 long): everything but the left
// neighbour is known before the stretch starts.
void SmoothHeightMap(uint8_t* map) {
  uint16_t sums[320];
  uint32_t left = map[65535];
  for (uint32_t start = 0; start < 65536; start += 320) {
    const uint32_t length = std::min<uint32_t>(320, 65536 - start);
    NeighbourSums(map, start, length, sums);
    for (uint32_t k = 0; k < length; k += 8) left = SmoothEight(sums + k, map + start + k, left);
  }
}

void AddGrain(uint8_t* map) {
  uint8_t grain[256];
  for (uint32_t start = 0; start < 65536; start += 256) {
    driver::RandomBytes(grain, 256, 16);
    for (uint32_t k = 0; k < 256; ++k) {
      map[start + k] = static_cast<uint8_t>(std::min<uint32_t>(map[start + k] + grain[k], 255));
    }
  }
}
}  // namespace parts::height_map
