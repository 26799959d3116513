// The seventeen runs of the show, as one table the driver walks.
#pragma once

#include <array>
#include <cstdint>

namespace driver {

enum class Buffer : uint8_t { Picture, Second, Day, Month, Year };

struct LibraryLoad {
  const char* entry;
  Buffer destination;
  uint16_t skip;
  uint16_t count;
};

enum class Procedure : uint8_t {
  SnowLandscape,
  NoisePicture,
  BumpMap,
  HouseSnowfall,
  TwoLightBumpMap,
  DateCounter,
  Fireworks,
  PlasmaPicture,
  Sparklers,
  Greetings,
  SparkFire,
  Scroller
};

// A run: its part procedure and end time, the entries copied before it
// (the first ones of loads; the rest have no entry) and the arguments of the
// snow landscape and the date counter.
struct TimelineRun {
  Procedure procedure;
  int32_t endTime;
  std::array<LibraryLoad, 4> loads{};
  int32_t fadeRow = 0;
  int32_t fadeStep = 0;
  uint8_t growLights = 0;
  uint8_t firstCredit = 0;
  uint8_t mode = 0;
};

// How many of the run's loads name an entry.
constexpr uint8_t LoadCount(const TimelineRun& run) {
  uint8_t count = 0;
  while (count < run.loads.size() && run.loads[count].entry != nullptr) ++count;
  return count;
}

inline constexpr int kRunCount = 17;
extern const std::array<TimelineRun, kRunCount> Timeline;

// Copies a run's entries, then calls its part procedure.
void LoadRunEntries(const TimelineRun& run);
void CallRun(const TimelineRun& run);

}  // namespace driver
