// One frame of each of the snowfall, date counter, fireworks and plasma parts,
// presentation included, on a machine without a backend.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "display/graphics.h"
#include "driver/random.h"
#include "parts/date_counter_internal.h"
#include "parts/fireworks_internal.h"
#include "parts/house_snowfall_internal.h"
#include "parts/plasma_picture_internal.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "sound_ready.h"

namespace {

void FreshMachine() {
  pc::ResetMachine();
  display::ReleaseFramePages();
  display::CreateFramePages();
  driver::RandomSeed = 0;
}

// Bytes that look like picture data: every value used.
std::vector<uint8_t> Pattern(size_t size, uint8_t mask) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / 320) & mask);
  return bytes;
}

void BM_HouseSnowfallPart(benchmark::State& state) {
  using namespace parts::house_snowfall;
  FreshMachine();
  const std::vector<uint8_t> picture = Pattern(kPaletteBytes + 64000, 31);
  const auto flakes = std::make_unique<Flake[]>(kFlakeCount);
  WindTables tables;
  BuildWindTables(tables);
  ScatterFlakes(flakes.get());
  // Past the random first frames, and back before the phase goes further than
  // the part's run takes it.
  const WindPhase steered{-100, 200};
  WindPhase phase = steered;
  for (auto _ : state) {
    if (phase.w > 2400) phase = steered;
    DrawAndBlowSnow(picture.data(), flakes.get(), tables, phase);
    display::WaitRetrace();
    display::FlipChanged();
    display::ClearWorkScreen();
  }
}
BENCHMARK(BM_HouseSnowfallPart);

void BM_DateCounterPart(benchmark::State& state) {
  using namespace parts::date_counter;
  FreshMachine();
  const std::vector<uint8_t> strips = Pattern(3 * 8000, 31);
  const DateStrips s{strips.data(), strips.data() + 8000, strips.data() + 16000};
  uint32_t f = 0;
  for (auto _ : state) {
    FieldPositions fields = StartPositions(0);
    RollFields(fields, f, 0);
    DrawWindows(s, fields);
    display::WaitRetrace();
    display::FlipChanged();
    display::WaitRetrace();
    f = (f + 1) % 60;
  }
}
BENCHMARK(BM_DateCounterPart);

void BM_FireworksPart(benchmark::State& state) {
  using namespace parts::fireworks;
  FreshMachine();
  // The bursts sound on the headless capture device, as in a capture.
  static pc::HeadlessBackend headless;
  pc::SetBackend(&headless);
  ReadyBurstSample();
  Show show;
  StartShow(show);
  for (int i = 0; i < 400; ++i) StepAndShowFrame(show);  // a sky full of particles
  for (auto _ : state) StepAndShowFrame(show);
}
BENCHMARK(BM_FireworksPart);

void PlasmaFrames(benchmark::State& state, const std::vector<uint8_t>& bitmap) {
  using namespace parts::plasma_picture;
  FreshMachine();
  ByteSine s;
  BuildByteSine(s);
  uint32_t t = 0;
  for (auto _ : state) {
    DrawPlasma(bitmap.data(), s, t++, TrembleBase());
    display::WaitRetrace();
    display::FlipChanged();
    display::ClearWorkScreen();
    display::WaitRetrace();
  }
}

void BM_PlasmaPicturePart(benchmark::State& state) {
  PlasmaFrames(state, std::vector<uint8_t>(8000, 0xFF));  // all ink
}
BENCHMARK(BM_PlasmaPicturePart);

// Every bit of the bitmap a coin toss: no pixel's ink is known from its
// neighbour's.
void BM_PlasmaPicturePartHalfRandom(benchmark::State& state) {
  std::mt19937 random(1);
  std::vector<uint8_t> bitmap(8000);
  for (auto& b : bitmap) b = static_cast<uint8_t>(random());
  PlasmaFrames(state, bitmap);
}
BENCHMARK(BM_PlasmaPicturePartHalfRandom);

}  // namespace
