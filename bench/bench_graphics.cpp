// The graphics primitives against a plain 64000-byte copy.
#include <benchmark/benchmark.h>

#include <cstring>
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

void BM_FlipChangedEveryWord(benchmark::State& state) {
  EnsurePages();
  uint8_t value = 0;
  for (auto _ : state) {
    state.PauseTiming();
    display::WorkScreen->bytes.fill(++value);
    state.ResumeTiming();
    display::FlipChanged();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FlipChangedEveryWord);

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
