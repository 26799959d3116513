// The rows of the music on which the noise pictures flash and the snowman's
// light widens: 0, 2, 4, 16 and 18 of every half pattern.
#pragma once

#include <cstdint>

namespace parts::flash_rows {

inline bool IsFlashRow(uint32_t musicTime) {
  switch (musicTime & 31u) {
    case 0:
    case 2:
    case 4:
    case 16:
    case 18: return true;
    default: return false;
  }
}

}  // namespace parts::flash_rows
