/*
 * Gives callers the noise picture's frame loop and none of its helpers.
 */
#pragma once

#include <cstdint>

namespace parts {

void NoisePicturePart(int32_t endTime, uint8_t* bitmap);

}  // namespace parts
