// The parts' texts in tests: lines split at code 1, and bytes as the parts take them.
#pragma once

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
