// The entries of DEMO.LIB that the show loads: each one's name, whether it is
// a picture or a one-bit bitmap, and its size in pixels. The timeline loads
// its runs' entries by these figures, and the content tools make and check
// the entries by the same ones.
#pragma once

#include <cstdint>

namespace driver {

enum class EntryKind : uint8_t {
  Picture,  // a header, a 768-byte palette, then width x height pixels
  Bitmap,   // width x height bits, eight pixels to a byte, leftmost in bit 7
};

struct ShowEntry {
  const char* name;
  EntryKind kind;
  uint16_t width;
  uint16_t height;
};

inline constexpr uint16_t kPictureHeaderBytes = 82;
inline constexpr uint16_t kPicturePaletteBytes = 768;

inline constexpr ShowEntry kSnowPanorama{"NY-SNOW3.BMP", EntryKind::Picture, 640, 70};
inline constexpr ShowEntry kTitleBitmap{"NY-INT1.RAW", EntryKind::Bitmap, 320, 200};
inline constexpr ShowEntry kCrystalBitmap{"NY-INT2.RAW", EntryKind::Bitmap, 320, 200};
inline constexpr ShowEntry kClockBitmap{"NY-INT3.RAW", EntryKind::Bitmap, 320, 200};
inline constexpr ShowEntry kHousePicture{"HAUZE.BMP", EntryKind::Picture, 320, 200};
inline constexpr ShowEntry kDayStrip{"NY-DAY.BMP", EntryKind::Picture, 40, 110};
inline constexpr ShowEntry kMonthStrip{"NY-MONTH.BMP", EntryKind::Picture, 40, 110};
inline constexpr ShowEntry kYearStrip{"NY-YEAR.BMP", EntryKind::Picture, 45, 110};
inline constexpr ShowEntry kDatePicture{"NY-DATE.BMP", EntryKind::Picture, 320, 200};
inline constexpr ShowEntry kGreetingBitmap{"NY-HB.RAW", EntryKind::Bitmap, 320, 200};
inline constexpr ShowEntry kToastOne{"TRX1.BMP", EntryKind::Picture, 320, 200};
inline constexpr ShowEntry kToastTwo{"TRX2.BMP", EntryKind::Picture, 320, 200};

constexpr uint32_t PixelCount(const ShowEntry& entry) {
  return uint32_t{entry.width} * entry.height;
}

}  // namespace driver
