/*
 * Formats log lines into fixed buffers returned by value, with checksums standing in for the
 * screen and palette contents. Frame data comes from the argument, but music time and seed are
 * read live, so a line must be made at the moment it describes.
 */
#include "driver/frame_log.h"

#include <cinttypes>
#include <cstdio>

#include "driver/music_time.h"
#include "driver/random.h"
#include "platform/crc32.h"

namespace driver {
namespace {

uint32_t Crc(const uint8_t* bytes, size_t size) { return pc::Crc32(0, bytes, size); }

}  // namespace

LogLine FrameLogLine(const pc::Frame& frame) {
  const bool graphics = frame.mode == pc::kModeGraphics;
  // Only the memory that the current mode shows is summed, so leftovers in the other do not change
  // the line.
  const uint32_t screen = graphics ? Crc(frame.videoMemory, pc::kVideoMemorySize)
                                   : Crc(frame.textMemory, pc::kTextPageSize);
  LogLine line;
  std::snprintf(line.text, sizeof line.text,
                "frame %" PRIu64 " mode=%s music=%u screen=%08x dac=%08x\n", frame.retrace,
                graphics ? "13h" : "text", GetMusicTime(), screen, Crc(frame.dac, 768));
  return line;
}

LogLine LibraryLogLine() {
  LogLine line;
  std::snprintf(line.text, sizeof line.text, "library seed=%08x\n", RandomSeed);
  return line;
}

LogLine RunLogLine(int run, bool start) {
  LogLine line;
  std::snprintf(line.text, sizeof line.text, "run %d %s retrace=%" PRIu64 " music=%u seed=%08x\n",
                run, start ? "start" : "end", pc::M().retrace, GetMusicTime(), RandomSeed);
  return line;
}

}  // namespace driver
