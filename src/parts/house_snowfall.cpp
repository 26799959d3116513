// Snow over the house picture: 3000 flakes scattered at random for the first
// 50 frames, then steered by a slowly sweeping wind field with a pull downward.
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "display/graphics.h"
#include "driver/random.h"
#include "parts/house_snowfall_internal.h"
#include "parts/part_loop.h"
#include "parts/parts.h"

namespace parts {

void HouseSnowfallPart(int32_t endTime, uint8_t* picture) {
  using namespace house_snowfall;
  const auto flakes = std::make_unique<Flake[]>(kFlakeCount);
  WindTables tables;
  BuildWindTables(tables);
  uint8_t palette[kPaletteBytes];
  BuildSnowPalette(picture, palette);
  display::SetPalette(palette);
  ScatterFlakes(flakes.get());
  WindPhase phase;
  for (uint16_t key = 0; part_loop::GoesOn(key, endTime);) {
    key = part_loop::ReadFrameKey();
    DrawAndBlowSnow(picture, flakes.get(), tables, phase);
    display::WaitRetrace();
    display::FlipChanged();
    display::ClearWorkScreen();
  }
}

namespace house_snowfall {
namespace {

int16_t WaveEntry(double (*wave)(double), int i) {
  const double angle = i * (2.0 * std::numbers::pi) / 255.0;
  return static_cast<int16_t>(128 + std::lround(128.0 * wave(angle)));
}

double Sine(double a) { return std::sin(a); }
double Cosine(double a) { return std::cos(a); }

// Wraps a position into 0 ... size - 1 after a step of at most one field.
int16_t Wrap(int16_t position, int16_t step, int16_t size) {
  return static_cast<int16_t>(static_cast<int16_t>(position + step + size) % size);
}

}  // namespace

void BuildWindTables(WindTables& tables) {
  for (int i = 0; i < 256; ++i) {
    tables.sine[i] = WaveEntry(Sine, i);
    tables.cosine[i] = WaveEntry(Cosine, i);
  }
}

void BuildSnowPalette(const uint8_t* picture, uint8_t* palette) {
  std::memset(palette, 0, kPaletteBytes);
  std::memcpy(palette, picture, 32 * 3);
  for (int i = 0; i < 32; ++i) {
    std::memset(palette + (32 + i) * 3, 4 * i + 128, 3);
  }
}

void ScatterFlakes(Flake* flakes) {
  using driver::Random;
  driver::RandomSeed = 0;
  for (int i = 0; i < kFlakeCount; ++i) {
    Flake& f = flakes[i];
    f.x = static_cast<int16_t>(Random(5120));
    f.y = static_cast<int16_t>(Random(3200));
    f.vx = static_cast<int16_t>(Random(32) - 16);
    f.vy = static_cast<int16_t>(Random(32) - 10);
  }
  driver::RandomSeed = kSnowSeed;
}

void DrawFlakes(const Flake* flakes) {
  for (int i = 0; i < kFlakeCount; ++i) {
    display::PutPixel(static_cast<int16_t>(flakes[i].x / 16),
                      static_cast<int16_t>(flakes[i].y / 16), static_cast<uint8_t>(32 + (i & 31)));
  }
}

void MoveFlakes(Flake* flakes) {
  for (int i = 0; i < kFlakeCount; ++i) {
    Flake& f = flakes[i];
    f.x = Wrap(f.x, f.vx, kFieldWidth);
    f.y = Wrap(f.y, f.vy, kFieldHeight);
  }
}

int16_t KeepSeven8ths(int16_t v) { return static_cast<int16_t>(static_cast<int16_t>(v * 7) / 8); }

namespace {

// The frame's draws, one a flake in order: Random(160) to add to the wind's
// angle, or in the first frames Random(255) for the whole angle after a
// Random(160) that is dropped.
void DrawSteerValues(uint8_t* drawn, bool randomAngles) {
  if (!randomAngles) {
    driver::RandomBytes(drawn, kFlakeCount, 160);
    return;
  }
  for (int i = 0; i < kFlakeCount; ++i) {
    driver::Random(160);
    drawn[i] = static_cast<uint8_t>(driver::Random(255));
  }
}

}  // namespace

void SteerFlakes(Flake* flakes, const WindTables& t, WindPhase phase) {
  const uint16_t a = static_cast<uint16_t>(phase.u) >> 1;
  const uint16_t b = static_cast<uint16_t>(phase.w) >> 1;
  const int16_t s2 = t.sine[b & 255];
  const bool randomAngles = phase.w < 100;
  uint8_t drawn[kFlakeCount];
  DrawSteerValues(drawn, randomAngles);
  // The push of each angle along x and y.
  std::array<int16_t, 256> pushX, pushY;
  for (int theta = 0; theta < 256; ++theta) {
    pushX[theta] = static_cast<int16_t>((t.sine[theta] - 128) / 6);
    pushY[theta] = static_cast<int16_t>((t.cosine[theta] - 128) / 6);
  }
  for (int i = 0; i < kFlakeCount; ++i) {
    Flake& f = flakes[i];
    const int16_t p = static_cast<int16_t>(f.x / 64);
    const int16_t q = static_cast<int16_t>(f.y / 64);
    const int16_t s1 = t.sine[(q + a) & 255];
    const int16_t c1 = t.cosine[(q + s2) & 255];
    const uint16_t theta = randomAngles ? drawn[i] : (t.sine[(p + s1) & 255] + c1 + drawn[i]) & 255;
    f.vx = static_cast<int16_t>(pushX[theta] + KeepSeven8ths(f.vx));
    f.vy = static_cast<int16_t>(pushY[theta] + KeepSeven8ths(f.vy) + 1);
  }
}

void DrawAndBlowSnow(const uint8_t* picture, Flake* flakes, const WindTables& tables,
                     WindPhase& phase) {
  std::memcpy(display::WorkScreen->data(), picture + kPaletteBytes, display::ScreenBytes);
  DrawFlakes(flakes);
  MoveFlakes(flakes);
  SteerFlakes(flakes, tables, phase);
  phase.u = static_cast<int16_t>(phase.u - 1);
  phase.w = static_cast<int16_t>(phase.w + 2);
}

}  // namespace house_snowfall
}  // namespace parts
