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

struct TimelineRun {
  std::array<LibraryLoad, 4> loads;
  uint8_t loadCount;
  Procedure procedure;
  int32_t endTime;
  // Arguments of the snow landscape and the date counter.
  int32_t fadeRow;
  int32_t fadeStep;
  uint8_t growLights;
  uint8_t firstCredit;
  uint8_t mode;
};

inline constexpr int kRunCount = 17;
extern const std::array<TimelineRun, kRunCount> Timeline;

// Copies a run's entries, then calls its part procedure.
void LoadRunEntries(const TimelineRun& run);
void CallRun(const TimelineRun& run);

}  // namespace driver
