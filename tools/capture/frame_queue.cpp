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
  copy.frame.videoMemory = copy.videoMemory.data();
  copy.frame.textMemory = copy.textMemory.data();
  copy.frame.dac = copy.dac.data();
}

FrameCopy& FrameQueue::Reserve() {
  std::unique_lock lock(mutex);
  changed.wait(lock, [this] { return count < slots.size(); });
  return slots[(head + count) % slots.size()];
}

void FrameQueue::Publish() {
  {
    std::lock_guard lock(mutex);
    ++count;
  }
  changed.notify_all();
}

FrameCopy* FrameQueue::Next() {
  std::unique_lock lock(mutex);
  changed.wait(lock, [this] { return count > 0 || closed; });
  return count > 0 ? &slots[head] : nullptr;
}

void FrameQueue::Release() {
  {
    std::lock_guard lock(mutex);
    head = (head + 1) % slots.size();
    --count;
  }
  changed.notify_all();
}

void FrameQueue::Close() {
  {
    std::lock_guard lock(mutex);
    closed = true;
  }
  changed.notify_all();
}

}  // namespace capture
