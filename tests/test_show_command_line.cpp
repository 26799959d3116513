// The show's command line: what each one does, and the line a bad one gets.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/show_command_line.h"

namespace {

using driver::CommandAction;
using sound::DeviceChoice;

pc::AudioOutputs TwoOutputs() { return {true, true, {"Speakers", "Kopfh\xC3\xB6rer"}}; }
pc::AudioOutputs NoOutputs() { return {true, false, {}}; }

TEST(CommandLine, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  const Case cases[] = {
      {{"--rate", "44000"}, "--rate: 44000 not in {48000,44100,32000,22050}"},
      {{"--rate"}, "--rate: 1 required HZ missing"},
      {{"--window", "800"}, "--window wants WIDTHxHEIGHT from 320x240 to 16384x16384, not '800'"},
      {{"--window", "200x100"},
       "--window wants WIDTHxHEIGHT from 320x240 to 16384x16384, not '200x100'"},
      {{"--window", "800x-600"},
       "--window wants WIDTHxHEIGHT from 320x240 to 16384x16384, not '800x-600'"},
      {{"--no-sound", "--sound", "Speakers"}, "--no-sound and --sound exclude each other"},
      {{"--data", "/no/such/folder"}, "--data: Directory does not exist: /no/such/folder"},
      {{"--frobnicate"}, "The following argument was not expected: --frobnicate"},
      {{"show.mp4"}, "The following argument was not expected: show.mp4"},
  };
  for (const Case& c : cases) {
    const driver::CommandLine line = driver::ParseCommandLine(c.arguments);
    EXPECT_EQ(line.action, CommandAction::kBadCommandLine) << c.arguments[0];
    EXPECT_EQ(line.text, c.line);
  }
}

TEST(CommandLine, HelpVersionAndTheList) {
  const driver::CommandLine help = driver::ParseCommandLine({"--help"});
  EXPECT_EQ(help.action, CommandAction::kHelp);
  for (const char* option : {"--data DIR", "--fullscreen", "--window WxH", "--no-sound",
                             "--sound NAME", "--list-sound", "--rate HZ", "64"}) {
    EXPECT_NE(help.text.find(option), std::string::npos) << option;
  }
  const driver::CommandLine version = driver::ParseCommandLine({"--version"});
  EXPECT_EQ(version.action, CommandAction::kVersion);
  EXPECT_EQ(version.text, std::string("permafrost ") + PERMAFROST_VERSION + "\n");
  EXPECT_EQ(driver::ParseCommandLine({"--list-sound"}).action, CommandAction::kListSound);
  EXPECT_EQ(
      driver::SoundLines(TwoOutputs()),
      (std::vector<std::string>{"System default", "Speakers", "Kopfh\xC3\xB6rer", "No Sound"}));
  EXPECT_EQ(driver::SoundLines(NoOutputs()), std::vector<std::string>{"No Sound"});
}

TEST(CommandLine, WhatTheShowRunsWith) {
  struct Case {
    std::vector<std::string> arguments;
    bool skipMenu;
    DeviceChoice device;
    std::string deviceName;
    uint32_t rate;
  };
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
    const driver::CommandLine line = driver::ParseCommandLine(c.arguments);
    ASSERT_EQ(line.action, CommandAction::kRun) << line.text;
    driver::ProgramSettings settings;
    std::string error;
    ASSERT_TRUE(driver::SettingsFor(line, {"/a", "/b"}, &TwoOutputs, settings, error)) << error;
    EXPECT_EQ(settings.skipSetupMenu, c.skipMenu);
    EXPECT_EQ(settings.setup.device, c.device);
    EXPECT_EQ(settings.setup.deviceName, c.deviceName);
    EXPECT_EQ(settings.setup.mixingRate, c.rate);
    EXPECT_EQ(settings.dataFolders, (std::vector<std::string>{"/a", "/b"}));
  }
}

TEST(CommandLine, TheSoundDeviceMustBeOneOfTheList) {
  driver::ProgramSettings settings;
  std::string error;
  // Only exactly the listed line: not the menu's label of it, nor another case.
  for (const char* name : {"Kopfh?rer", "speakers", "System default"}) {
    const driver::CommandLine line = driver::ParseCommandLine({"--sound", name});
    EXPECT_FALSE(driver::SettingsFor(
        line, {}, std::string_view(name) == "System default" ? &NoOutputs : &TwoOutputs, settings,
        error));
    EXPECT_EQ(error,
              "--sound: no sound device is called '" + std::string(name) + "' (see --list-sound)");
  }
}

TEST(CommandLine, TheWindowAndTheDataFolder) {
  const std::string here = std::filesystem::current_path().string();
  const driver::CommandLine line =
      driver::ParseCommandLine({"--window", "1280x800", "--fullscreen", "--data", "."});
  ASSERT_EQ(line.action, CommandAction::kRun) << line.text;
  EXPECT_EQ(line.width, 1280);
  EXPECT_EQ(line.height, 800);
  EXPECT_TRUE(line.fullscreen);
  EXPECT_EQ(line.dataFolder, here);
  driver::ProgramSettings settings;
  std::string error;
  ASSERT_TRUE(driver::SettingsFor(line, {"/a", "/b"}, &TwoOutputs, settings, error));
  EXPECT_EQ(settings.dataFolders, std::vector<std::string>{here});
  const driver::CommandLine plain = driver::ParseCommandLine({});
  EXPECT_EQ(plain.width, 960);
  EXPECT_EQ(plain.height, 720);
  EXPECT_FALSE(plain.fullscreen);
}

}  // namespace
