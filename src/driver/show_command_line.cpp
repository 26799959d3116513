#include "driver/show_command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>

#include "sound/setup.h"

namespace driver {
namespace {

constexpr const char* kProgram = "permafrost";

constexpr const char* kFooter =
    "Without options the show starts with its sound set-up menu. The data files\n"
    "(DEMO.LIB, TUNDRA-1.S3M) are looked for in the current folder, then in\n"
    "share/permafrost beside the installed program, then in permafrost/ in each\n"
    "of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).\n\n"
    "Exit status:\n"
    "  0   the show ended, was closed, or Esc in the set-up menu\n"
    "  1   the show stopped with one of its messages\n"
    "  2   a data file was not found (other run-time errors: their number)\n"
    "  64  a bad command line (with the usage)";

// "WIDTHxHEIGHT", each within what the window can be.
std::string ParseWindowSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  const auto number = [](std::string_view digits, int& value) {
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    return !digits.empty() && ec == std::errc() && ptr == end;
  };
  const std::string_view all = text;
  if (x == std::string::npos || !number(all.substr(0, x), width) ||
      !number(all.substr(x + 1), height) || width < 320 || height < 240 || width > 16384 ||
      height > 16384) {
    return "--window wants WIDTHxHEIGHT from 320x240 to 16384x16384, not '" + text + "'";
  }
  return "";
}

// A check that adds nothing to the option's line in the help.
CLI::Validator Quiet(CLI::Validator check) { return check.description(""); }

struct Parser {
  CLI::App app{"The Permafrost Age!: a New Year demo from the days of DOS, in a window.", kProgram};
  CommandLine line;
  std::string window;
  uint32_t rate = 0;
  CLI::Option* rateOption = nullptr;
  CLI::Option* windowOption = nullptr;

  Parser() {
    app.set_version_flag("--version", std::string(kProgram) + ' ' + PERMAFROST_VERSION,
                         "Print the version and exit");
    app.footer(kFooter);
    app.add_option("--data", line.dataFolder, "Read DEMO.LIB and TUNDRA-1.S3M from DIR")
        ->type_name("DIR")
        ->check(Quiet(CLI::ExistingDirectory));
    app.add_flag("--fullscreen", line.fullscreen, "Start in fullscreen (Alt+Enter leaves it)");
    windowOption =
        app.add_option("--window", window, "The window's size in pixels (default 960x720)")
            ->type_name("WxH");
    app.add_flag("--no-sound", line.noSound, "Play without sound; no set-up menu");
    app.add_option("--sound", line.sound,
                   "Play on this device, a line of --list-sound;\n"
                   "no set-up menu")
        ->type_name("NAME");
    app.add_flag_callback(
        "--list-sound", [this] { line.action = CommandAction::kListSound; },
        "List the sound devices and exit");
    rateOption = app.add_option("--rate", rate, "The mixing rate (default 44100)")
                     ->type_name("HZ")
                     ->check(Quiet(CLI::IsMember({48000, 44100, 32000, 22050})));
  }
};

CommandLine Outcome(CommandAction action, std::string text) {
  CommandLine line;
  line.action = action;
  line.text = std::move(text);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  Parser parser;
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
  try {
    parser.app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::string help = parser.app.help();
    if (!help.empty() && help.back() != '\n') help.push_back('\n');
    return Outcome(CommandAction::kHelp, help);
  } catch (const CLI::CallForVersion& version) {
    return Outcome(CommandAction::kVersion, std::string(version.what()) + "\n");
  } catch (const CLI::ParseError& error) {
    return Outcome(CommandAction::kBadCommandLine, error.what());
  }
  CommandLine line = parser.line;
  if (parser.windowOption->count() > 0) {
    const std::string error = ParseWindowSize(parser.window, line.width, line.height);
    if (!error.empty()) return Outcome(CommandAction::kBadCommandLine, error);
  }
  if (line.noSound && line.sound) {
    return Outcome(CommandAction::kBadCommandLine, "--no-sound and --sound exclude each other");
  }
  if (parser.rateOption->count() > 0) line.rate = parser.rate;
  if (!line.dataFolder.empty()) {
    line.dataFolder = std::filesystem::absolute(line.dataFolder).lexically_normal().string();
    while (line.dataFolder.size() > 1 && line.dataFolder.back() == '/') line.dataFolder.pop_back();
  }
  return line;
}

std::string Usage() {
  return std::string("Usage: ") + kProgram +
         " [--data DIR] [--fullscreen] [--window WxH] [--no-sound | --sound NAME]\n"
         "                  [--rate HZ] [--list-sound] [--help] [--version]\n"
         "Run " +
         kProgram + " --help for more.\n";
}

std::vector<std::string> SoundLines(const pc::AudioOutputs& outputs) {
  std::vector<std::string> lines;
  for (const sound::DeviceEntry& entry : sound::ListOutputDevices(outputs, {}).entries) {
    lines.push_back(sound::DeviceLine(entry));
  }
  return lines;
}

bool SettingsFor(const CommandLine& line, const std::vector<std::string>& searched,
                 pc::AudioOutputs (*outputs)(), ProgramSettings& settings, std::string& error) {
  settings = ProgramSettings{};
  settings.dataFolders =
      line.dataFolder.empty() ? searched : std::vector<std::string>{line.dataFolder};
  if (line.rate) settings.setup.mixingRate = *line.rate;
  if (line.noSound) {
    settings.setup.device = sound::DeviceChoice::kNoSound;
    settings.skipSetupMenu = true;
  }
  if (!line.sound) return true;
  for (const sound::DeviceEntry& entry : sound::ListOutputDevices(outputs(), {}).entries) {
    if (sound::DeviceLine(entry) != *line.sound) continue;
    settings.setup.device = entry.choice;
    settings.setup.deviceName = entry.name;
    settings.skipSetupMenu = true;
    return true;
  }
  error = "--sound: no sound device is called '" + *line.sound + "' (see --list-sound)";
  return false;
}

}  // namespace driver
