// The device's sample operations: instruments are added on the show thread,
// channel changes travel to the renderer through the command ring.
#include <algorithm>
#include <cstring>
#include <new>

#include "sound/error_report.h"
#include "sound/mixer.h"
#include "sound/stream.h"
#include "sound/system.h"

namespace sound {
namespace {

// With no channels open, every number gets kChannelsNotOpen; otherwise 0 to openChannels - 1 pass.
uint16_t CheckChannel(uint16_t channel) {
  if (System.openChannels == 0) return kChannelsNotOpen;
  return channel < System.openChannels ? kOk : kInvalidChannel;
}

uint16_t Send(uint16_t channel, CommandKind kind, int32_t value) {
  if (const uint16_t code = CheckChannel(channel); code != kOk) return code;
  ChannelCommands.Push({kind, static_cast<uint8_t>(channel), value});
  return kOk;
}

// Takes the lowest free slot. The handle is its index plus one, which leaves 0 to mean no
// instrument; a full table returns nullptr and leaves *handle alone.
Instrument* FreeInstrument(uint16_t* handle) {
  for (uint16_t i = 0; i < kMaxInstruments; ++i) {
    if (!Instruments[i].used) {
      *handle = static_cast<uint16_t>(i + 1);
      return &Instruments[i];
    }
  }
  return nullptr;
}

}  // namespace

uint16_t DeviceAddSample(const DeviceSample& sample, uint16_t* instrument) {
  *instrument = 0;
  if (sample.type != 1) return kInvalidSampleType;
  // A null pointer is accepted only for an empty sample, where there is nothing to read.
  if (sample.data == nullptr && sample.length > 0) return kInvalidInstrument;
  uint16_t handle = 0;
  Instrument* entry = FreeInstrument(&handle);
  if (entry == nullptr) return kOutOfMemory;
  // Built aside and moved in at the end, so a failed allocation leaves the slot free.
  Instrument added;
  // Without `copy` the instrument keeps pointing at the caller's memory, which must then stay
  // valid as long as the instrument can be played.
  added.data = reinterpret_cast<const int8_t*>(sample.data);
  if (sample.copy && sample.length > 0) {
    added.copy.reset(new (std::nothrow) int8_t[sample.length]);
    if (added.copy == nullptr) return kOutOfMemory;
    std::memcpy(added.copy.get(), sample.data, sample.length);
    added.data = added.copy.get();
  }
  added.length = sample.length;
  added.loopEnd = std::min(sample.loopEnd, sample.length);
  added.loopStart = sample.loopStart;
  // Tested against the clamped end: a loop from 1200 to 1500 in a sample of 1000 bytes ends at
  // 1000, before its start, and is switched off.
  added.loop = sample.loop && added.loopEnd > added.loopStart;
  added.volume = std::min<uint16_t>(sample.volume, 64);
  added.used = true;
  *entry = std::move(added);
  *instrument = handle;
  return kOk;
}

uint16_t DeviceSetInstrument(uint16_t channel, uint16_t instrument) {
  if (const uint16_t code = CheckChannel(channel); code != kOk) return code;
  // Zero is ruled out first, since the table is indexed with the handle minus one; the command
  // carries that index, not the handle.
  if (instrument == 0 || instrument > kMaxInstruments || !Instruments[instrument - 1].used) {
    return kInvalidInstrumentHandle;
  }
  return Send(channel, CommandKind::kSetInstrument, instrument - 1);
}

uint16_t DeviceSetVolume(uint16_t channel, uint16_t volume) {
  return Send(channel, CommandKind::kSetVolume, std::min<uint16_t>(volume, 64));
}

uint16_t DeviceSetPanning(uint16_t channel, int16_t panning) {
  return Send(channel, CommandKind::kSetPanning, std::clamp<int16_t>(panning, -64, 64));
}

uint16_t DevicePlaySound(uint16_t channel, uint32_t rate) {
  // The rate travels in the command's signed value.
  return Send(channel, CommandKind::kPlaySound, static_cast<int32_t>(rate));
}

uint16_t DeviceStopSound(uint16_t channel) { return Send(channel, CommandKind::kStop, 0); }

}  // namespace sound
