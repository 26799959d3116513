#include "parts/two_light_bump_map.h"

#include "parts/blank_part.h"

namespace parts {

void TwoLightBumpMapPart(int32_t endTime, uint8_t* /*map*/) { BlankPart(endTime); }

}  // namespace parts
