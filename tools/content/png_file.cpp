/*
 * Reads PNG files into memory with libpng and writes indexed or RGB ones through the imageio
 * helpers. Reading checks the signature, then reduces the many PNG layouts to two: one palette
 * index per byte, or four bytes per pixel. libpng reports errors by a long jump, so the file
 * handle and the vectors belong to the outer function or its caller, and the inner one only gets
 * pointers to them.
 */
#include "png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "imageio/png_write.h"

namespace content {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Reading in a function without C++ objects of its own, so that libpng's
// error jump skips no destructor.
const char* ReadInto(FILE* file, PngPicture* out, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "out of memory";
  png_infop info = png_create_info_struct(png);
  // A libpng error in the calls below jumps back here and makes setjmp return non-zero, so this
  // one branch frees both structures. It has to be set up before the first read.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return "not a readable PNG file";
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int colourType = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  // Checked before the buffers are sized from these numbers, so a header claiming a huge picture
  // allocates no pixels.
  if (width == 0 || height == 0 || width > 4096 || height > 4096) {
    png_destroy_read_struct(&png, &info, nullptr);
    return "picture larger than 4096 x 4096";
  }
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  int channels = 1;
  if (out->indexed) {
    // Despite its name this call unpacks: indices of 1, 2 or 4 bits arrive as one byte each.
    if (depth < 8) png_set_packing(png);
    png_colorp plte = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &plte, &count);
    out->palette.resize(static_cast<size_t>(count) * 3);
    for (int i = 0; i < count; ++i) {
      out->palette[i * 3] = plte[i].red;
      out->palette[i * 3 + 1] = plte[i].green;
      out->palette[i * 3 + 2] = plte[i].blue;
    }
  } else {
    channels = 4;
    if (depth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
      png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    // Colour types without alpha get 255 as a fourth byte, so that RGB pixels also fill four
    // channels.
    if (!(colourType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row size after the transforms must equal what the buffer below is sized for, or libpng
  // would write past the end of a row.
  if (png_get_rowbytes(png, info) != width * channels) {
    png_destroy_read_struct(&png, &info, nullptr);
    return "unsupported PNG layout";
  }
  out->pixels.resize(static_cast<size_t>(width) * height * channels);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = out->pixels.data() + y * width * channels;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return nullptr;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const Palette& palette,
                     const std::vector<uint8_t>& indices) {
  uint8_t plte[256 * 3];
  for (int i = 0; i < 256; ++i) {
    const Rgb c = palette.Shown(i);
    // Adding 0.5 before the cast rounds to nearest: a stored 130 is shown as 129.52 and written as
    // 130.
    plte[i * 3 + 0] = static_cast<uint8_t>(c.r + 0.5);
    plte[i * 3 + 1] = static_cast<uint8_t>(c.g + 0.5);
    plte[i * 3 + 2] = static_cast<uint8_t>(c.b + 0.5);
  }
  return imageio::WritePngIndexed(path, indices.data(), width, height, plte, 256);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  return imageio::WritePngRgbBytes(path, rgb.data(), width, height);
}

bool ReadPng(const std::string& path, PngPicture& picture, std::string& error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
    error = path + " is not a PNG file";
    return false;
  }
  // The check above consumed the signature, but libpng expects to read those eight bytes itself.
  std::rewind(file.get());
  std::vector<png_bytep> rows;
  picture = PngPicture{};
  if (const char* message = ReadInto(file.get(), &picture, &rows)) {
    error = path + ": " + message;
    return false;
  }
  return true;
}

}  // namespace content
