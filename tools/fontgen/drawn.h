// Character shapes that the console fonts lack or only approximate, drawn
// here: the blanks, the double and mixed box lines, the half blocks and the
// four solid triangles.
#pragma once

#include <cstdint>
#include <vector>

namespace fontgen {

// Fills glyph with the shape of the code-page-437 code at the given height
// (8 or 16 rows) and returns true, or returns false when we draw none.
bool DrawnGlyph(int code, int height, std::vector<uint8_t>& glyph);

}  // namespace fontgen
