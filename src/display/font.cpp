// The 8 x 8 shapes, made at build time from the VGA console font.
#include "display/font.h"

namespace display {

const uint8_t RomFont8x8[128 * 8] = {
#include "fonts/rom_font_8x8.inc"
};

}  // namespace display
