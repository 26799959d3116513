// The show's entry: the command line, then the window backend on the main
// thread runs the show on its own.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/show_command_line.h"
#include "driver/driver.h"
#include "platform/data_folders.h"
#include "platform/window.h"
#include "platform/window_audio.h"

namespace {

driver::ProgramSettings settings;

int RunShow() { return driver::RunProgram(settings); }

int BadCommandLine(const std::string& what) {
  std::fprintf(stderr, "permafrost: %s\n%s", what.c_str(), driver::Usage().c_str());
  return driver::kStatusUsage;
}

int ListSound() {
  for (const std::string& line : driver::SoundLines(pc::SdlAudioOutputs())) {
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const driver::CommandLine line =
      driver::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case driver::CommandAction::kHelp:
    case driver::CommandAction::kVersion: std::fputs(line.text.c_str(), stdout); return 0;
    case driver::CommandAction::kListSound: return ListSound();
    case driver::CommandAction::kBadCommandLine: return BadCommandLine(line.text);
    case driver::CommandAction::kRun: break;
  }
  std::string error;
  const std::vector<std::string> searched = pc::DataFolderCandidates(pc::ThisProcessPlaces());
  if (!driver::SettingsFor(line, searched, &pc::SdlAudioOutputs, settings, error)) {
    return BadCommandLine(error);
  }
  return pc::RunInWindow(&RunShow, {line.width, line.height, line.fullscreen});
}
