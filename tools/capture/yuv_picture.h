// The picture (picture.h) scaled to the video's size with whole pixels and
// turned into the 4:2:0 YUV that the encoder takes (BT.601, studio range):
// done here, on the capture's output thread, so that ffmpeg's own single
// thread only reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace capture {

struct YuvScale {
  int width = 0, height = 0;
  std::vector<int> columns, rows;  // for each target pixel, the picture's nearest
};

// width and height even.
YuvScale MakeYuvScale(int width, int height);
inline size_t YuvBytes(const YuvScale& s) { return size_t(s.width) * s.height * 3 / 2; }
// The Y plane, then U and V at half the size, each chroma sample the mean of
// the four pixels it covers.
void PictureToYuv(const uint8_t* picture, const YuvScale& scale, uint8_t* out);

}  // namespace capture
