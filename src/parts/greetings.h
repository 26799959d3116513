#pragma once

#include <cstdint>

namespace parts {

void GreetingsPart(int32_t endTime);

}  // namespace parts
