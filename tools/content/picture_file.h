// The library's picture entries. A ".BMP" entry is an 82-byte header of our
// own, 768 bytes of palette and then one byte per pixel, rows from the top;
// a ".RAW" entry is an 8000-byte one-bit 320 x 200 bitmap, 40 bytes a row,
// the most significant bit leftmost, 1 = ink.
//
// Header (little-endian):
//   0  4  "PFPI"            6  2  width        10 1  first colour used
//   4  1  version (1)       8  2  height       11 1  last colour used
//   5  1  bits per pixel (8)                   12 2  header bytes (82)
//   14 2  palette bytes (768)                  16 66 title, ASCII, zero-padded
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "palette.h"

namespace content {

inline constexpr size_t PictureHeaderBytes = 82;
inline constexpr size_t PicturePaletteBytes = 768;
inline constexpr size_t PicturePixelOffset = PictureHeaderBytes + PicturePaletteBytes;  // 850
inline constexpr int BitmapWidth = 320;
inline constexpr int BitmapHeight = 200;
inline constexpr size_t BitmapBytes = BitmapWidth * BitmapHeight / 8;  // 8000

struct IndexedPicture {
  int width = 0, height = 0;
  Palette palette;
  std::vector<uint8_t> pixels;  // width × height indices, rows from the top
  EntryRange colours;           // the entries the pixels may use
  std::string title;
};

struct PictureHeader {
  int width = 0, height = 0;
  EntryRange colours;
  std::string title;
};

std::vector<uint8_t> EncodePictureEntry(const IndexedPicture& picture);
// The header of a picture entry; nothing when the bytes are not one of ours.
std::optional<PictureHeader> ReadPictureHeader(const std::vector<uint8_t>& entry);

// One bit per pixel: 1 where the pixel is set (any non-zero byte).
std::vector<uint8_t> PackBitmap(const std::vector<uint8_t>& pixels);
std::vector<uint8_t> UnpackBitmap(const std::vector<uint8_t>& bitmap);

}  // namespace content
