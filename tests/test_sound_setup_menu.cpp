// The set-up menu on the emulated text screen, worked by scripted keys.
#include "pulling_backend.h"
#include "sound/setup.h"
#include "sound/setup_menu.h"
#include "sound_fixture.h"

namespace {

using SetupMenu = FreshShow;

// A cell is two bytes, character first and attribute second: column 34 of row 0 has them at 68 and
// 69.
uint8_t CharAt(int column, int row) { return pc::TextPeek((row * 80 + column) * 2); }
uint8_t AttributeAt(int column, int row) { return pc::TextPeek((row * 80 + column) * 2 + 1); }

std::string TextAt(int column, int row, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i)
    text.push_back(static_cast<char>(CharAt(column + static_cast<int>(i), row)));
  return text;
}

TEST_F(SetupMenu, KeysChooseDeviceAndRate) {
  using sound::DeviceChoice;
  // The menu has to take these codes as well as the pc::kKey ones; the third case moves and
  // confirms with the keypad alone after its first key.
  constexpr uint16_t kPadDown = 0x5000, kEnd = 0x4FE0, kHome = 0x47E0, kPadEnter = 0xE00D;
  struct Case {
    std::vector<uint16_t> keys;
    uint16_t result;
    DeviceChoice device;
    uint32_t rate;
  };
  // Up on the first entry and Down on the last stay put: wrapping round would give the other
  // device in the third and fourth cases. Space does nothing. Esc returns 0 on either screen and
  // leaves both values at their defaults, even after the bar was moved.
  const Case cases[] = {
      {{pc::kKeyEnter, pc::kKeyEnter}, 1, DeviceChoice::kSystemDefault, 44100},
      // No Sound asks for no rate.
      {{pc::kKeyDown, pc::kKeyEnter}, 1, DeviceChoice::kNoSound, 44100},
      {{pc::kKeyUp, kPadEnter, kPadDown, kPadDown, kPadDown, pc::kKeyEnter},
       1,
       DeviceChoice::kSystemDefault,
       22050},
      {{kEnd, pc::kKeyDown, pc::kKeyEnter}, 1, DeviceChoice::kNoSound, 44100},
      {{pc::kKeySpace, pc::kKeyEnter, kEnd, kHome, pc::kKeyEnter},
       1,
       DeviceChoice::kSystemDefault,
       48000},
      {{pc::kKeyEsc}, 0, DeviceChoice::kSystemDefault, 44100},
      {{pc::kKeyEnter, pc::kKeyDown, pc::kKeyEsc}, 0, DeviceChoice::kSystemDefault, 44100},
  };
  for (const Case& c : cases) {
    pc::ResetMachine();
    for (uint16_t key : c.keys) pc::PushKey(key);
    // Earlier choices stay in Setup, so each case needs the defaults back before the menu runs.
    sound::ResetSetupDefaults();
    EXPECT_EQ(sound::RunSetupMenu(), c.result);
    EXPECT_EQ(sound::Setup.device, c.device);
    EXPECT_EQ(sound::Setup.mixingRate, c.rate);
    // A menu that ended a screen too early would leave keys behind.
    EXPECT_FALSE(pc::KeyAvailable()) << "every key is read";
  }
}

TEST_F(SetupMenu, PeriodLookWithFramesBarAndHelpLine) {
  // Enter passes the device screen, so that Esc leaves from the rate screen.
  pc::PushKey(pc::kKeyEnter);
  pc::PushKey(pc::kKeyEsc);
  EXPECT_EQ(sound::RunSetupMenu(), 0);
  // The rate screen as Esc left it: 4 items, 44100 Hz chosen.
  EXPECT_EQ(pc::M().videoMode, pc::kModeText);
  EXPECT_EQ(TextAt(34, 0, 11), "Sound Setup");
  EXPECT_EQ(TextAt(2, 24, 9), "\x18\x19 Select");
  EXPECT_EQ(AttributeAt(0, 24), 0x70);
  // Four items and four more rows make a frame 8 high, centred at row 8. It is 60 columns wide,
  // from 10 to 69.
  const int top = (25 - 8) / 2, left = 10;
  // Double-line box characters of code page 437: four corners, then a horizontal and a vertical
  // edge.
  EXPECT_EQ(CharAt(left, top), 0xC9);
  EXPECT_EQ(CharAt(left + 59, top), 0xBB);
  EXPECT_EQ(CharAt(left, top + 7), 0xC8);
  EXPECT_EQ(CharAt(left + 59, top + 7), 0xBC);
  EXPECT_EQ(CharAt(left + 1, top), 0xCD);
  EXPECT_EQ(CharAt(left, top + 1), 0xBA);
  // The title is centred on the frame: 10 + (60 - 13) / 2 = 33.
  EXPECT_EQ(TextAt(33, top, 13), " Mixing Rate ");
  EXPECT_EQ(TextAt(left + 3, top + 2, 8), "48000 Hz");
  EXPECT_EQ(TextAt(left + 3, top + 3, 8), "44100 Hz");
  // The high half of an attribute is the background and the low half the text: white on cyan here,
  // light grey on blue for the other items.
  EXPECT_EQ(AttributeAt(left + 3, top + 3), 0x3F);  // the highlight bar
  EXPECT_EQ(AttributeAt(left + 3, top + 2), 0x17);
  EXPECT_EQ(AttributeAt(left + 60, top + 1), 0x08);  // the shadow
}

