// The one picture size that both of the VGA's modes fill with whole pixels:
// 2880 x 400, each mode 13h pixel 9 x 2, each text pixel 4 x 1. The videos
// are fed at this size as 8-bit indices followed by their palette (ffmpeg's
// pal8: 256 entries of 0xAARRGGBB in the machine's byte order); the encoder
// scales it from there.
#pragma once

#include <cstdint>

#include "platform/render.h"

namespace capture {

inline constexpr int kPictureWidth = 2880;
inline constexpr int kPictureHeight = 400;
inline constexpr size_t kPictureIndexBytes = size_t{kPictureWidth} * kPictureHeight;
inline constexpr size_t kPictureBytes = kPictureIndexBytes + 256 * 4;

// The frame as a picture into `out` (which holds kPictureBytes); `image` is
// scratch for a text page.
void ExpandFrame(const pc::Frame& frame, pc::Image& image, uint8_t* out);

}  // namespace capture
