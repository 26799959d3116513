// The rows of the rendered stream and the one the listener hears.
//
// The renderer notes each row start with the stream frame at which it begins
// (one 64-bit word: frame << 32 | position << 16 | row). Whoever knows which
// frame is at the output now publishes the newest row start at or before
// it; the published pair is again one word, so a reader never pairs a new
// position with an old row.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace sound {

inline constexpr uint32_t kRowLogSize = 256;  // far more rows than a device buffer holds

struct RowLog {
  std::array<std::atomic<uint64_t>, kRowLogSize> starts{};
  std::atomic<uint32_t> count{0};
  // (index of the published start + 1) << 32 | its word; 0 before the first.
  std::atomic<uint64_t> published{0};
};

extern RowLog Rows;

constexpr uint32_t PackPosition(uint16_t position, uint16_t row) {
  return static_cast<uint32_t>(position) << 16 | row;
}

// Only while nothing renders.
void ResetRowLog();
// The renderer: a row begins at stream frame `frame`.
void LogRowStart(uint32_t frame, uint32_t word);
// Any thread: frame `heard` is at the output now. Publishing only moves forward.
void PublishHeard(uint32_t heard);
// The published position << 16 | row, 0 before the first.
uint32_t PublishedWord();

}  // namespace sound
