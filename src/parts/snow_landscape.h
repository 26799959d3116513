#pragma once

#include <cstdint>

namespace parts {

void SnowLandscapePart(int32_t endTime, int32_t fadeRow, int32_t fadeStep, uint8_t* picture,
                       uint8_t growLights, uint8_t firstCredit);

}  // namespace parts
