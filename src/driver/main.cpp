// The show's entry: the command line, then the window backend on the main
// thread and the show on its own.
#include <cstdio>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/show_command_line.h"
#include "platform/data_folders.h"
#include "platform/window.h"
#include "platform/window_audio.h"

namespace {

driver::ProgramSettings settings;

int RunShow() { return driver::RunProgram(settings); }

int ListSound() {
  for (const std::string& line : driver::SoundLines(pc::SdlAudioOutputs())) {
    std::printf("%s\n", line.c_str());
  }
  return driver::kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  driver::ShowCommandLine line;
  std::string text;
  const cli::Parsed parsed = driver::ParseShowCommandLine(
      std::vector<std::string>(argv + 1, argv + argc), &pc::SdlAudioOutputs, line, text);
  if (const int status = cli::Answer(parsed, text); status >= 0) return status;
  if (line.listSound) return ListSound();
  settings = driver::SettingsFor(line, pc::DataFolderCandidates(pc::ThisProcessPlaces()));
  return pc::RunInWindow(&RunShow, {line.width, line.height, line.fullscreen});
}
