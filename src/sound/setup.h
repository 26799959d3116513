// The set-up values that the set-up menu chooses and Initialise uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
// Otherwise the system default and every output the backend lists, then
// "No Sound" (preselected when the backend reports no output).
DeviceList ListDevices(const SetupValues& values);

}  // namespace sound
