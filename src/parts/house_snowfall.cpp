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
  constexpr int kBatch = 250;  // flakes whose seeds are made at a time
  static_assert(kFlakeCount % kBatch == 0);
  uint32_t seeds[2 * kBatch];
  for (int first = 0; first < kFlakeCount; first += kBatch) {
    driver::RandomSeeds(seeds, 2 * kBatch);
    for (int k = 0; k < kBatch; ++k) {
      drawn[first + k] = static_cast<uint8_t>(driver::ScaledDraw(seeds[2 * k + 1], 255));
    }
  }
}

// The wind of one frame: the terms that hang on a flake's row of cells alone
// (by the row's low byte), the sine for the column's term, the push of each
// angle, whether the angles are drawn whole, and the frame's draws.
struct FrameWind {
  std::array<int16_t, 256> rowSine, rowCosine, sine;
  std::array<int16_t, 256> pushX, pushY;
  bool randomAngles;
  std::array<uint8_t, kFlakeCount> drawn;
};

void BuildFrameWind(FrameWind& wind, const WindTables& t, WindPhase phase) {
  const uint16_t a = static_cast<uint16_t>(phase.u) >> 1;
  const uint16_t b = static_cast<uint16_t>(phase.w) >> 1;
  const int16_t s2 = t.sine[b & 255];
  for (int i = 0; i < 256; ++i) {
    wind.rowSine[i] = t.sine[(i + a) & 255];
    wind.rowCosine[i] = t.cosine[(i + s2) & 255];
    wind.pushX[i] = static_cast<int16_t>((t.sine[i] - 128) / 6);
    wind.pushY[i] = static_cast<int16_t>((t.cosine[i] - 128) / 6);
  }
  wind.sine = t.sine;
  wind.randomAngles = phase.w < 100;
  DrawSteerValues(wind.drawn.data(), wind.randomAngles);
}

// A block of flakes field by field, so that the arithmetic runs over whole
// vectors and only the table look-ups and the pixels go flake by flake.
constexpr int kBlock = 200;
static_assert(kFlakeCount % kBlock == 0);

struct FlakeLanes {
  int16_t x[kBlock], y[kBlock], vx[kBlock], vy[kBlock];
  int16_t pushX[kBlock], pushY[kBlock];
  uint16_t offset[kBlock];
  uint8_t cellX[kBlock], cellY[kBlock];  // low bytes of x / 64 and y / 64
};

void SplitFlakes(const Flake* flakes, FlakeLanes& l) {
  for (int k = 0; k < kBlock; ++k) {
    l.x[k] = flakes[k].x;
    l.y[k] = flakes[k].y;
    l.vx[k] = flakes[k].vx;
    l.vy[k] = flakes[k].vy;
  }
}

void JoinFlakes(const FlakeLanes& l, Flake* flakes) {
  for (int k = 0; k < kBlock; ++k) flakes[k] = {l.x[k], l.y[k], l.vx[k], l.vy[k]};
}

// Flake first + k in colour 32 + its number's low five bits, in order.
void DrawLanes(FlakeLanes& l, int first, uint8_t* page) {
  for (int k = 0; k < kBlock; ++k) l.offset[k] = display::PixelOffset(l.x[k] / 16, l.y[k] / 16);
  for (int k = 0; k < kBlock; ++k) {
    page[l.offset[k]] = static_cast<uint8_t>(32 + ((first + k) & 31));
  }
}

void MoveLanes(FlakeLanes& l) {
  for (int k = 0; k < kBlock; ++k) {
    l.x[k] = Wrap(l.x[k], l.vx[k], kFieldWidth);
    l.y[k] = Wrap(l.y[k], l.vy[k], kFieldHeight);
  }
}

// The cell (p, q) of each flake first; then flake by flake the angle of the
// wind field at the cell turned by the draw, or the drawn angle itself; then
// the velocities.
void SteerLanes(FlakeLanes& l, const FrameWind& wind, int first) {
  const uint8_t* drawn = wind.drawn.data() + first;
  for (int k = 0; k < kBlock; ++k) {
    l.cellX[k] = static_cast<uint8_t>(l.x[k] / 64);
    l.cellY[k] = static_cast<uint8_t>(l.y[k] / 64);
  }
  for (int k = 0; k < kBlock; ++k) {
    const int q = l.cellY[k];
    const int field = wind.sine[(l.cellX[k] + wind.rowSine[q]) & 255] + wind.rowCosine[q];
    const int theta = wind.randomAngles ? drawn[k] : (field + drawn[k]) & 255;
    l.pushX[k] = wind.pushX[theta];
    l.pushY[k] = wind.pushY[theta];
  }
  for (int k = 0; k < kBlock; ++k) {
    l.vx[k] = static_cast<int16_t>(l.pushX[k] + KeepSeven8ths(l.vx[k]));
    l.vy[k] = static_cast<int16_t>(l.pushY[k] + KeepSeven8ths(l.vy[k]) + 1);
  }
}

}  // namespace

void DrawFlakes(const Flake* flakes) {
  FlakeLanes lanes;
  for (int first = 0; first < kFlakeCount; first += kBlock) {
    SplitFlakes(flakes + first, lanes);
    DrawLanes(lanes, first, display::WorkScreen->data());
  }
}

void MoveFlakes(Flake* flakes) {
  FlakeLanes lanes;
  for (int first = 0; first < kFlakeCount; first += kBlock) {
    SplitFlakes(flakes + first, lanes);
    MoveLanes(lanes);
    JoinFlakes(lanes, flakes + first);
  }
}

void SteerFlakes(Flake* flakes, const WindTables& t, WindPhase phase) {
  FrameWind wind;
  BuildFrameWind(wind, t, phase);
  FlakeLanes lanes;
  for (int first = 0; first < kFlakeCount; first += kBlock) {
    SplitFlakes(flakes + first, lanes);
    SteerLanes(lanes, wind, first);
    JoinFlakes(lanes, flakes + first);
  }
}

// Each block of flakes drawn, moved and steered in turn: the flakes' pixels
// go down in the same order as drawing them all first would put them.
void DrawAndBlowSnow(const uint8_t* picture, Flake* flakes, const WindTables& tables,
                     WindPhase& phase) {
  uint8_t* page = display::WorkScreen->data();
  std::memcpy(page, picture + kPaletteBytes, display::ScreenBytes);
  FrameWind wind;
  BuildFrameWind(wind, tables, phase);
  FlakeLanes lanes;
  for (int first = 0; first < kFlakeCount; first += kBlock) {
    SplitFlakes(flakes + first, lanes);
    DrawLanes(lanes, first, page);
    MoveLanes(lanes);
    SteerLanes(lanes, wind, first);
    JoinFlakes(lanes, flakes + first);
  }
  phase.u = static_cast<int16_t>(phase.u - 1);
  phase.w = static_cast<int16_t>(phase.w + 2);
}

}  // namespace house_snowfall
}  // namespace parts
