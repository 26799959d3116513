/*
 * Declares only the house snowfall's entry, apart from its inner steps.
 */
#pragma once

#include <cstdint>

namespace parts {

void HouseSnowfallPart(int32_t endTime, uint8_t* picture);

}  // namespace parts
