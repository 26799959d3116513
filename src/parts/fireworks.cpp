// Fireworks over the star sign: rockets and glowing balls rise from the
// bottom, rockets burst into ten sparks with a bang, and every frame is shown
// once fresh and once faded, so that all light leaves decaying trails.
#include <cmath>
#include <cstring>
#include <numbers>

#include "display/graphics.h"
#include "driver/driver.h"
#include "driver/random.h"
#include "parts/fireworks_internal.h"
#include "parts/part_loop.h"
#include "parts/parts.h"
#include "sound/sound.h"

namespace parts {

void FireworksPart(int32_t endTime) {
  using namespace fireworks;
  part_loop::StartOnBlankScreen();
  uint16_t key = 0;
  uint8_t palette[768];
  BuildFireworkPalette(palette);
  display::SetPalette(palette);
  Show show;
  StartShow(show);
  // The music is tested before the key here.
  while (part_loop::BeforeEnd(endTime) && key != display::EscKey) {
    key = part_loop::ReadFrameKey();
    StepAndShowFrame(show);
  }
}

namespace fireworks {

// NEW above YEAR, sorted by y.
const std::array<StarPoint, kStarCount> StarSign = {{
    {201, 32},  {72, 33},   {144, 33},  {98, 34},   {109, 34},  {122, 34},  {37, 36},   {198, 42},
    {149, 43},  {37, 44},   {74, 44},   {97, 44},   {47, 45},   {196, 52},  {174, 53},  {56, 54},
    {97, 54},   {109, 54},  {124, 54},  {155, 54},  {75, 55},   {37, 56},   {65, 63},   {97, 63},
    {170, 63},  {181, 63},  {193, 63},  {159, 64},  {37, 67},   {74, 68},   {97, 72},   {108, 73},
    {119, 73},  {166, 74},  {187, 74},  {37, 76},   {77, 77},   {123, 95},  {85, 96},   {227, 100},
    {238, 100}, {252, 100}, {133, 102}, {146, 102}, {156, 102}, {91, 104},  {117, 104}, {197, 105},
    {227, 110}, {259, 110}, {98, 114},  {110, 114}, {133, 114}, {190, 115}, {201, 117}, {229, 122},
    {252, 123}, {240, 124}, {133, 125}, {145, 125}, {158, 125}, {103, 126}, {186, 126}, {205, 129},
    {230, 134}, {258, 136}, {179, 137}, {103, 138}, {133, 138}, {189, 139}, {202, 139}, {210, 141},
    {230, 146}, {265, 147}, {145, 148}, {103, 149}, {133, 149}, {159, 149}, {173, 149}, {212, 151},
}};

namespace {

constexpr int kSparklesPerParticle = 11;

// Per ramp: red, green, blue as multiples of the intensity i; the red of
// ramp 0 is the square-root ramp instead.
struct RampColour {
  uint8_t red, green, blue;
};
constexpr std::array<RampColour, 8> kRamps = {{
    {0, 0, 0},
    {0, 8, 0},
    {0, 0, 8},
    {8, 0, 8},
    {0, 8, 8},
    {8, 8, 3},
    {8, 8, 8},
    {8, 8, 0},
}};

// Rises steeply at first: i = 1 gives 45 and i = 31 gives 252, so this ramp stays visible longer
// while it fades than the linear ones.
uint8_t SquareRootRed(int i) { return static_cast<uint8_t>(std::lround(std::sqrt(i * 2048.0))); }

int16_t Cosine(const SineTable& sine, int32_t a) { return sine[(a + 256) & 1023]; }

// Leaves a margin so that the arms of a sparkle, one pixel to each side, also stay on the screen.
bool Inside(int32_t px, int32_t py) { return 1 < px && px < 319 && 1 < py && py < 199; }

void DrawParticleSparkles(const Particle& p, const SineTable& sine) {
  using driver::Random;
  for (int n = 0; n < kSparklesPerParticle; ++n) {
    // The angle indexes the sine table directly, so Random(1024) must stay below 1024.
    const uint16_t a = Random(1024);
    const int32_t r = Random(p.spread);
    const int32_t px = (Scale(r, sine[a]) + p.x) / 16;
    const int32_t py = (Scale(r, Cosine(sine, a)) + p.y) / 16;
    // rampBase is a multiple of 32, and adding 16 picks from the brighter half of that ramp.
    const uint8_t colour = static_cast<uint8_t>(Random(16) + p.rampBase + 16);
    if (Inside(px, py)) {
      DrawSparkle(static_cast<int16_t>(px), static_cast<int16_t>(py), colour);
    }
  }
}

void Burst(Show& show, Particle& rocket) {
  sound::TriggerSample(driver::BurstSample, 22050, 64, 0);
  ++show.bursts;
  // Copied before the slot is freed, because FreeSlot may hand this very slot to one of the
  // sparks, which would overwrite the rocket while its position is still needed.
  const Particle from = rocket;
  rocket.spread = 0;
  const int32_t speed = driver::Random(20) + 30;
  for (int32_t j = 0; j < kSparksPerBurst; ++j) {
    const int k = FreeSlot(show);
    // With the pool full the remaining sparks are dropped, and the burst is just thinner.
    if (k < 0) continue;
    const int32_t d = (j * 1024) / 10;
    // The sparks leave in a ring, ten directions about 36 degrees apart, with 20 taken off vy so
    // that the ring drifts upward first. Their fuse of 0 keeps them from bursting in turn.
    show.pool[k] = {from.x,
                    from.y,
                    static_cast<int16_t>(Scale(speed, show.sine[d])),
                    static_cast<int16_t>(Scale(speed, Cosine(show.sine, d)) - 20),
                    from.rampBase,
                    64,
                    0};
  }
}

bool LeftField(const Particle& p) { return p.x < 0 || p.y < 0 || p.y > 3200 || p.x > 5120; }

// Adding 1 to vy acts as gravity. A rocket starts at y = 3184 with vy = -70 and its fuse ends
// after 60 moves, 2430 units higher, at y = 754 or about pixel row 47. One that drifts off the
// side earlier is freed and does not burst.
void UpdateParticle(Show& show, Particle& p) {
  p.x = static_cast<int16_t>(p.x + p.vx);
  p.y = static_cast<int16_t>(p.y + p.vy);
  p.vy = static_cast<int16_t>(p.vy + 1);
  DrawParticleSparkles(p, show.sine);
  if (LeftField(p)) p.spread = 0;
  if (p.fuse > 0) {
    p.fuse = static_cast<int16_t>(p.fuse - 1);
    if (p.fuse == 0) Burst(show, p);
  }
}

}  // namespace

void BuildFireworkPalette(uint8_t* palette) {
  for (int ramp = 0; ramp < 8; ++ramp) {
    const RampColour c = kRamps[ramp];
    for (int i = 0; i < 32; ++i) {
      uint8_t* entry = palette + (ramp * 32 + i) * 3;
      entry[0] = ramp == 0 ? SquareRootRed(i) : static_cast<uint8_t>(c.red * i);
      entry[1] = static_cast<uint8_t>(c.green * i);
      entry[2] = static_cast<uint8_t>(c.blue * i);
    }
  }
}

void BuildSineTable(SineTable& sine) {
  for (int a = 0; a < 1024; ++a) {
    const double angle = 2.0 * std::numbers::pi * a / 1024.0;
    sine[a] = static_cast<int16_t>(std::lround(std::sin(angle) * 256.0));
  }
}

// Must run before the first frame, since Show gives its pool and sine table no initial values.
void StartShow(Show& show) {
  for (Particle& p : show.pool) p = Particle{0, 0, 0, 0, 0, 0, 0};
  BuildSineTable(show.sine);
  show.frame = 0;
  show.bursts = 0;
}

void DrawSparkle(int16_t px, int16_t py, uint8_t colour) {
  // Only the low five bits are halved, so the arm stays in the ramp of the centre: colour 95 is
  // step 31 of ramp 2, and its arms get 80, step 16.
  const uint8_t arm = static_cast<uint8_t>(colour - (colour & 31) / 2);
  display::PutPixel(px, py, colour);
  display::PutPixel(static_cast<int16_t>(px + 1), py, arm);
  display::PutPixel(static_cast<int16_t>(px - 1), py, arm);
  display::PutPixel(px, static_cast<int16_t>(py + 1), arm);
  display::PutPixel(px, static_cast<int16_t>(py - 1), arm);
}

int32_t Scale(int32_t amount, int16_t sine) { return amount * sine / 256; }

int FreeSlot(const Show& show) {
  for (int k = 0; k < kSlotCount; ++k) {
    if (show.pool[k].spread == 0) return k;
  }
  return -1;
}

// Sparks born in this pass move at once if their slot comes after the rocket's; the others wait
// for the next frame.
void UpdateParticles(Show& show) {
  for (Particle& p : show.pool) {
    if (p.spread != 0) UpdateParticle(show, p);
  }
}

void LaunchParticle(Show& show) {
  using driver::Random;
  const int k = FreeSlot(show);
  if (k < 0) return;
  // Every field is written below because a freed slot keeps its old values; a fuse left over from
  // a rocket would make a ball burst.
  Particle& p = show.pool[k];
  p.x = static_cast<int16_t>(Random(320) * 16);
  p.y = 3184;
  p.vx = static_cast<int16_t>(Random(33) - 16);
  p.vy = -70;
  p.rampBase = static_cast<uint16_t>(Random(8) * 32);
  if (Random(3) == 0) {
    p.fuse = 60;
    p.spread = 16;
  } else {
    p.fuse = 0;
    p.spread = static_cast<uint8_t>((Random(8) + 4) * 16);
  }
}

// Each star is drawn twice a frame, up to 3 pixels off its place and in a random colour, which
// makes the sign glitter. No bounds check is needed as long as the table stays clear of the screen
// edges.
void DrawStarSign() {
  using driver::Random;
  for (const StarPoint& star : StarSign) {
    for (int n = 0; n < 2; ++n) {
      const int16_t px = static_cast<int16_t>(star.x + Random(7) - 3);
      const int16_t py = static_cast<int16_t>(star.y + Random(7) - 3);
      DrawSparkle(px, py, static_cast<uint8_t>(Random(255)));
    }
  }
}

void FadeTrails() {
  uint8_t* p = display::WorkScreen->data();
  for (uint32_t i = 0; i < display::ScreenBytes; ++i) {
    // Step 0 of a ramp is left alone: 65 becomes 64 and stays there. Subtracting further would
    // give 63, the brightest step of the ramp below.
    p[i] = static_cast<uint8_t>(p[i] - ((p[i] & 0x1F) != 0 ? 1 : 0));
  }
}

void StepAndShowFrame(Show& show) {
  UpdateParticles(show);
  // Launched after the update, so a new particle is first moved and drawn in the next frame. Frame
  // 0 launches one too.
  if (show.frame % 16 == 0) LaunchParticle(show);
  DrawStarSign();
  display::FlipChanged();
  // The work screen is not cleared between frames. This fade, run once a frame after the fresh
  // picture was flipped, is what turns older sparkles into trails.
  FadeTrails();
  std::memset(display::WorkScreen->data(), 0, 2 * display::ScreenWidth);
  display::FlipChanged();
  display::WaitRetrace();
  ++show.frame;
}

}  // namespace fireworks
}  // namespace parts
