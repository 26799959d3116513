// The pieces of the greetings, for the part and its tests: the text, the
// palette and the three steps of a frame. Include it next to
// "parts/parts.h"; the names are in parts::greetings.
#pragma once

#include <cstdint>

#include "display/graphics.h"

namespace parts::greetings {

// 16 lines: byte 01h starts a new line, 00h ends the text.
extern const char GreetingsText[];
inline constexpr uint16_t kGreetingsBufferSize = 1024;
inline constexpr uint16_t kGreetingsSparks = 501;

void BuildGreetingsPalette(uint8_t* palette);  // 768 bytes
// Writes the text with its top-left at (x0, y0): one Random(100) colour per
// character, 8 x 8 glyphs of the given font (codes 0-127) 10 pixels apart,
// lines 12 rows apart, unclipped 16-bit offsets.
void DrawGreetingsText(display::Page& page, const uint8_t* text, uint16_t x0, uint16_t y0,
                       const uint8_t* font);
// 501 sparks of colour 250 at Random(62400) offsets.
void ScatterGreetingSparks(display::Page& page);
// The in-place blur that darkens by 8, over offsets 0-63999.
void GlowPage(display::Page& page);
// The same pass without SSE2, as machines without it run it.
void GlowPagePortable(display::Page& page);

}  // namespace parts::greetings
