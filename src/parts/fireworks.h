#pragma once

#include <cstdint>

namespace parts {

void FireworksPart(int32_t endTime);

}  // namespace parts
