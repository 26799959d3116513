// Writes Scream Tracker 3 modules (.S3M): the song header, the order list,
// 8-bit sample instruments and patterns of 64 rows, packed on write.
//
//   s3m::Song song;
//   song.name = "Tune";
//   song.channels = 4;
//   song.orders = {0, 1, 0};
//   song.instruments.push_back(s3m::Instrument{.name = "bell", .data = pcm});
//   song.patterns.resize(2);
//   s3m::At(song.patterns[0], 0, 0) = {s3m::Note(4, 0), 1, 64, 0, 0};   // C-4, instrument 1
//   s3m::At(song.patterns[1], 63, 0).effect = s3m::kPatternBreak;
//   std::string problem = s3m::SaveS3m(song, "TUNE.S3M");            // "" when written
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace s3m {

inline constexpr int kRows = 64;
inline constexpr int kMaxChannels = 32;
inline constexpr size_t kMaxOrders = 256;
inline constexpr size_t kMaxInstruments = 99;
inline constexpr size_t kMaxPatterns = 100;

// Cell values that mean "nothing here".
inline constexpr uint8_t kNoNote = 255;
inline constexpr uint8_t kNoteCut = 254;  // "^^": stops the channel's sound
inline constexpr uint8_t kNoVolume = 255;

// Order list markers.
inline constexpr uint8_t kOrderSkip = 254;  // "+++": skipped by the player
inline constexpr uint8_t kOrderEnd = 255;   // "---": the song ends here

// A note as octave (0-7) and semitone (0 = C ... 11 = B); Note(4, 0) is C-4,
// played at the instrument's c2Speed.
constexpr uint8_t Note(int octave, int semitone) {
  return static_cast<uint8_t>((octave << 4) | semitone);
}

// Effect numbers: the tracker's letter A = 1 ... Z = 26.
constexpr uint8_t EffectLetter(char letter) { return static_cast<uint8_t>(letter - 'A' + 1); }
inline constexpr uint8_t kSetSpeed = EffectLetter('A');         // Axx: ticks per row
inline constexpr uint8_t kJumpToOrder = EffectLetter('B');      // Bxx: continue at order xx
inline constexpr uint8_t kPatternBreak = EffectLetter('C');     // Cxy: next order, row x*10+y
inline constexpr uint8_t kVolumeSlide = EffectLetter('D');      // Dxy
inline constexpr uint8_t kPortamentoDown = EffectLetter('E');   // Exx
inline constexpr uint8_t kPortamentoUp = EffectLetter('F');     // Fxx
inline constexpr uint8_t kTonePortamento = EffectLetter('G');   // Gxx
inline constexpr uint8_t kVibrato = EffectLetter('H');          // Hxy
inline constexpr uint8_t kArpeggio = EffectLetter('J');         // Jxy
inline constexpr uint8_t kSampleOffset = EffectLetter('O');     // Oxx
inline constexpr uint8_t kRetrigger = EffectLetter('Q');        // Qxy
inline constexpr uint8_t kSpecial = EffectLetter('S');          // Sxy (S8x pan, SCx cut, ...)
inline constexpr uint8_t kSetTempo = EffectLetter('T');         // Txx: beats per minute
inline constexpr uint8_t kSetGlobalVolume = EffectLetter('V');  // Vxx

// One channel of one row. An empty cell is written as nothing at all.
struct Cell {
  uint8_t note = kNoNote;      // Note(octave, semitone), kNoteCut or kNoNote
  uint8_t instrument = 0;      // 1-based, 0 = none
  uint8_t volume = kNoVolume;  // 0-64 or kNoVolume
  uint8_t effect = 0;          // kSetSpeed ... or 0 = none
  uint8_t info = 0;            // the effect's parameter byte
};

struct Pattern {
  std::array<std::array<Cell, kMaxChannels>, kRows> cells{};  // [row][channel]
};

inline Cell& At(Pattern& pattern, int row, int channel) { return pattern.cells[row][channel]; }
inline const Cell& At(const Pattern& pattern, int row, int channel) {
  return pattern.cells[row][channel];
}

// An 8-bit sample instrument.
struct Instrument {
  std::string name;          // up to 27 characters
  std::string fileName;      // up to 12 characters
  std::vector<int8_t> data;  // signed PCM, 0 = silence
  bool loop = false;
  uint32_t loopStart = 0;  // sample points; the loop plays loopStart .. loopEnd - 1
  uint32_t loopEnd = 0;
  uint8_t volume = 64;      // 0-64
  uint32_t c2Speed = 8363;  // playback rate of C-4 in Hz
};

struct Song {
  std::string name;      // up to 27 characters
  uint8_t channels = 4;  // channels 0 .. channels - 1 are enabled (1-32)
  uint8_t globalVolume = 64;
  uint8_t initialSpeed = 6;    // ticks per row
  uint8_t initialTempo = 125;  // beats per minute: a tick lasts 2.5 / tempo seconds
  uint8_t masterVolume = 48;   // 16-127
  bool stereo = true;
  // Pan position 0 (left) - 15 (right) per channel; empty: channels alternate
  // left and right.
  std::vector<uint8_t> panning;
  std::vector<uint8_t> orders;  // pattern numbers, kOrderSkip, kOrderEnd
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;
};

// What is wrong with the song for the format, "" when it can be written.
std::string CheckSong(const Song& song);
// The module file; empty when CheckSong finds a problem.
std::vector<uint8_t> WriteS3m(const Song& song);
// Writes the module file; returns "" or what went wrong.
std::string SaveS3m(const Song& song, const std::string& path);

// One pattern as the file stores it: the 2-byte length, then per row the
// non-empty cells and a 0 byte.
std::vector<uint8_t> PackPattern(const Pattern& pattern, int channels);

}  // namespace s3m