TEST_F(SetupMenu, LongListsScrollWithTheSelection) {
  sound::MenuScreen screen{"Many", {}, 0, 0};
  for (int i = 0; i < 30; ++i) screen.items.push_back("Device " + std::to_string(i));
  // The keys arrive one per retrace, from 0 to 20, instead of being queued before the menu starts.
  for (uint64_t i = 0; i < 20; ++i) backend.script.push_back({i, pc::kKeyDown});
  backend.script.push_back({20, pc::kKeyEnter});
  EXPECT_TRUE(sound::RunMenuScreen(screen));
  EXPECT_EQ(screen.selected, 20u);
  // The window shows 14 items and scrolls just far enough to keep the selection in it: 20 - 14 + 1
  // = 7. Device 20 is then on the last item row, top + 15.
  EXPECT_EQ(screen.top, 7u);
  const int top = (25 - 18) / 2;
  EXPECT_EQ(TextAt(13, top + 2, 8), "Device 7");
  EXPECT_EQ(TextAt(13, top + 15, 9), "Device 20");
}

TEST_F(SetupMenu, HeadlessOffersTheCaptureDevice) {
  const sound::DeviceList list = sound::ListDevices(sound::SetupValues{});
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].label, "Capture");
  EXPECT_EQ(list.entries[1].label, "No Sound");
  // Default set-up values select the first entry, which here is the capture device.
  EXPECT_EQ(list.selected, 0u);
}

TEST_F(SetupMenu, BackendOutputsWithTheDefaultFirstAndNoSoundLast) {
  using sound::DeviceChoice;
  struct Case {
    const char* what;
    pc::AudioOutputs outputs;
    sound::SetupValues values;
    std::vector<std::string> labels;
    size_t selected;
  };
  // The second name is UTF-8 with a two-byte and a three-byte character. Each becomes a single
  // question mark in the label, however many bytes it has.
  const std::vector<std::string> names = {"Speakers", "Kopfh\xC3\xB6rer \xE2\x99\xAA"};
  const std::vector<std::string> listed = {"System default", "Speakers", "Kopfh?rer ?", "No Sound"};
  // The second flag decides whether a default is offered, and a name after the list replaces its
  // label. A chosen name that is not in the list falls back to the first entry.
  const Case cases[] = {
      {"listed", {true, true, names}, {}, listed, 0},
      {"named", {true, true, names}, {DeviceChoice::kNamed, names[1], 44100}, listed, 2},
      {"unknown name", {true, true, names}, {DeviceChoice::kNamed, "Gone", 44100}, listed, 0},
      // No device behind the default: it is not offered as if it worked.
      {"none found", {true, false, {}}, {}, {"No Sound"}, 0},
      {"a default it cannot list", {true, true, {}}, {}, {"System default", "No Sound"}, 0},
      {"no sound at all", {false, false, {}}, {}, {"No Sound"}, 0},
      {"a default of its own name",
       {true, true, {}, "Browser audio"},
       {},
       {"Browser audio", "No Sound"},
       0},
  };
  for (const Case& c : cases) {
    PullingBackend outputs;
    outputs.outputs = c.outputs;
    pc::SetBackend(&outputs);
    const sound::DeviceList list = sound::ListDevices(c.values);
    std::vector<std::string> labels;
    for (const sound::DeviceEntry& entry : list.entries) labels.push_back(entry.label);
    EXPECT_EQ(labels, c.labels) << c.what;
    EXPECT_EQ(list.selected, c.selected) << c.what;
    // Only the case with a listed name gets here. The entry must keep the original bytes, since
    // the label with its question marks no longer matches the device's name.
    if (c.values.device == DeviceChoice::kNamed && list.selected == 2) {
      EXPECT_EQ(list.entries[2].name, names[1]) << "the device keeps its own name";
    }
  }
  // Each case's backend is gone at the end of its loop pass, so the fixture's own must be put back
  // before anything else uses it.
  pc::SetBackend(&backend);
}

}  // namespace
