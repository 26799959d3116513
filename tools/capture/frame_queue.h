// The hand-over between the show thread and the capture's output thread: a
// fixed ring of frame copies, each with the log lines written before it. The
// show thread waits while every slot is full; nothing is allocated after
// the ring is made.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "driver/frame_log.h"
#include "platform/pc.h"

namespace capture {

// The log lines that come with a frame: its own, and before it a run's end
// and the next run's start, the library's seed.
struct PendingLines {
  std::array<char, 4 * driver::kLogLineSize> text{};
  size_t size = 0;
};

struct FrameCopy {
  bool hasFrame = false;  // else only the lines
  pc::Frame frame;        // points into the arrays below
  std::array<uint8_t, pc::kVideoMemorySize> videoMemory{};
  std::array<uint8_t, pc::kTextPageSize> textMemory{};
  std::array<uint8_t, 768> dac{};
  PendingLines lines;
};

// What the screen shows, copied: the video memory in mode 13h, the text page
// otherwise.
void CopyFrame(const pc::Frame& frame, FrameCopy& copy);

struct FrameQueue {
  std::vector<FrameCopy> slots;
  size_t head = 0;   // the oldest slot taken
  size_t count = 0;  // slots taken, not yet given back
  bool closed = false;
  // A side that waits says so, and is woken once: the output thread when
  // half of the slots are full (so it is not woken for every frame), the
  // show thread when a slot is free.
  bool showWaits = false;
  bool outputWaits = false;
  std::mutex mutex;
  std::condition_variable toShow, toOutput;

  explicit FrameQueue(size_t size) : slots(size) {}
  // The show thread: a free slot to fill (waits for one), then hands it over.
  FrameCopy& Reserve();
  void Publish();
  // The output thread: the oldest slot handed over (waits for one), nullptr
  // once the queue is closed and empty; then gives it back.
  FrameCopy* Next();
  void Release();
  // No more slots will be handed over.
  void Close();
};

}  // namespace capture
