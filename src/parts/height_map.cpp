#include "parts/height_map.h"

#include <cstring>

namespace parts {

void BuildHeightMap(uint8_t* buffer) { std::memset(buffer, 0, 65536); }

}  // namespace parts
