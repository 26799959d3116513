// The Lissajous paths of the bump-mapped snowmen's lights, and the slopes
// of the map they light.
#include "parts/bump_light.h"

#include <cmath>

namespace parts::bump_light {
namespace {

int16_t Rounded(double v) { return static_cast<int16_t>(std::round(v)); }

}  // namespace

// The light swings around the centre (160, 100), so x stays in 40-280 and y in 20-180. At k = 0 it
// stands at (160, 48), since 80 * sin(0.7) rounds to 52.
LightPosition BlueLightAt(int16_t k) {
  const double x = 120.0 * std::sin(k * 1.8 / 20.0);
  const double y = 80.0 * std::sin(k * 1.5 / 20.0 + 0.7);
  return {static_cast<int16_t>(160 - Rounded(x)), static_cast<int16_t>(100 - Rounded(y))};
}

LightPosition RedLightAt(int16_t k) {
  const double x = 120.0 * std::sin(k * 1.3 / 20.0) - 2.8;
  const double y = 80.0 * std::sin(k * 2.1 / 20.0 + 0.1);
  return {static_cast<int16_t>(160 - Rounded(x)), static_cast<int16_t>(100 - Rounded(y))};
}

// With below = 640, row 198 reads map row 200, so such a map must hold 201 rows. At x = 0 the left
// neighbour is the last pixel of the row above.
void FillSlopes(const uint8_t* map, SlopeForm form, Slopes& slopes) {
  slopes.map = map;
  for (int32_t y = 1; y <= 198; ++y) {
    const uint8_t* __restrict h = map + y * 320;
    uint16_t* __restrict across = slopes.across + (y - 1) * 320;
    uint16_t* __restrict down = slopes.down + (y - 1) * 320;
    for (int32_t x = 0; x < 320; ++x) {
      const int32_t p = x + 1 - (h[x + form.right] - h[x - 1]);
      const int32_t q = y - (h[x + form.below] - h[x - 320]);
      across[x] = static_cast<uint16_t>((kSlopeLift + p) << form.scale);
      down[x] = static_cast<uint16_t>((kSlopeLift + q) << form.scale);
    }
  }
}

}  // namespace parts::bump_light
