// The set-up values that the set-up menu chooses and Initialise uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace sound {

enum class DeviceChoice : uint8_t {
  kSystemDefault,  // the system's default playback device, or the capture device
  kNamed,          // the playback device of that name
  kNoSound,        // no device: the module plays silently against the clock
};

struct SetupValues {
  DeviceChoice device = DeviceChoice::kSystemDefault;
  std::string deviceName;  // for kNamed
  uint32_t mixingRate = 44100;
};

// Program-wide: kept from the set-up menu to Initialise, nothing is stored.
extern SetupValues Setup;

inline constexpr std::array<uint32_t, 4> kMixingRates = {48000, 44100, 32000, 22050};

struct DeviceEntry {
  std::string label;
  DeviceChoice choice = DeviceChoice::kNoSound;
  std::string name;
};

// The devices the menu offers, and which of them the set-up values name.
struct DeviceList {
  std::vector<DeviceEntry> entries;
  size_t selected = 0;
};

// A backend without audio outputs: the capture device and "No Sound".
// Otherwise the backend's outputs as ListOutputDevices offers them.
DeviceList ListDevices(const SetupValues& values);
// The system default (when the system reports a device) and every output
// listed, then "No Sound"; without a device, "No Sound" alone.
DeviceList ListOutputDevices(const pc::AudioOutputs& outputs, const SetupValues& values);
// The entry as a person names it on the command line: the device's own name
// (UTF-8) or the label.
std::string DeviceLine(const DeviceEntry& entry);

}  // namespace sound
