#include "parts/scroller.h"

#include "parts/blank_part.h"

namespace parts {

void ScrollerPart(int32_t endTime) { BlankPart(endTime); }

}  // namespace parts
