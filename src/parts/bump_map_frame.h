// The pieces of the bump-mapped snowman frames, for the two parts and their
// tests: the lights' paths, the one-light renderer with its music-driven
// reach, and the two-light renderer.
#pragma once

#include <cstdint>

namespace parts {

struct LightPosition {
  int16_t x, y;
};

// The light of the one-light snowman and the blue light of the two-light one
// at frame k.
LightPosition BlueLightAt(int16_t k);
// The red light of the two-light snowman at frame k.
LightPosition RedLightAt(int16_t k);

struct BumpMapState {
  int16_t reachLevel = 128;
  uint32_t previousTime = 0xFFFFFFFF;  // no MusicTime equals it: the first is new
  int16_t frame = 0;
  LightPosition light{};
};

// The flash test on the frame's MusicTime and the light's next step.
void StepBumpMap(BumpMapState& state, uint32_t musicTime);
// The reach after its frame: 20 lower, never below 120.
void LowerReach(BumpMapState& state);

// Rows 1-198 of screen from the height map under one light; rows 0 and 199
// are not written. reach is at most 255.
void RenderBumpMap(const uint8_t* map, uint8_t* screen, LightPosition light, int16_t reach);
// Rows 1-198 of screen under both lights: blue intensity in the low four
// bits, red in the high four.
void RenderTwoLightBumpMap(const uint8_t* map, uint8_t* screen, LightPosition blue,
                           LightPosition red);

}  // namespace parts
