// PNG files: indexed previews of the pictures, and pictures that a person
// brings in to replace an entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"

namespace content {

// An 8-bit indexed PNG with the palette as the display shows it.
bool WriteIndexedPng(const std::string& path, int width, int height, const Palette& palette,
                     const std::vector<uint8_t>& indices);
// An 8-bit RGB PNG; rgb holds width × height × 3 bytes.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb);

struct PngPicture {
  int width = 0, height = 0;
  bool indexed = false;
  // Indexed files: the palette (up to 256 entries, 8-bit components) and
  // one index per pixel. Others: 4 bytes (RGBA) per pixel.
  std::vector<uint8_t> palette;
  std::vector<uint8_t> pixels;
};

// Reads any PNG; on failure returns false with a message in `error`.
bool ReadPng(const std::string& path, PngPicture& picture, std::string& error);

}  // namespace content
