// The text screen's render, once a retrace while the loading screen shows.
#include <benchmark/benchmark.h>

#include "display/text.h"
#include "platform/pc.h"
#include "platform/render.h"

// Unpacks the loading screen once into text memory, then times turning that page into pixels; a
// second benchmark times the unpacking itself.
static void BM_RenderLoadingScreen(benchmark::State& state) {
  pc::ResetMachine();
  display::SetTextMode(0);
  display::UncrunchScreen(display::LoadingScreen, 0, display::LoadingScreenLength);
  display::SetCursorPosition(23, 23);
  pc::Frame frame = pc::CurrentFrame();
  pc::Image image;
  for (auto _ : state) {
    pc::RenderTextPage(frame, image);
    benchmark::DoNotOptimize(image.pixels.data());
    // The frame was taken once before the loop, so its retrace count is advanced here by hand, one
    // per render.
    ++frame.retrace;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderLoadingScreen);

static void BM_UncrunchLoadingScreen(benchmark::State& state) {
  pc::ResetMachine();
  for (auto _ : state) {
    display::UncrunchScreen(display::LoadingScreen, 0, display::LoadingScreenLength);
    benchmark::DoNotOptimize(pc::M().textMemory.data());
  }
}
BENCHMARK(BM_UncrunchLoadingScreen);
