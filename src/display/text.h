// Text mode: the mode set, the cursor, attribute fills, the run-length
// screen decoder and the fade of the sixteen text colours.
#pragma once

#include <array>
#include <cstdint>

namespace display {

// Text columns of the current mode: 80 at start, set by SetTextMode.
extern uint16_t ScreenColumns;

// The 16 text colours as 6-bit red, green, blue.
extern const uint8_t TextPalette[16][3];
// The DAC register that shows each text colour in mode 3.
extern const uint8_t TextColourIndex[16];

// Mode 3 with a cleared page; the variant then picks the columns.
void SetTextMode(uint8_t variant);
void SetCursorPosition(uint8_t column, uint8_t row);
// Writes Attribute into Count consecutive cells from (Column, Row) on,
// running on into the next rows; the characters stay.
void FillAttribute(uint16_t column, uint16_t row, uint8_t attribute, uint16_t count);
// Decodes Length bytes of the stream into text memory from Destination.
void UncrunchScreen(const uint8_t* source, uint16_t destination, uint16_t length);
// Darkens the 16 text colours to black, Step levels a retrace (at least 1).
void FadeTextPalette(uint8_t step);

// The loading screen as an UncrunchScreen stream.
extern const uint8_t LoadingScreen[];
extern const uint16_t LoadingScreenLength;

}  // namespace display
