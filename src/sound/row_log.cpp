/*
 * Keeps a ring of row starts beside one published word. LogRowStart fills a slot before it raises
 * the count with release order, so PublishHeard, which loads the count with acquire, finds the
 * slots below it written. Readers need only PublishedWord, a single atomic load.
 */
#include "sound/row_log.h"

namespace sound {

RowLog Rows;

void ResetRowLog() {
  for (std::atomic<uint64_t>& start : Rows.starts) start.store(0, std::memory_order_relaxed);
  Rows.count.store(0, std::memory_order_release);
  Rows.published.store(0, std::memory_order_release);
}

void LogRowStart(uint32_t frame, uint32_t word) {
  const uint32_t index = Rows.count.load(std::memory_order_relaxed);
  Rows.starts[index % kRowLogSize].store(static_cast<uint64_t>(frame) << 32 | word,
                                         std::memory_order_relaxed);
  Rows.count.store(index + 1, std::memory_order_release);
}

void PublishHeard(uint32_t heard) {
  const uint32_t count = Rows.count.load(std::memory_order_acquire);
  uint64_t current = Rows.published.load(std::memory_order_acquire);
  const uint32_t publishedIndex = static_cast<uint32_t>(current >> 32);  // index + 1
  // Older slots have been overwritten: with a count of 300, only indices 300 down to 45 are still
  // in the ring.
  const uint32_t oldest = count > kRowLogSize ? count - kRowLogSize : 0;
  // Newest first: the start that the output has reached.
  for (uint32_t index = count; index > publishedIndex && index > oldest; --index) {
    const uint64_t start = Rows.starts[(index - 1) % kRowLogSize].load(std::memory_order_relaxed);
    const uint32_t frame = static_cast<uint32_t>(start >> 32);
    // The signed difference survives the wrap of the frame counter: heard 5 against frame
    // 0xFFFFFFFB gives 10, so that row is reached.
    if (static_cast<int32_t>(heard - frame) < 0) continue;  // not yet at the output
    const uint64_t candidate = static_cast<uint64_t>(index) << 32 | static_cast<uint32_t>(start);
    // A failed exchange reloads `current`, so the loop ends once another thread has published this
    // row or a later one.
    while (static_cast<uint32_t>(current >> 32) < index &&
           !Rows.published.compare_exchange_weak(current, candidate, std::memory_order_acq_rel)) {
    }
    return;
  }
}

uint32_t PublishedWord() {
  return static_cast<uint32_t>(Rows.published.load(std::memory_order_acquire));
}

}  // namespace sound
