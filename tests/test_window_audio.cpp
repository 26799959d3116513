// The window backend's sound on SDL's dummy driver: the outputs it lists, and
// an opened output pulled on SDL's audio thread until it is closed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "file_watch.h"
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

// What SDL's audio thread pulled. A pull while `barred` is set (the test
// holds the device's lock, or has closed it) is counted apart.
struct Pulls {
  std::atomic<uint64_t> count{0};
  std::atomic<uint32_t> frames{0};
  std::atomic<bool> barred{false};
  std::atomic<uint64_t> barredPulls{0};
  std::mutex lock;
  std::condition_variable pulled;

  void Note(uint32_t n) {
    frames.store(n);
    if (barred.load()) ++barredPulls;
    {
      std::lock_guard<std::mutex> guard(lock);
      ++count;
    }
    pulled.notify_all();
  }
};

void CountPull(int16_t* out, uint32_t frames, void* context) {
  for (uint32_t i = 0; i < frames * 2; ++i) out[i] = 0;
  static_cast<Pulls*>(context)->Note(frames);
}

// Until the audio thread has pulled `count` buffers in all.
void WaitForPulls(Pulls& pulls, uint64_t count) {
  std::unique_lock<std::mutex> guard(pulls.lock);
  pulls.pulled.wait(guard, [&] { return pulls.count.load() >= count; });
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
  WaitForPulls(pulls, 3);
  EXPECT_EQ(pulls.frames.load(), 256u);
  pc::LockSdlAudio();  // held off: no pull runs meanwhile
  pulls.barred = true;
  const uint64_t held = pulls.count.load();
  pulls.barred = false;
  pc::UnlockSdlAudio();
  WaitForPulls(pulls, held + 2);
  pc::CloseSdlAudio();
  pulls.barred = true;  // closed: no pull comes after
  const uint64_t closed = pulls.count.load();
  EXPECT_EQ(pulls.barredPulls.load(), 0u);
  pulls.barred = false;
  // It opens again after a close, also by the name it listed.
  const pc::AudioOutputs outputs = pc::SdlAudioOutputs();
  ASSERT_FALSE(outputs.names.empty());
  ASSERT_TRUE(pc::OpenSdlAudio({outputs.names[0], 22050, 128, &CountPull, &pulls}));
  WaitForPulls(pulls, closed + 2);
  EXPECT_EQ(pulls.frames.load(), 128u);
}

TEST_F(WindowAudio, AnUnknownOutputDoesNotOpen) {
  Pulls pulls;
  EXPECT_FALSE(pc::OpenSdlAudio({"no such output", 44100, 256, &CountPull, &pulls}));
  EXPECT_TRUE(pc::OpenSdlAudio({"", 44100, 256, &CountPull, &pulls})) << "and leaves nothing open";
}

void ThousandPull(int16_t* out, uint32_t frames, void* context) {
  for (uint32_t i = 0; i < frames * 2; ++i) out[i] = 1000;
  static_cast<Pulls*>(context)->Note(frames);
}

uintmax_t FileSize(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::file_size(path, ignored);
}

// On SDL's disk driver, which writes what it plays into a file: paused, the
// output plays silence and pulls nothing; the gain scales what was pulled.
TEST_F(WindowAudio, PausedItPullsNothingAndTheGainScalesWhatWasPulled) {
  const std::string file = std::filesystem::temp_directory_path() /
                           ("permafrost-audio-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  ::setenv("SDL_DISKAUDIODELAY", "1", 1);
  Pulls pulls;
  pc::SetSdlAudioGain(pc::kFullGain / 4);
  ASSERT_TRUE(pc::OpenSdlAudio({"", 44100, 256, &ThousandPull, &pulls}));
  WaitForPulls(pulls, 3);
  pc::PauseSdlAudio(true);
  pc::LockSdlAudio();  // a pull under way has ended
  pc::UnlockSdlAudio();
  const uint64_t paused = pulls.count.load();
  const uintmax_t grown = FileSize(file) + 8 * 1024;
  ASSERT_TRUE(WaitForFile(file, [&] { return FileSize(file) >= grown; }));
  EXPECT_EQ(pulls.count.load(), paused);
  pc::PauseSdlAudio(false);
  WaitForPulls(pulls, paused + 3);
  pc::CloseSdlAudio();
  pc::SetSdlAudioGain(pc::kFullGain);
  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> samples(FileSize(file) / 2);
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * 2));
  std::filesystem::remove(file);
  size_t quarter = 0, silent = 0;
  for (int16_t v : samples) {
    quarter += v == 250;
    silent += v == 0;
  }
  EXPECT_EQ(quarter + silent, samples.size());
  EXPECT_GE(quarter, 6u * 512);
  EXPECT_GE(silent, 2u * 1024);  // less what was on its way out
  ::unsetenv("SDL_DISKAUDIOFILE");
  ::unsetenv("SDL_DISKAUDIODELAY");
}

}  // namespace
