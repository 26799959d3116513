/*
 * Lays out picture entries as bytes, reads their headers back, and converts between byte-per-pixel
 * images and one-bit bitmaps. Encoding fills a zeroed buffer at fixed offsets, so unused title
 * bytes stay zero. Reading checks length and signature, then returns only header fields; palette
 * and pixels are not copied out.
 */
#include "picture_file.h"

#include <algorithm>

namespace content {
namespace {

void Put16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int Get16(const std::vector<uint8_t>& in, size_t at) { return in[at] | (in[at + 1] << 8); }

constexpr size_t TitleOffset = 16;
constexpr size_t TitleBytes = PictureHeaderBytes - TitleOffset;

}  // namespace

std::vector<uint8_t> EncodePictureEntry(const IndexedPicture& picture) {
  std::vector<uint8_t> out(PicturePixelOffset + picture.pixels.size(), 0);
  out[0] = 'P', out[1] = 'F', out[2] = 'P', out[3] = 'I';
  out[4] = 1;
  out[5] = 8;
  Put16(out, 6, picture.width);
  Put16(out, 8, picture.height);
  out[10] = static_cast<uint8_t>(picture.colours.first);
  out[11] = static_cast<uint8_t>(picture.colours.last);
  Put16(out, 12, static_cast<int>(PictureHeaderBytes));
  Put16(out, 14, static_cast<int>(PicturePaletteBytes));
  // At most 65 bytes of title are copied, so the 66-byte field keeps at least one closing zero.
  size_t n = std::min(picture.title.size(), TitleBytes - 1);
  std::copy_n(picture.title.begin(), n, out.begin() + TitleOffset);
  std::copy(picture.palette.bytes.begin(), picture.palette.bytes.end(),
            out.begin() + PictureHeaderBytes);
  std::copy(picture.pixels.begin(), picture.pixels.end(), out.begin() + PicturePixelOffset);
  return out;
}

std::optional<PictureHeader> ReadPictureHeader(const std::vector<uint8_t>& entry) {
  // Checked first, because the fixed offsets below need the whole header to be present.
  if (entry.size() < PicturePixelOffset) return std::nullopt;
  if (entry[0] != 'P' || entry[1] != 'F' || entry[2] != 'P' || entry[3] != 'I') return std::nullopt;
  PictureHeader header;
  header.width = Get16(entry, 6);
  header.height = Get16(entry, 8);
  header.colours = {entry[10], entry[11]};
  for (size_t i = TitleOffset; i < PictureHeaderBytes && entry[i] != 0; ++i) {
    header.title.push_back(static_cast<char>(entry[i]));
  }
  return header;
}

std::vector<uint8_t> PackBitmap(const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> bits(BitmapBytes, 0);
  // Stops at the shorter of the two: missing pixels stay 0 and extra ones are dropped, so the
  // result has 8000 bytes for any input.
  for (size_t k = 0; k < bits.size() * 8 && k < pixels.size(); ++k) {
    // Pixel 10 goes to byte 1 with the mask 0x80 >> 2 = 0x20.
    if (pixels[k] != 0) bits[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
  }
  return bits;
}

std::vector<uint8_t> UnpackBitmap(const std::vector<uint8_t>& bitmap) {
  std::vector<uint8_t> pixels(bitmap.size() * 8, 0);
  for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = (bitmap[k / 8] >> (7 - k % 8)) & 1;
  return pixels;
}

}  // namespace content
