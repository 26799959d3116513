#pragma once

#include <cstdint>

namespace parts {

void ScrollerPart(int32_t endTime);

}  // namespace parts
