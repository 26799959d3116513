/*
 * Turns SDL key presses into either an action of the window or a 16-bit key code for the show. The
 * window's event handler asks WindowKeyAction first and calls BiosKeyCode only when that gives
 * kNone, so a key claimed by the window, such as P or M, is never queued for the program. Both are
 * plain searches through constant tables that keep no state between calls; Repeats then tells
 * which actions a held key may trigger again.
 */
#include "platform/window_keys.h"

#include <array>

namespace pc {
namespace {

// The scan code must not be 0: a code of 0 stands for no key, and a character may itself be 0.
struct KeyEntry {
  SDL_Scancode scancode;
  uint8_t scan;
  char plain;
  // 0 where Shift leaves no character: Shift+Tab gives 0x0F00, still a key because of its scan
  // code.
  char shifted;
};

// Keys with a character, by the PC's set-1 scan codes.
constexpr std::array<KeyEntry, 48> kTypingKeys = {{
    {SDL_SCANCODE_ESCAPE, 0x01, 27, 27},      {SDL_SCANCODE_1, 0x02, '1', '!'},
    {SDL_SCANCODE_2, 0x03, '2', '@'},         {SDL_SCANCODE_3, 0x04, '3', '#'},
    {SDL_SCANCODE_4, 0x05, '4', '$'},         {SDL_SCANCODE_5, 0x06, '5', '%'},
    {SDL_SCANCODE_6, 0x07, '6', '^'},         {SDL_SCANCODE_7, 0x08, '7', '&'},
    {SDL_SCANCODE_8, 0x09, '8', '*'},         {SDL_SCANCODE_9, 0x0A, '9', '('},
    {SDL_SCANCODE_0, 0x0B, '0', ')'},         {SDL_SCANCODE_BACKSPACE, 0x0E, 8, 8},
    {SDL_SCANCODE_TAB, 0x0F, 9, 0},           {SDL_SCANCODE_Q, 0x10, 'q', 'Q'},
    {SDL_SCANCODE_W, 0x11, 'w', 'W'},         {SDL_SCANCODE_E, 0x12, 'e', 'E'},
    {SDL_SCANCODE_R, 0x13, 'r', 'R'},         {SDL_SCANCODE_T, 0x14, 't', 'T'},
    {SDL_SCANCODE_Y, 0x15, 'y', 'Y'},         {SDL_SCANCODE_U, 0x16, 'u', 'U'},
    {SDL_SCANCODE_I, 0x17, 'i', 'I'},         {SDL_SCANCODE_O, 0x18, 'o', 'O'},
    {SDL_SCANCODE_P, 0x19, 'p', 'P'},         {SDL_SCANCODE_RETURN, 0x1C, 13, 13},
    {SDL_SCANCODE_A, 0x1E, 'a', 'A'},         {SDL_SCANCODE_S, 0x1F, 's', 'S'},
    {SDL_SCANCODE_D, 0x20, 'd', 'D'},         {SDL_SCANCODE_F, 0x21, 'f', 'F'},
    {SDL_SCANCODE_G, 0x22, 'g', 'G'},         {SDL_SCANCODE_H, 0x23, 'h', 'H'},
    {SDL_SCANCODE_J, 0x24, 'j', 'J'},         {SDL_SCANCODE_K, 0x25, 'k', 'K'},
    {SDL_SCANCODE_L, 0x26, 'l', 'L'},         {SDL_SCANCODE_Z, 0x2C, 'z', 'Z'},
    {SDL_SCANCODE_X, 0x2D, 'x', 'X'},         {SDL_SCANCODE_C, 0x2E, 'c', 'C'},
    {SDL_SCANCODE_V, 0x2F, 'v', 'V'},         {SDL_SCANCODE_B, 0x30, 'b', 'B'},
    {SDL_SCANCODE_N, 0x31, 'n', 'N'},         {SDL_SCANCODE_M, 0x32, 'm', 'M'},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' '},     {SDL_SCANCODE_MINUS, 0x0C, '-', '_'},
    {SDL_SCANCODE_EQUALS, 0x0D, '=', '+'},    {SDL_SCANCODE_COMMA, 0x33, ',', '<'},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>'},    {SDL_SCANCODE_SLASH, 0x35, '/', '?'},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':'}, {SDL_SCANCODE_KP_ENTER, 0xE0, 13, 13},
}};

// One row serves two physical keys that share a scan code and differ only in the character byte.
struct ExtendedEntry {
  SDL_Scancode grey;
  SDL_Scancode keypad;
  uint8_t scan;
  char keypadDigit;
};

// Grey keys give E0h as their character; the keypad's give 0 (digits with Num Lock).
constexpr std::array<ExtendedEntry, 10> kCursorKeys = {{
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, 0x48, '8'},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, 0x50, '2'},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, 0x4B, '4'},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, 0x4D, '6'},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, 0x49, '9'},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, 0x51, '3'},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, 0x47, '7'},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, 0x4F, '1'},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, 0x52, '0'},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, 0x53, '.'},
}};

