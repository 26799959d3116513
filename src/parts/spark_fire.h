#pragma once

#include <cstdint>

namespace parts {

void SparkFirePart(int32_t endTime, uint8_t* pictureOne, uint8_t* pictureTwo);

// The text index the part keeps from one run to the next: back to 0.
void ResetSparkFireState();

}  // namespace parts
