// Key codes as the BIOS keyboard services give them: scan code x 256 + character.
#pragma once

#include <cstdint>

namespace pc {

inline constexpr uint16_t kKeyEsc = 0x011B;
inline constexpr uint16_t kKeyEnter = 0x1C0D;
inline constexpr uint16_t kKeyUp = 0x48E0;
inline constexpr uint16_t kKeyDown = 0x50E0;
inline constexpr uint16_t kKeyLeft = 0x4BE0;
inline constexpr uint16_t kKeyRight = 0x4DE0;
inline constexpr uint16_t kKeyPageUp = 0x49E0;
inline constexpr uint16_t kKeyPageDown = 0x51E0;
inline constexpr uint16_t kKeySpace = 0x3920;
// Pause: the BIOS never puts it into the buffer (it holds the machine
// itself). Scripts name it with this code, which no key gives: the backend
// pauses and resumes the show on it.
inline constexpr uint16_t kKeyPause = 0xE11D;

}  // namespace pc
