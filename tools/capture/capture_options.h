// The capture tool's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless.h"

namespace capture {

struct Options {
  std::string dataDir;                // empty: the current folder
  std::vector<uint16_t> menuKeys;     // one per retrace from the first
  std::vector<pc::ScriptedKey> keys;  // at given retraces
  std::optional<uint64_t> until;      // a shutdown request after this retrace
  std::string video, pngDir, wav, log, rawDir;
  uint32_t pngEvery = 1;
  int videoWidth = 1440, videoHeight = 1080;
  bool help = false;
};

// Parses argv; on a mistake, error holds a one-line reason.
Options ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* Usage();
// The script the headless backend runs: the menu keys, then the timed keys.
std::vector<pc::ScriptedKey> KeyScript(const Options& options);

}  // namespace capture
