#include "capture/capture_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>

#include "platform/key_names.h"

namespace capture {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    pieces.push_back(text.substr(start, at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

bool ParseNumber(std::string_view text, uint64_t& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && !text.empty();
}

bool ParseKey(std::string_view name, uint16_t& code, std::string& error) {
  code = pc::KeyCodeByName(name);
  if (code == 0) error = "unknown key name '" + std::string(name) + "'";
  return code != 0;
}

bool ParseMenu(std::string_view text, Options& o, std::string& error) {
  o.menuKeys.clear();
  for (std::string_view name : Split(text, ',')) {
    uint16_t code = 0;
    if (!ParseKey(name, code, error)) return false;
    o.menuKeys.push_back(code);
  }
  return true;
}

bool ParseKeys(std::string_view text, Options& o, std::string& error) {
  for (std::string_view item : Split(text, ',')) {
    const size_t colon = item.find(':');
    uint64_t retrace = 0;
    uint16_t code = 0;
    if (colon == std::string_view::npos || !ParseNumber(item.substr(0, colon), retrace)) {
      error = "--keys wants RETRACE:KEY items, not '" + std::string(item) + "'";
      return false;
    }
    if (!ParseKey(item.substr(colon + 1), code, error)) return false;
    o.keys.push_back({retrace, code});
  }
  return true;
}

bool ParseScale(std::string_view text, Options& o, std::string& error) {
  const size_t x = text.find('x');
  uint64_t w = 0, h = 0;
  if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), w) ||
      !ParseNumber(text.substr(x + 1), h) || w < 16 || h < 16 || w > 7680 || h > 4320 ||
      w % 2 != 0 || h % 2 != 0) {
    error = "--scale wants WIDTHxHEIGHT, even numbers from 16x16 to 7680x4320";
    return false;
  }
  o.videoWidth = static_cast<int>(w);
  o.videoHeight = static_cast<int>(h);
  return true;
}

bool ParseCount(std::string_view text, const char* option, uint64_t& value, std::string& error) {
  if (ParseNumber(text, value)) return true;
  error = std::string(option) + " wants a number, not '" + std::string(text) + "'";
  return false;
}

using Setter = std::function<bool(std::string_view, Options&, std::string&)>;

struct ValueOption {
  const char* name;
  Setter set;
};

const ValueOption kValueOptions[] = {
    {"--data", [](std::string_view v, Options& o, std::string&) { return o.dataDir = v, true; }},
    {"--menu", ParseMenu},
    {"--keys", ParseKeys},
    {"--until",
     [](std::string_view v, Options& o, std::string& e) {
       uint64_t r = 0;
       if (!ParseCount(v, "--until", r, e)) return false;
       o.until = r;
       return true;
     }},
    {"--video", [](std::string_view v, Options& o, std::string&) { return o.video = v, true; }},
    {"--scale", ParseScale},
    {"--png", [](std::string_view v, Options& o, std::string&) { return o.pngDir = v, true; }},
    {"--every",
     [](std::string_view v, Options& o, std::string& e) {
       uint64_t n = 0;
       if (!ParseCount(v, "--every", n, e)) return false;
       if (n == 0 || n > 1000000) return e = "--every wants a number from 1", false;
       o.pngEvery = static_cast<uint32_t>(n);
       return true;
     }},
    {"--wav", [](std::string_view v, Options& o, std::string&) { return o.wav = v, true; }},
    {"--log", [](std::string_view v, Options& o, std::string&) { return o.log = v, true; }},
    {"--raw", [](std::string_view v, Options& o, std::string&) { return o.rawDir = v, true; }},
};

}  // namespace

Options ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  o.menuKeys = {pc::kKeyEnter, pc::kKeyEnter};
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    const auto* option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                      [&](const ValueOption& v) { return arg == v.name; });
    if (option == std::end(kValueOptions)) {
      error = "unknown option '" + arg + "'";
      return o;
    }
    if (i + 1 >= args.size()) {
      error = arg + " wants a value";
      return o;
    }
    if (!option->set(args[++i], o, error)) return o;
  }
  return o;
}

std::vector<pc::ScriptedKey> KeyScript(const Options& options) {
  std::vector<pc::ScriptedKey> script;
  for (size_t i = 0; i < options.menuKeys.size(); ++i) {
    script.push_back({i + 1, options.menuKeys[i]});
  }
  script.insert(script.end(), options.keys.begin(), options.keys.end());
  std::stable_sort(
      script.begin(), script.end(),
      [](const pc::ScriptedKey& a, const pc::ScriptedKey& b) { return a.retrace < b.retrace; });
  return script;
}

const char* Usage() {
  return R"(Usage: permafrost-capture [options]

Runs The Permafrost Age! headless, every frame exact, faster than real time,
from the folder holding DEMO.LIB and TUNDRA-1.S3M, and records it.

  --data DIR          the folder holding the data files (default: current folder)
  --menu KEYS         keys for the sound set-up menu, one per retrace from the
                      first (default: enter,enter; 'esc' cancels the show)
  --keys R:KEY,...    key presses at given retraces, counted from the start
  --until R           after retrace R, ask the show to end (as closing the window)
  --video FILE.mp4    every retrace as a frame at 125875/1796 fps, with sound
                      (needs ffmpeg)
  --scale WxH         the video's size (default 1440x1080, the 4:3 shape)
  --png DIR           frames as PNG files (DIR/<retrace>.png)
  --every N           with --png: every Nth retrace only
  --wav FILE          the sound track alone
  --log FILE          the frame log: runs, frames, checksums
  --raw DIR           each mode 13h retrace as DIR/<retrace>.raw: 64000 bytes of
                      video memory, then the 768 DAC bytes
  --help              this text

Key names: esc enter up down left right pgup pgdn space a-z 0-9.
The exit status is the show's own.
)";
}

}  // namespace capture
