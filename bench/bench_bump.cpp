// One frame of the noise picture and of the two bump-mapped snowmen, and the
// height map build of the start-up.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "display/graphics.h"
#include "driver/random.h"
#include "parts/bump_map_internal.h"
#include "parts/height_map.h"
#include "parts/noise_picture_internal.h"
#include "parts/two_light_bump_map_internal.h"
#include "platform/pc.h"

namespace {

// Times the frame loops of three parts and the height map build, with no backend set for the
// parts. Each part benchmark makes a Scene, which resets the machine and holds the frame pages,
// the map and the bitmap until the function returns. Slopes are prepared before the loop, so only
// the work repeated per frame is timed. In each part's loop the frame is rendered first and
// flipped after.
struct Scene {
  std::vector<uint8_t> map = std::vector<uint8_t>(65536);
  // Only bytes 2000 to 5999 get ink, in runs of 40: byte 2000 gives 2000 / 40 = 50, even, so 0xF0,
  // while byte 2040 gives 51 and so 0x0F.
  std::vector<uint8_t> bitmap = std::vector<uint8_t>(8000);

  Scene() {
    pc::ResetMachine();
    pc::SetBackend(nullptr);
    display::CreateFramePages();
    driver::RandomSeed = 0;
    parts::height_map::BuildHeightMap(map.data());
    // A bitmap with a fair share of ink: a checkered band through the middle.
    for (int i = 2000; i < 6000; ++i) bitmap[i] = (i / 40) % 2 == 0 ? 0xF0 : 0x0F;
  }
  ~Scene() { display::ReleaseFramePages(); }
};

void BM_NoisePicturePart(benchmark::State& s) {
  Scene scene;
  parts::noise_picture::NoisePictureState state;
  uint32_t t = 256;
  for (auto _ : s) {
    parts::noise_picture::PrepareNoisePalette(state, t++);
    display::SetPalette(state.palette.data());
    parts::noise_picture::RunDownFlash(state);
    parts::noise_picture::DrawNoisePicture(scene.bitmap.data());
    display::FlipChanged();
    // Fading after the flip leaves the shown frame alone and changes the page that the next pass
    // starts from.
    display::FadeWorkScreen(8);
  }
}
BENCHMARK(BM_NoisePicturePart)->Unit(benchmark::kMicrosecond);

void BM_BumpMapPart(benchmark::State& s) {
  Scene scene;
  const auto slopes = std::make_unique<parts::bump_light::Slopes>();
  parts::bump_map::PrepareSlopes(scene.map.data(), *slopes);
  parts::bump_map::BumpMapState state;
  uint32_t t = 288;
  for (auto _ : s) {
    parts::bump_map::StepLight(state, t++);
    parts::bump_map::RenderBumpMap(*slopes, display::WorkScreen->data(), state.light,
                                   state.reachLevel);
    display::FlipChanged();
    // Called after the render, so this frame still uses the reach it began with.
    parts::bump_map::LowerReach(state);
  }
}
BENCHMARK(BM_BumpMapPart)->Unit(benchmark::kMicrosecond);

void BM_TwoLightBumpMapPart(benchmark::State& s) {
  Scene scene;
  const auto slopes = std::make_unique<parts::bump_light::Slopes>();
  parts::two_light_bump_map::PrepareSlopes(scene.map.data(), *slopes);
  int16_t k = 0;
  for (auto _ : s) {
    // The sum is computed as int and cast back, so after 32767 the count goes on from -32768.
    k = static_cast<int16_t>(k + 1);
    parts::two_light_bump_map::RenderTwoLightBumpMap(*slopes, display::WorkScreen->data(),
                                                     parts::bump_light::BlueLightAt(k),
                                                     parts::bump_light::RedLightAt(k));
    display::FlipChanged();
  }
}
BENCHMARK(BM_TwoLightBumpMapPart)->Unit(benchmark::kMicrosecond);

void BM_BuildHeightMap(benchmark::State& s) {
  std::vector<uint8_t> map(65536);
  for (auto _ : s) {
    parts::height_map::BuildHeightMap(map.data());
    benchmark::DoNotOptimize(map.data());
  }
}
BENCHMARK(BM_BuildHeightMap)->Unit(benchmark::kMicrosecond);

}  // namespace
