/*
 * Stretches a picture to 4:3 by height alone: each new row is the average of the source rows it
 * covers, weighted by how much of each it covers.
 */
#include "capture/four_three.h"

#include <algorithm>

namespace capture {

void StretchToFourThree(const pc::Image& image, pc::Image& shown) {
  const int height = image.width * 3 / 4;
  shown.width = image.width;
  shown.height = height;
  shown.pixels.resize(static_cast<size_t>(image.width) * height);
  for (int y = 0; y < height; ++y) {
    const double top = y * double(image.height) / height;
    const double bottom = (y + 1) * double(image.height) / height;
    for (int x = 0; x < image.width; ++x) {
      double sum[3] = {0, 0, 0};
      // For 320 x 200 shown as 240 rows, row 1 covers 0.833 to 1.667: 0.167 of source row 0 and
      // 0.667 of row 1, a 20 to 80 mix.
      for (int row = int(top); row < bottom && row < image.height; ++row) {
        const double weight = std::min<double>(row + 1, bottom) - std::max<double>(row, top);
        const uint32_t p = image.pixels[static_cast<size_t>(row) * image.width + x];
        for (int c = 0; c < 3; ++c) sum[c] += weight * ((p >> (16 - 8 * c)) & 0xFF);
      }
      const double span = bottom - top;
      uint32_t p = 0xFF000000u;
      for (int c = 0; c < 3; ++c) p |= uint32_t(sum[c] / span + 0.5) << (16 - 8 * c);
      shown.pixels[static_cast<size_t>(y) * image.width + x] = p;
    }
  }
}

}  // namespace capture
