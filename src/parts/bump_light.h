// The lights of the two bump-mapped snowmen: their Lissajous paths, and the
// light that one of them throws on a row of the height map.
#pragma once

#include <cstdint>

namespace parts::bump_light {

struct LightPosition {
  int16_t x, y;
};

// The light of the one-light snowman and the blue light of the two-light one
// at frame k.
LightPosition BlueLightAt(int16_t k);
// The red light of the two-light snowman at frame k.
LightPosition RedLightAt(int16_t k);

inline int16_t Abs16(int16_t v) { return v < 0 ? static_cast<int16_t>(-v) : v; }
inline int16_t Positive16(int16_t v) { return v < 0 ? int16_t{0} : v; }

// For every pixel of row y: a = reach - |gx - dx| and b = reach - |gy - dy|,
// each at least 0, and product[x] = a * b. The horizontal gradient reads
// kRight bytes ahead and one behind, the vertical one kDown bytes ahead and
// one row behind. With reach at most 255 the product fits 16 bits.
template <int kRight, int kDown>
inline void LightRow(const uint8_t* map, int32_t y, LightPosition light, int16_t reach,
                     uint16_t (&product)[320]) {
  const uint8_t* h = map + y * 320;
  const auto dy = static_cast<int16_t>(y - light.y);
  for (int32_t x = 0; x < 320; ++x) {
    const auto gx = static_cast<int16_t>(h[x + kRight] - h[x - 1]);
    const auto gy = static_cast<int16_t>(h[x + kDown] - h[x - 320]);
    const auto dx = static_cast<int16_t>(x + 1 - light.x);
    const int16_t a =
        Positive16(static_cast<int16_t>(reach - Abs16(static_cast<int16_t>(gx - dx))));
    const int16_t b =
        Positive16(static_cast<int16_t>(reach - Abs16(static_cast<int16_t>(gy - dy))));
    product[x] = static_cast<uint16_t>(static_cast<uint16_t>(a) * static_cast<uint16_t>(b));
  }
}

}  // namespace parts::bump_light
