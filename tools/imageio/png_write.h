// Writing pictures as 8-bit PNG files: the one PNG writer of the tools.
#pragma once

#include <cstdint>
#include <string>

namespace imageio {

// Pixels 0xAARRGGBB, rows from the top; written as 8-bit RGB. False on an error.
bool WritePngRgb(const std::string& path, const uint32_t* pixels, int width, int height);
// Three bytes (r, g, b) a pixel, rows from the top; written as 8-bit RGB.
bool WritePngRgbBytes(const std::string& path, const uint8_t* rgb, int width, int height);
// One palette index a pixel, rows from the top, and `entries` (at most 256)
// palette entries of three bytes (r, g, b); written as 8-bit indexed colour.
bool WritePngIndexed(const std::string& path, const uint8_t* indices, int width, int height,
                     const uint8_t* palette, int entries);

}  // namespace imageio
