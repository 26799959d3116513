// The graphics primitives against a plain 64000-byte copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "display/graphics.h"
#include "platform/pc.h"

namespace {

void EnsurePages() {
  if (display::WorkScreen == nullptr) {
    pc::ResetMachine();
    display::EnterGraphicsMode();
  }
}

void BM_Memcpy64000(benchmark::State& state) {
  std::vector<uint8_t> from(64000, 1), to(64000);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), 64000);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy64000);

void BM_FlipChangedNoChange(benchmark::State& state) {
  EnsurePages();
  display::ClearWorkScreen();
  display::FlipChanged();
  for (auto _ : state) {
    display::FlipChanged();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FlipChangedNoChange);

// Flips that alternate between WorkScreen and a copy of it in which `change`
// altered some bytes: every flip changes exactly those words, and the pages
// are ready before the timing starts.
template <typename Change>
void FlipAlternating(benchmark::State& state, Change change) {
  EnsurePages();
  display::Page* work = display::WorkScreen;
  const auto other = std::make_unique<display::Page>(*work);
  change(*other);
  for (auto _ : state) {
    display::WorkScreen = display::WorkScreen == work ? other.get() : work;
    display::FlipChanged();
    benchmark::ClobberMemory();
  }
  display::WorkScreen = work;
}

void BM_FlipChangedEveryWord(benchmark::State& state) {
  FlipAlternating(state, [](display::Page& page) {
    for (auto& b : page.bytes) b = static_cast<uint8_t>(b + 1);
  });
}
BENCHMARK(BM_FlipChangedEveryWord);

// 3000 pixels at random places: no word's outcome can be guessed from its
// neighbour's.
void BM_FlipChangedScattered(benchmark::State& state) {
  FlipAlternating(state, [](display::Page& page) {
    std::mt19937 random(1);
    std::uniform_int_distribution<uint32_t> place(0, display::ScreenBytes - 1);
    for (int i = 0; i < 3000; ++i) page[static_cast<uint16_t>(place(random))] ^= 0x55;
  });
}
BENCHMARK(BM_FlipChangedScattered);

void BM_FadeWorkScreen(benchmark::State& state) {
  EnsurePages();
  display::WorkScreen->bytes.fill(200);
  for (auto _ : state) {
    display::FadeWorkScreen(1);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FadeWorkScreen);

void BM_ClearWorkScreen(benchmark::State& state) {
  EnsurePages();
  for (auto _ : state) {
    display::ClearWorkScreen();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ClearWorkScreen);

void BM_DrawThickLine(benchmark::State& state) {
  EnsurePages();
  const auto size = static_cast<int16_t>(state.range(0));
  for (auto _ : state) {
    display::DrawThickLine(10, 20, 300, 180, 7, size);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawThickLine)->Arg(1)->Arg(4)->Arg(16);

}  // namespace
