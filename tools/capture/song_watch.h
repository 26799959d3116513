// Watches the music against the run being played. The player loops the song,
// so a song that runs out before a run's end time would keep a headless show
// going for ever; a person at the window can still press Esc, a capture ends.
#pragma once

#include <cstdint>
#include <string>

namespace capture {

struct SongWatch {
  int run = 0;  // the run playing, 0 between runs
  int32_t endTime = 0;
  uint32_t lastMusic = 0;
  bool started = false;
  uint64_t musicStart = 0;  // sound frames heard before the music began

  void OnRun(int number, bool start, uint64_t heardFrames);
  // "" while the music can still reach the run's end time, else why not: the
  // song went back to an earlier order (it looped) or has been heard longer
  // than it lasts.
  std::string Check(uint32_t music, uint64_t heardFrames, uint32_t rate, double songSeconds);
};

// A music time as order:row, "19:62".
std::string MusicTimeText(uint32_t music);

}  // namespace capture
