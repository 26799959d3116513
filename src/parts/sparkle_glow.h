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

// One drawing of a prepared sprite at one scale: the destination height and
// the vertical step in 16.16, and per source row it shows, the first
// destination column of its glow, the number of columns (each at most 255)
// and where its scaled strengths start in the drawing's bytes. Zeros follow
// them up to 8 bytes, or over 8 to the next multiple of 16 (ScaledBytes).
struct ScaledGlow {
  uint32_t dh;
  uint32_t ystep;
  std::array<uint8_t, kSparkleSide> begin, count;
  std::array<uint16_t, kSparkleSide> start;
};
inline constexpr uint32_t ScaledBytes(uint32_t n) { return n <= 8 ? 8 : (n + 15u) & ~15u; }

// The sparkle sprite prepared for one glow level with its drawings at the
// scales kFewestScale ... kMostScale, each scaled the first time it is drawn
// and drawn from there on at that scale.
inline constexpr int16_t kFewestScale = 32;
inline constexpr int16_t kMostScale = 512;
struct GlowScales {
  struct Drawing {
    ScaledGlow rows;
    std::array<uint8_t, kSparkleSide * ScaledBytes(kSparkleSide* kMostScale >> 8) + 16> bytes;
  };
  GlowSprite prepared;
  std::array<bool, kMostScale - kFewestScale + 1> scaled;
  std::array<Drawing, kMostScale - kFewestScale + 1> drawings;
};

// Prepares the kSparkleSide-square sprite for the glow, no drawing scaled yet.
void PrepareGlowScales(const uint8_t* sprite, int16_t glow, GlowScales& scales);
// BlendGlow of the prepared sprite, the same bytes, from its drawing at this
// scale (at other scales, as BlendGlow does it).
void BlendGlowAtScale(GlowScales& scales, int16_t x, int16_t y, int16_t scale, int16_t bank);
// Asks the memory for the drawing at this scale ahead of its
// BlendGlowAtScale.
void FetchScale(const GlowScales& scales, int16_t scale);

// The blend of 16 contiguous pixels under strengths 0 ... kGlowCap, over the
// landscape's inverted rule or not, in bank bankBase / 32: on SSE2 one vector,
// the portable form a lane at a time.
void BlendSixteen(uint8_t* pixels, const uint8_t* strengths, bool landscape, uint8_t bankBase);
void BlendSixteenPortable(uint8_t* pixels, const uint8_t* strengths, bool landscape,
                          uint8_t bankBase);
// The same blend of two rows of 8 contiguous pixels at once, each over the
// landscape or not: on SSE2 the two halves of one vector.
void BlendEightPair(uint8_t* first, uint8_t* second, const uint8_t* a, const uint8_t* b,
                    bool firstLandscape, bool secondLandscape, uint8_t bankBase);
void BlendEightPairPortable(uint8_t* first, uint8_t* second, const uint8_t* a, const uint8_t* b,
                            bool firstLandscape, bool secondLandscape, uint8_t bankBase);

// Prepares the sprite for the glow and draws it: BlendGlow for a single light.
void BlendGlowSprite(const uint8_t* sprite, int16_t x, int16_t y, int16_t width, int16_t height,
                     int16_t scale, int16_t glow, int16_t bank);

}  // namespace parts::sparkle_glow
