#pragma once

#include <cstdint>

namespace parts {

// Fills the 65536-byte buffer with the snowman's relief.
void BuildHeightMap(uint8_t* buffer);

}  // namespace parts
