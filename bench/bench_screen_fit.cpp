// The window's picture without a graphics card: the whole-number enlargement
// and the smooth fit, drawn in one pass into a window-sized surface, and the
// screenshot's nearest scaling.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/render.h"
#include "platform/scale.h"

namespace {

pc::Image Picture(int width, int height) {
  pc::Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
  }
  return image;
}

// Arguments: the picture's width and height, the window's width and height.
void BM_DrawFit(benchmark::State& state) {
  const pc::Image in = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const int width = static_cast<int>(state.range(2)), height = static_cast<int>(state.range(3));
  const pc::Rect fit = pc::FitFourThree(width, height);
  std::vector<uint32_t> surface(static_cast<size_t>(width) * height);
  pc::FitPlan plan;
  pc::PlanFit(plan, in.width, in.height, pc::WholeFactor(in.height, fit.height), fit.width,
              fit.height);
  for (auto _ : state) {
    pc::DrawFit(plan, in, &surface[static_cast<size_t>(fit.y) * width + fit.x], width);
    benchmark::DoNotOptimize(surface.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawFit)
    ->Args({320, 200, 960, 720})
    ->Args({720, 400, 960, 720})
    ->Args({320, 200, 1920, 1080});

void BM_ScreenshotScale(benchmark::State& state) {
  const pc::Image in = Picture(320, 200);
  pc::Image out;
  for (auto _ : state) {
    pc::ScaleNearest(in, 1440, 1080, out);
    benchmark::DoNotOptimize(out.pixels.data());
  }
}
BENCHMARK(BM_ScreenshotScale);

}  // namespace
