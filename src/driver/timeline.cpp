// The seventeen runs of the show, and the copying and calling of one run.
#include "driver/timeline.h"

#include "driver/driver.h"
#include "driver/show_entries.h"
#include "parts/parts.h"

namespace driver {
namespace {

using B = Buffer;
using P = Procedure;

// A picture entry with its palette, or only its pixels; a whole bitmap.
constexpr LibraryLoad PaletteAndPixels(const ShowEntry& entry, Buffer destination) {
  // A 320x200 picture takes 768 + 64000 = 64768 bytes, just within the 16-bit count and the
  // 65536-byte buffer. More than 64767 pixels would wrap in the cast and load too little.
  return {entry.name, destination, kPictureHeaderBytes,
          static_cast<uint16_t>(kPicturePaletteBytes + PixelCount(entry))};
}
// Skips 82 + 768 = 850 bytes. The largest strip, 45x110, needs 4950 of its buffer's 8000.
constexpr LibraryLoad PixelsOnly(const ShowEntry& entry, Buffer destination) {
  return {entry.name, destination, kPictureHeaderBytes + kPicturePaletteBytes,
          static_cast<uint16_t>(PixelCount(entry))};
}
// 320x200 pixels make 8000 bytes. The division rounds down, so the pixel count has to be a
// multiple of 8.
constexpr LibraryLoad WholeBitmap(const ShowEntry& entry) {
  return {entry.name, B::Picture, 0, static_cast<uint16_t>(PixelCount(entry) / 8)};
}

// Shared by runs 1, 15 and 17. Run 15 has to load it again because other pictures have been
// through the same buffer since run 1.
constexpr LibraryLoad kPanorama = PaletteAndPixels(kSnowPanorama, B::Picture);

// The table names buffers by enum because it is constant, while the arrays exist only after
// start-up; the pointer is therefore looked up at each load.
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

// Runs are played in this order, and some depend on what earlier ones left in the buffers. Run 10
// loads nothing and draws from the strips and date picture of run 8. Runs 3 and 6 need the height
// map that start-up built in the second buffer, so they must stay ahead of run 14, which
// overwrites it. End times are music times and must rise: 256 is position 4, row 0, and 1279 is
// position 19, row 63.
const std::array<TimelineRun, kRunCount> Timeline = {{
    {.procedure = P::SnowLandscape,
     .endTime = 256,
     .loads = {kPanorama},
     .fadeRow = 48,
     .fadeStep = 1},
    {.procedure = P::NoisePicture, .endTime = 288, .loads = {WholeBitmap(kTitleBitmap)}},
    {.procedure = P::BumpMap, .endTime = 352},
    {.procedure = P::NoisePicture, .endTime = 384, .loads = {WholeBitmap(kCrystalBitmap)}},
    {.procedure = P::HouseSnowfall,
     .endTime = 512,
     .loads = {PaletteAndPixels(kHousePicture, B::Picture)}},
    {.procedure = P::TwoLightBumpMap, .endTime = 576},
    {.procedure = P::NoisePicture, .endTime = 608, .loads = {WholeBitmap(kClockBitmap)}},
    {.procedure = P::DateCounter,
     .endTime = 640,
     .loads = {PixelsOnly(kDayStrip, B::Day), PixelsOnly(kMonthStrip, B::Month),
               PixelsOnly(kYearStrip, B::Year), PixelsOnly(kDatePicture, B::Picture)},
     .mode = 0},
    {.procedure = P::Fireworks, .endTime = 704},
    {.procedure = P::DateCounter, .endTime = 736, .mode = 1},
    {.procedure = P::PlasmaPicture, .endTime = 768, .loads = {WholeBitmap(kGreetingBitmap)}},
    {.procedure = P::Sparklers, .endTime = 832},
    {.procedure = P::Greetings, .endTime = 896},
    {.procedure = P::SparkFire,
     .endTime = 960,
     .loads = {PaletteAndPixels(kToastOne, B::Picture), PaletteAndPixels(kToastTwo, B::Second)}},
    {.procedure = P::SnowLandscape,
     .endTime = 1088,
     .loads = {kPanorama},
     .growLights = 1,
     .firstCredit = 100},
    {.procedure = P::Scroller, .endTime = 1184},
    {.procedure = P::SnowLandscape,
     .endTime = 1279,
     .loads = {kPanorama},
     .fadeRow = 1216,
     .fadeStep = -1,
     .firstCredit = 100},
}};

// Needs the library open and the buffers allocated. Nothing is cleared first, so a buffer that no
// load names keeps its contents for this run.
void LoadRunEntries(const TimelineRun& run) {
  for (uint8_t i = 0; i < LoadCount(run); ++i) {
    const LibraryLoad& load = run.loads[i];
    storage::LoadLibraryEntry(DataLibrary, load.entry, Destination(load.destination), load.skip,
                              load.count);
  }
}

// Call it after LoadRunEntries for the same run. The parts get plain pointers while Buffers keeps
// ownership. Fields that a part does not take, such as fadeRow outside SnowLandscape, have no
// effect.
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
