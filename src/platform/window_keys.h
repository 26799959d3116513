// Window keys as the BIOS keyboard services report them.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pc {

// Scan code x 256 + character; 0 for a key the BIOS buffer would not hold.
uint16_t BiosKeyCode(SDL_Scancode scancode, bool shift, bool numLock);

}  // namespace pc
