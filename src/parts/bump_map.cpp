// The snowman relief in grey under one light on a Lissajous path; the light's
// reach widens on fixed rows of the music and narrows over a few frames.
#include "parts/parts.h"

#include <array>
#include <cmath>

#include "display/graphics.h"
#include "driver/music_time.h"
#include "parts/bump_light_row.h"
#include "parts/bump_map_frame.h"
#include "parts/flash_rows.h"

namespace parts {
namespace {

constexpr int16_t kFlashReach = 200;
constexpr int16_t kLowestReach = 120;

int16_t Rounded(double v) { return static_cast<int16_t>(std::round(v)); }

std::array<uint8_t, 768> GreyRamp() {
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) palette[3 * i + c] = static_cast<uint8_t>(i);
  }
  return palette;
}

}  // namespace

LightPosition BlueLightAt(int16_t k) {
  const double x = 120.0 * std::sin(k * 1.8 / 20.0);
  const double y = 80.0 * std::sin(k * 1.5 / 20.0 + 0.7);
  return {static_cast<int16_t>(160 - Rounded(x)), static_cast<int16_t>(100 - Rounded(y))};
}

LightPosition RedLightAt(int16_t k) {
  const double x = 120.0 * std::sin(k * 1.3 / 20.0) - 2.8;
  const double y = 80.0 * std::sin(k * 2.1 / 20.0 + 0.1);
  return {static_cast<int16_t>(160 - Rounded(x)), static_cast<int16_t>(100 - Rounded(y))};
}

void StepBumpMap(BumpMapState& state, uint32_t musicTime) {
  if (musicTime != state.previousTime && IsFlashRow(musicTime)) state.reachLevel = kFlashReach;
  state.previousTime = musicTime;
  state.frame = static_cast<int16_t>(state.frame + 1);
  state.light = BlueLightAt(state.frame);
}

void LowerReach(BumpMapState& state) {
  state.reachLevel = static_cast<int16_t>(state.reachLevel - 20);
  if (state.reachLevel < kLowestReach) state.reachLevel = kLowestReach;
}

void RenderBumpMap(const uint8_t* map, uint8_t* screen, LightPosition light, int16_t reach) {
  uint16_t product[320];
  for (int32_t y = 1; y <= 198; ++y) {
    LightRow<2, 640>(map, y, light, reach, product);
    uint8_t* row = screen + y * 320;
    for (int32_t x = 0; x < 320; ++x) {
      const auto v = static_cast<uint16_t>(product[x] >> 6);
      row[x] = static_cast<uint8_t>(v > 255 ? 255 : v);
    }
  }
}

void BumpMapPart(int32_t endTime, uint8_t* map) {
  using namespace display;
  ClearWorkScreen();
  FlipChanged();
  WaitRetrace();
  const std::array<uint8_t, 768> palette = GreyRamp();
  SetPalette(palette.data());
  BumpMapState state;
  uint16_t key = 0;
  for (;;) {
    if (key == EscKey) return;
    if (static_cast<int32_t>(driver::GetMusicTime()) >= endTime) return;
    key = 0;
    if (KeyAvailable()) key = ReadKeyCode();
    StepBumpMap(state, driver::GetMusicTime());
    RenderBumpMap(map, WorkScreen->data(), state.light, state.reachLevel);
    FlipChanged();
    // One light step per displayed frame: without this wait a modern machine
    // would sweep the light across the picture between two retraces.
    WaitRetrace();
    LowerReach(state);
  }
}

}  // namespace parts
