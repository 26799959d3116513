// Writing true-colour pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace imageio {

// Pixels 0xAARRGGBB, rows from the top; written as 8-bit RGB. False on an error.
bool WritePngRgb(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace imageio
