// The lights of the two bump-mapped snowmen: their Lissajous paths, and the
// light that one of them throws on a pixel of the height map.
#pragma once

#include <algorithm>
#include <array>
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

// As maxima, which vectorise without a compare and blend.
inline int16_t Abs16(int16_t v) { return std::max(v, static_cast<int16_t>(-v)); }
inline int16_t Positive16(int16_t v) { return std::max(v, int16_t{0}); }

// 1, 2, ..., 320: the column of a pixel plus one, as 16-bit lanes.
inline constexpr std::array<int16_t, 320> kColumnPlusOne = [] {
  std::array<int16_t, 320> c{};
  for (int16_t x = 0; x < 320; ++x) c[x] = static_cast<int16_t>(x + 1);
  return c;
}();

// The light on one pixel from the map's gradients gx, gy there and the pixel's
// distance dx, dy from the light: a = reach - |gx - dx| and b = reach -
// |gy - dy|, each at least 0, and their product; with reach at most 255 it
// fits 16 bits. The renderers call it for a row at a time, with the columns
// from kColumnPlusOne, so that it runs on 16-bit lanes.
inline uint16_t Product(int16_t gx, int16_t gy, int16_t dx, int16_t dy, int16_t reach) {
  const int16_t a = Positive16(static_cast<int16_t>(reach - Abs16(static_cast<int16_t>(gx - dx))));
  const int16_t b = Positive16(static_cast<int16_t>(reach - Abs16(static_cast<int16_t>(gy - dy))));
  return static_cast<uint16_t>(static_cast<uint16_t>(a) * static_cast<uint16_t>(b));
}

}  // namespace parts::bump_light
