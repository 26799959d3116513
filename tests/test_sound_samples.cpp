// Burst samples on sample channels 0-3, mixed on top of the music.
#include <cmath>
#include <cstdlib>

#include "sound/error_report.h"
#include "sound/library_sample.h"
#include "sound/stream.h"
#include "sound/system.h"
#include "sound_fixture.h"

namespace {

struct Track {
  std::vector<int16_t> frames;
  // Static, so that it can be passed as a plain function pointer; the Track comes back through
  // context. count is in stereo frames, hence two values for each.
  static void Sink(const int16_t* data, size_t count, void* context) {
    auto& frames = static_cast<Track*>(context)->frames;
    frames.insert(frames.end(), data, data + count * 2);
  }
};

struct SampleTest : SoundShow {
  Track track;
  uint16_t burst = 0;

  // The sound running on the capture device without music, and a square
  // wave burst of 100 periods of 10 points each.
  void StartSilence(uint32_t rate) {
    sound::Setup.mixingRate = rate;
    sound::Initialise();
    sound::OpenChannels(20);
    ASSERT_EQ(AddSquareSample(1000, 10, 100, &burst), sound::kOk);
    // Attached last, so nothing rendered during the set-up gets into the track.
    sound::SetCaptureSink(&Track::Sink, &track);
  }
};

TEST_F(SampleTest, FifthSoundCutsTheOldest) {
  StartSilence(44100);
  const int16_t pans[] = {-64, -32, 0, 32, 64};
  for (int16_t pan : pans) sound::TriggerSample(burst, 22050, 64, pan);
  // Channels are handed out in turn at the trigger itself, before any retrace: the first four
  // sounds take 0 to 3, the fifth takes 0 again and leaves 1 as the next.
  EXPECT_EQ(sound::NextSampleChannel, 1);
  Retraces(1);
  const int16_t expected[] = {64, -32, 0, 32};
  for (int channel = 0; channel < 4; ++channel) {
    EXPECT_TRUE(sound::Stream.channels[channel].playing) << channel;
    EXPECT_EQ(sound::Stream.channels[channel].panning, expected[channel]) << channel;
  }
  // The fifth sound must not spill over into the channel behind the four.
  EXPECT_FALSE(sound::Stream.channels[4].playing);
  for (int i = 0; i < 3; ++i) sound::TriggerSample(burst, 22050, 64, 0);
  EXPECT_EQ(sound::NextSampleChannel, 0);
}

struct Measured {
  int peakLeft = 0, peakRight = 0;
  int crossings = 0;    // sign changes
  size_t sounding = 0;  // frames from the first to the last that is not silent
};

// Works on the sum of left and right. Silent frames are skipped without touching previous, so a
// gap between two signs still counts as one crossing: sums 0, 5, 0, -5, 0 give one crossing and 3
// sounding frames.
Measured Measure(const std::vector<int16_t>& frames) {
  Measured m;
  int previous = 0;
  size_t first = 0, last = 0;
  for (size_t i = 0; i + 1 < frames.size(); i += 2) {
    m.peakLeft = std::max(m.peakLeft, std::abs(frames[i]));
    m.peakRight = std::max(m.peakRight, std::abs(frames[i + 1]));
    const int value = frames[i] + frames[i + 1];
    if (value == 0) continue;
    if (previous == 0) first = i / 2;
    if (previous != 0 && (value > 0) != (previous > 0)) ++m.crossings;
    previous = value;
    last = i / 2;
  }
  // previous is only ever set to a nonzero sum, so zero here means that nothing was heard.
  m.sounding = previous == 0 ? 0 : last - first + 1;
  return m;
}

TEST_F(SampleTest, BurstIsHeardAtItsRateVolumeAndPanning) {
  struct Case {
    uint32_t mixingRate, rate;
    uint16_t volume;
    int16_t panning;
    int left, right;  // peaks: 100 * 256 * volume / 64 * (64 -+ panning) / 128
  };
  // Full volume gives 100 * 256 = 25600 to share out. Panning 32 leaves 32/128 of it on the left,
  // 6400, and 96/128 on the right, 19200.
  const Case cases[] = {
      {44100, 22050, 64, 0, 12800, 12800}, {44100, 22050, 64, -64, 25600, 0},
      {44100, 11025, 64, 64, 0, 25600},    {22050, 22050, 32, 0, 6400, 6400},
      {48000, 22050, 64, 32, 6400, 19200}, {44100, 8000, 80, -64, 25600, 0},  // volume kept at 64
  };
  for (const Case& c : cases) {
    StartSilence(c.mixingRate);
    sound::TriggerSample(burst, c.rate, c.volume, c.panning);
    // Must outlast the longest burst, 1000 points at 8000 Hz, which is an eighth of a second.
    Retraces(200);
    const Measured m = Measure(track.frames);
    EXPECT_NEAR(m.peakLeft, c.left, 2) << c.rate << " " << c.panning;
    EXPECT_NEAR(m.peakRight, c.right, 2) << c.rate << " " << c.panning;
    // 1000 points at `rate`, 200 half periods, then silence.
    const double expectedFrames = 1000.0 * c.mixingRate / c.rate;
    EXPECT_NEAR(static_cast<double>(m.sounding), expectedFrames, 2.0) << c.rate;
    // 200 half periods have 199 sign changes between them.
    EXPECT_NEAR(m.crossings, 199, 1) << c.rate;
    sound::ResetSoundState();
    // Frames left over would be measured as part of the next case's burst.
    track.frames.clear();
    pc::ResetMachine();
    pc::SetBackend(&backend);
  }
}

TEST_F(SampleTest, BurstIsMixedOnTopOfTheMusic) {
  Save(TestSong(4, 6, 125, 1, {0}));
  sound::Module* module = StartMusic();
  (void)module;
  uint8_t loud[2000];
  // Points are signed bytes, so -120 is stored as 136. Periods are 20 points long.
  for (size_t i = 0; i < sizeof loud; ++i) loud[i] = i % 20 < 10 ? 120 : static_cast<uint8_t>(-120);
  sound::DeviceSample sample;
  sample.data = loud;
  sample.length = sizeof loud;
  ASSERT_EQ(sound::DeviceAddSample(sample, &burst), sound::kOk);
  sound::SetCaptureSink(&Track::Sink, &track);
  Retraces(20);
  // The music alone gives the peaks that the burst is compared with.
  const Measured music = Measure(track.frames);
  track.frames.clear();
  sound::TriggerSample(burst, 22050, 64, -64);
  Retraces(2);
  const Measured both = Measure(track.frames);
  EXPECT_GT(music.peakLeft, 1000);
  // Panned fully left, the burst alone peaks at 120 * 256 = 30720; the margin leaves room for the
  // limit of 16-bit output. The right side gets none of it.
  EXPECT_GT(both.peakLeft, music.peakLeft + 20000);
  EXPECT_LT(both.peakRight, music.peakRight + 1000);
}

}  // namespace
