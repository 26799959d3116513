#include "platform/key_names.h"

#include <array>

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
constexpr uint8_t kDigitScan[10] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

}  // namespace

uint16_t KeyCodeByName(std::string_view name) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.name == name) return k.code;
  }
  if (name.size() != 1) return 0;
  const char c = name[0];
  if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(kLetterScan[c - 'a'] << 8 | c);
  if (c >= '0' && c <= '9') return static_cast<uint16_t>(kDigitScan[c - '0'] << 8 | c);
  return 0;
}

}  // namespace pc
