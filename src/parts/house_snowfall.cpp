#include "parts/house_snowfall.h"

#include "parts/blank_part.h"

namespace parts {

void HouseSnowfallPart(int32_t endTime, uint8_t* /*picture*/) { BlankPart(endTime); }

}  // namespace parts
