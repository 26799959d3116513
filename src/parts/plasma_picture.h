/*
 * Exposes the plasma picture's frame loop alone, without its drawing steps.
 */
#pragma once

#include <cstdint>

namespace parts {

void PlasmaPicturePart(int32_t endTime, uint8_t* bitmap);

}  // namespace parts
