// The slopes and the renderer of the two-light bump-mapped snowman, for the
// part and its tests. Include it next to "parts/parts.h"; the names are in
// parts::two_light_bump_map.
#pragma once

#include <cstdint>

#include "parts/bump_light.h"

namespace parts::two_light_bump_map {

using bump_light::LightPosition;

// The slopes of the map that this snowman's lights read.
void PrepareSlopes(const uint8_t* map, bump_light::Slopes& slopes);

// Rows 1-198 of screen from the map's slopes under both lights: blue
// intensity in the low four bits, red in the high four.
void RenderTwoLightBumpMap(const bump_light::Slopes& slopes, uint8_t* screen, LightPosition blue,
                           LightPosition red);
// The same from the height map itself, its slopes prepared on the way.
void RenderTwoLightBumpMap(const uint8_t* map, uint8_t* screen, LightPosition blue,
                           LightPosition red);
// The same pixels pixel by pixel in portable code, which the renderer falls
// back on where SSE2 is missing.
void RenderTwoLightBumpMapPortable(const uint8_t* map, uint8_t* screen, LightPosition blue,
                                   LightPosition red);

}  // namespace parts::two_light_bump_map
