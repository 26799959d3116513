// The web page's backends: the show live in the page (its canvas, the
// page's keys, Web Audio, on the page's clock), and the checking mode (the
// headless machine, as fast as the page can). Single-threaded: the program
// runs on the page's main thread and, through Asyncify, gives it back at
// every wait.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless.h"

namespace pc {

// The whole program on the current backend; returns the exit status.
using Program = int (*)();

// The page's address after the '?' (empty without parameters).
std::string QueryOfPage();

// Runs `program` live in the page and returns its exit status. The page's
// clock stands still while the show is paused (a hidden page, the P key), so
// that picture and sound resume in step.
int RunInPage(Program program);

// Runs `program` on the headless machine with the key script and shutdown
// retrace, giving the page a moment now and then; returns its exit status.
int RunCheckInPage(Program program, std::vector<ScriptedKey> script, uint64_t shutdownAfter);

// A line on a fresh text screen, drawn by the page (before any program runs).
void ShowMessageInPage(std::string_view line);

// The checking mode's sound track, as a length and a CRC-32.
struct SoundTrack {
  uint64_t frames = 0;
  uint32_t crc = 0;
};
// Interleaved stereo frames, taken as little-endian 16-bit samples.
void AddToSoundTrack(SoundTrack& track, const int16_t* frames, size_t count);

// The program has ended: the page learns its status, and in the checking
// mode the frame log and the sound track.
void FinishPage(int status, std::string_view frameLog, const SoundTrack& track);

}  // namespace pc
