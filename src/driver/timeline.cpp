#include "driver/timeline.h"

#include "driver/driver.h"
#include "parts/parts.h"

namespace driver {
namespace {

using B = Buffer;
using P = Procedure;
constexpr LibraryLoad kNone{nullptr, B::Picture, 0, 0};
constexpr LibraryLoad kSnow{"NY-SNOW3.BMP", B::Picture, 82, 45568};

constexpr TimelineRun Simple(P procedure, int32_t endTime, LibraryLoad load = kNone) {
  return {{load, kNone, kNone, kNone},
          load.entry != nullptr ? uint8_t{1} : uint8_t{0},
          procedure,
          endTime,
          0,
          0,
          0,
          0,
          0};
}

constexpr TimelineRun Snow(int32_t endTime, int32_t fadeRow, int32_t fadeStep, uint8_t grow,
                           uint8_t firstCredit) {
  return {{kSnow, kNone, kNone, kNone},
          1,
          P::SnowLandscape,
          endTime,
          fadeRow,
          fadeStep,
          grow,
          firstCredit,
          0};
}

uint8_t* Destination(Buffer buffer) {
  switch (buffer) {
    case B::Picture: return Buffers.picture.get();
    case B::Second: return Buffers.second.get();
    case B::Day: return Buffers.dayStrip.get();
    case B::Month: return Buffers.monthStrip.get();
    case B::Year: return Buffers.yearStrip.get();
  }
  return nullptr;
}

}  // namespace

const std::array<TimelineRun, kRunCount> Timeline = {{
    Snow(256, 48, 1, 0, 0),
    Simple(P::NoisePicture, 288, {"NY-INT1.RAW", B::Picture, 0, 8000}),
    Simple(P::BumpMap, 352),
    Simple(P::NoisePicture, 384, {"NY-INT2.RAW", B::Picture, 0, 8000}),
    Simple(P::HouseSnowfall, 512, {"HAUZE.BMP", B::Picture, 82, 64768}),
    Simple(P::TwoLightBumpMap, 576),
    Simple(P::NoisePicture, 608, {"NY-INT3.RAW", B::Picture, 0, 8000}),
    {{{{"NY-DAY.BMP", B::Day, 850, 4400},
       {"NY-MONTH.BMP", B::Month, 850, 4400},
       {"NY-YEAR.BMP", B::Year, 850, 4950},
       {"NY-DATE.BMP", B::Picture, 850, 64000}}},
     4,
     P::DateCounter,
     640,
     0,
     0,
     0,
     0,
     0},
    Simple(P::Fireworks, 704),
    {{kNone, kNone, kNone, kNone}, 0, P::DateCounter, 736, 0, 0, 0, 0, 1},
    Simple(P::PlasmaPicture, 768, {"NY-HB.RAW", B::Picture, 0, 8000}),
    Simple(P::Sparklers, 832),
    Simple(P::Greetings, 896),
    {{{{"TRX1.BMP", B::Picture, 82, 64768}, {"TRX2.BMP", B::Second, 82, 64768}, kNone, kNone}},
     2,
     P::SparkFire,
     960,
     0,
     0,
     0,
     0,
     0},
    Snow(1088, 0, 0, 1, 100),
    Simple(P::Scroller, 1184),
    Snow(1279, 1216, -1, 0, 100),
}};

void LoadRunEntries(const TimelineRun& run) {
  for (uint8_t i = 0; i < run.loadCount; ++i) {
    const LibraryLoad& load = run.loads[i];
    storage::LoadLibraryEntry(DataLibrary, load.entry, Destination(load.destination), load.skip,
                              load.count);
  }
}

void CallRun(const TimelineRun& run) {
  uint8_t* picture = Buffers.picture.get();
  uint8_t* second = Buffers.second.get();
  const int32_t end = run.endTime;
  switch (run.procedure) {
    case P::SnowLandscape:
      parts::SnowLandscapePart(end, run.fadeRow, run.fadeStep, picture, run.growLights,
                               run.firstCredit);
      break;
    case P::NoisePicture: parts::NoisePicturePart(end, picture); break;
    case P::BumpMap: parts::BumpMapPart(end, second); break;
    case P::HouseSnowfall: parts::HouseSnowfallPart(end, picture); break;
    case P::TwoLightBumpMap: parts::TwoLightBumpMapPart(end, second); break;
    case P::DateCounter:
      parts::DateCounterPart(end, picture, Buffers.dayStrip.get(), Buffers.monthStrip.get(),
                             Buffers.yearStrip.get(), run.mode);
      break;
    case P::Fireworks: parts::FireworksPart(end); break;
    case P::PlasmaPicture: parts::PlasmaPicturePart(end, picture); break;
    case P::Sparklers: parts::SparklersPart(end); break;
    case P::Greetings: parts::GreetingsPart(end); break;
    case P::SparkFire: parts::SparkFirePart(end, picture, second); break;
    case P::Scroller: parts::ScrollerPart(end); break;
  }
}

}  // namespace driver
