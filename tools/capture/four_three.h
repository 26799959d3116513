// Pictures in the shape a monitor shows them: the VGA's 720 x 400 text and
// 320 x 200 graphics fill a 4:3 screen.
#pragma once

#include "platform/render.h"

namespace capture {

// The rows stretched to width x (width * 3 / 4); each shown row averages the
// rows of the source that it covers.
void StretchToFourThree(const pc::Image& image, pc::Image& shown);

}  // namespace capture
