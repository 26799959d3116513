// MusicTime on the headless capture device and on No Sound with an injected
// clock, for modules written by the S3M writer.
#include <vector>

#include "platform/pc.h"
#include "sound/error_report.h"
#include "sound/setup.h"
#include "sound_fixture.h"

namespace {

using MusicTimeTest = SoundShow;

// The distinct MusicTime values in the order they were heard.
std::vector<uint32_t> Heard(SoundShow& show, int retraces) {
  std::vector<uint32_t> values{show.MusicTime()};
  for (int i = 0; i < retraces; ++i) {
    show.backend.WaitRetrace();
    if (show.MusicTime() != values.back()) values.push_back(show.MusicTime());
  }
  return values;
}

std::vector<uint32_t> Rows(uint32_t position, uint32_t first, uint32_t last) {
  std::vector<uint32_t> rows;
  for (uint32_t row = first; row <= last; ++row) rows.push_back(position * 64 + row);
  return rows;
}

void Append(std::vector<uint32_t>& to, const std::vector<uint32_t>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

TEST_F(MusicTimeTest, FollowsBreaksAndJumpsAndFallsBackAtTheRestart) {
  // Rows of one 20 ms tick, longer than a retrace: every row is heard.
  s3m::Song song = TestSong(4, 1, 125, 3, {0, 1, 1, 2});
  s3m::At(song.patterns[0], 3, 1) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kPatternBreak, 0x02};
  s3m::At(song.patterns[1], 5, 1) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kJumpToOrder, 3};
  Save(song);
  StartMusic();
  EXPECT_EQ(MusicTime(), 0u);

  std::vector<uint32_t> cycle = Rows(0, 0, 3);  // order 0 breaks to row 2 of order 1
  Append(cycle, Rows(1, 2, 5));                 // order 1 jumps to order 3
  Append(cycle, Rows(3, 0, 63));                // the last order, then the restart
  std::vector<uint32_t> expected = cycle;
  Append(expected, cycle);
  const std::vector<uint32_t> heard = Heard(*this, 2 * 72 * 20 / 14);
  ASSERT_GE(heard.size(), expected.size());
  EXPECT_EQ(std::vector<uint32_t>(heard.begin(), heard.begin() + expected.size()), expected);
}

// Frames from program start to retrace n at 44100 Hz.
uint64_t FramesAt(uint64_t retrace) { return retrace * 44100 * 1796 / 125875; }

TEST_F(MusicTimeTest, RowIsHeardAtTheRetraceItsFirstBlockReachesTheOutput) {
  Save(TestSong(4, 6, 125, 1, {0}));  // 5292 frames per row
  Retraces(10);
  const uint64_t started = pc::M().retrace;
  StartMusic();
  uint64_t rowOne = 0;
  while (MusicTime() == 0) {
    backend.WaitRetrace();
    rowOne = pc::M().retrace;
  }
  EXPECT_EQ(MusicTime(), 1u);
  // The music begins where PlayModule was called; row 1 begins 5292 frames
  // in, noted at the start of its 32-frame block, and is heard at the first
  // retrace that has rendered that block.
  const uint64_t rowStart = FramesAt(started) + 5292 / 32 * 32;
  EXPECT_GT(FramesAt(rowOne), rowStart);
  EXPECT_LE(FramesAt(rowOne - 1), rowStart);
}

struct TrackRecorder {
  std::vector<int16_t> frames;
  size_t calls = 0;
  static void Sink(const int16_t* data, size_t count, void* context) {
    auto* self = static_cast<TrackRecorder*>(context);
    ++self->calls;
    self->frames.insert(self->frames.end(), data, data + count * 2);
  }
};

TEST_F(MusicTimeTest, CaptureTrackCoversEveryRetraceFromTheFirst) {
  Save(TestSong(4, 6, 125, 1, {0}));
  for (const uint32_t rate : sound::kMixingRates) {
    TrackRecorder track;
    sound::SetCaptureSink(&TrackRecorder::Sink, &track);
    Retraces(5);
    StartMusic(rate);
    EXPECT_EQ(sound::CaptureSampleRate(), rate);
    EXPECT_EQ(track.calls, 5u);  // one call for each retrace before Initialise
    for (int i = 0; i < 40; ++i) {
      backend.WaitRetrace();
      const uint64_t n = pc::M().retrace;
      ASSERT_EQ(track.frames.size() / 2, n * rate * 1796 / 125875) << rate << " " << n;
      ASSERT_EQ(track.calls, n) << rate;
    }
    // Silence up to the retrace of PlayModule, the note from then on.
    const size_t musicFrame = 5 * rate * 1796 / 125875;
    for (size_t i = 0; i < musicFrame * 2; ++i) ASSERT_EQ(track.frames[i], 0) << rate;
    bool sounds = false;
    for (size_t i = musicFrame * 2; i < track.frames.size(); ++i) sounds |= track.frames[i] != 0;
    EXPECT_TRUE(sounds) << rate;
    sound::ResetSoundState();
    pc::ResetMachine();
    pc::SetBackend(&backend);
  }
}

