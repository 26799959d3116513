/*
 * Keeps the run being played and the last music time, and compares both at every Check to find a
 * song that ended too early. Times count 64 rows to an order.
 */
#include "capture/song_watch.h"

#include <cstdio>

#include "driver/timeline.h"

namespace capture {

std::string MusicTimeText(uint32_t music) {
  char text[16];
  std::snprintf(text, sizeof text, "%u:%02u", music / 64, music % 64);
  return text;
}

void SongWatch::OnRun(int number, bool start, uint64_t heardFrames) {
  run = start && number >= 1 && number <= driver::kRunCount ? number : 0;
  if (run != 0) endTime = driver::Timeline[run - 1].endTime;
  if (start && !started) {
    started = true;
    musicStart = heardFrames;
  }
}

std::string SongWatch::Check(uint32_t music, uint64_t heardFrames, uint32_t rate,
                             double songSeconds) {
  const uint32_t before = lastMusic;
  lastMusic = music;
  if (run == 0 || rate == 0) return {};
  uint32_t ended = 0;
  // Only a fall in the order counts, not a jump back within one. From 1278 (19:62) to 0, the order
  // drops from 19 to 0 and the song ended at 1278.
  if (music / 64 < before / 64) {
    ended = before;
  } else if (static_cast<double>(heardFrames - musicStart) / rate > songSeconds) {
    ended = music;
  } else {
    return {};
  }
  if (static_cast<int32_t>(ended) >= endTime) return {};
  return "the music ended at " + MusicTimeText(ended) + " before run " + std::to_string(run) +
         "'s end time (" + MusicTimeText(static_cast<uint32_t>(endTime)) + ")";
}

}  // namespace capture
