// The sparkle drawn for each light of the snow landscape, and the scaled glow
// blend that lays a byte sprite over WorkScreen.
#pragma once

#include <array>
#include <cstdint>

namespace parts::sparkle_glow {

// 32 rows of 32 bytes from the top, values 0-57: a round core with a
// four-pointed cross of spikes.
inline constexpr int16_t kSparkleSide = 32;
using SparkleSprite = std::array<uint8_t, kSparkleSide * kSparkleSide>;

void BuildSparkleSprite(uint8_t* sprite);

// A sprite of at most kSparkleSide x kSparkleSide prepared for one glow
// level: per pixel the strength the glow adds to a level (0 where it leaves
// the pixel alone, capped at kGlowCap, past which nothing changes), and per
// row its first and last pixels of some strength (first -1 where none).
inline constexpr uint8_t kGlowCap = 64;
struct GlowSprite {
  int16_t width;
  int16_t height;
  std::array<uint8_t, kSparkleSide * kSparkleSide> strength;
  std::array<int16_t, kSparkleSide> first;
  std::array<int16_t, kSparkleSide> last;
};

// The width x height sprite (each at most kSparkleSide) prepared for the glow.
void PrepareGlow(const uint8_t* sprite, int16_t width, int16_t height, int16_t glow,
                 GlowSprite& prepared);

// Draws the prepared sprite scaled by scale / 256 with its top-left corner at
// (x, y), unclipped: every destination offset wraps inside the page. Glow
// pixels are written as a level 0-31 in the colour bank (32 colours each).
// width x scale and height x scale must lie in 256 ... 65535.
void BlendGlow(const GlowSprite& prepared, int16_t x, int16_t y, int16_t scale, int16_t bank);

// The blend of 16 contiguous pixels under strengths 0 ... kGlowCap, over the
// landscape's inverted rule or not, in bank bankBase / 32: on SSE2 one vector,
// the portable form a lane at a time.
void BlendSixteen(uint8_t* pixels, const uint8_t* strengths, bool landscape, uint8_t bankBase);
void BlendSixteenPortable(uint8_t* pixels, const uint8_t* strengths, bool landscape,
                          uint8_t bankBase);

// Prepares the sprite for the glow and draws it: BlendGlow for a single light.
void BlendGlowSprite(const uint8_t* sprite, int16_t x, int16_t y, int16_t width, int16_t height,
                     int16_t scale, int16_t glow, int16_t bank);

}  // namespace parts::sparkle_glow
