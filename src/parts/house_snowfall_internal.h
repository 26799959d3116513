// The pieces of the snowfall over the house, for the part and its tests:
// flakes, wind tables and the steps of one frame. Include it next to
// "parts/parts.h"; the names are in parts::house_snowfall.
#pragma once

#include <array>
#include <cstdint>

namespace parts::house_snowfall {

inline constexpr int kFlakeCount = 3000;
inline constexpr int16_t kFieldWidth = 5120;   // 320 pixels in 1/16 pixel
inline constexpr int16_t kFieldHeight = 3200;  // 200 pixels in 1/16 pixel
inline constexpr uint32_t kPaletteBytes = 768;
inline constexpr uint32_t kSnowSeed = 1459080112;  // 56F7CBB0h

// Position in 1/16 pixel, velocity in 1/16 pixel per frame.
struct Flake {
  int16_t x, y, vx, vy;
};

// 128 + 128 sin (resp. cos) over a period of 255 entries; values 0 ... 256.
struct WindTables {
  std::array<int16_t, 256> sine, cosine;
};

// The phases that sweep the wind field: u falls by 1, w rises by 2 per frame.
struct WindPhase {
  int16_t u = 0, w = 0;
};

void BuildWindTables(WindTables& tables);
// The picture's first 32 colours, then the grey flake ramp, the rest black.
void BuildSnowPalette(const uint8_t* picture, uint8_t* palette);
// Scatters the flakes from seed 0, then leaves RandomSeed at kSnowSeed.
void ScatterFlakes(Flake* flakes);

void DrawFlakes(const Flake* flakes);
void MoveFlakes(Flake* flakes);
void SteerFlakes(Flake* flakes, const WindTables& tables, WindPhase phase);
int16_t KeepSeven8ths(int16_t v);

// The picture and the flakes drawn into WorkScreen, then the flakes moved and
// steered by the wind and the wind's phases advanced.
void DrawAndBlowSnow(const uint8_t* picture, Flake* flakes, const WindTables& tables,
                     WindPhase& phase);

}  // namespace parts::house_snowfall
