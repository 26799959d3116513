// The command line of the show's program, permafrost.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "platform/audio.h"

namespace driver {

inline constexpr int kStatusUsage = 64;  // a bad command line (with the usage)

enum class CommandAction : uint8_t { kRun, kHelp, kVersion, kListSound, kBadCommandLine };

struct CommandLine {
  CommandAction action = CommandAction::kRun;
  // kHelp, kVersion: what to print. kBadCommandLine: the one line saying
  // what is wrong (without the program's name).
  std::string text;
  std::string dataFolder;  // --data, made absolute; empty: look for the data
  bool fullscreen = false;
  int width = 960, height = 720;  // --window
  bool noSound = false;
  std::optional<std::string> sound;  // --sound NAME
  std::optional<uint32_t> rate;      // --rate
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The short usage that follows the line of a bad command line.
std::string Usage();

// The lines --list-sound prints (and --sound takes): the devices the set-up
// menu offers with these outputs.
std::vector<std::string> SoundLines(const pc::AudioOutputs& outputs);

// How the show runs for this command line. `searched`: the folders to look
// for the data in without --data. `outputs` are asked only for --sound.
// False, with the line in `error`, when --sound names no device.
bool SettingsFor(const CommandLine& line, const std::vector<std::string>& searched,
                 pc::AudioOutputs (*outputs)(), ProgramSettings& settings, std::string& error);

}  // namespace driver
