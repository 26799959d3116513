// The snowman relief under a blue and a red light on their own Lissajous
// paths; each pixel carries the two intensities as two 4-bit halves.
#include <array>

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

// Eight lanes of one light: the product of the shares over 1024, as the high
// half of (a << 6) * b.
inline __m128i Light(__m128i gx, __m128i gy, const bump_light::ColumnBounds& c, int32_t x,
                     bump_light::ShareBounds row) {
  return _mm_mulhi_epu16(_mm_slli_epi16(bump_light::ColumnShare(gx, c, x), 6),
                         bump_light::RowShare(gy, row));
}

}  // namespace

// Sixteen pixels a step on 16-bit lanes, the shares by saturating
// subtraction.
void RenderTwoLightBumpMap(const uint8_t* map, uint8_t* screen, LightPosition blue,
                           LightPosition red) {
  using namespace bump_light;
  ColumnBounds blueColumns, redColumns;
  FillColumnBounds(blueColumns, blue.x, kReach);
  FillColumnBounds(redColumns, red.x, kReach);
  const __m128i zero = _mm_setzero_si128();
  for (int32_t y = 1; y <= 198; ++y) {
    const uint8_t* h = map + y * 320;
    uint8_t* row = screen + y * 320;
    const ShareBounds blueRow = BoundsAt(static_cast<int16_t>(y - blue.y), kReach);
    const ShareBounds redRow = BoundsAt(static_cast<int16_t>(y - red.y), kReach);
    for (int32_t x = 0; x < 320; x += 16) {
      const auto load = [&](int32_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at));
      };
      const __m128i right = load(x + 1), left = load(x - 1);
      const __m128i down = load(x + 320), up = load(x - 320);
      const auto eight = [&](__m128i r8, __m128i l8, __m128i d8, __m128i u8, int32_t at) {
        const __m128i gx = LiftedGradient(r8, l8);
        const __m128i gy = LiftedGradient(d8, u8);
        const __m128i low = Light(gx, gy, blueColumns, at, blueRow);
        const __m128i high = Light(gx, gy, redColumns, at, redRow);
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
