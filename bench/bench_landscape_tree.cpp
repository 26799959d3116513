// The snow landscape's tree alone: its drawing as the camera sees it in the
// middle run, from views spread over the run's circle.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "display/graphics.h"
#include "driver/driver.h"
#include "parts/landscape_tree.h"
#include "parts/snow_landscape_internal.h"
#include "platform/pc.h"

namespace {

// Runs the landscape for 64 steps before the timing and keeps the tree's view from each, then
// times DrawTree alone on those views in turn. The work screen is not cleared between draws, so
// the trees pile up on it.
void BM_LandscapeTree(benchmark::State& state) {
  pc::ResetMachine();
  driver::ResetShowState();
  display::CreateFramePages();
  std::vector<uint8_t> picture(65536);
  const parts::snow_landscape::SnowArguments arguments{1088, 0, 0, picture.data(), 1, 100};
  const auto scene = std::make_unique<parts::snow_landscape::SnowScene>();
  parts::snow_landscape::BuildSnowScene(*scene);
  parts::snow_landscape::SnowRun run = parts::snow_landscape::StartSnowRun(arguments, 1000);
  using View = decltype(scene->treeView);
  std::vector<View> views(64);
  // The times go from 1000 to 1000 + 63 * 16 = 2008, with run and scene carried over from step to
  // step.
  for (size_t k = 0; k < views.size(); ++k) {
    parts::snow_landscape::StepAndDrawFrame(arguments, run, *scene,
                                            static_cast<uint32_t>(1000 + k * 16));
    views[k] = scene->treeView;
  }
  uint32_t frame = 0;
  for (auto _ : state) {
    // 64 divides 2^32, so the cycle of views stays unbroken even when frame wraps to 0.
    const View& view = views[frame++ % views.size()];
    parts::landscape_tree::DrawTree(view.data(), scene->weights.data(), scene->segmentCount);
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(display::WorkScreen->data());
  driver::ResetShowState();
}
BENCHMARK(BM_LandscapeTree);

}  // namespace
