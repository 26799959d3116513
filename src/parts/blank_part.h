// A part that shows a black screen until its end time or Esc: the stand-in
// for a part procedure that is not written yet.
#pragma once

#include <cstdint>

namespace parts {

void BlankPart(int32_t endTime);

}  // namespace parts
