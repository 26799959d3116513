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
void RenderTwoLightBumpMap(const uint8_t* map, uint8_t* screen, LightPosition blue,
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

}  // namespace two_light_bump_map
}  // namespace parts
