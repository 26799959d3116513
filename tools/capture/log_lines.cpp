/*
 * Formats the frame log's lines into buffers of the caller's.
 */
#include "capture/log_lines.h"

#include <cinttypes>
#include <cstdio>

#include "platform/crc32.h"

namespace capture {

void LibraryLine(uint32_t seed, char (&line)[kLogLineSize]) {
  // The parameter is a reference to an array, so sizeof gives the full 128 bytes and not a
  // pointer's size; snprintf cuts a longer line to fit.
  std::snprintf(line, sizeof line, "library seed=%08x\n", seed);
}

void RunLine(int run, bool start, uint64_t retrace, uint32_t music, uint32_t seed,
             char (&line)[kLogLineSize]) {
  std::snprintf(line, sizeof line, "run %d %s retrace=%" PRIu64 " music=%u seed=%08x\n", run,
                start ? "start" : "end", retrace, music, seed);
}

void FrameLine(const pc::Frame& frame, uint32_t music, char (&line)[kLogLineSize]) {
  const bool graphics = frame.mode == pc::kModeGraphics;
  // Only the memory that the mode displays is summed, so changes to the other do not alter the
  // line.
  const uint32_t screen = graphics ? pc::Crc32(0, frame.videoMemory, pc::kVideoMemorySize)
                                   : pc::Crc32(0, frame.textMemory, pc::kTextPageSize);
  std::snprintf(line, sizeof line, "frame %" PRIu64 " mode=%s music=%u screen=%08x dac=%08x\n",
                frame.retrace, graphics ? "13h" : "text", music, screen,
                pc::Crc32(0, frame.dac, 768));
}

}  // namespace capture
