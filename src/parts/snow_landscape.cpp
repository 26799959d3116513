#include "parts/snow_landscape.h"

#include "parts/blank_part.h"

namespace parts {

void SnowLandscapePart(int32_t endTime, int32_t /*fadeRow*/, int32_t /*fadeStep*/,
                       uint8_t* /*picture*/, uint8_t /*growLights*/, uint8_t /*firstCredit*/) {
  BlankPart(endTime);
}

}  // namespace parts
