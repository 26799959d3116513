// The command line of the show's program, permafrost, on the shared one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/driver.h"
#include "platform/audio.h"

namespace driver {

struct ShowCommandLine {
  std::string dataFolder;  // --data, made absolute; empty: look for the data
  bool fullscreen = false;
  int width = 960, height = 720;  // --window
  bool listSound = false;
  // --no-sound or --sound NAME: the device, and no set-up menu.
  bool soundChosen = false;
  sound::DeviceEntry sound;
  uint32_t rate = 44100;  // --rate
};

// The system's sound outputs; asked only when --list-sound or --sound needs them.
using SoundOutputs = pc::AudioOutputs (*)();

// Parses the arguments (without the program's name). For help, version and a
// mistake, `text` holds what to print (a mistake: the line and the usage).
cli::Parsed ParseShowCommandLine(const std::vector<std::string>& arguments, SoundOutputs outputs,
                                 ShowCommandLine& line, std::string& text);

// The lines --list-sound prints and --sound takes: the devices the set-up
// menu offers with these outputs, each by its own name.
std::vector<std::string> SoundLines(const pc::AudioOutputs& outputs);

// How the show runs. `searched`: the folders to look for the data in
// without --data.
ProgramSettings SettingsFor(const ShowCommandLine& line, const std::vector<std::string>& searched);

}  // namespace driver