// The scan code goes in the high byte: 0x1E with 'A' (0x41) gives 0x1E41.
uint16_t Code(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

struct WindowKey {
  SDL_Scancode scancode;
  // False does not mean that Alt must be up: such a row matches either way.
  bool alt;  // only with Alt held
  WindowAction action;
};

constexpr std::array<WindowKey, 9> kWindowKeys = {{
    {SDL_SCANCODE_F11, false, WindowAction::kFullscreen},
    {SDL_SCANCODE_RETURN, true, WindowAction::kFullscreen},
    {SDL_SCANCODE_KP_ENTER, true, WindowAction::kFullscreen},
    {SDL_SCANCODE_F12, false, WindowAction::kScreenshot},
    {SDL_SCANCODE_P, false, WindowAction::kPause},
    {SDL_SCANCODE_PAUSE, false, WindowAction::kPause},
    {SDL_SCANCODE_M, false, WindowAction::kMute},
    {SDL_SCANCODE_KP_PLUS, false, WindowAction::kLouder},
    {SDL_SCANCODE_KP_MINUS, false, WindowAction::kSofter},
}};

}  // namespace

// Return without Alt fails its row's test and falls through to kNone, so it reaches the show as
// Enter; with Alt it toggles fullscreen.
WindowAction WindowKeyAction(const SDL_Keysym& key) {
  const bool alt = (key.mod & KMOD_ALT) != 0;
  for (const WindowKey& k : kWindowKeys) {
    if (k.scancode == key.scancode && (alt || !k.alt)) return k.action;
  }
  return WindowAction::kNone;
}

// For the other actions the caller drops the repeats, or a held pause key would flicker between
// paused and running.
bool Repeats(WindowAction action) {
  return action == WindowAction::kLouder || action == WindowAction::kSofter;
}

uint16_t BiosKeyCode(SDL_Scancode scancode, bool shift, bool numLock) {
  for (const KeyEntry& k : kTypingKeys) {
    if (k.scancode == scancode)
      return Code(k.scan, static_cast<uint8_t>(shift ? k.shifted : k.plain));
  }
  // Shift plays no part here. Up gives 0x48E0; keypad 8 gives 0x4838 with Num Lock and 0x4800
  // without.
  for (const ExtendedEntry& k : kCursorKeys) {
    if (k.grey == scancode) return Code(k.scan, 0xE0);
    if (k.keypad == scancode) return numLock ? Code(k.scan, k.keypadDigit) : Code(k.scan, 0);
  }
  // SDL numbers F1 to F10 consecutively, so the offset from F1 gives the scan code: F1 is 0x3B00,
  // F10 0x4400.
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return Code(static_cast<uint8_t>(0x3B + (scancode - SDL_SCANCODE_F1)), 0);
  }
  // The caller queues nothing for 0 and does not count it as input.
  return 0;
}

}  // namespace pc
