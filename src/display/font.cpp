// Stand-in until the fonts land.
#include "display/font.h"

namespace display {

const uint8_t RomFont8x8[128 * 8] = {};

}  // namespace display
