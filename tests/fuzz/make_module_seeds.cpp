// Writes the module target's seed corpus with our S3M writer: a few small
// songs that between them use every kind of cell, effect and instrument.
#include <cstdio>
#include <string>

#include "s3m/s3m_writer.h"

namespace {

s3m::Instrument Tone(size_t length, bool loop) {
  s3m::Instrument tone;
  // A square wave with a period of 16 points: 8 at 50, then 8 at -50.
  for (size_t i = 0; i < length; ++i)
    tone.data.push_back(static_cast<int8_t>(i % 16 < 8 ? 50 : -50));
  tone.loop = loop;
  tone.loopEnd = loop ? static_cast<uint32_t>(length) : 0;
  return tone;
}

s3m::Song Plain() {
  s3m::Song song;
  song.channels = 4;
  song.orders = {0};
  song.instruments.push_back(Tone(64, true));
  song.patterns.resize(1);
  s3m::At(song.patterns[0], 0, 0) = {s3m::Note(4, 0), 1, 48, 0, 0};
  return song;
}

s3m::Song Effects() {
  s3m::Song song = Plain();
  song.channels = 8;
  song.orders = {0, 1, s3m::kOrderSkip, 0, s3m::kOrderEnd};
  song.instruments.push_back(Tone(300, false));
  song.patterns.resize(2);
  const uint8_t effects[] = {s3m::kSetSpeed,     s3m::kVolumeSlide,    s3m::kPortamentoDown,
                             s3m::kPortamentoUp, s3m::kTonePortamento, s3m::kVibrato,
                             s3m::kArpeggio,     s3m::kSampleOffset,   s3m::kRetrigger,
                             s3m::kSpecial,      s3m::kSetTempo,       s3m::kSetGlobalVolume};
  // Twelve effects four rows apart take rows 1 to 45, which leaves rows 60 and 62 free for the cut
  // and the jump. As row % 8 gives 1 and 5 by turns, they fall on those two channels.
  int row = 1;
  for (uint8_t effect : effects) {
    s3m::At(song.patterns[1], row, row % 8) = {s3m::Note(row % 8, row % 12), 2, 40, effect, 0x21};
    row += 4;
  }
  s3m::At(song.patterns[1], 60, 1) = {s3m::kNoteCut, 0, s3m::kNoVolume, 0, 0};
  s3m::At(song.patterns[1], 62, 2) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kJumpToOrder, 0};
  return song;
}

s3m::Song Breaks() {
  s3m::Song song = Plain();
  // One tick a row at tempo 255 is about 10 ms a row, so the break on row 3 comes within the four
  // retraces, about 57 ms, that the module target renders.
  song.initialSpeed = 1;
  song.initialTempo = 255;
  song.orders = {0, 1, 0};
  song.patterns.resize(2);
  // S3M stores the target row as decimal digits, so 0x10 means row 10: pattern 1 is entered there
  // and meets its own break two rows later, on row 12.
  s3m::At(song.patterns[0], 3, 1) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kPatternBreak, 0x10};
  s3m::At(song.patterns[1], 12, 1) = {s3m::kNoNote, 0, s3m::kNoVolume, s3m::kPatternBreak, 0};
  return song;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_module_seeds FOLDER\n");
    return 64;
  }
  const std::string folder = argv[1];
  const struct {
    const char* name;
    s3m::Song song;
  } seeds[] = {{"plain.s3m", Plain()}, {"effects.s3m", Effects()}, {"breaks.s3m", Breaks()}};
  for (const auto& seed : seeds) {
    // SaveS3m returns an empty string on success. The first failure ends the run, and seeds
    // already written stay.
    if (const std::string problem = s3m::SaveS3m(seed.song, folder + "/" + seed.name);
        !problem.empty()) {
      std::fprintf(stderr, "%s: %s\n", seed.name, problem.c_str());
      return 1;
    }
  }
  return 0;
}
