// The VGA's 8 x 16 text font: the shapes of all 256 codes of code page 437,
// sixteen bytes a character, top row first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace pc {

extern const uint8_t TextFont8x16[256 * 16];

}  // namespace pc
