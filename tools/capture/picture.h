// The one picture size that both of the VGA's modes fill with whole pixels:
// 2880 x 400, each mode 13h pixel 9 x 2, each text pixel 4 x 1. The videos
// are fed at this size, in RGB; the encoder scales it from there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render.h"

namespace capture {

inline constexpr int kPictureWidth = 2880;
inline constexpr int kPictureHeight = 400;
inline constexpr size_t kPictureBytes = size_t{kPictureWidth} * kPictureHeight * 3;

// The frame as kPictureWidth x kPictureHeight RGB bytes into `rgb` (which
// holds kPictureBytes); `image` is scratch for a text page.
void ExpandFrame(const pc::Frame& frame, pc::Image& image, uint8_t* rgb);

}  // namespace capture
