// What the show needs of each picture entry: its size and the colours its
// pixels may use. The import commands check pictures against it, and the
// tests check the default data.
#pragma once

#include <string_view>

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

inline constexpr PictureRule PictureRules[] = {
    {"NY-SNOW3.BMP", 640, 70, {160, 255}, false, PaletteRule::Composite},
    {"HAUZE.BMP", 320, 200, {0, 31}, false, PaletteRule::Own},
    {"NY-DATE.BMP", 320, 200, {0, 31}, false, PaletteRule::DateRamp},
    {"NY-DAY.BMP", 40, 110, {0, 31}, false, PaletteRule::DateRamp},
    {"NY-MONTH.BMP", 40, 110, {0, 31}, false, PaletteRule::DateRamp},
    {"NY-YEAR.BMP", 45, 110, {0, 31}, false, PaletteRule::DateRamp},
    {"TRX1.BMP", 320, 200, {129, 255}, true, PaletteRule::Composite},
    {"TRX2.BMP", 320, 200, {129, 255}, true, PaletteRule::Composite},
};

// The one-bit bitmaps, 320 x 200 each.
inline constexpr const char* BitmapNames[] = {"NY-INT1.RAW", "NY-INT2.RAW", "NY-INT3.RAW",
                                              "NY-HB.RAW"};

inline const PictureRule* FindPictureRule(std::string_view name) {
  for (const PictureRule& rule : PictureRules) {
    if (name == rule.name) return &rule;
  }
  return nullptr;
}

}  // namespace content
