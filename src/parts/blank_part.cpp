/*
 * Clears the screen once, then keeps flipping and waiting for the retrace until the music reaches
 * endTime or Esc was read.
 */
#include "parts/blank_part.h"

#include "display/graphics.h"
#include "driver/music_time.h"

namespace parts {

void BlankPart(int32_t endTime) {
  using namespace display;
  ClearWorkScreen();
  FlipChanged();
  uint16_t key = 0;
  for (;;) {
    if (key == EscKey) return;
    if (static_cast<int32_t>(driver::GetMusicTime()) >= endTime) return;
    key = 0;
    if (KeyAvailable()) key = ReadKeyCode();
    FlipChanged();
    WaitRetrace();
  }
}

}  // namespace parts
