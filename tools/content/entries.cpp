/*
 * Gathers the output of all makers into one list and turns drawings into entries that pair the
 * stored bytes with a preview.
 */
#include "entries.h"

namespace content {

std::vector<ContentEntry> MakeAllEntries() {
  using Maker = std::vector<ContentEntry> (*)();
  // The order of this table is the order of the entries in the result.
  static constexpr Maker Makers[] = {
      MakeSnowPanorama, MakeTitleBitmap, MakeCrystalBitmap,  MakeClockBitmap,   MakeCottage,
      MakeDateFrame,    MakeDateStrips,  MakeGreetingBitmap, MakeToastPictures, MakeBurstSample,
  };
  std::vector<ContentEntry> all;
  for (Maker make : Makers) {
    for (ContentEntry& entry : make()) all.push_back(std::move(entry));
  }
  return all;
}

ContentEntry BitmapEntry(const std::string& name, const Mask& mask) {
  IndexedPicture preview;
  preview.width = mask.width;
  preview.height = mask.height;
  preview.colours = {0, 1};
  // This colour serves the preview alone; PackBitmap receives just the 0 and 1 pixels.
  preview.palette.Set(1, Hex(0xA8D8FF));
  preview.title = name;
  preview.pixels.resize(mask.cover.size());
  for (size_t i = 0; i < mask.cover.size(); ++i) preview.pixels[i] = mask.cover[i] >= 0.5 ? 1 : 0;
  return {name, PackBitmap(preview.pixels), preview};
}

ContentEntry PictureEntry(const std::string& name, IndexedPicture picture) {
  // Encoding must come first, because the picture is moved into the entry below.
  std::vector<uint8_t> bytes = EncodePictureEntry(picture);
  return {name, std::move(bytes), std::move(picture)};
}

}  // namespace content
