// The pieces of one noise picture frame, for the part and its tests: the
// flashing palette, the noise, the shake and the stamped picture. Include it
// next to "parts/parts.h"; the names are in parts::noise_picture.
#pragma once

#include <array>
#include <cstdint>

namespace parts::noise_picture {

inline constexpr uint8_t kNoiseColour = 16;
inline constexpr uint8_t kInkColour = 31;
inline constexpr int kNoisePasses = 801;

struct NoisePictureState {
  int16_t flashLevel = 0;
  uint32_t previousTime = 0;
  std::array<uint8_t, 768> palette{};  // 8-bit components; entries 32-255 stay black
};

// Starts a flash on a flash row seen for the first time, then builds the blue
// ramp of entries 0-31 with the flash in red and green.
void PrepareNoisePalette(NoisePictureState& state, uint32_t musicTime);
// The flash level after its frame: 50 lower, never below 0.
void RunDownFlash(NoisePictureState& state);

// 801 unclipped spans and columns of noise colour at random places.
void DrawNoise();
// The picture's base offset for a shake of (dx, dy), formed in 16 bits.
uint16_t ShakeOffset(uint16_t dx, uint16_t dy);
// Draws the shake (dx, then dy) and returns its base offset.
uint16_t RandomShake();
// Sets ink colour wherever the bitmap has a 1 bit: bit k lands at base + k,
// wrapping at the end of the page.
void StampBitmap(const uint8_t* bitmap, uint16_t base);
// Noise, shake and picture: the drawing of one frame.
void DrawNoisePicture(const uint8_t* bitmap);

}  // namespace parts::noise_picture
