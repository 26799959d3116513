// The snowman relief in grey under one light on a Lissajous path; the light's
// reach widens on fixed rows of the music and narrows over a few frames.
#include <algorithm>
#include <array>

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
  BumpMapState state;
  for (uint16_t key = 0; part_loop::GoesOn(key, endTime);) {
    key = part_loop::ReadFrameKey();
    StepLight(state, driver::GetMusicTime());
    RenderBumpMap(map, display::WorkScreen->data(), state.light, state.reachLevel);
    display::FlipChanged();
    // One light step per displayed frame: without this wait a modern machine
    // would sweep the light across the picture between two retraces.
    display::WaitRetrace();
    LowerReach(state);
  }
}

namespace bump_map {
namespace {

constexpr int16_t kFlashReach = 200;
constexpr int16_t kLowestReach = 120;

std::array<uint8_t, 768> GreyRamp() {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) palette[3 * i + c] = static_cast<uint8_t>(i);
  }
  return palette;
}

}  // namespace

void StepLight(BumpMapState& state, uint32_t musicTime) {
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
      const auto v = static_cast<uint16_t>(bump_light::Product(gx, gy, dx, dy, reach) >> 6);
      row[x] = static_cast<uint8_t>(std::min<uint16_t>(v, 255));
    }
  }
}

#if defined(__SSE2__)

// Sixteen pixels a step on 16-bit lanes, the shares by saturating
// subtraction; the pack to bytes holds each pixel at 255.
void RenderBumpMap(const uint8_t* map, uint8_t* screen, LightPosition light, int16_t reach) {
  using namespace bump_light;
  ColumnBounds columns;
  FillColumnBounds(columns, light.x, reach);
  const __m128i zero = _mm_setzero_si128();
  for (int32_t y = 1; y <= 198; ++y) {
    const uint8_t* h = map + y * 320;
    uint8_t* row = screen + y * 320;
    const ShareBounds rowBounds = BoundsAt(static_cast<int16_t>(y - light.y), reach);
    for (int32_t x = 0; x < 320; x += 16) {
      const auto load = [&](int32_t at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + at));
      };
      const __m128i right = load(x + 2), left = load(x - 1);
      const __m128i down = load(x + 640), up = load(x - 320);
      const auto eight = [&](__m128i r8, __m128i l8, __m128i d8, __m128i u8, int32_t at) {
        const __m128i a = ColumnShare(LiftedGradient(r8, l8), columns, at);
        const __m128i b = RowShare(LiftedGradient(d8, u8), rowBounds);
        return _mm_srli_epi16(_mm_mullo_epi16(a, b), 6);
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

void RenderBumpMap(const uint8_t* map, uint8_t* screen, LightPosition light, int16_t reach) {
  RenderBumpMapPortable(map, screen, light, reach);
}

#endif

}  // namespace bump_map
}  // namespace parts
