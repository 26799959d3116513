// Stand-in until the text screen lands.
#include "display/text.h"

#include "display/graphics.h"
#include "platform/pc.h"

namespace display {

uint16_t ScreenColumns = 80;
const uint8_t LoadingScreen[] = {0};
const uint16_t LoadingScreenLength = 0;

void SetTextMode(uint8_t) {
  pc::SetVideoMode(pc::kModeText);
  ScreenColumns = 80;
}
void SetCursorPosition(uint8_t column, uint8_t row) { pc::SetCursor(column, row); }
void FillAttribute(uint16_t, uint16_t, uint8_t, uint16_t) {}
void UncrunchScreen(const uint8_t*, uint16_t, uint16_t) {}
void FadeTextPalette(uint8_t) {
  for (int i = 0; i < 64; ++i) WaitRetrace();
}

}  // namespace display
