// The progress line on standard error while a capture runs.
#pragma once

#include <chrono>
#include <cstdint>

namespace capture {

struct Progress {
  bool enabled;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  uint64_t lastShown = 0;

  explicit Progress(bool show) : enabled(show) {}
  void OnFrame(uint64_t retrace, int run);
  void Finish();
};

}  // namespace capture
