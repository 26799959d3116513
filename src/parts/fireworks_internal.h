// The pieces of the fireworks, for the part and its tests: the particle
// pool, the star sign and the steps of one frame. Include it next to
// "parts/parts.h"; the names are in parts::fireworks.
#pragma once

#include <array>
#include <cstdint>

namespace parts::fireworks {

inline constexpr int kSlotCount = 40;
inline constexpr int kStarCount = 80;
inline constexpr int kSparksPerBurst = 10;

// A rocket (spread 16, fuse 60), a glowing ball (spread 64 ... 176, fuse 0)
// or a spark (spread 64, fuse 0). Position in 1/16 pixel, velocity in 1/16
// pixel per frame, positive vy downward. spread 0 marks the slot free.
struct Particle {
  int16_t x, y, vx, vy;
  uint16_t rampBase;
  uint8_t spread;
  int16_t fuse;
};

struct StarPoint {
  uint16_t x, y;
};
extern const std::array<StarPoint, kStarCount> StarSign;

// Round(sin(2 pi a / 1024) * 256); the cosine of a is entry (a + 256) and 1023.
using SineTable = std::array<int16_t, 1024>;

struct Show {
  std::array<Particle, kSlotCount> pool;
  SineTable sine;
  uint32_t frame = 0;
  uint32_t bursts = 0;  // bursts so far, each one sounded
};

void BuildFireworkPalette(uint8_t* palette);
void BuildSineTable(SineTable& sine);
// Fresh pool, sine table and frame counter.
void StartShow(Show& show);

// A plus of five pixels, the arms at half the intensity rounded up.
void DrawSparkle(int16_t px, int16_t py, uint8_t colour);
// Offset of a sparkle or a spark velocity: amount * sine div 256, truncated toward zero.
int32_t Scale(int32_t amount, int16_t sine);
int FreeSlot(const Show& show);  // lowest free slot, -1 when all are used

void UpdateParticles(Show& show);
void LaunchParticle(Show& show);
void DrawStarSign();
// Every pixel one step darker within its ramp, stopping at the ramp's black.
void FadeTrails();
// One frame after its key read: the particles moved and drawn, a launch every
// 16th frame, the star sign; the frame shown, faded, its top two rows
// cleared and shown again, then the retrace waited for.
void StepAndShowFrame(Show& show);

}  // namespace parts::fireworks
