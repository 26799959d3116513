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
uint32_t AheadBlocksReady() { return 0; }
uint32_t AheadCapacity() { return 0; }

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

// 4096 blocks: 131072 frames, over 190 retraces at any of the menu's rates,
// so that a thread slow to be scheduled again still keeps ahead.
constexpr uint32_t kRingBlocks = 4096;
// The thread renders up to this many blocks between two looks at the
// shared state, and the renderer hands back as many at a time.
constexpr uint32_t kBatch = 16;
// A thread waiting on a full ring is woken once half of it is free again;
// a renderer waiting on an empty ring once this many blocks are ready, so
// that neither side is woken for every block.
constexpr uint32_t kWakeRoom = kRingBlocks / 2;
constexpr uint32_t kWakeBlocks = 64;

struct Block {
  std::array<int16_t, kBlockFrames * 2> frames{};
  uint32_t word = 0;
};

// Each side's counter on a cache line of its own.
struct alignas(64) Counter {
  std::atomic<uint32_t> value{0};
};

struct Ahead {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable toThread;  // a module, room in the ring, the end
  std::condition_variable toShow;    // blocks ready, the thread idle
  // Under the mutex.
  Module* module = nullptr;
  uint32_t mixingRate = 44100;
  bool heard = false;
  bool busy = false;  // the thread renders blocks outside the mutex
  bool quit = false;
  bool showWaits = false;
  std::atomic<bool> threadWaits{false};
  // Blocks rendered and handed back since the start: only the thread moves
  // the first (under the mutex), only the renderer the second.
  Counter rendered, handedBack;
  // The renderer's own: blocks taken, and the rendered count it last read.
  uint32_t taken = 0;
  uint32_t seen = 0;
  std::array<Block, kRingBlocks> ring{};

  ~Ahead() { CloseAhead(); }
};

Ahead ahead;

uint32_t Room() {
  return kRingBlocks - (ahead.rendered.value.load() - ahead.handedBack.value.load());
}

// Under the mutex: until there is a module and room for a block (after a
// full ring, half of it), or the end. The renderer wakes the thread once.
void WaitForWork(std::unique_lock<std::mutex>& lock) {
  if (ahead.quit || (ahead.module != nullptr && Room() > 0)) return;
  while (true) {
    ahead.threadWaits = true;
    if (ahead.quit || (ahead.module != nullptr && Room() >= kWakeRoom)) break;
    ahead.toThread.wait(lock);
  }
  ahead.threadWaits = false;
}

// Under the mutex: the renderer waiting for blocks or for the thread's stop
// is woken once.
void WakeShow() {
  ahead.showWaits = false;
  ahead.toShow.notify_all();
}

// Under the mutex, on the show thread: waits until `done`.
template <typename Done>
void ShowWaitUntil(std::unique_lock<std::mutex>& lock, Done done) {
  while (!done()) {
    ahead.showWaits = true;
    ahead.toShow.wait(lock);
  }
  ahead.showWaits = false;
}

void RenderLoop() {
  std::unique_lock lock(ahead.mutex);
  while (true) {
    WaitForWork(lock);
    if (ahead.quit) return;
    Module* module = ahead.module;
    const uint32_t rate = ahead.mixingRate;
    const bool heard = ahead.heard;
    const uint32_t first = ahead.rendered.value.load(std::memory_order_relaxed);
    const uint32_t count = std::min(Room(), kBatch);
    ahead.busy = true;
    lock.unlock();
    for (uint32_t n = first; n != first + count; ++n) {
      Block& block = ahead.ring[n % kRingBlocks];
      block.word = RenderModuleBlock(*module, rate, heard, block.frames.data());
    }
    lock.lock();
    ahead.busy = false;
    // A stop while the blocks were rendered drops them.
    const bool stopped = ahead.module != module;
    if (!stopped) ahead.rendered.value.store(first + count, std::memory_order_release);
    const uint32_t ready = first + count - ahead.handedBack.value.load();
    if (ahead.showWaits && (stopped || ready >= kWakeBlocks)) WakeShow();
  }
}

// The renderer: the blocks taken go back to the thread, which is woken when
// it waits and half of the ring is free.
void HandBack() {
  ahead.handedBack.value.store(ahead.taken);
  if (ahead.threadWaits.load() && Room() >= kWakeRoom) {
    std::lock_guard lock(ahead.mutex);
    ahead.threadWaits = false;
    ahead.toThread.notify_all();
  }
}

// The renderer: blocks are ready beyond `taken`, waiting for them if need be.
void AwaitBlocks() {
  ahead.seen = ahead.rendered.value.load(std::memory_order_acquire);
  if (ahead.seen != ahead.taken) return;
  HandBack();  // the whole ring
  std::unique_lock lock(ahead.mutex);
  ShowWaitUntil(lock, [] {
    return ahead.rendered.value.load(std::memory_order_acquire) - ahead.taken >= kWakeBlocks;
  });
  ahead.seen = ahead.rendered.value.load(std::memory_order_acquire);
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
  ShowWaitUntil(lock, [] { return !ahead.busy; });
  ahead.rendered.value.store(0);
  ahead.handedBack.value.store(0);
  ahead.taken = 0;
  ahead.seen = 0;
}

uint32_t TakeAheadBlock(int16_t* block) {
  if (ahead.taken == ahead.seen) AwaitBlocks();
  const Block& next = ahead.ring[ahead.taken % kRingBlocks];
  std::copy(next.frames.begin(), next.frames.end(), block);
  const uint32_t word = next.word;
  if (++ahead.taken % kBatch == 0) HandBack();
  return word;
}

uint32_t AheadBlocksReady() {
  return ahead.rendered.value.load(std::memory_order_acquire) - ahead.taken;
}

uint32_t AheadCapacity() { return kRingBlocks; }

}  // namespace sound

#endif
