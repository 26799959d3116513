// The snowman relief under a blue and a red light on their own Lissajous
// paths; each pixel carries the two intensities as two 4-bit halves.
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "display/graphics.h"
#include "parts/part_loop.h"
#include "parts/parts.h"
#include "parts/two_light_bump_map_internal.h"

namespace parts {
namespace two_light_bump_map {
namespace {

std::array<uint8_t, 768> RedBlueGrid();

}  // namespace
}  // namespace two_light_bump_map

void TwoLightBumpMapPart(int32_t endTime, uint8_t* map) {
  using namespace two_light_bump_map;
  part_loop::StartOnBlankScreen();
  const std::array<uint8_t, 768> palette = RedBlueGrid();
  display::SetPalette(palette.data());
  int16_t k = 0;
  for (uint16_t key = 0; part_loop::GoesOn(key, endTime);) {
    key = part_loop::ReadFrameKey();
    k = static_cast<int16_t>(k + 1);
    RenderTwoLightBumpMap(map, display::WorkScreen->data(), bump_light::BlueLightAt(k),
                          bump_light::RedLightAt(k));
    display::FlipChanged();
    // One light step per displayed frame, as in the one-light snowman.
    display::WaitRetrace();
  }
}

namespace two_light_bump_map {
namespace {

constexpr int16_t kReach = 127;

// Entry i: red from its high four bits, blue from its low four.
std::array<uint8_t, 768> RedBlueGrid() {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>((i / 16) * 16);
    palette[3 * i + 2] = static_cast<uint8_t>((i & 15) * 16);
  }
  return palette;
}

}  // namespace

// Both lights in one pass over the map, their products side by side.
void RenderTwoLightBumpMapPortable(const uint8_t* map, uint8_t* screen, LightPosition blue,
                                   LightPosition red) {
  for (int32_t y = 1; y <= 198; ++y) {
    const uint8_t* __restrict h = map + y * 320;
    uint8_t* __restrict row = screen + y * 320;
    const auto blueDy = static_cast<int16_t>(y - blue.y);
    const auto redDy = static_cast<int16_t>(y - red.y);
    for (int32_t x = 0; x < 320; ++x) {
      const auto gx = static_cast<int16_t>(h[x + 1] - h[x - 1]);
      const auto gy = static_cast<int16_t>(h[x + 320] - h[x - 320]);
      const uint16_t b = bump_light::Product(
          gx, gy, static_cast<int16_t>(bump_light::kColumnPlusOne[x] - blue.x), blueDy, kReach);
      const uint16_t r = bump_light::Product(
          gx, gy, static_cast<int16_t>(bump_light::kColumnPlusOne[x] - red.x), redDy, kReach);
      row[x] = static_cast<uint8_t>((b >> 10) | ((r >> 6) & 240));
    }
  }
}

#if defined(__SSE2__)

namespace {

// A light's share along one axis, max(reach - |g - d|, 0) for the gradient
// g = after - before and the distance d, is on the gradient lifted by 1024
// the smaller of above - lifted and lifted - below, each saturated at 0, with
// above = 1024 + reach + d and below = 1024 - reach + d. Where |d| >= 255 +
// reach no gradient lights the pixel and above is 0.
constexpr int16_t kLift = 1024;

struct Bounds {
  uint16_t above, below;
};

Bounds BoundsAt(int16_t d) {
  if (d <= -255 - kReach || d >= 255 + kReach) return {0, 0};
  return {static_cast<uint16_t>(kLift + kReach + d), static_cast<uint16_t>(kLift - kReach + d)};
}

struct Columns {
  alignas(16) uint16_t above[320];
  alignas(16) uint16_t below[320];
};

void FillColumns(Columns& c, int16_t lightX) {
  for (int16_t x = 0; x < 320; ++x) {
    const Bounds b = BoundsAt(static_cast<int16_t>(x + 1 - lightX));
    c.above[x] = b.above;
    c.below[x] = b.below;
  }
}

inline __m128i Share(__m128i lifted, __m128i above, __m128i below) {
  return _mm_min_epi16(_mm_subs_epu16(above, lifted), _mm_subs_epu16(lifted, below));
}

// Eight lanes of one light: the product of the shares over 1024, as the high
// half of (a << 6) * b.
inline __m128i Light(__m128i gx, __m128i gy, const Columns& c, int32_t x, __m128i rowAbove,
                     __m128i rowBelow) {
  const __m128i a = Share(gx, _mm_load_si128(reinterpret_cast<const __m128i*>(c.above + x)),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(c.below + x)));
  return _mm_mulhi_epu16(_mm_slli_epi16(a, 6), Share(gy, rowAbove, rowBelow));
}

}  // namespace

// Sixteen pixels a step on 16-bit lanes, the shares by saturating
// subtraction.
void RenderTwoLightBumpMap(const uint8_t* map, uint8_t* screen, LightPosition blue,
                           LightPosition red) {
  Columns blueColumns, redColumns;
  FillColumns(blueColumns, blue.x);
  FillColumns(redColumns, red.x);
  const __m128i zero = _mm_setzero_si128();
  const __m128i lift = _mm_set1_epi16(kLift);
  for (int32_t y = 1; y <= 198; ++y) {
    const uint8_t* h = map + y * 320;
    uint8_t* row = screen + y * 320;
    const Bounds b = BoundsAt(static_cast<int16_t>(y - blue.y));
    const Bounds r = BoundsAt(static_cast<int16_t>(y - red.y));
    const __m128i blueAbove = _mm_set1_epi16(static_cast<int16_t>(b.above));
    const __m128i blueBelow = _mm_set1_epi16(static_cast<int16_t>(b.below));
    const __m128i redAbove = _mm_set1_epi16(static_cast<int16_t>(r.above));
    const __m128i redBelow = _mm_set1_epi16(static_cast<int16_t>(r.below));
    for (int32_t x = 0; x < 320; x += 16) {
      const auto load = [&](int32_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at));
      };
      const __m128i right = load(x + 1), left = load(x - 1);
      const __m128i down = load(x + 320), up = load(x - 320);
      const auto eight = [&](__m128i r8, __m128i l8, __m128i d8, __m128i u8, int32_t at) {
        const __m128i gx = _mm_sub_epi16(_mm_add_epi16(r8, lift), l8);
        const __m128i gy = _mm_sub_epi16(_mm_add_epi16(d8, lift), u8);
        const __m128i low = Light(gx, gy, blueColumns, at, blueAbove, blueBelow);
        const __m128i high = Light(gx, gy, redColumns, at, redAbove, redBelow);
        return _mm_or_si128(low, _mm_slli_epi16(high, 4));
      };
      const __m128i first = eight(_mm_unpacklo_epi8(right, zero), _mm_unpacklo_epi8(left, zero),
                                  _mm_unpacklo_epi8(down, zero), _mm_unpacklo_epi8(up, zero), x);
      const __m128i second =
          eight(_mm_unpackhi_epi8(right, zero), _mm_unpackhi_epi8(left, zero),
                _mm_unpackhi_epi8(down, zero), _mm_unpackhi_epi8(up, zero), x + 8);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(first, second));
    }
  }
}

#else

void RenderTwoLightBumpMap(const uint8_t* map, uint8_t* screen, LightPosition blue,
                           LightPosition red) {
  RenderTwoLightBumpMapPortable(map, screen, blue, red);
}

#endif

}  // namespace two_light_bump_map
}  // namespace parts
