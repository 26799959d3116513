// The show's command line: what each one does, and the line a bad one gets.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/show_command_line.h"

namespace {

using cli::Parsed;
using sound::DeviceChoice;

// The accented letter is written as its two UTF-8 bytes; the second escape ends at the r, which is
// no hexadecimal digit. Parse passes this function's address, not its result.
pc::AudioOutputs TwoOutputs() { return {true, true, {"Speakers", "Kopfh\xC3\xB6rer"}}; }
pc::AudioOutputs NoOutputs() { return {true, false, {}}; }

struct Outcome {
  Parsed parsed;
  driver::ShowCommandLine line;
  std::string text;
};

Outcome Parse(const std::vector<std::string>& arguments,
              driver::SoundOutputs outputs = &TwoOutputs) {
  Outcome o;
  // The parser fills the line and the text through references and returns just the kind of result,
  // so the three are kept together for the checks.
  o.parsed = driver::ParseShowCommandLine(arguments, outputs, o.line, o.text);
  return o;
}

// Without a line break find gives npos, and substr then returns the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

TEST(ShowCommandLine, BadCommandLinesSayWhatIsWrongThenTheUsage) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  const std::string window = "--window: wants WIDTHxHEIGHT from 320x240 to 16384x16384, not ";
  // Both window sizes have to reach the minimum and carry no sign. Device names are compared
  // exactly: another case or a replaced letter is a different name.
  const Case cases[] = {
      {{"--rate", "44000"}, "--rate: 44000 not in {48000,44100,32000,22050}"},
      {{"--rate"}, "--rate: 1 required HZ missing"},
      {{"--window", "800"}, window + "'800'"},
      {{"--window", "200x100"}, window + "'200x100'"},
      {{"--window", "800x-600"}, window + "'800x-600'"},
      {{"--no-sound", "--sound", "Speakers"}, "--no-sound excludes --sound"},
      {{"--sound", "Kopfh?rer"},
       "--sound: no sound device is called 'Kopfh?rer' (see --list-sound)"},
      {{"--sound", "speakers"}, "--sound: no sound device is called 'speakers' (see --list-sound)"},
      {{"--data", "/no/such/folder"}, "--data: Directory does not exist: /no/such/folder"},
      {{"--frobnicate"}, "The following argument was not expected: --frobnicate"},
      {{"show.mp4"}, "The following argument was not expected: show.mp4"},
  };
  for (const Case& c : cases) {
    const Outcome o = Parse(c.arguments);
    EXPECT_EQ(o.parsed, Parsed::kMistake) << c.arguments[0];
    EXPECT_EQ(FirstLine(o.text), "permafrost: " + c.line);
    // The leading line break makes sure the usage starts a line of its own below the message.
    EXPECT_NE(o.text.find("\nUsage: permafrost [OPTIONS]"), std::string::npos) << o.text;
  }
  // Without a device behind it the default is not there to be chosen.
  EXPECT_EQ(Parse({"--sound", "System default"}, &NoOutputs).parsed, Parsed::kMistake);
}

TEST(ShowCommandLine, HelpVersionAndTheList) {
  const Outcome help = Parse({"--help"});
  EXPECT_EQ(help.parsed, Parsed::kHelp);
  for (const char* option : {"--data DIR", "--fullscreen", "--window WxH", "--no-sound",
                             "--sound NAME", "--list-sound", "--rate HZ", "XDG_DATA_DIRS"}) {
    // Looks for the option's text anywhere in the help, so columns and wording can change without
    // breaking the test.
    EXPECT_NE(help.text.find(option), std::string::npos) << option;
  }
  const Outcome version = Parse({"--version"});
  EXPECT_EQ(version.parsed, Parsed::kVersion);
  EXPECT_EQ(version.text, std::string("permafrost ") + PERMAFROST_VERSION + "\n");
  EXPECT_TRUE(Parse({"--list-sound"}).line.listSound);
  // The default comes first and the silent choice last, with the devices between them in their
  // given order. With no outputs just the silent choice is left.
  EXPECT_EQ(
      driver::SoundLines(TwoOutputs()),
      (std::vector<std::string>{"System default", "Speakers", "Kopfh\xC3\xB6rer", "No Sound"}));
  EXPECT_EQ(driver::SoundLines(NoOutputs()), std::vector<std::string>{"No Sound"});
}

TEST(ShowCommandLine, WhatTheShowRunsWith) {
  struct Case {
    std::vector<std::string> arguments;
    bool skipMenu;
    DeviceChoice device;
    std::string deviceName;
    uint32_t rate;
  };
  // Any choice of sound skips the set-up menu, but a rate alone does not. Choosing "No Sound" by
  // name equals --no-sound, and deviceName is filled for a named device alone.
  const Case cases[] = {
      {{}, false, DeviceChoice::kSystemDefault, "", 44100},
      {{"--rate", "22050"}, false, DeviceChoice::kSystemDefault, "", 22050},
      {{"--no-sound"}, true, DeviceChoice::kNoSound, "", 44100},
      {{"--sound", "No Sound", "--rate", "48000"}, true, DeviceChoice::kNoSound, "", 48000},
      {{"--sound", "System default"}, true, DeviceChoice::kSystemDefault, "", 44100},
      {{"--sound=Kopfh\xC3\xB6rer", "--rate=32000"},
       true,
       DeviceChoice::kNamed,
       "Kopfh\xC3\xB6rer",
       32000},
  };
  for (const Case& c : cases) {
    const Outcome o = Parse(c.arguments);
    // The settings are built from the parsed line, so a mistake has to stop the test here.
    ASSERT_EQ(o.parsed, Parsed::kRun) << o.text;
    const driver::ProgramSettings settings = driver::SettingsFor(o.line, {"/a", "/b"});
    EXPECT_EQ(settings.skipSetupMenu, c.skipMenu);
    EXPECT_EQ(settings.setup.device, c.device);
    EXPECT_EQ(settings.setup.deviceName, c.deviceName);
    EXPECT_EQ(settings.setup.mixingRate, c.rate);
    // Without --data the folders handed in pass through unchanged.
    EXPECT_EQ(settings.dataFolders, (std::vector<std::string>{"/a", "/b"}));
  }
}

TEST(ShowCommandLine, TheWindowAndTheDataFolder) {
  const std::string here = std::filesystem::current_path().string();
  const Outcome o = Parse({"--window", "1280x800", "--fullscreen", "--data", "."});
  ASSERT_EQ(o.parsed, Parsed::kRun) << o.text;
  EXPECT_EQ(o.line.width, 1280);
  EXPECT_EQ(o.line.height, 800);
  EXPECT_TRUE(o.line.fullscreen);
  // The relative "." is stored as the absolute current folder.
  EXPECT_EQ(o.line.dataFolder, here);
  // A folder given with --data replaces the usual list; it is not put in front of it.
  EXPECT_EQ(driver::SettingsFor(o.line, {"/a", "/b"}).dataFolders, std::vector<std::string>{here});
  const Outcome plain = Parse({});
  // The size used when --window is absent.
  EXPECT_EQ(plain.line.width, 960);
  EXPECT_EQ(plain.line.height, 720);
  EXPECT_FALSE(plain.line.fullscreen);
}

}  // namespace
