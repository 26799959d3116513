// What every part's frame loop does alike: the start on a blank screen, the
// test that the part goes on, and the one key a frame may read. A part's own
// procedure includes this header and writes its loop from these pieces, in
// the order its frames need them: some test the music before the key, some
// read the key early in a frame and some late.
#pragma once

#include <cstdint>

#include "display/graphics.h"
#include "driver/music_time.h"

namespace parts::part_loop {

// A cleared WorkScreen, shown, and the retrace waited for.
inline void StartOnBlankScreen() {
  display::ClearWorkScreen();
  display::FlipChanged();
  display::WaitRetrace();
}

// The music has not reached the part's end time yet (one clock reading).
inline bool BeforeEnd(int32_t endTime, uint32_t (*clock)() = driver::GetMusicTime) {
  return static_cast<int32_t>(clock()) < endTime;
}

// The test at the top of most frames: the key read in the previous frame is
// not Esc, and only then the clock is read and has not reached the end.
inline bool GoesOn(uint16_t key, int32_t endTime, uint32_t (*clock)() = driver::GetMusicTime) {
  return key != display::EscKey && BeforeEnd(endTime, clock);
}

// At most one key a frame: its code, or 0 when none is waiting. Any key but
// Esc (and the snow landscape's camera keys) is read and ignored.
inline uint16_t ReadFrameKey() {
  return display::KeyAvailable() ? display::ReadKeyCode() : uint16_t{0};
}

}  // namespace parts::part_loop
