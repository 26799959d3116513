// The PC's 8 x 8 character shapes for codes 0-127, eight bytes a character,
// top row first, bit 7 the leftmost pixel, as the BIOS ROM holds them.
#pragma once

#include <cstdint>

#include "platform/vga_text.h"

namespace display {

extern const uint8_t RomFont8x8[128 * 8];

// The 8 x 16 shapes of all 256 codes, as the text screen shows them.
using pc::TextFont8x16;

}  // namespace display
