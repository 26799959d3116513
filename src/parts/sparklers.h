#pragma once

#include <cstdint>

namespace parts {

void SparklersPart(int32_t endTime);

}  // namespace parts
