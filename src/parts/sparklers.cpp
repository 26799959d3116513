#include "parts/sparklers.h"

#include "parts/blank_part.h"

namespace parts {

void SparklersPart(int32_t endTime) { BlankPart(endTime); }

}  // namespace parts
