/*
 * Turns the text of key lists into BIOS key codes and into the script that HeadlessBackend plays.
 * Both parsers cut the text at commas and look each name up through KeyCodeByName; the timed form
 * first reads a retrace number before the colon. KeyScript then merges both kinds of keys into the
 * ascending order that the backend's delivery relies on.
 */
#include "platform/key_names.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/pc.h"

namespace pc {
namespace {

struct NamedKey {
  std::string_view name;
  uint16_t code;
};

constexpr std::array<NamedKey, 10> kNamedKeys = {{
    {"esc", kKeyEsc},
    {"enter", kKeyEnter},
    {"up", kKeyUp},
    {"down", kKeyDown},
    {"left", kKeyLeft},
    {"right", kKeyRight},
    {"pgup", kKeyPageUp},
    {"pgdn", kKeyPageDown},
    {"space", kKeySpace},
    {"pause", kKeyPause},
}};

// Set-1 scan codes of the letters a-z and of the digits 0-9.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
// Indexed by the digit's value, so 0 comes first although its scan code, 0x0B, follows that of 9.
constexpr uint8_t kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

std::vector<std::string_view> SplitAtCommas(std::string_view text) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(',', start);
    // Without a further comma, at is npos and the length is huge; substr cuts it to the rest of
    // the text. Empty text or a trailing comma therefore yields an empty piece, which the parsers
    // reject.
    pieces.push_back(text.substr(start, at - start));
    if (at == std::string_view::npos) return pieces;
    start = at + 1;
  }
}

bool ParseKeyName(std::string_view name, uint16_t& code, std::string& why) {
  code = KeyCodeByName(name);
  if (code == 0) why = "unknown key name '" + std::string(name) + "'";
  return code != 0;
}

bool ParseRetrace(std::string_view text, uint64_t& retrace) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, retrace);
  // The number must fill the whole text: "12x" stops early, a sign is not accepted for an unsigned
  // type, and a value beyond 64 bits sets the error.
  return error == std::errc() && stop == end && !text.empty();
}

}  // namespace

uint16_t KeyCodeByName(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.code;
  }
  if (name.size() != 1) return 0;
  const char c = name[0];
  // The letter itself is the low byte: 'a' gives 0x1E << 8 | 0x61 = 0x1E61. Capitals match no case
  // and give 0.
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(kLetterScan[c - 'a'] << 8 | c);
  if (c >= '0' && c <= '9') return static_cast<uint16_t>(kDigitScan[c - '0'] << 8 | c);
  return 0;
}

bool ParseKeyNames(std::string_view text, std::vector<uint16_t>& codes, std::string& why) {
  codes.clear();
  for (std::string_view name : SplitAtCommas(text)) {
    uint16_t code = 0;
    if (!ParseKeyName(name, code, why)) return false;
    codes.push_back(code);
  }
  return true;
}

// Unlike ParseKeyNames this does not clear the list first, and items read before a mistake stay in
// it.
bool ParseTimedKeys(std::string_view text, std::vector<ScriptedKey>& keys, std::string& why) {
  for (std::string_view item : SplitAtCommas(text)) {
    const size_t colon = item.find(':');
    uint64_t retrace = 0;
    if (colon == std::string_view::npos || !ParseRetrace(item.substr(0, colon), retrace)) {
      why = "wants RETRACE:KEY items, not '" + std::string(item) + "'";
      return false;
    }
    uint16_t code = 0;
    if (!ParseKeyName(item.substr(colon + 1), code, why)) return false;
    keys.push_back({retrace, code});
  }
  return true;
}

std::vector<ScriptedKey> KeyScript(const std::vector<uint16_t>& menuKeys,
                                   const std::vector<ScriptedKey>& timedKeys) {
  std::vector<ScriptedKey> script;
  for (size_t i = 0; i < menuKeys.size(); ++i) script.push_back({i + 1, menuKeys[i]});
  script.insert(script.end(), timedKeys.begin(), timedKeys.end());
  // The sort must be stable: at equal retraces a menu key stays ahead of a timed one, and timed
  // keys keep their written order. Menu keys enter,down with 1:esc give enter at 1, esc at 1, down
  // at 2.
  std::stable_sort(script.begin(), script.end(), [](const ScriptedKey& a, const ScriptedKey& b) {
    return a.retrace < b.retrace;
  });
  return script;
}

}  // namespace pc
