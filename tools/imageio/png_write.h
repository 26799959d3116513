// Writing pictures as 8-bit PNG files: the one PNG writer of the tools.
#pragma once

#include <cstdint>
#include <string>

namespace imageio {

enum class PngWrite { kWritten, kNotCreated, kFailed };

// Pixels 0xAARRGGBB, rows from the top; written as 8-bit RGB. Unless written,
// error says what went wrong ("cannot create FILE: reason", "cannot write
// FILE: reason"), and a file that could not be written whole is removed.
PngWrite WritePngRgb(const std::string& path, const uint32_t* pixels, int width, int height,
                     std::string& error);
// Three bytes (r, g, b) a pixel, rows from the top; written as 8-bit RGB.
// False on an error (the file removed, as above).
bool WritePngRgbBytes(const std::string& path, const uint8_t* rgb, int width, int height);
// One palette index a pixel, rows from the top, and `entries` (at most 256)
// palette entries of three bytes (r, g, b); written as 8-bit indexed colour.
bool WritePngIndexed(const std::string& path, const uint8_t* indices, int width, int height,
                     const uint8_t* palette, int entries);

}  // namespace imageio
