/*
 * Loads a library entry as an instrument for the device and plays it on the sample channels in
 * turn. LoadSampleFrom returns its failures as codes, while LoadLibrarySample and TriggerSample
 * pass their codes to Check, which ends the program on anything but kOk. An instrument must be
 * loaded before its handle is triggered.
 */
#include "sound/library_sample.h"

#include <memory>
#include <new>

#include "sound/error_report.h"
#include "sound/sound.h"
#include "sound/system.h"
#include "storage/library.h"

namespace sound {

uint16_t NextSampleChannel = 0;

namespace {

constexpr uint32_t kLargestSample = 65519;

uint32_t LibrarySize(uint16_t library, std::string_view name) {
  return storage::LibraryEntrySize(library, name);
}

void LibraryLoad(uint16_t library, std::string_view name, uint8_t* destination, uint16_t count) {
  storage::LoadLibraryEntry(library, name, destination, 0, count);
}

}  // namespace

uint16_t LoadSampleFrom(const SampleSource& source, uint16_t library, std::string_view name,
                        uint8_t loop, uint16_t* instrument) {
  *instrument = 0;
  const uint32_t size = source.entrySize(library, name);
  if (size > kLargestSample) return kInvalidInstrument;
  // A size of 5 gives 6 bytes, and the largest, 65519, gives 65520.
  const uint32_t rounded = (size + 1) & ~1u;
  std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[rounded]());
  if (buffer == nullptr) return kOutOfMemory;
  const uint16_t length = static_cast<uint16_t>(size);
  source.loadEntry(library, name, buffer.get(), length);
  DeviceSample sample;
  sample.data = buffer.get();
  sample.length = length;
  sample.loopStart = 0;
  sample.loopEnd = loop == 1 ? length : 0;
  sample.volume = 64;
  sample.loop = loop == 1;
  // The buffer is freed on return, so the device has to keep its own copy.
  sample.copy = true;
  return DeviceAddSample(sample, instrument);
}

uint16_t LoadLibrarySample(uint16_t library, std::string_view name, uint8_t loop) {
  uint16_t instrument = 0;
  Check(LoadSampleFrom({&LibrarySize, &LibraryLoad}, library, name, loop, &instrument));
  return instrument;
}

void TriggerSample(uint16_t instrument, uint32_t rate, uint16_t volume, int16_t panning) {
  const uint16_t channel = NextSampleChannel;
  // The instrument goes first because choosing it resets the channel's volume to the instrument's
  // own; the sound starts last, with the settings in place.
  Check(DeviceSetInstrument(channel, instrument));
  Check(DeviceSetVolume(channel, volume));
  Check(DeviceSetPanning(channel, panning));
  Check(DevicePlaySound(channel, rate));
  NextSampleChannel = static_cast<uint16_t>(NextSampleChannel + 1);
  if (NextSampleChannel == kSampleChannels) NextSampleChannel = 0;
}

}  // namespace sound
