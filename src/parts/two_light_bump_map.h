/*
 * Entry point that shows a height map under two lights.
 */
#pragma once

#include <cstdint>

namespace parts {

void TwoLightBumpMapPart(int32_t endTime, uint8_t* map);

}  // namespace parts
