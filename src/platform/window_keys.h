// Window keys as the BIOS keyboard services report them.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pc {

// Scan code x 256 + character; 0 for a key the BIOS buffer would not hold.
uint16_t BiosKeyCode(SDL_Scancode scancode, bool shift, bool numLock);

// The keys of the window itself, which never reach the show.
enum class WindowAction : uint8_t {
  kNone,
  kFullscreen,
  kScreenshot,
  kPause,
  kMute,
  kLouder,
  kSofter,
};

// The window's action for a key; kNone for a key that goes to the show.
WindowAction WindowKeyAction(const SDL_Keysym& key);
// Whether holding the key repeats the action (the volume does, no toggle does).
bool Repeats(WindowAction action);

}  // namespace pc
