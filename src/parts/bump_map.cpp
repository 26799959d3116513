// The snowman relief in grey under one light on a Lissajous path; the light's
// reach widens on fixed rows of the music and narrows over a few frames.
#include <algorithm>
#include <array>
#include <memory>

#include "display/graphics.h"
#include "driver/music_time.h"
#include "parts/bump_map_internal.h"
#include "parts/flash_rows.h"
#include "parts/part_loop.h"
#include "parts/parts.h"

namespace parts {
namespace bump_map {
namespace {

std::array<uint8_t, 768> GreyRamp();

}  // namespace
}  // namespace bump_map

void BumpMapPart(int32_t endTime, uint8_t* map) {
  using namespace bump_map;
  part_loop::StartOnBlankScreen();
  const std::array<uint8_t, 768> palette = GreyRamp();
  display::SetPalette(palette.data());
  // The two slope tables take about 250 KB, so they live on the heap. They are filled once before
  // the loop because only the light changes from frame to frame.
  const auto slopes = std::make_unique<bump_light::Slopes>();
  PrepareSlopes(map, *slopes);
  BumpMapState state;
  for (uint16_t key = 0; part_loop::GoesOn(key, endTime);) {
    key = part_loop::ReadFrameKey();
    StepLight(state, driver::GetMusicTime());
    RenderBumpMap(*slopes, display::WorkScreen->data(), state.light, state.reachLevel);
    display::FlipChanged();
    // One light step per displayed frame: without this wait a modern machine
    // would sweep the light across the picture between two retraces.
    display::WaitRetrace();
    // Lowered only after the frame is drawn, so that a flash is seen once at its full reach: 200,
    // then 180, 160, 140 and 120, where it stays until the next flash.
    LowerReach(state);
  }
}

namespace bump_map {
namespace {

constexpr int16_t kFlashReach = 200;
constexpr int16_t kLowestReach = 120;
constexpr bump_light::SlopeForm kSlopeForm{.right = 2, .below = 640, .scale = 0};

std::array<uint8_t, 768> GreyRamp() {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) palette[3 * i + c] = static_cast<uint8_t>(i);
  }
  return palette;
}

}  // namespace

void PrepareSlopes(const uint8_t* map, bump_light::Slopes& slopes) {
  bump_light::FillSlopes(map, kSlopeForm, slopes);
}

void StepLight(BumpMapState& state, uint32_t musicTime) {
  // Several frames can see the same music time. Without the comparison each of them would set the
  // reach back to 200 and the narrowing would not start until the time moved on.
  if (musicTime != state.previousTime && flash_rows::IsFlashRow(musicTime)) {
    state.reachLevel = kFlashReach;
  }
  state.previousTime = musicTime;
  state.frame = static_cast<int16_t>(state.frame + 1);
  state.light = bump_light::BlueLightAt(state.frame);
}

void LowerReach(BumpMapState& state) {
  state.reachLevel = static_cast<int16_t>(state.reachLevel - 20);
  if (state.reachLevel < kLowestReach) state.reachLevel = kLowestReach;
}

void RenderBumpMapPortable(const uint8_t* map, uint8_t* screen, LightPosition light,
                           int16_t reach) {
  for (int32_t y = 1; y <= 198; ++y) {
    const uint8_t* __restrict h = map + y * 320;
    uint8_t* __restrict row = screen + y * 320;
    const auto dy = static_cast<int16_t>(y - light.y);
    for (int32_t x = 0; x < 320; ++x) {
      const auto gx = static_cast<int16_t>(h[x + 2] - h[x - 1]);
      const auto gy = static_cast<int16_t>(h[x + 640] - h[x - 320]);
      const auto dx = static_cast<int16_t>(bump_light::kColumnPlusOne[x] - light.x);
      // The shift leaves the peak at 120 * 120 / 64 = 225 for the lowest reach, but at 200 * 200 /
      // 64 = 625 for a flash, so the clamp to 255 turns the middle of a flash into a white patch.
      const auto v = static_cast<uint16_t>(bump_light::Product(gx, gy, dx, dy, reach) >> 6);
      row[x] = static_cast<uint8_t>(std::min<uint16_t>(v, 255));
    }
  }
}

// Allocates and fills new slope tables on every call; a loop over frames should prepare them once
// and use the other overload.
void RenderBumpMap(const uint8_t* map, uint8_t* screen, LightPosition light, int16_t reach) {
  const auto slopes = std::make_unique<bump_light::Slopes>();
  PrepareSlopes(map, *slopes);
  RenderBumpMap(*slopes, screen, light, reach);
}

#if defined(__SSE2__)

// On 16-bit lanes: a and b are at most 255, so their product fits.
void RenderBumpMap(const bump_light::Slopes& slopes, uint8_t* screen, LightPosition light,
                   int16_t reach) {
  using namespace bump_light;
  // For light.x = 160 and reach 120 the bounds are 1048 and 808. A pixel with p = 160 is stored as
  // 928 and gets min(120, 120) = 120, the full share.
  const ShareBounds columns =
      BoundsFor(light.x, reach, kLowestAcross, kHighestAcross, kSlopeForm.scale);
  const ShareBounds rows = BoundsFor(light.y, reach, kLowestDown, kHighestDown, kSlopeForm.scale);
  LightSixteenAtATime(screen, [&](int32_t at) {
    const __m128i a = Share(Load8(slopes.across + at), columns);
    const __m128i b = Share(Load8(slopes.down + at), rows);
    // The product can exceed 32767, so the shift has to be the logical one. It leaves at most
    // 1023, which the signed input of the later pack reads correctly.
    return _mm_srli_epi16(_mm_mullo_epi16(a, b), 6);
  });
}

#else

void RenderBumpMap(const bump_light::Slopes& slopes, uint8_t* screen, LightPosition light,
                   int16_t reach) {
  // Reads the height map through the pointer kept in slopes, so the map must outlive them.
  RenderBumpMapPortable(slopes.map, screen, light, reach);
}

#endif

}  // namespace bump_map
}  // namespace parts
