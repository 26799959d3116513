// The pieces of the one-light bump-mapped snowman, for the part and its
// tests: the light's step with its music-driven reach, and the renderer.
// Include it next to "parts/parts.h"; the names are in parts::bump_map.
#pragma once

#include <cstdint>

#include "parts/bump_light.h"

namespace parts::bump_map {

using bump_light::LightPosition;

struct BumpMapState {
  int16_t reachLevel = 128;
  uint32_t previousTime = 0xFFFFFFFF;  // no MusicTime equals it: the first is new
  int16_t frame = 0;
  LightPosition light{};
};

// The flash test on the frame's MusicTime and the light's next step.
void StepLight(BumpMapState& state, uint32_t musicTime);
// The reach after its frame: 20 lower, never below 120.
void LowerReach(BumpMapState& state);

// The slopes of the map that this snowman's light reads.
void PrepareSlopes(const uint8_t* map, bump_light::Slopes& slopes);

// Rows 1-198 of screen from the height map's slopes under one light; rows 0
// and 199 are not written. reach is at most 255.
void RenderBumpMap(const bump_light::Slopes& slopes, uint8_t* screen, LightPosition light,
                   int16_t reach);
// The same from the height map itself, its slopes prepared on the way.
void RenderBumpMap(const uint8_t* map, uint8_t* screen, LightPosition light, int16_t reach);
// The same pixels pixel by pixel in portable code, which the renderer falls
// back on where SSE2 is missing.
void RenderBumpMapPortable(const uint8_t* map, uint8_t* screen, LightPosition light, int16_t reach);

}  // namespace parts::bump_map
