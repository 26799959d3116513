// The lights of the two bump-mapped snowmen: their Lissajous paths, and the
// light that one of them throws on a pixel of the height map.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)

// The renderers' SSE2 form of Product. A light's share along one axis,
// max(reach - |g - d|, 0) for the gradient g = after - before and the
// distance d, is on the gradient lifted by 1024 the smaller of above - lifted
// and lifted - below, each saturated at 0, with above = 1024 + reach + d and
// below = 1024 - reach + d. Where |d| >= 255 + reach no gradient lights the
// pixel and above is 0.
inline constexpr int16_t kLift = 1024;

struct ShareBounds {
  uint16_t above, below;
};

inline ShareBounds BoundsAt(int16_t d, int16_t reach) {
  if (d <= -255 - reach || d >= 255 + reach) return {0, 0};
  return {static_cast<uint16_t>(kLift + reach + d), static_cast<uint16_t>(kLift - reach + d)};
}

// The bounds of every column, d = column + 1 - the light's x.
struct ColumnBounds {
  alignas(16) uint16_t above[320];
  alignas(16) uint16_t below[320];
};

inline void FillColumnBounds(ColumnBounds& c, int16_t lightX, int16_t reach) {
  for (int16_t x = 0; x < 320; ++x) {
    const ShareBounds b = BoundsAt(static_cast<int16_t>(x + 1 - lightX), reach);
    c.above[x] = b.above;
    c.below[x] = b.below;
  }
}

inline __m128i Share(__m128i lifted, __m128i above, __m128i below) {
  return _mm_min_epi16(_mm_subs_epu16(above, lifted), _mm_subs_epu16(lifted, below));
}

// Eight lifted gradients from the heights on either side.
inline __m128i LiftedGradient(__m128i after, __m128i before) {
  return _mm_sub_epi16(_mm_add_epi16(after, _mm_set1_epi16(kLift)), before);
}

// The shares of eight pixels from column x on, along x and along y.
inline __m128i ColumnShare(__m128i gx, const ColumnBounds& c, int32_t x) {
  return Share(gx, _mm_load_si128(reinterpret_cast<const __m128i*>(c.above + x)),
               _mm_load_si128(reinterpret_cast<const __m128i*>(c.below + x)));
}
inline __m128i RowShare(__m128i gy, ShareBounds row) {
  return Share(gy, _mm_set1_epi16(static_cast<int16_t>(row.above)),
               _mm_set1_epi16(static_cast<int16_t>(row.below)));
}

#endif

}  // namespace parts::bump_light
