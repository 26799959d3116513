// The building blocks the music is written with: notes and chords by name,
// melodies as "note:rows" strings, and the parts (bass lines, arpeggios,
// drum grooves) that turn a chord sequence into pattern cells.
#pragma once

#include <string>
#include <vector>

#include "s3m/s3m_writer.h"

namespace content {

// A pitch as semitones from C-0; C-4 (48) plays at an instrument's c2Speed.
using Pitch = int;
uint8_t NoteOf(Pitch pitch);
// "D5", "F#4", "Bb3" → pitch.
Pitch ParsePitch(const std::string& name);

struct Chord {
  int root = 0;                // pitch class, 0 = C
  std::vector<int> intervals;  // semitones above the root, the root's 0 included
  int from = 0, rows = 16;     // where it sounds in the pattern
};
// "Dm Bb F C" (the pattern shared out evenly) or "Dm:8 C:8 ..." (rows given).
// Qualities: "" major, "m" minor, "7" dominant seventh, "sus4".
std::vector<Chord> ParseChords(const std::string& text);
const Chord& ChordAt(const std::vector<Chord>& chords, int row);

struct MelodyNote {
  int row;
  int rows;
  Pitch pitch;         // < 0: a rest
  bool glide = false;  // slides from the note before instead of striking anew
};
// "A4:6 D5:2 r:4 ~F5:4 ..." from row 0 on; "~" marks a glide.
std::vector<MelodyNote> ParseMelody(const std::string& text);

// Writes one cell's note, instrument and volume (keeping its effect).
void PutNote(s3m::Pattern& pattern, int row, int channel, Pitch pitch, uint8_t instrument,
             uint8_t volume);
void PutCut(s3m::Pattern& pattern, int row, int channel);
void PutEffect(s3m::Pattern& pattern, int row, int channel, uint8_t effect, uint8_t info);
void PutVolume(s3m::Pattern& pattern, int row, int channel, uint8_t volume);

// The pitch of a chord tone: the n-th tone counted upward from the root in
// the octave that starts at `floor` (n may exceed the chord's size).
Pitch ChordTone(const Chord& chord, int n, Pitch floor);
// The chord's root in the octave starting at `floor`.
Pitch RootAbove(const Chord& chord, Pitch floor);
// A close voicing of three tones, as near as it can be to `previous`.
std::vector<Pitch> Voicing(const Chord& chord, const std::vector<Pitch>& previous, Pitch low,
                           Pitch high);

// A 16-row rhythm: 'x' a loud hit, 'o' a medium one, '-' a soft one, '.' none;
// returns the volume for a row (0 = none) scaled by `loud`.
int RhythmVolume(const char* rhythm, int row, int loud);

}  // namespace content
