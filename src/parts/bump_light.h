// The lights of the two bump-mapped snowmen: their Lissajous paths, the
// light that one of them throws on a pixel of the height map, and the map's
// slopes from which the renderers work that light out for a whole frame.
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

// The slopes of the map under the pixels of rows 1-198, which stay while the
// lights move. Along x a pixel's light comes from the slope gx = h[x + right] -
// h[x - 1] at distance dx = x + 1 - lightX as max(reach - |gx - dx|, 0), that
// is max(reach - |p - lightX|, 0) for p = x + 1 - gx, which lies in
// [kLowestAcross, kHighestAcross]; along y likewise with gy = h[x + below] -
// h[x - 320] and q = y - gy. across and down keep p and q lifted by kSlopeLift
// and shifted left by `scale`, so that a frame's light needs two bounds per
// axis and every pixel two saturating subtractions and a minimum.
inline constexpr int32_t kLitPixels = 198 * 320;
inline constexpr int32_t kSlopeLift = 768;
inline constexpr int32_t kLowestAcross = 1 - 255, kHighestAcross = 320 + 255;
inline constexpr int32_t kLowestDown = 1 - 255, kHighestDown = 198 + 255;

struct SlopeForm {
  int32_t right, below, scale;
};

struct Slopes {
  const uint8_t* map;  // what the portable renderers read instead
  alignas(16) uint16_t across[kLitPixels];
  alignas(16) uint16_t down[kLitPixels];
};

void FillSlopes(const uint8_t* map, SlopeForm form, Slopes& slopes);

// A light's share along one axis is min(above - lifted, lifted - below), each
// saturated at 0, for a slope's lifted and scaled p (or q): above and below
// are the light's coordinate plus and minus reach, lifted and scaled alike.
// Where no p in [lowest, highest] comes within reach of the light, or reach
// is not positive, every share is 0 and the bounds are 0. Otherwise the
// coordinate lies within 255 + reach of the range, so with reach at most 255
// the lift keeps below at least 0 and above, at scale 8, below 32768.
struct ShareBounds {
  uint16_t above, below;
};

inline ShareBounds BoundsFor(int16_t light, int16_t reach, int32_t lowest, int32_t highest,
                             int32_t scale) {
  if (reach <= 0 || light + reach <= lowest || light - reach >= highest) return {0, 0};
  return {static_cast<uint16_t>((kSlopeLift + light + reach) << scale),
          static_cast<uint16_t>((kSlopeLift + light - reach) << scale)};
}

#if defined(__SSE2__)

// Eight shares from eight lifted slopes; every value is below 32768, so the
// signed minimum serves.
inline __m128i Share(__m128i lifted, ShareBounds b) {
  return _mm_min_epi16(_mm_subs_epu16(_mm_set1_epi16(static_cast<int16_t>(b.above)), lifted),
                       _mm_subs_epu16(lifted, _mm_set1_epi16(static_cast<int16_t>(b.below))));
}

inline __m128i Load8(const uint16_t* p) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

// Rows 1-198 of the screen, sixteen pixels a step: eight(at) gives the
// 16-bit light of the eight pixels from slope index `at`, and the pack to
// bytes holds each pixel at 255.
template <typename Eight>
inline void LightSixteenAtATime(uint8_t* screen, Eight eight) {
  for (int32_t i = 0; i < kLitPixels; i += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(screen + 320 + i),
                     _mm_packus_epi16(eight(i), eight(i + 8)));
  }
}

#endif

}  // namespace parts::bump_light
