// A backend with audio outputs and no SDL: it lists the outputs it is given
// and, once one is opened, pulls its buffers on a thread of its own, one after
// another as fast as the machine goes (the tests wait for what was pulled,
// never for a time). Retraces and keys stay headless.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/headless.h"

struct PullingBackend : pc::HeadlessBackend {
  pc::AudioOutputs outputs{true, true, {"Speakers", "Headphones"}};
  bool refuseOpen = false;
  pc::AudioRequest opened;  // the last request it took
  std::atomic<uint64_t> pulls{0};
  // Unplugged: the thread goes on, pulling nothing, as SDL's does.
  std::atomic<bool> lost{false};
  // Unplugged by the device itself once it has made this many pulls, so
  // that a test knows the frame at the output when it was lost.
  std::atomic<uint64_t> loseAfterPulls{UINT64_MAX};
  // Held: the thread goes on, pulling nothing, until let go.
  std::atomic<bool> held{false};

  ~PullingBackend() override { CloseAudio(); }

  pc::BackendOffers Offers() const override { return {.realClock = true, .audioOutputs = true}; }
  pc::AudioOutputs ListAudioOutputs() override { return outputs; }
  bool OpenAudio(const pc::AudioRequest& request) override {
    if (refuseOpen || running) return false;
    opened = request;
    running = true;
    thread = std::thread([this] { PullUntilClosed(); });
    return true;
  }
  void CloseAudio() override {
    if (!running) return;
    running = false;
    thread.join();
  }
  bool AudioLost() override { return lost; }
  // Whether the output is open and its thread pulls.
  bool Pulling() const { return running; }
  void LockAudio() override { lock.lock(); }
  void UnlockAudio() override { lock.unlock(); }

 private:
  std::mutex lock;
  std::thread thread;
  std::atomic<bool> running{false};

  void PullUntilClosed() {
    std::vector<int16_t> buffer(opened.bufferFrames * 2);
    while (running) {
      {
        // Looked at under the lock: once the holder of the lock has seen
        // the device lost, no pull follows.
        std::lock_guard<std::mutex> guard(lock);
        if (pulls == loseAfterPulls) lost = true;
        if (!lost && !held) {
          opened.pull(buffer.data(), opened.bufferFrames, opened.context);
          ++pulls;
        }
      }
      std::this_thread::yield();
    }
  }
};
