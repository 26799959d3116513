#include "parts/bump_map.h"

#include "parts/blank_part.h"

namespace parts {

void BumpMapPart(int32_t endTime, uint8_t* /*map*/) { BlankPart(endTime); }

}  // namespace parts
