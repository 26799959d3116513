/*
 * Turns the arguments into a ShowCommandLine and that into the settings the show runs with. The
 * option checks write straight into the ShowCommandLine while CLI11 parses, so it holds final
 * values only once parsing ends in kRun. Sound devices go by the text of DeviceLine both when
 * listed and when chosen, which is why a line printed by --list-sound can be given back to
 * --sound.
 */
#include "driver/show_command_line.h"

#include <charconv>
#include <filesystem>
#include <string_view>

#include "sound/setup.h"

namespace driver {
namespace {

constexpr const char* kDescription =
    "The Permafrost Age! in a window. Without options it starts with its sound\n"
    "set-up menu. DEMO.LIB and TUNDRA-1.S3M are read from the first of these\n"
    "folders that holds both: the current folder, share/permafrost beside the\n"
    "installed program, permafrost/ in each of $XDG_DATA_DIRS (by default\n"
    "/usr/local/share:/usr/share). Closing the window, Ctrl+C or SIGTERM end the\n"
    "show after the current frame.";

// The whole text must be a number: from_chars stops at the first other character, so "960a" fails
// on ptr != end, and a value too big for int fails on ec.
bool ParseNumber(std::string_view digits, int& value) {
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, value);
  return !digits.empty() && ec == std::errc() && ptr == end;
}

// "WIDTHxHEIGHT", each within what a window can be.
std::string ParseWindowSize(const std::string& text, ShowCommandLine& line) {
  const std::string_view all = text;
  const size_t x = all.find('x');
  int width = 0, height = 0;
  // The split is at the first x, so "960x720x2" leaves "720x2" for the height and is refused. A
  // minus sign does parse, and the lower limits then reject it. The size is stored only when both
  // numbers pass.
  if (x == std::string_view::npos || !ParseNumber(all.substr(0, x), width) ||
      !ParseNumber(all.substr(x + 1), height) || width < 320 || height < 240 || width > 16384 ||
      height > 16384) {
    return "wants WIDTHxHEIGHT from 320x240 to 16384x16384, not '" + text + "'";
  }
  line.width = width;
  line.height = height;
  return "";
}

// Returns an empty string for success and otherwise the message, as CLI11 expects of a check. The
// first entry whose line matches exactly wins.
std::string ChooseSound(const std::string& name, SoundOutputs outputs, ShowCommandLine& line) {
  // Looping over the member directly keeps the temporary list alive until the loop ends.
  for (const sound::DeviceEntry& entry : sound::ListOutputDevices(outputs(), {}).entries) {
    if (sound::DeviceLine(entry) != name) continue;
    line.sound = entry;
    line.soundChosen = true;
    return "";
  }
  return "no sound device is called '" + name + "' (see --list-sound)";
}

// A check that adds nothing to the option's line in the help.
CLI::Validator Check(std::function<std::string(std::string&)> check) {
  return CLI::Validator(std::move(check), "", "");
}

// The checks run later, inside parse, when this function has returned: line must outlive the
// parsing, and outputs is captured by copy because the parameter is gone by then.
void DefineOptions(CLI::App& app, SoundOutputs outputs, ShowCommandLine& line) {
  app.add_option("--data", line.dataFolder, "read DEMO.LIB and TUNDRA-1.S3M from DIR only")
      ->type_name("DIR")
      ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
  app.add_flag("--fullscreen", line.fullscreen, "start in fullscreen (Alt+Enter leaves it)");
  // The callback is empty because the check has already parsed and stored the size; a text it
  // returns becomes the one-line mistake.
  app.add_option_function<std::string>(
         "--window", [](const std::string&) {}, "the window's size in pixels (default 960x720)")
      ->type_name("WxH")
      ->check(Check([&line](std::string& text) { return ParseWindowSize(text, line); }));
  CLI::Option* noSound = app.add_flag_callback(
      "--no-sound",
      [&line] {
        line.sound = {"No Sound", sound::DeviceChoice::kNoSound, ""};
        line.soundChosen = true;
      },
      "play without sound, without the set-up menu");
  app.add_option_function<std::string>(
         "--sound", [](const std::string&) {},
         "play on NAME, a line of --list-sound, without the set-up menu")
      ->type_name("NAME")
      ->excludes(noSound)
      ->check(
          Check([&line, outputs](std::string& name) { return ChooseSound(name, outputs, line); }));
  app.add_flag("--list-sound", line.listSound, "list the sound devices, one a line, and end");
  app.add_option("--rate", line.rate, "the mixing rate: 48000, 44100 (the default), 32000, 22050")
      ->type_name("HZ")
      ->check(CLI::Validator(CLI::IsMember({48000, 44100, 32000, 22050})).description(""));
}

}  // namespace

cli::Parsed ParseShowCommandLine(const std::vector<std::string>& arguments, SoundOutputs outputs,
                                 ShowCommandLine& line, std::string& text) {
  CLI::App app(kDescription, "permafrost");
  cli::SetUp(app);
  DefineOptions(app, outputs, line);
  const cli::Parsed parsed = cli::Parse(app, arguments, text);
  if (parsed == cli::Parsed::kRun && !line.dataFolder.empty()) {
    // Normalising keeps a trailing slash, so "/srv/../data/" becomes "/data/" and the loop makes
    // it "/data". The size test leaves the root folder "/" as it is.
    std::string folder = std::filesystem::absolute(line.dataFolder).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    line.dataFolder = folder;
  }
  return parsed;
}

std::vector<std::string> SoundLines(const pc::AudioOutputs& outputs) {
  std::vector<std::string> lines;
  for (const sound::DeviceEntry& entry : sound::ListOutputDevices(outputs, {}).entries) {
    lines.push_back(sound::DeviceLine(entry));
  }
  return lines;
}

ProgramSettings SettingsFor(const ShowCommandLine& line, const std::vector<std::string>& searched) {
  ProgramSettings settings;
  // A folder given with --data is the only candidate, with no falling back to the searched ones.
  settings.dataFolders =
      line.dataFolder.empty() ? searched : std::vector<std::string>{line.dataFolder};
  // The rate counts even without a chosen device, as the menu then starts from it.
  settings.setup.mixingRate = line.rate;
  if (line.soundChosen) {
    settings.setup.device = line.sound.choice;
    settings.setup.deviceName = line.sound.name;
    settings.skipSetupMenu = true;
  }
  return settings;
}

}  // namespace driver