TEST_F(MusicTimeTest, SameTrackAndTimesOnEveryRun) {
  s3m::Song song = TestSong(4, 2, 140, 2, {0, 1});
  s3m::At(song.patterns[0], 9, 2) = {s3m::Note(3, 4), 1, 64, s3m::kVibrato, 0x46};
  Save(song);
  std::vector<int16_t> tracks[2];
  std::vector<uint32_t> times[2];
  for (int run = 0; run < 2; ++run) {
    TrackRecorder track;
    sound::SetCaptureSink(&TrackRecorder::Sink, &track);
    StartMusic(32000);
    times[run] = Heard(*this, 300);
    tracks[run] = track.frames;
    sound::ResetSoundState();
    pc::ResetMachine();
    pc::SetBackend(&backend);
  }
  EXPECT_EQ(times[0], times[1]);
  EXPECT_TRUE(tracks[0] == tracks[1]);
}

// Without a sink only the clock runs, the cheapest way: the rows are heard
// at the same retraces as with the whole track rendered, at every rate,
// through tempo and speed changes, a pattern delay, breaks and a note cut.
TEST_F(MusicTimeTest, ClockAloneHearsTheRowsOfTheWholeTrack) {
  s3m::Song song = TestSong(4, 3, 125, 3, {0, 1, 2, 1});
  s3m::At(song.patterns[0], 2, 1) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kSetTempo, 0x97};
  s3m::At(song.patterns[0], 5, 2) = {s3m::Note(5, 2), 1, 40, s3m::kSetSpeed, 0x02};
  s3m::At(song.patterns[0], 9, 3) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kSpecial, 0xE2};
  s3m::At(song.patterns[0], 12, 0) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kPatternBreak, 0x10};
  s3m::At(song.patterns[1], 14, 1) = {s3m::kNoteCut, 0, s3m::kNoVolume, s3m::kSetTempo, 0x41};
  s3m::At(song.patterns[1], 20, 2) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kSetSpeed, 0x05};
  s3m::At(song.patterns[2], 30, 0) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kJumpToOrder, 1};
  Save(song);
  for (const uint32_t rate : sound::kMixingRates) {
    std::vector<uint32_t> times[2];
    for (int run = 0; run < 2; ++run) {
      TrackRecorder track;
      if (run == 0) sound::SetCaptureSink(&TrackRecorder::Sink, &track);
      Retraces(3);
      StartMusic(rate);
      for (int i = 0; i < 1500; ++i) {
        backend.WaitRetrace();
        times[run].push_back(MusicTime());
      }
      sound::SetCaptureSink(nullptr, nullptr);
      sound::ResetSoundState();
      pc::ResetMachine();
      pc::SetBackend(&backend);
    }
    EXPECT_EQ(times[0], times[1]) << rate;
    EXPECT_GT(times[1].back(), 64u) << rate;
  }
}

struct FakeClock {
  uint64_t micros = 1'000'000;
  static uint64_t Now(void* context) { return static_cast<FakeClock*>(context)->micros; }
};

// The show's frame loop on a backend that is not headless: the retrace
// listeners run, the clock decides.
struct ClockBackend : pc::Backend {
  void WaitRetrace() override { pc::CompleteRetrace(); }
  void WaitForKey() override { pc::Terminate(1); }
};

TEST_F(MusicTimeTest, NoSoundAdvancesByTheRowsOfTheTempoOnTheInjectedClock) {
  ClockBackend clockBackend;
  pc::SetBackend(&clockBackend);
  FakeClock clock;
  sound::SetClock(&FakeClock::Now, &clock);
  Save(TestSong(4, 6, 125, 3, {0, 1, 2}));  // 0.12 s per row
  sound::Setup.device = sound::DeviceChoice::kNoSound;
  StartMusic();
  struct Step {
    uint64_t seconds1000;  // since the music started
    uint32_t musicTime;
  };
  const Step steps[] = {{0, 0}, {100, 0}, {130, 1}, {500, 4}, {1200, 10}, {7690, 64}, {8000, 66}};
  for (const Step& step : steps) {
    clock.micros = 1'000'000 + step.seconds1000 * 1000;
    clockBackend.WaitRetrace();
    EXPECT_EQ(MusicTime(), step.musicTime) << step.seconds1000 << " ms";
  }
  // Without retraces nothing is rendered and the time stands.
  clock.micros += 1'000'000;
  EXPECT_EQ(MusicTime(), 66u);
}

}  // namespace
