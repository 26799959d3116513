// What the show needs of each picture entry: its size (from the show's own
// table of entries) and the colours its pixels may use. The import commands
// check pictures against it, and the tests check the default data.
#pragma once

#include <string_view>

#include "driver/show_entries.h"
#include "palette.h"

namespace content {

enum class PaletteRule {
  Own,        // the entry's palette is shown (for the colours of the range)
  DateRamp,   // the part shows the pixels with its own cool white ramp
  Composite,  // entries outside the range are the part's (ramps, fire, text)
};

struct PictureRule {
  const char* name;
  int width, height;
  EntryRange colours;      // the colours the pixels use
  bool zeroIsTransparent;  // 0 is allowed as well: see-through
  PaletteRule palette;
};

constexpr PictureRule Rule(const driver::ShowEntry& entry, EntryRange colours,
                           bool zeroIsTransparent, PaletteRule palette) {
  return {entry.name, entry.width, entry.height, colours, zeroIsTransparent, palette};
}

inline constexpr PictureRule PictureRules[] = {
    Rule(driver::kSnowPanorama, {160, 255}, false, PaletteRule::Composite),
    Rule(driver::kHousePicture, {0, 31}, false, PaletteRule::Own),
    Rule(driver::kDatePicture, {0, 31}, false, PaletteRule::DateRamp),
    Rule(driver::kDayStrip, {0, 31}, false, PaletteRule::DateRamp),
    Rule(driver::kMonthStrip, {0, 31}, false, PaletteRule::DateRamp),
    Rule(driver::kYearStrip, {0, 31}, false, PaletteRule::DateRamp),
    Rule(driver::kToastOne, {129, 255}, true, PaletteRule::Composite),
    Rule(driver::kToastTwo, {129, 255}, true, PaletteRule::Composite),
};

// The one-bit bitmaps, 320 x 200 each.
inline constexpr const char* BitmapNames[] = {
    driver::kTitleBitmap.name, driver::kCrystalBitmap.name, driver::kClockBitmap.name,
    driver::kGreetingBitmap.name};

inline const PictureRule* FindPictureRule(std::string_view name) {
  for (const PictureRule& rule : PictureRules) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

}  // namespace content
