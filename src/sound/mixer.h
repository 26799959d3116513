// The device's sample channels: 8-bit signed instruments played at a rate in
// Hz, resampled with linear interpolation and mixed at the device rate, with
// a volume 0-64 and a panning -64 (left) ... 64 (right).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "sound/command_ring.h"

namespace sound {

inline constexpr uint16_t kMaxChannels = 32;
inline constexpr uint16_t kMaxInstruments = 256;

struct Instrument {
  bool used = false;
  std::unique_ptr<int8_t[]> copy;  // the data when the device keeps its own copy
  const int8_t* data = nullptr;
  uint16_t length = 0;
  uint16_t loopStart = 0;
  uint16_t loopEnd = 0;  // the loop plays loopStart .. loopEnd - 1
  bool loop = false;
  uint16_t volume = 64;
};

// Instrument handle h names Instruments[h - 1]. The show thread fills an
// entry before its handle is ever sent to the renderer.
extern std::array<Instrument, kMaxInstruments> Instruments;

struct SampleChannel {
  const Instrument* instrument = nullptr;
  uint16_t volume = 64;
  int16_t panning = 0;
  bool playing = false;
  uint64_t position = 0;  // sample points, 32 fraction bits
  uint64_t step = 0;      // per output frame, 32 fraction bits
};

using SampleChannels = std::array<SampleChannel, kMaxChannels>;

void ApplyCommand(SampleChannels& channels, const ChannelCommand& command, uint32_t mixingRate);
// Adds the playing channels to an interleaved stereo buffer.
void MixSamples(SampleChannels& channels, int32_t* mix, uint32_t frames);
void FreeInstruments();

}  // namespace sound
