// The sample mixer and the row publishing, per second of sound at 44100 Hz.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "sound/mixer.h"
#include "sound/row_log.h"
#include "sound/stream.h"

namespace {

constexpr uint32_t kRate = 44100;

void StartChannels(int count) {
  static std::vector<int8_t> burst(30000);
  for (size_t i = 0; i < burst.size(); ++i) burst[i] = static_cast<int8_t>((i * 37) & 0xFF);
  sound::Instruments[0] = sound::Instrument{};
  sound::Instruments[0].used = true;
  sound::Instruments[0].data = burst.data();
  sound::Instruments[0].length = static_cast<uint16_t>(burst.size());
  sound::Instruments[0].loop = true;
  sound::Instruments[0].loopEnd = static_cast<uint16_t>(burst.size());
  sound::ResetStream(kRate, 0);
  for (int channel = 0; channel < count; ++channel) {
    const auto c = static_cast<uint8_t>(channel);
    sound::ChannelCommands.Push({sound::CommandKind::kSetInstrument, c, 0});
    sound::ChannelCommands.Push({sound::CommandKind::kSetPanning, c, channel * 8 - 64});
    sound::ChannelCommands.Push({sound::CommandKind::kPlaySound, c, 22050 + channel * 1000});
  }
}

// A second of sound in retrace-sized pieces, as the capture device renders it.
void BM_MixSampleChannels(benchmark::State& state) {
  StartChannels(static_cast<int>(state.range(0)));
  std::array<int16_t, 630 * 2> out{};
  for (auto _ : state) {
    for (uint32_t done = 0; done < kRate; done += 630) sound::RenderStream(out.data(), 630);
    benchmark::DoNotOptimize(out.data());
  }
  sound::FreeInstruments();
}
BENCHMARK(BM_MixSampleChannels)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond);

// Publishing the heard row while 256 row starts wait in the log.
void BM_PublishHeard(benchmark::State& state) {
  sound::ResetRowLog();
  for (uint32_t i = 0; i < sound::kRowLogSize; ++i) sound::LogRowStart(i * 5292, i);
  uint32_t heard = 0;
  for (auto _ : state) {
    sound::Rows.published.store(0);
    sound::PublishHeard(heard);
    heard = (heard + 5292) % (sound::kRowLogSize * 5292);
    benchmark::DoNotOptimize(sound::PublishedWord());
  }
}
BENCHMARK(BM_PublishHeard);

}  // namespace
