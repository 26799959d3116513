// F12 in the window: the frame as a PNG file at the video's size.
#pragma once

#include <string>

#include "platform/pc.h"

namespace pc {

inline constexpr int kScreenshotWidth = 1440;  // the video's default, the 4:3 shape
inline constexpr int kScreenshotHeight = 1080;

// The folder for pictures: what `xdg-user-dir PICTURES` names, else
// $XDG_PICTURES_DIR, else the current folder, whichever exists first.
std::string PicturesFolder();
// permafrost-YYYYMMDD-HHMMSS-r<retrace>.png, at the local time.
std::string ScreenshotName(uint64_t retrace);
// Writes the frame, nearest-scaled, into the pictures folder (a second shot
// of the same name gets "-2", "-3", ...) and says so in a line on standard
// error. False when it cannot be written.
bool SaveScreenshot(const Frame& frame);

}  // namespace pc
