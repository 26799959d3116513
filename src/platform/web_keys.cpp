/*
 * Turns the browser's name for a key into a BIOS key code, scan code in the high byte and
 * character in the low one. PageKeyCode searches three constant tables: typing keys, where Shift
 * picks the character, cursor keys, where Num Lock matters, and function keys. No name stands in
 * two tables, and no state is kept between calls.
 */
#include "platform/web_keys.h"

#include <array>

namespace pc {
namespace {

// Shift changes the character but not the scan code. A character of 0 is a valid entry: Tab with
// Shift gives 0F00h.
struct KeyEntry {
  std::string_view code;
  uint8_t scan;
  char plain;
  char shifted;
};

// Keys with a character, by the PC's set-1 scan codes.
constexpr std::array<KeyEntry, 48> kTypingKeys = {{
    {"Escape", 0x01, 27, 27},   {"Digit1", 0x02, '1', '!'},    {"Digit2", 0x03, '2', '@'},
    {"Digit3", 0x04, '3', '#'}, {"Digit4", 0x05, '4', '$'},    {"Digit5", 0x06, '5', '%'},
    {"Digit6", 0x07, '6', '^'}, {"Digit7", 0x08, '7', '&'},    {"Digit8", 0x09, '8', '*'},
    {"Digit9", 0x0A, '9', '('}, {"Digit0", 0x0B, '0', ')'},    {"Backspace", 0x0E, 8, 8},
    {"Tab", 0x0F, 9, 0},        {"KeyQ", 0x10, 'q', 'Q'},      {"KeyW", 0x11, 'w', 'W'},
    {"KeyE", 0x12, 'e', 'E'},   {"KeyR", 0x13, 'r', 'R'},      {"KeyT", 0x14, 't', 'T'},
    {"KeyY", 0x15, 'y', 'Y'},   {"KeyU", 0x16, 'u', 'U'},      {"KeyI", 0x17, 'i', 'I'},
    {"KeyO", 0x18, 'o', 'O'},   {"KeyP", 0x19, 'p', 'P'},      {"Enter", 0x1C, 13, 13},
    {"KeyA", 0x1E, 'a', 'A'},   {"KeyS", 0x1F, 's', 'S'},      {"KeyD", 0x20, 'd', 'D'},
    {"KeyF", 0x21, 'f', 'F'},   {"KeyG", 0x22, 'g', 'G'},      {"KeyH", 0x23, 'h', 'H'},
    {"KeyJ", 0x24, 'j', 'J'},   {"KeyK", 0x25, 'k', 'K'},      {"KeyL", 0x26, 'l', 'L'},
    {"KeyZ", 0x2C, 'z', 'Z'},   {"KeyX", 0x2D, 'x', 'X'},      {"KeyC", 0x2E, 'c', 'C'},
    {"KeyV", 0x2F, 'v', 'V'},   {"KeyB", 0x30, 'b', 'B'},      {"KeyN", 0x31, 'n', 'N'},
    {"KeyM", 0x32, 'm', 'M'},   {"Space", 0x39, ' ', ' '},     {"Minus", 0x0C, '-', '_'},
    {"Equal", 0x0D, '=', '+'},  {"Comma", 0x33, ',', '<'},     {"Period", 0x34, '.', '>'},
    {"Slash", 0x35, '/', '?'},  {"Semicolon", 0x27, ';', ':'}, {"NumpadEnter", 0xE0, 13, 13},
}};

// The grey key and its keypad twin share a scan code, and only the low byte tells them apart:
// ArrowUp gives 48E0h, Numpad8 gives 4800h, or 4838h with Num Lock.
struct ExtendedEntry {
  std::string_view grey;
  std::string_view keypad;
  uint8_t scan;
  char keypadDigit;
};

// Grey keys give E0h as their character; the keypad's give 0 (digits with Num Lock).
constexpr std::array<ExtendedEntry, 10> kCursorKeys = {{
    {"ArrowUp", "Numpad8", 0x48, '8'},
    {"ArrowDown", "Numpad2", 0x50, '2'},
    {"ArrowLeft", "Numpad4", 0x4B, '4'},
    {"ArrowRight", "Numpad6", 0x4D, '6'},
    {"PageUp", "Numpad9", 0x49, '9'},
    {"PageDown", "Numpad3", 0x51, '3'},
    {"Home", "Numpad7", 0x47, '7'},
    {"End", "Numpad1", 0x4F, '1'},
    {"Insert", "Numpad0", 0x52, '0'},
    {"Delete", "NumpadDecimal", 0x53, '.'},
}};

// The order matters, because the position is added to the scan code of F1.
constexpr std::array<std::string_view, 10> kFunctionKeys = {"F1", "F2", "F3", "F4", "F5",
                                                            "F6", "F7", "F8", "F9", "F10"};

uint16_t Code(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

}  // namespace

uint16_t PageKeyCode(std::string_view code, bool shift, bool numLock) {
  for (const KeyEntry& k : kTypingKeys) {
    // KeyA gives 1E61h, with Shift 1E41h. Caps Lock is not passed in and has no effect here.
    if (k.code == code) return Code(k.scan, static_cast<uint8_t>(shift ? k.shifted : k.plain));
  }
  for (const ExtendedEntry& k : kCursorKeys) {
    if (k.grey == code) return Code(k.scan, 0xE0);
    if (k.keypad == code) return numLock ? Code(k.scan, k.keypadDigit) : Code(k.scan, 0);
  }
  for (size_t i = 0; i < kFunctionKeys.size(); ++i) {
    // The scan codes run on from 3Bh for F1 to 44h for F10.
    if (kFunctionKeys[i] == code) return Code(static_cast<uint8_t>(0x3B + i), 0);
  }
  // No table entry has scan code 0, so 0 cannot be mistaken for a key.
  return 0;
}

}  // namespace pc
