// The capture tool's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "platform/headless.h"

namespace capture {

// An hour of show: a capture without --until ends here at the latest.
inline constexpr uint64_t kRetraceCeiling = 252310;

struct Options {
  std::string dataDir;                // empty: the current folder
  std::vector<uint16_t> menuKeys;     // one per retrace from the first
  std::vector<pc::ScriptedKey> keys;  // at given retraces
  uint64_t until = kRetraceCeiling;   // a shutdown request after this retrace
  bool untilGiven = false;            // --until was asked for
  std::string video, lossless, pngDir, wav, log, rawDir;
  uint32_t pngEvery = 1;
  int videoWidth = 1440, videoHeight = 1080;
  std::string screenshot;                // a PNG of one retrace
  std::optional<uint64_t> screenshotAt;  // its retrace; none: the last screen
  bool fourThree = false;                // PNGs stretched to the 4:3 shape
  bool videoSize = false;                // PNGs at the video's size, nearest
  bool serial = false;                   // the music and every output on the show's thread
};

// Parses the arguments (without the program's name) into options; for help,
// version and a mistake, text holds what to print.
cli::Parsed ParseOptions(const std::vector<std::string>& args, Options& options, std::string& text);
// The script the headless backend runs: the menu keys, then the timed keys.
std::vector<pc::ScriptedKey> KeyScript(const Options& options);

}  // namespace capture
