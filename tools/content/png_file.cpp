#include "png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace content {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool WritePng(const std::string& path, int width, int height, int colourType,
              const std::vector<png_color>& plte, const std::vector<uint8_t>& data,
              int bytesPerPixel) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(data.data() + static_cast<size_t>(y) * width * bytesPerPixel);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!plte.empty()) png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Reading in a function without C++ objects of its own, so that libpng's
// error jump skips no destructor.
const char* ReadInto(FILE* file, PngPicture* out, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return "out of memory";
  png_infop info = png_create_info_struct(png);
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
  if (width == 0 || height == 0 || width > 4096 || height > 4096) {
    png_destroy_read_struct(&png, &info, nullptr);
    return "picture larger than 4096 x 4096";
  }
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->indexed = colourType == PNG_COLOR_TYPE_PALETTE;
  int channels = 1;
  if (out->indexed) {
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
    if (!(colourType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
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
  std::vector<png_color> plte(256);
  for (int i = 0; i < 256; ++i) {
    Rgb c = palette.Shown(i);
    plte[i] = {static_cast<png_byte>(c.r + 0.5), static_cast<png_byte>(c.g + 0.5),
               static_cast<png_byte>(c.b + 0.5)};
  }
  return WritePng(path, width, height, PNG_COLOR_TYPE_PALETTE, plte, indices, 1);
}

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  return WritePng(path, width, height, PNG_COLOR_TYPE_RGB, {}, rgb, 3);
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
