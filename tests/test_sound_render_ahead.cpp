// The module rendered ahead on a thread of its own: the same track and the
// same rows heard at the same retraces as when the show thread renders every
// block itself, with bursts mixed on top, a stop and a second start.
#include <vector>

#include "platform/pc.h"
#include "sound/error_report.h"
#include "sound/setup.h"
#include "sound/stream.h"
#include "sound/system.h"
#include "sound_fixture.h"

namespace {

struct Recorded {
  std::vector<int16_t> frames;
  std::vector<uint32_t> times;  // MusicTime after each retrace
};

void Sink(const int16_t* data, size_t count, void* context) {
  auto& frames = static_cast<Recorded*>(context)->frames;
  frames.insert(frames.end(), data, data + count * 2);
}

enum class Output { kTrack, kClockAlone, kNoSound };

struct RenderAheadTest : SoundShow {
  uint16_t AddBurst() {
    uint16_t burst = 0;
    EXPECT_EQ(AddSquareSample(3000, 14, 90, &burst), sound::kOk);
    return burst;
  }

  // 1200 retraces of the song: bursts at three retraces, the module stopped
  // at 500 and started again (from its start) at 560.
  Recorded Record(bool ahead, Output output, uint32_t rate) {
    Recorded run;
    sound::SetRenderAhead(ahead);
    if (output == Output::kTrack) sound::SetCaptureSink(&Sink, &run);
    if (output == Output::kNoSound) sound::Setup.device = sound::DeviceChoice::kNoSound;
    Retraces(3);
    sound::Module* module = StartMusic(rate);
    EXPECT_EQ(sound::Stream.music.ahead, ahead);
    const uint16_t burst = AddBurst();
    for (int i = 0; i < 1200; ++i) {
      if (i == 100 || i == 101 || i == 640)
        sound::TriggerSample(burst, 22050, 64, i == 101 ? -40 : 0);
      if (i == 500) sound::StopModule(module);
      if (i == 560) sound::PlayModule(module);
      backend.WaitRetrace();
      run.times.push_back(MusicTime());
    }
    sound::SetCaptureSink(nullptr, nullptr);
    sound::SetRenderAhead(false);
    sound::ResetSoundState();
    pc::ResetMachine();
    pc::SetBackend(&backend);
    return run;
  }
};

TEST_F(RenderAheadTest, SameTrackAndRowsAsTheShowThreadRenders) {
  s3m::Song song = TestSong(4, 3, 125, 3, {0, 1, 2, 1});
  s3m::At(song.patterns[0], 2, 1) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kSetTempo, 0x97};
  s3m::At(song.patterns[0], 5, 2) = {s3m::Note(5, 2), 1, 40, s3m::kSetSpeed, 0x02};
  s3m::At(song.patterns[0], 9, 3) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kSpecial, 0xE2};
  s3m::At(song.patterns[1], 14, 1) = {s3m::kNoteCut, 0, s3m::kNoVolume, s3m::kSetTempo, 0x41};
  s3m::At(song.patterns[1], 20, 2) = {s3m::Note(3, 7), 1, 64, s3m::kVibrato, 0x46};
  s3m::At(song.patterns[2], 30, 0) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kJumpToOrder, 1};
  Save(song);
  for (const uint32_t rate : {44100u, 22050u}) {
    for (const Output output : {Output::kTrack, Output::kClockAlone, Output::kNoSound}) {
      const Recorded itself = Record(false, output, rate);
      const Recorded ahead = Record(true, output, rate);
      const int kind = static_cast<int>(output);
      EXPECT_EQ(ahead.times, itself.times) << rate << " " << kind;
      EXPECT_TRUE(ahead.frames == itself.frames) << rate << " " << kind;
      EXPECT_GT(itself.times[499], 64u) << rate << " " << kind;
      EXPECT_LT(itself.times[600], 64u) << rate << " " << kind;  // started again
    }
  }
}

}  // namespace
