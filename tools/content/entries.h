// The library entries of the default data, one maker per source file, and
// the few helpers they share to turn their drawings into entry bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"
#include "picture_file.h"

namespace content {

struct ContentEntry {
  std::string name;
  std::vector<uint8_t> bytes;
  // How the picture looks in the show, for previews; none for the sample.
  std::optional<IndexedPicture> preview;
};

// Every entry of DEMO.LIB, in directory order.
std::vector<ContentEntry> MakeAllEntries();

// The makers, each in its own source file.
std::vector<ContentEntry> MakeSnowPanorama();    // NY-SNOW3.BMP
std::vector<ContentEntry> MakeTitleBitmap();     // NY-INT1.RAW
std::vector<ContentEntry> MakeCrystalBitmap();   // NY-INT2.RAW
std::vector<ContentEntry> MakeClockBitmap();     // NY-INT3.RAW
std::vector<ContentEntry> MakeCottage();         // HAUZE.BMP
std::vector<ContentEntry> MakeDateFrame();       // NY-DATE.BMP
std::vector<ContentEntry> MakeDateStrips();      // NY-DAY.BMP, NY-MONTH.BMP, NY-YEAR.BMP
std::vector<ContentEntry> MakeGreetingBitmap();  // NY-HB.RAW
std::vector<ContentEntry> MakeToastPictures();   // TRX1.BMP, TRX2.BMP
std::vector<ContentEntry> MakeBurstSample();     // NY-HLOP.SMP

// A one-bit 320 x 200 entry from a coverage map (ink where half covered).
ContentEntry BitmapEntry(const std::string& name, const Mask& mask);
// A ".BMP" entry from an indexed picture.
ContentEntry PictureEntry(const std::string& name, IndexedPicture picture);

}  // namespace content
