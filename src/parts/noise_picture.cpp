#include "parts/noise_picture.h"

#include "parts/blank_part.h"

namespace parts {

void NoisePicturePart(int32_t endTime, uint8_t* /*bitmap*/) { BlankPart(endTime); }

}  // namespace parts
