#pragma once

#include <cstdint>

namespace parts {

void SparkFirePart(int32_t endTime, uint8_t* pictureOne, uint8_t* pictureTwo);

}  // namespace parts
