// A backend with audio outputs and no SDL: it lists the outputs it is given
// and, once one is opened, pulls its buffers on a thread of its own, paced
// like a sound card. Retraces and keys stay headless.
#pragma once

#include <atomic>
#include <chrono>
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
  void LockAudio() override { lock.lock(); }
  void UnlockAudio() override { lock.unlock(); }

 private:
  std::mutex lock;
  std::thread thread;
  std::atomic<bool> running{false};

  void PullUntilClosed() {
    std::vector<int16_t> buffer(opened.bufferFrames * 2);
    const auto period =
        std::chrono::microseconds(uint64_t{opened.bufferFrames} * 1000000 / opened.rate);
    auto next = std::chrono::steady_clock::now();
    while (running) {
      if (!lost) {
        std::lock_guard<std::mutex> guard(lock);
        opened.pull(buffer.data(), opened.bufferFrames, opened.context);
        ++pulls;
      }
      next += period;
      std::this_thread::sleep_until(next);
    }
  }
};
