/*
 * Redraws one line on standard error after at least 70 further retraces, about a second of show.
 * The carriage return puts each text over the last, and Finish adds the newline only when
 * something was drawn.
 */
#include "capture/progress.h"

#include <cinttypes>
#include <cstdio>

#include "driver/music_time.h"
#include "platform/headless.h"

namespace capture {

void Progress::OnFrame(uint64_t retrace, int run) {
  if (!enabled || retrace < lastShown + 70) return;
  lastShown = retrace;
  const double shown = pc::RetraceSeconds(retrace);
  const double spent =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The show ends at music time 1279; the bar follows the music.
  constexpr int kWidth = 30;
  const uint32_t music = driver::GetMusicTime();
  // Music time 640 fills 640 * 30 / 1279 = 15 cells; from 1279 on the bar stays full.
  const int filled = static_cast<int>(music >= 1279 ? kWidth : music * kWidth / 1279);
  char bar[kWidth + 1];
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '-';
  bar[kWidth] = 0;
  std::fprintf(stderr, "\r[%s] run %2d/17  frame %6" PRIu64 "  %5.1f s of show  %6.1fx real time ",
               bar, run, retrace, shown, spent > 0 ? shown / spent : 0.0);
  std::fflush(stderr);
}

void Progress::Finish() {
  if (enabled && lastShown > 0) std::fputc('\n', stderr);
}

}  // namespace capture
