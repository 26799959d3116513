// The cool white ramp in which the date counter shows its background and
// its strips: entry i is (7i, 8i, 8i) for i = 0 … 31, the rest black.
#pragma once

#include "palette.h"

namespace content {

inline constexpr EntryRange DateColours{0, 31};

inline Palette DatePalette() {
  Palette p;
  for (int i = 0; i < 32; ++i) {
    p.bytes[i * 3] = static_cast<uint8_t>(7 * i);
    p.bytes[i * 3 + 1] = static_cast<uint8_t>(8 * i);
    p.bytes[i * 3 + 2] = static_cast<uint8_t>(8 * i);
  }
  return p;
}

// A level of the ramp (0 … 31, fractions allowed) as a colour to paint with.
inline Rgb DateTone(double level) {
  Palette p = DatePalette();
  Rgb top = p.Shown(31);
  return Scale(top, level / 31.0);
}

}  // namespace content
