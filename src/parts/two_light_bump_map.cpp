// The snowman relief under a blue and a red light on their own Lissajous
// paths; each pixel carries the two intensities as two 4-bit halves.
#include <array>
#include <memory>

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
  const auto slopes = std::make_unique<bump_light::Slopes>();
  PrepareSlopes(map, *slopes);
  int16_t k = 0;
  for (uint16_t key = 0; part_loop::GoesOn(key, endTime);) {
    key = part_loop::ReadFrameKey();
    k = static_cast<int16_t>(k + 1);
    RenderTwoLightBumpMap(*slopes, display::WorkScreen->data(), bump_light::BlueLightAt(k),
                          bump_light::RedLightAt(k));
    display::FlipChanged();
    // One light step per displayed frame, as in the one-light snowman.
    display::WaitRetrace();
  }
}

namespace two_light_bump_map {
namespace {

constexpr int16_t kReach = 127;
// The slopes scaled by 8, for the product over 1024 from the high half.
constexpr bump_light::SlopeForm kSlopeForm{.right = 1, .below = 320, .scale = 3};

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

void PrepareSlopes(const uint8_t* map, bump_light::Slopes& slopes) {
  bump_light::FillSlopes(map, kSlopeForm, slopes);
}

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

void RenderTwoLightBumpMap(const uint8_t* map, uint8_t* screen, LightPosition blue,
                           LightPosition red) {
  const auto slopes = std::make_unique<bump_light::Slopes>();
  PrepareSlopes(map, *slopes);
  RenderTwoLightBumpMap(*slopes, screen, blue, red);
}

#if defined(__SSE2__)

namespace {

struct LightBounds {
  bump_light::ShareBounds columns, rows;
};

LightBounds BoundsOf(LightPosition light) {
  using namespace bump_light;
  return {BoundsFor(light.x, kReach, kLowestAcross, kHighestAcross, kSlopeForm.scale),
          BoundsFor(light.y, kReach, kLowestDown, kHighestDown, kSlopeForm.scale)};
}

// Eight lanes of one light: with both shares scaled by 8, the high half of
// their product is the product over 1024.
inline __m128i Light(__m128i across, __m128i down, LightBounds light) {
  return _mm_mulhi_epu16(bump_light::Share(across, light.columns),
                         bump_light::Share(down, light.rows));
}

}  // namespace

// Both lights on 16-bit lanes, blue in the low four bits, red in the high.
void RenderTwoLightBumpMap(const bump_light::Slopes& slopes, uint8_t* screen, LightPosition blue,
                           LightPosition red) {
  const LightBounds blueBounds = BoundsOf(blue), redBounds = BoundsOf(red);
  bump_light::LightSixteenAtATime(screen, [&](int32_t at) {
    const __m128i across = bump_light::Load8(slopes.across + at);
    const __m128i down = bump_light::Load8(slopes.down + at);
    const __m128i low = Light(across, down, blueBounds);
    const __m128i high = Light(across, down, redBounds);
    return _mm_or_si128(low, _mm_slli_epi16(high, 4));
  });
}

#else

void RenderTwoLightBumpMap(const bump_light::Slopes& slopes, uint8_t* screen, LightPosition blue,
                           LightPosition red) {
  RenderTwoLightBumpMapPortable(slopes.map, screen, blue, red);
}

#endif

}  // namespace two_light_bump_map
}  // namespace parts
