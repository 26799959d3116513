// A fixed ring of sample-channel commands from the show thread (the only
// writer) to the renderer (the only reader). Neither side waits or locks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace sound {

enum class CommandKind : uint8_t { kSetInstrument, kSetVolume, kSetPanning, kPlaySound, kStop };

struct ChannelCommand {
  CommandKind kind = CommandKind::kStop;
  uint8_t channel = 0;
  int32_t value = 0;  // instrument index, volume, panning or rate in Hz
};

struct CommandRing {
  static constexpr uint32_t kCapacity = 1024;  // a power of two
  std::array<ChannelCommand, kCapacity> slots{};
  std::atomic<uint32_t> written{0};
  std::atomic<uint32_t> read{0};

  // False when the ring is full; the command is then dropped.
  bool Push(const ChannelCommand& command) {
    const uint32_t w = written.load(std::memory_order_relaxed);
    if (w - read.load(std::memory_order_acquire) >= kCapacity) return false;
    slots[w % kCapacity] = command;
    written.store(w + 1, std::memory_order_release);
    return true;
  }
  bool Pop(ChannelCommand& command) {
    const uint32_t r = read.load(std::memory_order_relaxed);
    if (r == written.load(std::memory_order_acquire)) return false;
    command = slots[r % kCapacity];
    read.store(r + 1, std::memory_order_release);
    return true;
  }
  // Only while nothing renders and nothing pushes.
  void Clear() {
    written.store(0);
    read.store(0);
  }
};

}  // namespace sound
