/*
 * Passes frames from one thread to another through a ring of reused slots. The mutex guards only
 * the counters and flags; a slot's contents are filled and read outside it, which works because a
 * slot counts as taken only from Publish to Release.
 */
#include "capture/frame_queue.h"

#include <algorithm>

namespace capture {

void CopyFrame(const pc::Frame& frame, FrameCopy& copy) {
  copy.hasFrame = true;
  copy.frame = frame;
  if (frame.mode == pc::kModeGraphics) {
    std::copy_n(frame.videoMemory, pc::kVideoMemorySize, copy.videoMemory.begin());
  } else {
    std::copy_n(frame.textMemory, pc::kTextPageSize, copy.textMemory.begin());
  }
  std::copy_n(frame.dac, copy.dac.size(), copy.dac.begin());
  // The copied frame still points at the source's memory until these lines aim it at the slot's
  // own arrays.
  copy.frame.videoMemory = copy.videoMemory.data();
  copy.frame.textMemory = copy.textMemory.data();
  copy.frame.dac = copy.dac.data();
}

FrameCopy& FrameQueue::Reserve() {
  std::unique_lock lock(mutex);
  while (count == slots.size()) {
    showWaits = true;
    toShow.wait(lock);
  }
  showWaits = false;
  return slots[(head + count) % slots.size()];
}

void FrameQueue::Publish() {
  bool wake = false;
  {
    std::lock_guard lock(mutex);
    ++count;
    // With 8 slots the waiting output thread is woken at 4.
    wake = outputWaits && count >= (slots.size() + 1) / 2;
    if (wake) outputWaits = false;
  }
  if (wake) toOutput.notify_one();
}

FrameCopy* FrameQueue::Next() {
  std::unique_lock lock(mutex);
  if (count == 0) {
    // Closing ends the wait early, so fewer frames than half a ring still come out.
    while (count < (slots.size() + 1) / 2 && !closed) {
      outputWaits = true;
      toOutput.wait(lock);
    }
    outputWaits = false;
  }
  return count > 0 ? &slots[head] : nullptr;
}

void FrameQueue::Release() {
  bool wake = false;
  {
    std::lock_guard lock(mutex);
    head = (head + 1) % slots.size();
    --count;
    wake = showWaits;
    showWaits = false;
  }
  if (wake) toShow.notify_one();
}

void FrameQueue::Close() {
  {
    std::lock_guard lock(mutex);
    closed = true;
  }
  toOutput.notify_all();
}

}  // namespace capture
