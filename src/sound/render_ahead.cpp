#include "sound/render_ahead.h"

#if defined(__EMSCRIPTEN__)

namespace sound {

// No threads: the renderer renders every block itself.
bool OpenAhead() { return false; }
void CloseAhead() {}
bool AheadOpen() { return false; }
void StartAhead(Module*, uint32_t, bool) {}
void StopAhead() {}
uint32_t TakeAheadBlock(int16_t*) { return 0; }

}  // namespace sound

#else

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace sound {
namespace {

// 512 blocks: 16384 frames, over 20 retraces at any of the menu's rates.
constexpr uint32_t kRingBlocks = 512;
// A thread waiting on a full ring is woken once half of it is free again;
// a renderer waiting on an empty ring once this many blocks are ready, so
// that neither side is woken for every block.
constexpr uint32_t kWakeRoom = kRingBlocks / 2;
constexpr uint32_t kWakeBlocks = 64;

struct Block {
  std::array<int16_t, kBlockFrames * 2> frames{};
  uint32_t word = 0;
};

struct Ahead {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable toThread;  // a module, room in the ring, the end
  std::condition_variable toShow;    // a block, the thread idle
  // Under the mutex.
  Module* module = nullptr;
  uint32_t mixingRate = 44100;
  bool heard = false;
  bool busy = false;  // the thread renders a block outside the mutex
  bool quit = false;
  bool showWaits = false;
  // Blocks rendered and taken since the start; only the thread moves the
  // first (under the mutex), only the renderer the second.
  std::atomic<uint32_t> rendered{0};
  std::atomic<uint32_t> taken{0};
  std::atomic<bool> threadWaits{false};
  std::array<Block, kRingBlocks> ring{};

  ~Ahead() { CloseAhead(); }
};

Ahead ahead;

uint32_t Ready() { return ahead.rendered.load() - ahead.taken.load(); }
uint32_t Room() { return kRingBlocks - Ready(); }

// Under the mutex: until there is a module and room for a block (after a
// full ring, half of it), or the end.
void WaitForWork(std::unique_lock<std::mutex>& lock) {
  if (ahead.quit || (ahead.module != nullptr && Room() > 0)) return;
  ahead.threadWaits = true;
  ahead.toThread.wait(
      lock, [] { return ahead.quit || (ahead.module != nullptr && Room() >= kWakeRoom); });
  ahead.threadWaits = false;
}

void RenderLoop() {
  std::unique_lock lock(ahead.mutex);
  while (true) {
    WaitForWork(lock);
    if (ahead.quit) return;
    Module* module = ahead.module;
    const uint32_t rate = ahead.mixingRate;
    const bool heard = ahead.heard;
    const uint32_t index = ahead.rendered.load(std::memory_order_relaxed);
    Block& block = ahead.ring[index % kRingBlocks];
    ahead.busy = true;
    lock.unlock();
    block.word = RenderModuleBlock(*module, rate, heard, block.frames.data());
    lock.lock();
    ahead.busy = false;
    // A stop while the block was rendered drops it.
    const bool stopped = ahead.module != module;
    if (!stopped) ahead.rendered.store(index + 1, std::memory_order_release);
    if (ahead.showWaits && (stopped || Ready() >= kWakeBlocks)) ahead.toShow.notify_all();
  }
}

}  // namespace

bool OpenAhead() {
  if (AheadOpen()) return true;
  std::lock_guard lock(ahead.mutex);
  ahead.quit = false;
  ahead.module = nullptr;
  try {
    ahead.thread = std::thread(&RenderLoop);
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CloseAhead() {
  if (!AheadOpen()) return;
  {
    std::lock_guard lock(ahead.mutex);
    ahead.quit = true;
    ahead.module = nullptr;
  }
  ahead.toThread.notify_all();
  ahead.thread.join();
}

bool AheadOpen() { return ahead.thread.joinable(); }

void StartAhead(Module* module, uint32_t mixingRate, bool heard) {
  StopAhead();
  {
    std::lock_guard lock(ahead.mutex);
    ahead.module = module;
    ahead.mixingRate = mixingRate;
    ahead.heard = heard;
  }
  ahead.toThread.notify_all();
}

void StopAhead() {
  std::unique_lock lock(ahead.mutex);
  ahead.module = nullptr;
  ahead.showWaits = true;
  ahead.toShow.wait(lock, [] { return !ahead.busy; });
  ahead.showWaits = false;
  ahead.rendered.store(0);
  ahead.taken.store(0);
}

uint32_t TakeAheadBlock(int16_t* block) {
  const uint32_t index = ahead.taken.load(std::memory_order_relaxed);
  if (ahead.rendered.load(std::memory_order_acquire) == index) {
    std::unique_lock lock(ahead.mutex);
    ahead.showWaits = true;
    ahead.toShow.wait(lock, [] { return Ready() >= kWakeBlocks; });
    ahead.showWaits = false;
  }
  const Block& taken = ahead.ring[index % kRingBlocks];
  std::copy(taken.frames.begin(), taken.frames.end(), block);
  const uint32_t word = taken.word;
  ahead.taken.store(index + 1);
  // The thread waits on a full ring: woken once half of it is free.
  if (ahead.threadWaits.load() && Room() >= kWakeRoom) {
    std::lock_guard lock(ahead.mutex);
    ahead.toThread.notify_all();
  }
  return word;
}

}  // namespace sound

#endif
