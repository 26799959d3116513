#include "imageio/png_write.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace imageio {
namespace {

// The first error of a write: the system's reason when a write call failed,
// else libpng's message. Nothing is printed.
struct PngFailure {
  std::string reason;
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->reason = errno != 0 ? std::strerror(errno) : message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool WriteRows(png_structp png, png_infop info, FILE* file, const uint32_t* pixels, int width,
               int height, std::vector<uint8_t>& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
      row[x * 3 + 0] = static_cast<uint8_t>(p >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

PngWrite WritePngRgb(const std::string& path, const uint32_t* pixels, int width, int height,
                     std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return PngWrite::kNotCreated;
  }
  PngFailure failure;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, &OnPngError, &OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  errno = 0;
  bool ok = info != nullptr && WriteRows(png, info, file, pixels, width, height, row);
  if (info == nullptr) failure.reason = "out of memory";
  png_destroy_write_struct(&png, &info);
  errno = 0;
  if (std::fflush(file) != 0 && ok) {
    failure.reason = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(file) != 0 && ok) {
    failure.reason = std::strerror(errno != 0 ? errno : EIO);
    ok = false;
  }
  if (ok) return PngWrite::kWritten;
  // Only a file of our own goes: never a device such as /dev/full.
  struct stat written = {};
  if (::stat(path.c_str(), &written) == 0 && S_ISREG(written.st_mode)) std::remove(path.c_str());
  error = "cannot write " + path + ": " + failure.reason;
  return PngWrite::kFailed;
}

}  // namespace imageio
