#include "parts/fireworks.h"

#include "parts/blank_part.h"

namespace parts {

void FireworksPart(int32_t endTime) { BlankPart(endTime); }

}  // namespace parts
