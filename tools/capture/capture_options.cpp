/*
 * Turns the command line into an Options. Describe registers each option with CLI11: plain paths
 * and the flag are stored directly, while values that need checking go through small parsers that
 * write into the same Options. A value that fails its check throws a ValidationError through
 * Refuse. ParseOptions fills in the defaults, registers the options and only then parses, and the
 * result tells the caller whether to run or to print the text.
 */
#include "capture/capture_options.h"

#include <charconv>
#include <limits>
#include <string_view>

#include "platform/key_names.h"

namespace capture {
namespace {

// Accepts only text that is a decimal number from end to end: "12x" stops before the end and
// fails, as do an empty text, a sign and a number over 64 bits. After a failure value may still
// have changed ("12x" leaves 12), so callers must look at the result first.
bool ParseNumber(std::string_view text, uint64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Never returns, and the parsers rely on that: the assignments after a check run only for accepted
// values.
[[noreturn]] void Refuse(const std::string& option, const std::string& why) {
  throw CLI::ValidationError(option, why);
}

void ParseMenu(const std::string& text, Options& o) {
  if (std::string why; !pc::ParseKeyNames(text, o.menuKeys, why)) Refuse("--menu", why);
}

void ParseKeys(const std::string& text, Options& o) {
  if (std::string why; !pc::ParseTimedKeys(text, o.keys, why)) Refuse("--keys", why);
}

// Splits at the first 'x': "1440x1080" gives 1440 and 1080, while "1440x1080x2" leaves "1080x2"
// for the height, which is no number. A missing 'x' is tested first, before the position is used
// to cut the text. The limits are checked while the values are still 64 bits wide, so the casts to
// int lose nothing.
void ParseScale(const std::string& text, Options& o) {
  const size_t x = text.find('x');
  uint64_t w = 0, h = 0;
  if (x == std::string::npos || !ParseNumber(std::string_view(text).substr(0, x), w) ||
      !ParseNumber(std::string_view(text).substr(x + 1), h) || w < 16 || h < 16 || w > 7680 ||
      h > 4320 || w % 2 != 0 || h % 2 != 0) {
    Refuse("--scale",
           "wants WIDTHxHEIGHT, even numbers from 16x16 to 7680x4320, not '" + text + "'");
  }
  o.videoWidth = static_cast<int>(w);
  o.videoHeight = static_cast<int>(h);
}

// Both bounds are inclusive. When most is the largest 64-bit value there is no upper bound to
// name, so the message just asks for a number; for --every 0 it asks for a number from 1 to
// 1000000.
uint64_t ParseCount(const std::string& option, const std::string& text, uint64_t least,
                    uint64_t most) {
  uint64_t value = 0;
  if (!ParseNumber(text, value) || value < least || value > most) {
    const std::string range =
        most == std::numeric_limits<uint64_t>::max()
            ? "a number"
            : "a number from " + std::to_string(least) + " to " + std::to_string(most);
    Refuse(option, "wants " + range + ", not '" + text + "'");
  }
  return value;
}

// The option is registered with expected(2), so values holds the retrace and then the file. 'end'
// clears the retrace, and an empty screenshotAt means the last screen.
void ParseScreenshot(const std::vector<std::string>& values, Options& o) {
  uint64_t retrace = 0;
  if (values[0] == "end") {
    o.screenshotAt.reset();
  } else if (ParseNumber(values[0], retrace)) {
    o.screenshotAt = retrace;
  } else {
    Refuse("--screenshot", "wants a retrace number or 'end', not '" + values[0] + "'");
  }
  o.screenshot = values[1];
}

// The callbacks hold a reference to o and run during the parse, so o must outlive the app.
void Describe(CLI::App& app, Options& o) {
  app.add_option("--data", o.dataDir, "the folder holding the data files (default: this one)")
      ->type_name("DIR");
  app.add_option_function<std::string>(
         "--menu", [&o](const std::string& v) { ParseMenu(v, o); },
         "keys for the sound set-up menu, one per retrace from the first (default: "
         "enter,enter: the capture device, then its rate; down,enter: No Sound, which asks "
         "no rate; esc cancels the show)")
      ->type_name("KEYS");
  app.add_option_function<std::string>(
         "--keys", [&o](const std::string& v) { ParseKeys(v, o); },
         "key presses at given retraces, counted from the start")
      ->type_name("R:KEY,...");
  // untilGiven tells an explicit --until 252310 from the same number left as the default; only the
  // explicit one becomes a shutdown request.
  app.add_option_function<std::string>(
         "--until",
         [&o](const std::string& v) {
           o.until = ParseCount("--until", v, 0, std::numeric_limits<uint64_t>::max());
           o.untilGiven = true;
         },
         "after retrace R, ask the show to end, as closing the window does (default: the "
         "capture stops at retrace 252310, an hour of show)")
      ->type_name("R");
  app.add_option("--video", o.video,
                 "every retrace as a frame at 125875/1796 fps, with sound (needs ffmpeg)")
      ->type_name("FILE.mp4");
  app.add_option("--lossless", o.lossless,
                 "every retrace frame-exact at 2880x400 (each pixel whole, shown 4:3), lossless "
                 "RGB H.264 with FLAC sound (needs ffmpeg)")
      ->type_name("FILE.mkv");
  app.add_option_function<std::string>(
         "--scale", [&o](const std::string& v) { ParseScale(v, o); },
         "the video's size (default 1440x1080, the 4:3 shape)")
      ->type_name("WxH");
  // The pointer is kept so that --every can name this option in needs(): --every without --png is
  // an error.
  CLI::Option* png = app.add_option("--png", o.pngDir, "frames as PNG files (DIR/<retrace>.png)")
                         ->type_name("DIR");
  app.add_option_function<std::string>(
         "--every",
         [&o](const std::string& v) {
           // The upper limit fits in 32 bits, so the cast keeps the value, and the lower limit of
           // 1 rules out a step of zero.
           o.pngEvery = static_cast<uint32_t>(ParseCount("--every", v, 1, 1000000));
         },
         "with --png: every Nth retrace only")
      ->type_name("N")
      ->needs(png);
  app.add_option_function<std::vector<std::string>>(
         "--screenshot", [&o](const std::vector<std::string>& v) { ParseScreenshot(v, o); },
         "the picture of retrace R ('end': the screen the capture ends on) as a PNG")
      ->type_name("R FILE")
      ->expected(2);
  // Both flags are set from the one value, so at most one of them is true; native leaves both
  // false.
  app.add_option_function<std::string>(
         "--aspect",
         [&o](const std::string& v) {
           if (v != "native" && v != "4:3" && v != "video")
             Refuse("--aspect", "wants native, 4:3 or video, not '" + v + "'");
           o.fourThree = v == "4:3";
           o.videoSize = v == "video";
         },
         "native (default): PNGs as the VGA's pixels; 4:3: rows stretched to the shape a "
         "monitor shows (720x540, 320x240); video: the video's size (--scale), nearest, as "
         "the window's F12 saves them")
      ->type_name("SHAPE");
  app.add_option("--wav", o.wav, "the sound track alone")->type_name("FILE");
  app.add_flag("--serial", o.serial,
               "render the music and write every output on the show's own thread (by "
               "default threads of their own do, on a machine with more than one core)");
  app.add_option("--log", o.log, "the frame log: runs, frames, checksums")->type_name("FILE");
  app.add_option("--raw", o.rawDir,
                 "each mode 13h retrace as DIR/<retrace>.raw: 64000 bytes of video memory, then "
                 "the 768 DAC bytes")
      ->type_name("DIR");
}

}  // namespace

cli::Parsed ParseOptions(const std::vector<std::string>& args, Options& options,
                         std::string& text) {
  // Starting from fresh Options keeps values of an earlier call from leaking into this one.
  options = Options{};
  // The default has to be in place before the parse; set afterwards, it would overwrite what
  // --menu gave.
  options.menuKeys = {pc::kKeyEnter, pc::kKeyEnter};
  CLI::App app(
      "Runs The Permafrost Age! headless, every frame exact, faster than real time,\n"
      "from the folder holding DEMO.LIB and TUNDRA-1.S3M, and records it.\n"
      "Key names: esc enter up down left right pgup pgdn space pause a-z 0-9.",
      "permafrost-capture");
  cli::SetUp(app);
  Describe(app, options);
  return cli::Parse(app, args, text);
}

std::vector<pc::ScriptedKey> KeyScript(const Options& options) {
  return pc::KeyScript(options.menuKeys, options.keys);
}

}  // namespace capture
