// Text mode: the mode set, the cursor, attribute fills, the run-length
// screen decoder and the fade of the sixteen text colours.
#pragma once

#include <array>
#include <cstdint>

namespace display {

extern uint16_t ScreenColumns;

void SetTextMode(uint8_t variant);
void SetCursorPosition(uint8_t column, uint8_t row);
void FillAttribute(uint16_t column, uint16_t row, uint8_t attribute, uint16_t count);
// Decodes Length bytes of the stream into text memory from Destination.
void UncrunchScreen(const uint8_t* source, uint16_t destination, uint16_t length);
void FadeTextPalette(uint8_t step);

// The loading screen as an UncrunchScreen stream.
extern const uint8_t LoadingScreen[];
extern const uint16_t LoadingScreenLength;

}  // namespace display
