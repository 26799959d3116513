/*
 * Mixes the sample channels into a stereo sum. ApplyCommand changes a channel's state, and
 * MixSamples then moves each playing channel through its instrument's data, with position and step
 * as 32.32 fixed-point numbers. Channels point into Instruments, so an entry must keep its data
 * while a channel plays it.
 */
#include "sound/mixer.h"

namespace sound {

std::array<Instrument, kMaxInstruments> Instruments;

namespace {

void Start(SampleChannel& channel, int32_t rate, uint32_t mixingRate) {
  if (channel.instrument == nullptr) return;
  channel.position = 0;
  // At 11025 Hz into 44100 the step is 2^30, a quarter of a point per frame.
  channel.step = (static_cast<uint64_t>(static_cast<uint32_t>(rate)) << 32) / mixingRate;
  channel.playing = channel.instrument->length > 0;
}

// The point after `index`: the loop start at the loop's end, silence after
// the last point of a sample without a loop.
int32_t NextPoint(const Instrument& instrument, uint32_t index) {
  const uint32_t next = index + 1;
  if (instrument.loop && next >= instrument.loopEnd) return instrument.data[instrument.loopStart];
  return next < instrument.length ? instrument.data[next] : 0;
}

// Advances past the end: wraps into the loop or stops. False when stopped.
bool Wrap(SampleChannel& channel) {
  const Instrument& instrument = *channel.instrument;
  const uint64_t end =
      static_cast<uint64_t>(instrument.loop ? instrument.loopEnd : instrument.length) << 32;
  if (channel.position < end) return true;
  if (!instrument.loop) {
    channel.playing = false;
    return false;
  }
  const uint64_t loopLength = static_cast<uint64_t>(instrument.loopEnd - instrument.loopStart)
                              << 32;
  // The overshoot is kept, fraction included: with a loop from 10 to 20, position 23.5 becomes
  // 13.5. The remainder covers a step longer than the loop.
  channel.position =
      (static_cast<uint64_t>(instrument.loopStart) << 32) + (channel.position - end) % loopLength;
  return true;
}

void MixChannel(SampleChannel& channel, int32_t* mix, uint32_t frames) {
  const Instrument& instrument = *channel.instrument;
  // Gains: volume 0-64 times 0-128 per side, 13 bits in all.
  const int32_t left = channel.volume * (64 - channel.panning);
  const int32_t right = channel.volume * (64 + channel.panning);
  for (uint32_t i = 0; i < frames; ++i) {
    // Checked before each read, so that index lies inside the data; a sample that ends leaves the
    // rest of the buffer as it was.
    if (!Wrap(channel)) return;
    const uint32_t index = static_cast<uint32_t>(channel.position >> 32);
    const int32_t fraction = static_cast<int32_t>((channel.position >> 24) & 0xFF);
    const int32_t a = instrument.data[index];
    const int32_t b = NextPoint(instrument, index);
    // Between a = 10 and b = 20, a fraction of 128 gives 2560 + 1280 = 3840, which is 15 * 256.
    const int32_t point = a * 256 + (b - a) * fraction;  // 16-bit scale
    mix[i * 2] += (point * left) >> 13;
    mix[i * 2 + 1] += (point * right) >> 13;
    channel.position += channel.step;
  }
}

}  // namespace

void ApplyCommand(SampleChannels& channels, const ChannelCommand& command, uint32_t mixingRate) {
  SampleChannel& channel = channels[command.channel % kMaxChannels];
  switch (command.kind) {
    case CommandKind::kSetInstrument: {
      const Instrument& instrument = Instruments[command.value % kMaxInstruments];
      channel.instrument = &instrument;
      // This replaces any earlier volume, so a different one must be sent after the instrument.
      channel.volume = instrument.volume;
      break;
    }
    case CommandKind::kSetVolume: channel.volume = static_cast<uint16_t>(command.value); break;
    case CommandKind::kSetPanning: channel.panning = static_cast<int16_t>(command.value); break;
    case CommandKind::kPlaySound: Start(channel, command.value, mixingRate); break;
    case CommandKind::kStop: channel.playing = false; break;
  }
}

void MixSamples(SampleChannels& channels, int32_t* mix, uint32_t frames) {
  for (SampleChannel& channel : channels) {
    if (channel.playing && channel.instrument != nullptr) MixChannel(channel, mix, frames);
  }
}

void FreeInstruments() {
  // Assigning an empty entry also releases the device's own copy, so no channel may still be
  // playing it.
  for (Instrument& instrument : Instruments) instrument = Instrument{};
}

}  // namespace sound
