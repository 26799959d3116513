// Our own geometric letters: each glyph a few strokes (lines and elliptical
// arcs) drawn with a round pen, so that one design gives anything from small
// labels to heavy display letters.
#pragma once

#include <string_view>

#include "canvas.h"

namespace content {

struct Lettering {
  double size = 16;       // cap height in pixels
  double weight = 0.1;    // pen half-width, as a share of the size
  double spacing = 0.12;  // extra gap between letters, as a share of the size
};

double TextWidth(std::string_view text, const Lettering& style);
// The letters of a line whose baseline starts at `origin` (the left edge of
// the first letter's ink).
Shape TextShape(std::string_view text, Vec2 origin, const Lettering& style);
Shape CentredText(std::string_view text, double centreX, double baseline, const Lettering& style);

}  // namespace content
