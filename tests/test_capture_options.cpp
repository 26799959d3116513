// The capture's command line: each option's values, and the mistakes it
// refuses with one line and the usage.
#include <gtest/gtest.h>

#include "capture/capture_options.h"
#include "platform/key_names.h"

namespace {

using cli::Parsed;

// Feeds argument lists to capture::ParseOptions and compares its result, the text it prints and
// the Options it fills. One test walks a table of Cases, each parsed on its own and judged by its
// result and the start of its text. The other reads the parsed values back field by field, then
// parses a second list into the same Options to see what the defaults are.
struct Case {
  std::vector<std::string> args;
  Parsed parsed;
  std::string text;  // the start of the printed text's first line
};

TEST(CaptureOptions, EachOptionTakesItsValuesAndRefusesMistakesInOneLine) {
  // Several rows stand on either side of a limit: 16x16 runs but 8x8 is refused, 640x480 runs but
  // 641x480 is refused. The twenty nines given to --until are more than 64 bits can hold, so an
  // overflowing number has to be refused too.
  const Case cases[] = {
      {{}, Parsed::kRun, ""},
      {{"--scale", "640x480"}, Parsed::kRun, ""},
      {{"--scale", "16x16"}, Parsed::kRun, ""},
      {{"--scale", "641x480"}, Parsed::kMistake, "permafrost-capture: --scale: wants WIDTHxHEIGHT"},
      {{"--scale", "8x8"}, Parsed::kMistake, "permafrost-capture: --scale: wants WIDTHxHEIGHT"},
      {{"--scale", "7682x4320"}, Parsed::kMistake, "permafrost-capture: --scale"},
      {{"--scale", "640"}, Parsed::kMistake, "permafrost-capture: --scale"},
      {{"--every", "70", "--png", "d"}, Parsed::kRun, ""},
      {{"--every", "70"}, Parsed::kMistake, "permafrost-capture: --every requires --png"},
      {{"--every", "0"}, Parsed::kMistake, "permafrost-capture: --every: wants a number from 1"},
      {{"--every", "-1"}, Parsed::kMistake, "permafrost-capture: --every: wants a number"},
      {{"--every", "7x"}, Parsed::kMistake, "permafrost-capture: --every: wants a number"},
      {{"--every"}, Parsed::kMistake, "permafrost-capture: --every"},
      {{"--until", "3000"}, Parsed::kRun, ""},
      {{"--until", "-5"},
       Parsed::kMistake,
       "permafrost-capture: --until: wants a number, not '-5'"},
      {{"--until", "99999999999999999999"}, Parsed::kMistake, "permafrost-capture: --until"},
      {{"--keys", "500:esc,900:left"}, Parsed::kRun, ""},
      {{"--keys", "500"}, Parsed::kMistake, "permafrost-capture: --keys: wants RETRACE:KEY"},
      {{"--keys", "x:esc"}, Parsed::kMistake, "permafrost-capture: --keys: wants RETRACE:KEY"},
      {{"--keys", "5:escape"}, Parsed::kMistake, "permafrost-capture: --keys: unknown key name"},
      {{"--menu", "down,enter,enter"}, Parsed::kRun, ""},
      {{"--menu", "enter,,enter"}, Parsed::kMistake, "permafrost-capture: --menu: unknown key"},
      {{"--png", "frames", "--raw", "raw", "--wav", "a.wav", "--video", "a.mp4", "--log", "a"},
       Parsed::kRun,
       ""},
      {{"--png"}, Parsed::kMistake, "permafrost-capture: --png"},
      {{"--screenshot", "3", "a.png"}, Parsed::kRun, ""},
      {{"--screenshot", "end", "a.png"}, Parsed::kRun, ""},
      {{"--screenshot", "a.png"}, Parsed::kMistake, "permafrost-capture: --screenshot"},
      {{"--screenshot", "soon", "a.png"},
       Parsed::kMistake,
       "permafrost-capture: --screenshot: wants a retrace number or 'end'"},
      {{"--aspect", "4:3"}, Parsed::kRun, ""},
      {{"--aspect", "video"}, Parsed::kRun, ""},
      {{"--aspect", "16:9"},
       Parsed::kMistake,
       "permafrost-capture: --aspect: wants native, 4:3 or video"},
      {{"--bogus"},
       Parsed::kMistake,
       "permafrost-capture: The following argument was not expected"},
      {{"stray"}, Parsed::kMistake, "permafrost-capture: The following argument was not expected"},
      {{"--help"}, Parsed::kHelp, "Runs The Permafrost Age! headless"},
      {{"--version"}, Parsed::kVersion, std::string("permafrost-capture ") + PERMAFROST_VERSION},
  };
  for (const Case& c : cases) {
    // Every row fails at the same source lines, so the joined arguments are what tells which row
    // went wrong.
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    // Fresh for each row, so no value or text from an earlier row can decide a later one.
    capture::Options options;
    std::string text;
    EXPECT_EQ(capture::ParseOptions(c.args, options, text), c.parsed) << joined;
    // Only the start is compared: a row with "" accepts any text, and a text shorter than expected
    // fails without throwing.
    EXPECT_EQ(text.substr(0, c.text.size()), c.text) << joined;
    if (c.parsed == Parsed::kMistake) {
      // One line of what is wrong, then the usage.
      const size_t end = text.find('\n');
      // With no newline in the text, end is npos and end + 1 wraps to 0, so the comparison falls
      // on the message itself and fails.
      EXPECT_EQ(text.compare(end + 1, 7, "Usage: "), 0) << joined << text;
    }
  }
}

TEST(CaptureOptions, ValuesLandInTheOptions) {
  capture::Options o;
  std::string text;
  ASSERT_EQ(capture::ParseOptions({"--scale", "640x480", "--every", "70", "--png", "f", "--until",
                                   "3000", "--keys", "500:esc,900:left", "--menu", "down,enter",
                                   "--screenshot", "12", "s.png", "--aspect", "4:3"},
                                  o, text),
            Parsed::kRun)
      << text;
  EXPECT_EQ(o.videoWidth, 640);
  EXPECT_EQ(o.videoHeight, 480);
  EXPECT_EQ(o.pngEvery, 70u);
  EXPECT_EQ(o.pngDir, "f");
  EXPECT_EQ(o.until, 3000u);
  EXPECT_TRUE(o.untilGiven);
  // An assertion that stops the test, because keys[1] below would read past the end of a shorter
  // list.
  ASSERT_EQ(o.keys.size(), 2u);
  EXPECT_EQ(o.keys[1].retrace, 900u);
  EXPECT_EQ(o.keys[1].code, pc::KeyCodeByName("left"));
  EXPECT_EQ(o.menuKeys, (std::vector<uint16_t>{pc::KeyCodeByName("down"), pc::kKeyEnter}));
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.screenshotAt, 12u);
  EXPECT_TRUE(o.fourThree);

  // o still holds the first list's values, so the checks below pass only if parsing puts options
  // that are not given back to their defaults.
  ASSERT_EQ(capture::ParseOptions({"--screenshot", "end", "e.png"}, o, text), Parsed::kRun);
  // "end" leaves the retrace number empty, where "12" above stored 12.
  EXPECT_FALSE(o.screenshotAt.has_value());
  EXPECT_FALSE(o.untilGiven);
  EXPECT_EQ(o.until, capture::kRetraceCeiling);
  // Without --menu the keys are two Enters, not the down and enter of the first parse.
  EXPECT_EQ(o.menuKeys, (std::vector<uint16_t>{pc::kKeyEnter, pc::kKeyEnter}));
}

}  // namespace
