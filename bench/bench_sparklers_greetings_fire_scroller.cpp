// One frame of the sparklers, greetings, sparks-and-fire and scroller parts,
// without the retrace wait.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "display/font.h"
#include "display/graphics.h"
#include "driver/random.h"
#include "parts/greetings_internal.h"
#include "parts/scroller_internal.h"
#include "parts/spark_fire_internal.h"
#include "parts/sparklers_internal.h"

namespace {

using namespace parts;

struct Pages {
  Pages() { display::CreateFramePages(); }
  ~Pages() { display::ReleaseFramePages(); }
};

void BM_SparklersPart(benchmark::State& state) {
  using namespace sparklers;
  Pages pages;
  driver::RandomSeed = 1;
  SparkPool sparks;
  BirthAllSparks(sparks);
  int16_t step = 0;
  for (auto _ : state) {
    step = static_cast<int16_t>(step >= kSparklerLastStep ? 4 : step + 4);
    DrawAndAgeSparklers(sparks, step);
    display::FlipChanged();
    display::ClearWorkScreen();
  }
}
BENCHMARK(BM_SparklersPart);

void BM_GreetingsPart(benchmark::State& state) {
  using namespace greetings;
  Pages pages;
  driver::RandomSeed = 1;
  const auto* text = reinterpret_cast<const uint8_t*>(GreetingsText);
  display::Page& page = *display::WorkScreen;
  for (auto _ : state) {
    const uint16_t x0 = static_cast<uint16_t>(2 + driver::Random(5));
    const uint16_t y0 = static_cast<uint16_t>(8 + driver::Random(4));
    DrawGreetingsText(page, text, x0, y0, display::RomFont8x8);
    ScatterGreetingSparks(page);
    GlowPage(page);
    display::FlipChanged();
  }
}
BENCHMARK(BM_GreetingsPart);

void BM_SparkFirePart(benchmark::State& state) {
  using namespace spark_fire;
  Pages pages;
  driver::RandomSeed = 1;
  // Two pictures laid out as the show's: picture colours along the bottom and
  // scattered over the left, the fire's columns above the bottom transparent,
  // so that every fire row burns.
  std::vector<uint8_t> one(kPictureBytes, 0), two(kPictureBytes, 0);
  for (uint32_t o = 0; o < 64000; ++o) {
    const uint32_t x = o % 320, y = o / 320;
    if (y >= 170 || (x < 170 && (x + y) % 2 == 0)) {
      one[768 + o] = two[768 + o] = static_cast<uint8_t>(129 + o % 127);
    }
  }
  auto sparks = std::make_unique<FireSparks>();
  SparkFireRun run = StartSparkFireRun(one.data(), two.data(), sparks.get());
  SparkFireTextIndex = 3;
  uint32_t t = 0;
  for (auto _ : state) {
    FollowMusicAndDraw(run, *display::WorkScreen, t / 8, display::RomFont8x8);
    display::FlipChanged();
    ++t;
  }
}
BENCHMARK(BM_SparkFirePart);

// The fire alone on a burning page: heat up to 128 with a picture colour
// here and there, laid afresh (one 64000-byte copy) before each pass.
void BM_FireFilter(benchmark::State& state) {
  Pages pages;
  driver::RandomSeed = 3;
  std::vector<uint8_t> burning(65536);
  for (uint8_t& b : burning)
    b = static_cast<uint8_t>(driver::Random(16) == 0 ? 200 : driver::Random(129));
  for (auto _ : state) {
    std::memcpy(display::WorkScreen->data(), burning.data(), 64000);
    spark_fire::FireFilter(*display::WorkScreen);
    benchmark::DoNotOptimize(display::WorkScreen->data());
  }
}
BENCHMARK(BM_FireFilter);

void BM_ScrollerPart(benchmark::State& state) {
  using namespace scroller;
  Pages pages;
  driver::RandomSeed = 1;
  auto bitmap = std::make_unique<uint8_t[]>(kScrollBitmapBytes);
  BuildScrollBitmap(bitmap.get(), reinterpret_cast<const uint8_t*>(ScrollerText),
                    display::RomFont8x8);
  uint8_t palette[768];
  int16_t level = 0;
  uint16_t scroll = 200;
  for (auto _ : state) {
    BuildScrollerPalette(palette, level);
    display::SetPalette(palette);
    level = NextBrightness(level, scroll / 8);
    DrawScrollerRows(*display::WorkScreen, bitmap.get(), scroll);
    display::FlipChanged();
    display::ClearWorkScreen();
    scroll = static_cast<uint16_t>(scroll >= 999 ? 0 : scroll + 1);
  }
}
BENCHMARK(BM_ScrollerPart);

}  // namespace
