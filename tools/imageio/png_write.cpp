/*
 * Each public function describes its picture as a layout plus a function that yields one row, and
 * hands both to a common writer that opens the file, drives libpng and closes the file. libpng
 * reports errors by a long jump, so the step that can jump is kept apart from the code that owns
 * the buffers, the libpng structures and the file. The first failure, whether from libpng, the
 * flush or the close, supplies the reason.
 */
#include "imageio/png_write.h"

#include <png.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace imageio {
namespace {

// Filled by position in the public functions, so the order of the fields matters; the RGB ones
// leave out the last two and so get no palette.
struct Layout {
  int width = 0;
  int height = 0;
  int colourType = PNG_COLOR_TYPE_RGB;
  const uint8_t* palette = nullptr;  // indexed: `entries` triples
  int entries = 0;
};

// Row y of the picture as the file holds it: straight from the bytes, or
// packed into `scratch` (width * 3 bytes) from 0xAARRGGBB pixels.
using RowOf = const uint8_t* (*)(const void* pixels, const Layout& layout, int y, uint8_t* scratch);

const uint8_t* BytesRow(const void* pixels, const Layout& layout, int y, uint8_t*) {
  const int bytesPerPixel = layout.colourType == PNG_COLOR_TYPE_PALETTE ? 1 : 3;
  return static_cast<const uint8_t*>(pixels) +
         static_cast<size_t>(y) * layout.width * bytesPerPixel;
}

// Shifts pick the channels by value, whatever the byte order of the machine: FF102030h becomes
// 10h, 20h, 30h, and the alpha is dropped. The result holds until the next row overwrites scratch.
const uint8_t* PackedRow(const void* pixels, const Layout& layout, int y, uint8_t* scratch) {
  const uint32_t* row =
      static_cast<const uint32_t*>(pixels) + static_cast<size_t>(y) * layout.width;
  for (int x = 0; x < layout.width; ++x) {
    scratch[x * 3 + 0] = static_cast<uint8_t>(row[x] >> 16);
    scratch[x * 3 + 1] = static_cast<uint8_t>(row[x] >> 8);
    scratch[x * 3 + 2] = static_cast<uint8_t>(row[x]);
  }
  return scratch;
}

// The first error of a write: the system's reason when a write call failed,
// else libpng's message. Nothing is printed.
struct PngFailure {
  std::string reason;
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->reason = errno != 0 ? std::strerror(errno) : message;
  // libpng requires that an error handler does not return; the jump lands at the setjmp in
  // WriteRows, which then returns false.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng's error jump lands in here: no C++ objects of its own, so that
// the jump skips no destructor.
bool WriteRows(png_structp png, png_infop info, FILE* file, const Layout& layout,
               const png_color* plte, const void* pixels, RowOf rowOf, uint8_t* scratch) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
               static_cast<png_uint_32>(layout.height), 8, layout.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (layout.entries > 0) png_set_PLTE(png, info, plte, layout.entries);
  png_write_info(png, info);
  for (int y = 0; y < layout.height; ++y) png_write_row(png, rowOf(pixels, layout, y, scratch));
  png_write_end(png, nullptr);
  return true;
}

PngWrite Write(const std::string& path, const Layout& layout, const void* pixels, RowOf rowOf,
               std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error = "cannot create " + path + ": " + std::strerror(errno);
    return PngWrite::kNotCreated;
  }
  std::vector<uint8_t> scratch(static_cast<size_t>(layout.width) * 3);
  std::vector<png_color> plte(static_cast<size_t>(layout.entries));
  for (size_t i = 0; i < plte.size(); ++i) {
    plte[i] = {layout.palette[i * 3], layout.palette[i * 3 + 1], layout.palette[i * 3 + 2]};
  }
  PngFailure failure;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, &OnPngError, &OnPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // OnPngError takes a non-zero errno as the cause, so a value left by earlier calls must be
  // cleared first.
  errno = 0;
  bool ok = info != nullptr &&
            WriteRows(png, info, file, layout, plte.data(), pixels, rowOf, scratch.data());
  if (info == nullptr) failure.reason = "out of memory";
  png_destroy_write_struct(&png, &info);
  errno = 0;
  // The flush and the close are made even after a failure, but ok keeps their errors from
  // replacing the first reason. Buffered bytes may leave the process only here, so a full disk can
  // show up this late.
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

}  // namespace

PngWrite WritePngRgb(const std::string& path, const uint32_t* pixels, int width, int height,
                     std::string& error) {
  return Write(path, {width, height, PNG_COLOR_TYPE_RGB}, pixels, &PackedRow, error);
}

bool WritePngRgbBytes(const std::string& path, const uint8_t* rgb, int width, int height) {
  std::string error;
  return Write(path, {width, height, PNG_COLOR_TYPE_RGB}, rgb, &BytesRow, error) ==
         PngWrite::kWritten;
}

bool WritePngIndexed(const std::string& path, const uint8_t* indices, int width, int height,
                     const uint8_t* palette, int entries) {
  // Zero entries would skip the PLTE chunk, and a one-byte index cannot reach past 256 entries.
  // The refusal comes before the file is opened, so an existing one stays as it was.
  if (entries < 1 || entries > 256) return false;
  std::string error;
  return Write(path, {width, height, PNG_COLOR_TYPE_PALETTE, palette, entries}, indices, &BytesRow,
               error) == PngWrite::kWritten;
}

}  // namespace imageio
