#include "parts/greetings.h"

#include "parts/blank_part.h"

namespace parts {

void GreetingsPart(int32_t endTime) { BlankPart(endTime); }

}  // namespace parts
