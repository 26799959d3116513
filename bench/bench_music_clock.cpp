// The music per retrace (630 frames at 44100 Hz) on the capture device: the
// whole stereo track rendered, against the clock alone that a capture
// without sound runs (the rows only, nothing mixed); on the show thread, and
// the show thread's share when a thread renders it ahead. The song: 16
// channels, a note on every channel every other row.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "s3m/s3m_writer.h"
#include "sound/module_player.h"
#include "sound/render_ahead.h"
#include "sound/row_log.h"
#include "sound/stream.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kRetraceFrames = 630;

s3m::Song BusySong() {
  s3m::Song song;
  song.name = "bench";
  song.channels = 16;
  song.orders = {0};
  s3m::Instrument tone;
  tone.name = "tone";
  for (int i = 0; i < 4096; ++i) tone.data.push_back(static_cast<int8_t>((i * 7) % 200 - 100));
  tone.loop = true;
  tone.loopEnd = 4096;
  song.instruments.push_back(tone);
  song.patterns.resize(1);
  for (int row = 0; row < s3m::kRows; row += 2) {
    for (int c = 0; c < song.channels; ++c) {
      s3m::At(song.patterns[0], row, c) = {s3m::Note(3 + c % 3, (row + c) % 12), 1, 48, 0, 0};
    }
  }
  return song;
}

sound::Module* LoadBusySong() {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("permafrost-bench-" + std::to_string(::getpid()) + ".s3m"))
                               .string();
  if (!s3m::SaveS3m(BusySong(), path).empty()) return nullptr;
  sound::Module* module = nullptr;
  sound::ReadModuleFile(path.c_str(), &module);
  std::filesystem::remove(path);
  return module;
}

void BM_MusicPerRetrace(benchmark::State& state) {
  const bool heard = state.range(0) != 0;
  sound::Module* module = LoadBusySong();
  if (module == nullptr) {
    state.SkipWithError("the song could not be written or read");
    return;
  }
  sound::ResetRowLog();
  sound::ResetStream(kRate, 0);
  sound::StartMusic(sound::Stream.music, module);
  std::array<int16_t, kRetraceFrames * 2> out{};
  for (auto _ : state) {
    sound::RenderStream(heard ? out.data() : nullptr, kRetraceFrames);
    benchmark::DoNotOptimize(out.data());
  }
  sound::Stream.music.module = nullptr;
  sound::DestroyModule(module);
}
BENCHMARK(BM_MusicPerRetrace)->ArgName("heard")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The show thread's share when the music is rendered ahead: each retrace's
// blocks taken from a ring that the thread has filled (refilled, outside
// the timing, whenever it runs low), the samples mixed and saturated.
void BM_MusicAheadPerRetrace(benchmark::State& state) {
  const bool heard = state.range(0) != 0;
  sound::Module* module = LoadBusySong();
  if (module == nullptr || !sound::OpenAhead()) {
    state.SkipWithError("the song could not be written or read, or no thread");
    return;
  }
  sound::ResetRowLog();
  sound::ResetStream(kRate, 0);
  sound::StartMusic(sound::Stream.music, module);
  sound::Stream.music.ahead = true;
  std::array<int16_t, kRetraceFrames * 2> out{};
  const uint32_t perRetrace = kRetraceFrames / sound::kBlockFrames + 1;
  for (auto _ : state) {
    if (sound::AheadBlocksReady() < perRetrace) {
      state.PauseTiming();
      sound::StartAhead(module, kRate, heard);
      while (sound::AheadBlocksReady() < sound::AheadCapacity()) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      state.ResumeTiming();
    }
    sound::RenderStream(heard ? out.data() : nullptr, kRetraceFrames);
    benchmark::DoNotOptimize(out.data());
  }
  sound::StopAhead();
  sound::CloseAhead();
  sound::Stream.music = sound::MusicStream{};
  sound::DestroyModule(module);
}
BENCHMARK(BM_MusicAheadPerRetrace)->ArgName("heard")->Arg(1)->Arg(0)->Iterations(4000);

}  // namespace
