// The show's clock: order position x 64 + row of the playing module.
#pragma once

#include <cstdint>

namespace driver {

// Formed in 16 bits and zero-extended: the high 16 bits are always 0.
// 0 before the music starts.
uint32_t GetMusicTime();

}  // namespace driver
