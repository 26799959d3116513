// The PC's 8 x 8 character shapes for codes 0-127, eight bytes a character,
// top row first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace display {

extern const uint8_t RomFont8x8[128 * 8];

}  // namespace display
