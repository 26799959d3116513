// The frame log's lines: the library's seed, each run's start and end, and
// every retrace's frame with its music time and the CRC-32 of its screen
// and DAC. One line each, ending in a newline.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

namespace capture {

inline constexpr size_t kLogLineSize = 128;  // room for the longest line

void LibraryLine(uint32_t seed, char (&line)[kLogLineSize]);
void RunLine(int run, bool start, uint64_t retrace, uint32_t music, uint32_t seed,
             char (&line)[kLogLineSize]);
void FrameLine(const pc::Frame& frame, uint32_t music, char (&line)[kLogLineSize]);

}  // namespace capture
