// One frame of the snow landscape with its lights fully grown.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "display/graphics.h"
#include "driver/driver.h"
#include "parts/snow_landscape_internal.h"
#include "platform/pc.h"

namespace {

// One frame of the middle run with the lights fully grown: the bookkeeping,
// the palette, the transforms, everything drawn, flipped and cleared for the
// next frame as the run clears it.
void BM_SnowLandscapePart(benchmark::State& state) {
  pc::ResetMachine();
  driver::ResetShowState();
  display::CreateFramePages();
  std::vector<uint8_t> picture(65536);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 7 + i / 640);
  const parts::snow_landscape::SnowArguments arguments{1088, 0, 0, picture.data(), 1, 100};
  const auto scene = std::make_unique<parts::snow_landscape::SnowScene>();
  parts::snow_landscape::BuildSnowScene(*scene);
  parts::snow_landscape::SnowRun run = parts::snow_landscape::StartSnowRun(arguments, 1000);
  parts::snow_landscape::GlowLevel = 1025;
  uint32_t frame = 0;
  for (auto _ : state) {
    parts::snow_landscape::StepAndDrawFrame(arguments, run, *scene, 1000 + frame++ / 8);
    display::FlipChanged();
    parts::snow_landscape::ClearForNextFrame();
  }
  benchmark::DoNotOptimize(display::WorkScreen->data());
  driver::ResetShowState();
}
BENCHMARK(BM_SnowLandscapePart);

}  // namespace
