// The window backend's sound on SDL's dummy driver: the outputs it lists, and
// an opened output pulled on SDL's audio thread until it is closed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/window_audio.h"

namespace {

struct WindowAudio : ::testing::Test {
  std::string saved;
  bool had = false;

  void SetUp() override {
    if (const char* driver = std::getenv("SDL_AUDIODRIVER")) {
      had = true;
      saved = driver;
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    pc::CloseSdlAudio();
    if (had) {
      ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
      ::unsetenv("SDL_AUDIODRIVER");
    }
  }
};

struct Pulls {
  std::atomic<uint64_t> count{0};
  std::atomic<uint32_t> frames{0};
};

void CountPull(int16_t* out, uint32_t frames, void* context) {
  auto* pulls = static_cast<Pulls*>(context);
  for (uint32_t i = 0; i < frames * 2; ++i) out[i] = 0;
  pulls->frames.store(frames);
  ++pulls->count;
}

bool WaitForPulls(const Pulls& pulls, uint64_t count) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (pulls.count.load() < count && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return pulls.count.load() >= count;
}

TEST_F(WindowAudio, ListsTheDriversOutputsOrNothingWithoutSound) {
  const pc::AudioOutputs outputs = pc::SdlAudioOutputs();
  EXPECT_TRUE(outputs.running);
  EXPECT_TRUE(outputs.found);
  EXPECT_FALSE(outputs.names.empty());
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  const pc::AudioOutputs none = pc::SdlAudioOutputs();
  EXPECT_FALSE(none.running);
  EXPECT_FALSE(none.found);
  EXPECT_TRUE(none.names.empty());
  EXPECT_FALSE(pc::OpenSdlAudio({"", 44100, 256, &CountPull, nullptr}));
}

TEST_F(WindowAudio, PullsBuffersOfTheAskedSizeUntilClosed) {
  Pulls pulls;
  ASSERT_TRUE(pc::OpenSdlAudio({"", 48000, 256, &CountPull, &pulls}));
  EXPECT_FALSE(pc::OpenSdlAudio({"", 48000, 256, &CountPull, &pulls})) << "one output at a time";
  ASSERT_TRUE(WaitForPulls(pulls, 3));
  EXPECT_EQ(pulls.frames.load(), 256u);
  pc::LockSdlAudio();  // held off: no pull starts meanwhile
  const uint64_t held = pulls.count.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(pulls.count.load(), held);
  pc::UnlockSdlAudio();
  ASSERT_TRUE(WaitForPulls(pulls, held + 2));
  pc::CloseSdlAudio();
  const uint64_t closed = pulls.count.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(pulls.count.load(), closed);
  // It opens again after a close, also by the name it listed.
  const pc::AudioOutputs outputs = pc::SdlAudioOutputs();
  ASSERT_FALSE(outputs.names.empty());
  ASSERT_TRUE(pc::OpenSdlAudio({outputs.names[0], 22050, 128, &CountPull, &pulls}));
  ASSERT_TRUE(WaitForPulls(pulls, closed + 2));
  EXPECT_EQ(pulls.frames.load(), 128u);
}

TEST_F(WindowAudio, AnUnknownOutputDoesNotOpen) {
  Pulls pulls;
  EXPECT_FALSE(pc::OpenSdlAudio({"no such output", 44100, 256, &CountPull, &pulls}));
  EXPECT_TRUE(pc::OpenSdlAudio({"", 44100, 256, &CountPull, &pulls})) << "and leaves nothing open";
}

}  // namespace
