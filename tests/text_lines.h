// The parts' texts in tests: lines split at code 1, bytes as the parts take them,
// and a font of solid blocks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines(1);
  for (const char* c = text; *c != 0; ++c) {
    if (*c == 1) {
      lines.emplace_back();
    } else {
      lines.back() += *c;
    }
  }
  return lines;
}

inline const uint8_t* Text(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// A font with a full 8 x 8 block for every code but the space.
inline std::vector<uint8_t> BlockFont() {
  std::vector<uint8_t> font(128 * 8, 0xFF);
  std::fill_n(font.begin() + ' ' * 8, 8, 0);
  return font;
}
