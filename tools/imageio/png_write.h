// Writing true-colour pictures as PNG files.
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

}  // namespace imageio
