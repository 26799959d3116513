// The lines of the frame log: what the capture writes with --log and the web
// page's checking mode hands over, one format for both.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

namespace driver {

inline constexpr size_t kLogLineSize = 128;  // room for the longest line

// One line of the log, ending in a newline; no allocation.
struct LogLine {
  char text[kLogLineSize];
};

// "frame N mode=... music=... screen=... dac=...": the retrace's picture.
LogLine FrameLogLine(const pc::Frame& frame);
// "library seed=...": the seed that the library's load left.
LogLine LibraryLogLine();
// "run N start|end retrace=... music=... seed=...".
LogLine RunLogLine(int run, bool start);

}  // namespace driver
