// Key names for scripts (the capture tool's --keys), as BIOS key codes.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

// esc, enter, up, down, left, right, pgup, pgdn (the grey keys), space, a-z,
// 0-9, and pause (kKeyPause: pauses or resumes the show); 0 for an unknown name.
uint16_t KeyCodeByName(std::string_view name);

}  // namespace pc
