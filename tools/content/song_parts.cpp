/*
 * Turns text into chords and melody notes, chooses pitches for chord tones, and writes notes,
 * cuts, effects and volumes into pattern cells. The parsers lay their items end to end from row 0
 * and expect well-formed text. The Put functions ignore rows outside the pattern, so a part may
 * run over its end without a test of its own.
 */
#include "song_parts.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace content {
namespace {

int PitchClass(char letter) {
  // The table is indexed straight from the letter, so only capitals A to G are valid.
  static constexpr int Classes[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  return Classes[letter - 'A'];
}

}  // namespace

// Pitch 50 becomes octave 4, semitone 2. A rest is negative and must be filtered out before it
// gets here.
uint8_t NoteOf(Pitch pitch) { return s3m::Note(pitch / 12, pitch % 12); }

Pitch ParsePitch(const std::string& name) {
  int pc = PitchClass(name[0]);
  size_t at = 1;
  if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
    pc += name[at] == '#' ? 1 : -1;
    ++at;
  }
  int octave = std::atoi(name.c_str() + at);
  // "Bb3" gives 36 + 10 = 46. "Cb4" gives 48 - 1 = 47, the B below, so the class needs no wrapping
  // here.
  return octave * 12 + pc;
}

std::vector<Chord> ParseChords(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  std::vector<Chord> chords;
  int row = 0;
  for (const std::string& token : tokens) {
    Chord c;
    size_t colon = token.find(':');
    std::string name = token.substr(0, colon);
    // The division drops its remainder: three chords over 64 rows get 21 each, and row 63 falls to
    // the last chord through ChordAt.
    c.rows = colon == std::string::npos ? s3m::kRows / static_cast<int>(tokens.size())
                                        : std::atoi(token.c_str() + colon + 1);
    c.from = row;
    row += c.rows;
    c.root = PitchClass(name[0]);
    size_t at = 1;
    if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
      // Adding 11 lowers by a semitone without going negative, so Cb becomes 11.
      c.root = (c.root + (name[at] == '#' ? 1 : 11)) % 12;
      ++at;
    }
    // A quality that is not recognised ends up as a major triad.
    std::string quality = name.substr(at);
    if (quality == "m")
      c.intervals = {0, 3, 7};
    else if (quality == "7")
      c.intervals = {0, 4, 7, 10};
    else if (quality == "sus4")
      c.intervals = {0, 5, 7};
    else
      c.intervals = {0, 4, 7};
    chords.push_back(c);
  }
  return chords;
}

const Chord& ChordAt(const std::vector<Chord>& chords, int row) {
  for (const Chord& c : chords) {
    if (row >= c.from && row < c.from + c.rows) return c;
  }
  // Rows that no chord covers get the last chord, so the list must not be empty.
  return chords.back();
}

std::vector<MelodyNote> ParseMelody(const std::string& text) {
  std::istringstream in(text);
  std::vector<MelodyNote> notes;
  int row = 0;
  for (std::string token; in >> token;) {
    size_t colon = token.find(':');
    int rows = std::atoi(token.c_str() + colon + 1);
    bool glide = token[0] == '~';
    // In "~F5:4" the colon is at 3, so two characters from position 1 give "F5".
    std::string name = token.substr(glide ? 1 : 0, colon - (glide ? 1 : 0));
    notes.push_back({row, rows, name == "r" ? -1 : ParsePitch(name), glide});
    row += rows;
  }
  return notes;
}

void PutNote(s3m::Pattern& pattern, int row, int channel, Pitch pitch, uint8_t instrument,
             uint8_t volume) {
  if (row < 0 || row >= s3m::kRows) return;
  s3m::Cell& cell = s3m::At(pattern, row, channel);
  cell.note = NoteOf(pitch);
  cell.instrument = instrument;
  cell.volume = std::min<uint8_t>(volume, 64);
}

void PutCut(s3m::Pattern& pattern, int row, int channel) {
  if (row < 0 || row >= s3m::kRows) return;
  s3m::Cell& cell = s3m::At(pattern, row, channel);
  // A cut goes only into a cell without a note, so it cannot silence a new strike on that row.
  if (cell.note == s3m::kNoNote) cell.note = s3m::kNoteCut;
}

void PutEffect(s3m::Pattern& pattern, int row, int channel, uint8_t effect, uint8_t info) {
  if (row < 0 || row >= s3m::kRows) return;
  s3m::Cell& cell = s3m::At(pattern, row, channel);
  cell.effect = effect;
  cell.info = info;
}

void PutVolume(s3m::Pattern& pattern, int row, int channel, uint8_t volume) {
  if (row < 0 || row >= s3m::kRows) return;
  s3m::At(pattern, row, channel).volume = std::min<uint8_t>(volume, 64);
}

Pitch ChordTone(const Chord& chord, int n, Pitch floor) {
  int size = static_cast<int>(chord.intervals.size());
  int octave = n / size;
  // For Dm with floor 48 the root is 50; n = 4 is the second tone an octave up, 50 + 3 + 12 = 65.
  return RootAbove(chord, floor) + chord.intervals[n % size] + 12 * octave;
}

Pitch RootAbove(const Chord& chord, Pitch floor) {
  Pitch p = floor - floor % 12 + chord.root;
  // With floor 50 and root C the first guess is 48, below the floor, so it moves up to 60.
  if (p < floor) p += 12;
  return p;
}

// Uses the first three intervals only, so a seventh is left out. Returns an empty list if no
// position fits between low and high.
std::vector<Pitch> Voicing(const Chord& chord, const std::vector<Pitch>& previous, Pitch low,
                           Pitch high) {
  // Every close position of the triad that fits the range, starting on any
  // of its tones; the one whose tones move least from the previous wins.
  std::vector<Pitch> best;
  int bestMove = 1 << 30;
  for (Pitch start = low; start <= high; ++start) {
    int first = -1;
    for (int j = 0; j < 3; ++j) {
      if ((chord.root + chord.intervals[j]) % 12 == start % 12) first = j;
    }
    if (first < 0) continue;
    std::vector<Pitch> v{start};
    for (int k = 1; k < 3; ++k) {
      int pc = (chord.root + chord.intervals[(first + k) % 3]) % 12;
      Pitch p = v.back() + 1;
      while (p % 12 != pc) ++p;
      v.push_back(p);
    }
    if (v.back() > high) continue;
    int move = 0;
    for (size_t k = 0; k < 3; ++k) {
      // Without three previous tones, the middle tone is drawn towards the centre of the range
      // instead.
      move +=
          previous.size() == 3 ? std::abs(v[k] - previous[k]) : std::abs(v[1] - (low + high) / 2);
    }
    // The strict comparison lets the lowest starting pitch win a tie.
    if (move < bestMove) bestMove = move, best = v;
  }
  return best;
}

int RhythmVolume(const char* rhythm, int row, int loud) {
  // The string must hold 16 characters, and it repeats every 16 rows.
  switch (rhythm[row % 16]) {
    case 'x': return loud;
    case 'o': return loud * 3 / 4;
    case '-': return loud / 2;
    default: return 0;
  }
}

}  // namespace content
