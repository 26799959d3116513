// The backend's playback device (a backend that pulls on a thread of its
// own): the audio thread renders, other threads read MusicTime at any moment.
#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>

#include "pulling_backend.h"
#include "sound/output.h"
#include "sound/row_log.h"
#include "sound/stream.h"
#include "sound/system.h"
#include "sound_fixture.h"

namespace {

// Order o breaks after row kLastRow[o]: every other (order, row) pair is one
// that the player never takes.
constexpr uint16_t kLastRow[] = {3, 9, 5, 12};

bool Valid(uint32_t musicTime) {
  const uint32_t order = musicTime / 64, row = musicTime % 64;
  return order < 4 && row <= kLastRow[order];
}

struct SoundDevice : SoundShow {
  PullingBackend device;

  void SetUp() override {
    SoundShow::SetUp();
    pc::SetBackend(&device);
  }
};

TEST_F(SoundDevice, TheRequestCarriesTheChosenOutputRateAndBuffer) {
  Save(TestSong(4, 6, 125, 1, {0}));
  struct Case {
    sound::DeviceChoice device;
    const char* name;
    uint32_t rate;
    const char* output;
    uint32_t bufferFrames;
  };
  const Case cases[] = {
      {sound::DeviceChoice::kSystemDefault, "", 44100, "", 256},
      {sound::DeviceChoice::kNamed, "Headphones", 48000, "Headphones", 256},
      {sound::DeviceChoice::kNamed, "Headphones", 22050, "Headphones", 128},
  };
  for (const Case& c : cases) {
    sound::Setup.device = c.device;
    sound::Setup.deviceName = c.name;
    StartMusic(c.rate);
    EXPECT_EQ(sound::Output.kind, sound::OutputKind::kDevice);
    EXPECT_EQ(device.opened.output, c.output);
    EXPECT_EQ(device.opened.rate, c.rate);
    EXPECT_EQ(device.opened.bufferFrames, c.bufferFrames);
    sound::Close();
    EXPECT_EQ(sound::Output.kind, sound::OutputKind::kNone);
    EXPECT_FALSE(device.Pulling()) << "no pull after Close";
  }
}

// The show goes on without sound, and says which device failed.
TEST_F(SoundDevice, AnOutputThatCannotOpenGivesWayToNoSound) {
  device.refuseOpen = true;
  const std::pair<sound::DeviceChoice, const char*> cases[] = {
      {sound::DeviceChoice::kSystemDefault, "The default sound device"},
      {sound::DeviceChoice::kNamed, "The sound device \"Headphones\""},
  };
  for (const auto& [choice, device] : cases) {
    sound::Setup.device = choice;
    sound::Setup.deviceName = choice == sound::DeviceChoice::kNamed ? "Headphones" : "";
    pc::CapturedStderr().clear();
    sound::Initialise();
    EXPECT_TRUE(sound::System.initialised);
    EXPECT_EQ(sound::Output.kind, sound::OutputKind::kSilent);
    EXPECT_TRUE(sound::Output.clockDriven);
    EXPECT_EQ(pc::CapturedStderr(),
              std::string(device) + " could not be opened; the show goes on without sound.\n");
    EXPECT_EQ(pc::CapturedStdout(), "");
    sound::Close();
  }
}

// Unplugged during the show: the music goes on on the silent clock from the
// frame that was at the output, without a jump. The device is lost after a
// given number of pulls of 256 frames from the music's start, at places all
// over a row of 882.
TEST_F(SoundDevice, ALostDeviceGivesWayToTheSilentClockInStep) {
  static uint64_t now = 1000000000;
  sound::SetClock([](void*) { return now; }, nullptr);
  Save(TestSong(4, 2, 250, 1, {0, 0, 0, 0}));  // a row every 20 ms, 882 frames
  for (const uint64_t lostAfter : {80, 81, 82, 83, 90, 97, 130}) {
    SCOPED_TRACE(lostAfter);
    device.loseAfterPulls = UINT64_MAX;
    device.lost = false;
    device.held = true;
    StartMusic(44100);
    device.LockAudio();
    device.pulls = 0;
    device.loseAfterPulls = lostAfter;
    device.held = false;
    device.UnlockAudio();
    while (!device.lost) std::this_thread::yield();
    device.LockAudio();  // the last pull has ended
    device.UnlockAudio();
    const uint32_t before = MusicTime();
    EXPECT_GE(before, 20u) << "20480 frames of music were pulled";
    backend.WaitRetrace();  // the show's next retrace notices
    EXPECT_EQ(sound::Output.kind, sound::OutputKind::kSilent);
    EXPECT_EQ(MusicTime(), before);
    now += 200000;  // ten rows later
    backend.WaitRetrace();
    EXPECT_EQ(MusicTime(), before + 10);
    EXPECT_EQ(device.pulls.load(), lostAfter) << "the lost device is closed";
    sound::Close();
    EXPECT_EQ(sound::Output.kind, sound::OutputKind::kNone);
  }
}

TEST_F(SoundDevice, NoSoundFollowsTheWallClock) {
  sound::Setup.device = sound::DeviceChoice::kNoSound;
  sound::Initialise();
  EXPECT_EQ(sound::Output.kind, sound::OutputKind::kSilent);
  EXPECT_TRUE(sound::Output.clockDriven);
  EXPECT_EQ(device.pulls.load(), 0u);
}

TEST_F(SoundDevice, TightLoopNeverSeesAPairThatWasNeverPublished) {
  // One tick of 9.8 ms per row.
  s3m::Song song = TestSong(4, 1, 255, 4, {0, 1, 2, 3});
  for (int p = 0; p < 4; ++p) {
    s3m::At(song.patterns[p], kLastRow[p], 1) = {s3m::kNoNote, 0, s3m::kNoVolume,
                                                 s3m::kPatternBreak, 0};
  }
  Save(song);
  StartMusic(48000);
  ASSERT_EQ(sound::Output.kind, sound::OutputKind::kDevice);

  std::atomic<bool> stop{false};
  std::atomic<uint32_t> otherInvalid{0xFFFFFFFF};
  std::thread other([&] {
    while (!stop.load()) {
      const uint32_t t = MusicTime();
      if (!Valid(t)) otherInvalid.store(t);
    }
  });
  // Until the renderer has gone round the song (33 rows) three times and
  // this thread has seen every order: no clock is consulted, however slowly
  // the machine runs.
  std::set<uint32_t> orders;
  uint32_t invalid = 0xFFFFFFFF;
  while (invalid == 0xFFFFFFFF && (sound::Rows.count.load() < 100 || orders.size() < 4)) {
    const uint32_t t = MusicTime();
    if (!Valid(t)) invalid = t;
    orders.insert(t / 64);
  }
  stop.store(true);
  other.join();
  EXPECT_EQ(invalid, 0xFFFFFFFFu);
  EXPECT_EQ(otherInvalid.load(), 0xFFFFFFFFu);
  // Every row start the renderer noted is one the song takes.
  const uint32_t count = sound::Rows.count.load();
  for (uint32_t i = count > sound::kRowLogSize ? count - sound::kRowLogSize : 0; i < count; ++i) {
    const auto word = static_cast<uint32_t>(sound::Rows.starts[i % sound::kRowLogSize].load());
    EXPECT_TRUE(Valid((word >> 16) * 64 + (word & 0xFFFF))) << std::hex << word;
  }
  sound::Close();
  EXPECT_EQ(sound::Output.kind, sound::OutputKind::kNone);
}

TEST_F(SoundDevice, BurstsAndStopWhileTheAudioThreadRuns) {
  Save(TestSong(4, 6, 125, 1, {0}));
  sound::Module* module = StartMusic(22050);
  uint8_t data[512];
  for (size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<uint8_t>(i * 13);
  sound::DeviceSample sample;
  sample.data = data;
  sample.length = sizeof data;
  uint16_t burst = 0;
  ASSERT_EQ(sound::DeviceAddSample(sample, &burst), 0);
  for (int i = 0; i < 200; ++i) {
    sound::TriggerSample(burst, 22050 + i, 64, static_cast<int16_t>(i % 129 - 64));
    // Now and then until the audio thread has rendered another row.
    const uint32_t rows = sound::Rows.count.load();
    while (i % 50 == 0 && sound::Rows.count.load() == rows) std::this_thread::yield();
  }
  sound::StopModule(module);
  sound::FreeModule(module);
  sound::Close();
  EXPECT_TRUE(sound::System.modules.empty());
}

}  // namespace

namespace {

// A backend that pulls only when told, and schedules its sound further
// ahead than one buffer (as the web page does).
struct SchedulingBackend : pc::HeadlessBackend {
  pc::AudioRequest opened;
  uint32_t ahead = 0;
  pc::BackendOffers Offers() const override { return {.realClock = true, .audioOutputs = true}; }
  pc::AudioOutputs ListAudioOutputs() override { return {true, true, {}}; }
  bool OpenAudio(const pc::AudioRequest& request) override {
    opened = request;
    return true;
  }
  uint32_t AudioFramesAhead() const override { return ahead; }
};

uint64_t fakeMicros = 0;

struct ScheduledSound : SoundShow {
  SchedulingBackend device;
  void SetUp() override {
    SoundShow::SetUp();
    pc::SetBackend(&device);
    sound::SetClock([](void*) { return fakeMicros; }, nullptr);
  }
  void TearDown() override {
    sound::SetClock(nullptr, nullptr);
    SoundShow::TearDown();
  }
};

TEST_F(ScheduledSound, ABufferIsHeardAfterWhatTheBackendStillPlays) {
  Save(TestSong(4, 6, 125, 1, {0}));
  StartMusic(44100);
  std::vector<int16_t> buffer(device.opened.bufferFrames * 2);
  for (const uint32_t ahead : {0u, 4410u, 9000u}) {
    device.ahead = ahead;
    fakeMicros += 1000000;
    const uint32_t first = sound::Stream.frame;
    device.opened.pull(buffer.data(), device.opened.bufferFrames, device.opened.context);
    const uint64_t anchor = sound::Output.anchor.load();
    EXPECT_EQ(anchor >> 32, first);
    const uint64_t heardAt = fakeMicros + uint64_t{256 + ahead} * 1000000 / 44100;
    EXPECT_EQ(static_cast<uint32_t>(anchor), static_cast<uint32_t>(heardAt)) << ahead;
  }
}

}  // namespace
