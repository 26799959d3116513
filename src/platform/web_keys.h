// The page's keys as the BIOS keyboard services report them, by the names
// the browser gives the keys' places (KeyboardEvent.code), mapped as the
// window maps its keys.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

// Scan code x 256 + character; 0 for a key the BIOS buffer would not hold.
uint16_t PageKeyCode(std::string_view code, bool shift, bool numLock);

}  // namespace pc
