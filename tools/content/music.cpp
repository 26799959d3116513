// TUNDRA-1.S3M, the music of the show: "Tundra", in D minor, 125 beats a
// minute at speed 6 (a row is a sixteenth note, an order of 64 rows is four
// bars and lasts 7.68 s), twenty orders that follow the show's timeline:
//
//  order  rows    on screen                       music
//  0      0-47    snow landscape, black           strings swell on D minor, a bell calls
//         48-63   the picture fades in            bass and plucked strings enter
//  1-2            credits                         the calm theme on the lead
//  3              credits                         the theme on bells, hi-hats, a riser
//  4      0-31    noise picture: title            hard hits on rows 0, 2, 4, 16, 18
//         32-63   bump-mapped snowman             the groove starts
//  5      0-31    snowman                         groove, a riff
//         32-63   noise picture: crystal          hits on rows 32, 34, 36, 48, 50
//  6-7            snowfall over the cottage       the main theme, full band
//  8              two-light snowman               half-time variation, bell arpeggios
//  9      0-31    noise picture: the clock        hits on Gm and A, the clock ticks, a riser
//         32-63   the date rolls to midnight      the climax: D major, crash, the theme's peak
//  10             fireworks                       F major, festive theme, bells
//  11     0-31    the morning after (day 02)      calm: strings, pluck, bells
//         32-63   HAPPY NEW YEAR plasma           drums and lead return
//  12-13          sparklers, greetings            the main theme with sparkling bells
//  14             two pictures every 8 rows       driving, a stab and a change every 8 rows
//  15-16          snow landscape, lights grow     the calm theme over a soft beat
//  17-18:31       scroller                        four-on-the-floor, a beat every fourth row
//  18:32-63       the last snow landscape         calm again
//  19             the picture fades to black      a last D minor chord fading out
//
// The loudness follows the form: a quiet opening, a build to the title, the
// band at full strength for the cottage, the loudest order at midnight, a
// step down for the fireworks, a calm middle while the tree's lights grow
// and a lift for the scroller; the end fades with the picture, silent from
// 19:30 to the loop, whose first row restores the volume.
#include "music.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "instruments.h"
#include "song_parts.h"

namespace content {
namespace {

enum Channel : int {
  KickChannel,
  SnareChannel,
  HatChannel,
  CrashChannel,  // also carries the song's global volume changes
  BassChannel,
  PadChannel,  // three channels for the string chords
  LeadChannel = PadChannel + 3,
  EchoChannel,
  ArpChannel,
  StabChannel,
  BellChannel,
  RiserChannel,
  ChannelCount,
};

// Pan per channel, 0 left … 15 right.
constexpr uint8_t Panning[ChannelCount] = {7, 8, 10, 6, 7, 3, 8, 12, 8, 4, 11, 7, 5, 9};

enum class Drums { None, Ticks, Soft, Groove, HalfTime, Drive, Floor };
enum class BassLine { None, Held, Pulse, Groove, Drive };
// Pluck: plucked strings up and down the chord; Sparkle: bells on every row;
// Twinkle: bells on every other row, softer; Clock: tick and tock; Chip: the
// lead's wave holding the chord as a fast arpeggio (effect J).
enum class Arp { None, Pluck, Sparkle, Twinkle, Clock, Chip };

struct Span {
  int from = 0, to = 64;
};

struct Section {
  const char* chords;
  Drums drums = Drums::None;
  Span drumRows{};
  BassLine bass = BassLine::None;
  Span bassRows{};
  Arp arp = Arp::None;
  Span arpRows{};
  int pad = 0;  // the strings' volume, 0 = silent
  const char* lead = "";
  const char* bells = "";
  const char* hits = "";     // rows of hard hits: stab, kick and crash
  const char* crashes = "";  // rows of a crash alone
  int fill = -1;             // first row of an eight-row snare roll
  int riser = -1;            // row where the riser starts: it swells for 16 rows, onto a hit
  int level = 100;           // the order's loudness: every volume written, in percent
};

// --- The melodies ------------------------------------------------------
// The calm theme, Dm Bb F C | Gm Dm Bb A.
constexpr const char* CalmOne = "D5:8 F5:4 A5:4 G5:8 F5:4 D5:4 A4:8 C5:4 F5:4 E5:12 G5:4";
constexpr const char* CalmTwo = "D5:8 Bb4:4 G4:4 A4:8 D5:4 F5:4 F5:8 D5:4 Bb4:4 C#5:8 E5:4 A4:4";
// The main theme, Dm Bb F C | Gm Bb C A.
constexpr const char* MainOne =
    "A4:6 D5:2 F5:4 E5:2 D5:2 F5:6 D5:2 Bb4:4 C5:2 D5:2 C5:6 F5:2 A5:4 G5:2 F5:2 E5:8 G5:4 E5:2 "
    "C5:2";
constexpr const char* MainTwo =
    "D5:6 G5:2 Bb5:4 A5:2 G5:2 F5:6 D5:2 F5:4 G5:2 F5:2 E5:4 G5:4 C6:4 Bb5:2 G5:2 C#5:4 E5:4 "
    "A5:8";
constexpr const char* Riff = "D5:2 F5:2 A5:4 G5:2 F5:2 E5:4 D5:2 F5:2 Bb5:4 A5:4 F5:4 r:32";
// Bb F Gm A.
constexpr const char* Variation =
    "D5:4 F5:4 Bb5:4 A5:4 A5:6 G5:2 F5:4 C5:4 Bb4:4 D5:4 G5:4 F5:2 G5:2 E5:8 C#5:4 E5:4";
// Midnight, D Bb C: the peak of the theme, gliding up to its high notes.
constexpr const char* Midnight = "r:32 D5:2 ~A5:6 F#5:4 D5:4 F5:4 ~Bb5:4 C6:4 E5:2 G5:2";
constexpr const char* MidnightBells = "r:32 D6:8 A6:8 F6:8 E6:4 G6:4";
// F C Dm C: the fireworks.
constexpr const char* Fireworks =
    "A5:4 C6:4 A5:2 G5:2 F5:4 G5:4 E5:4 C5:4 E5:4 F5:4 A5:4 D6:4 C6:2 A5:2 E5:4 G5:4 C6:8";
constexpr const char* NewYear = "r:32 D6:4 C6:4 Bb5:4 A5:4 G5:4 A5:4 Bb5:4 C6:4";
// The scroller, Dm Bb F C | Gm Bb.
constexpr const char* GreetsOne =
    "D5:2 F5:2 A5:2 D6:2 C6:4 A5:4 Bb5:4 A5:2 F5:2 ~D5:8 C5:2 F5:2 A5:2 C6:2 Bb5:4 A5:4 G5:4 "
    "E5:4 ~C5:8";
constexpr const char* GreetsTwo = "D5:2 G5:2 Bb5:2 D6:2 C6:4 Bb5:4 A5:4 F5:4 ~D5:8 r:32";

// --- The song, order by order -----------------------------------------
const Section Song[] = {
    // 0: the opening, black until row 48, then the picture fades in.
    {.chords = "Dm",
     .bass = BassLine::Held,
     .bassRows = {48, 64},
     .arp = Arp::Pluck,
     .arpRows = {48, 64},
     .pad = 40,
     .bells = "r:8 D6:8 r:8 A5:8 r:8 F5:4 E5:4 D5:16",
     .level = 70},
    // 1-3: the credits, quiet, then the build towards the title.
    {.chords = "Dm Bb F C",
     .bass = BassLine::Held,
     .arp = Arp::Pluck,
     .pad = 28,
     .lead = CalmOne,
     .level = 58},
    {.chords = "Gm Dm Bb A",
     .bass = BassLine::Held,
     .arp = Arp::Pluck,
     .pad = 30,
     .lead = CalmTwo,
     .level = 60},
    {.chords = "Dm Bb F C",
     .drums = Drums::Ticks,
     .bass = BassLine::Pulse,
     .arp = Arp::Pluck,
     .pad = 32,
     .bells = MainOne,
     .fill = 56,
     .riser = 48,
     .level = 84},
    // 4: the title flashes, then the snowman.
    {.chords = "Dm Bb F C",
     .drums = Drums::Groove,
     .drumRows = {32, 64},
     .bass = BassLine::Groove,
     .bassRows = {32, 64},
     .arp = Arp::Pluck,
     .arpRows = {32, 64},
     .pad = 28,
     .hits = "0 2 4 16 18",
     .level = 80},
    // 5: the snowman, then the crystal flashes.
    {.chords = "Dm Bb Gm A",
     .drums = Drums::Groove,
     .drumRows = {0, 32},
     .bass = BassLine::Groove,
     .arp = Arp::Pluck,
     .pad = 28,
     .lead = Riff,
     .hits = "32 34 36 48 50",
     .level = 74},
    // 6-7: snow over the cottage, the band at full strength.
    {.chords = "Dm Bb F C",
     .drums = Drums::Groove,
     .bass = BassLine::Groove,
     .arp = Arp::Pluck,
     .pad = 30,
     .lead = MainOne,
     .crashes = "0",
     .level = 72},
    {.chords = "Gm Bb C A",
     .drums = Drums::Groove,
     .bass = BassLine::Groove,
     .arp = Arp::Pluck,
     .pad = 30,
     .lead = MainTwo,
     .fill = 56,
     .level = 72},
    // 8: the snowman in two lights, half time.
    {.chords = "Bb F Gm A",
     .drums = Drums::HalfTime,
     .bass = BassLine::Held,
     .arp = Arp::Twinkle,
     .pad = 32,
     .lead = Variation,
     .crashes = "0",
     .level = 70},
    // 9: the clock before midnight, the riser onto the roll to the new
    // year, then the climax: the loudest order of the song.
    {.chords = "Gm:16 A:16 D:16 Bb:8 C:8",
     .drums = Drums::Groove,
     .drumRows = {32, 64},
     .bass = BassLine::Drive,
     .bassRows = {32, 64},
     .arp = Arp::Clock,
     .arpRows = {0, 32},
     .pad = 48,
     .lead = Midnight,
     .bells = MidnightBells,
     .hits = "0 2 4 16 18 32",
     .fill = 24,
     .riser = 16,
     .level = 115},
    // 10: fireworks.
    {.chords = "F C Dm C",
     .drums = Drums::Groove,
     .bass = BassLine::Groove,
     .arp = Arp::Sparkle,
     .pad = 30,
     .lead = Fireworks,
     .crashes = "0 32",
     .level = 74},
    // 11: the morning after, then HAPPY NEW YEAR.
    {.chords = "F Dm Bb C",
     .drums = Drums::Groove,
     .drumRows = {32, 64},
     .bass = BassLine::Groove,
     .bassRows = {32, 64},
     .arp = Arp::Pluck,
     .pad = 32,
     .lead = NewYear,
     .bells = "F5:8 A5:8 D5:8 F5:8",
     .crashes = "32",
     .level = 72},
    // 12-13: sparklers, greetings.
    {.chords = "Dm Bb F C",
     .drums = Drums::Groove,
     .bass = BassLine::Groove,
     .arp = Arp::Sparkle,
     .pad = 30,
     .lead = MainOne,
     .crashes = "0",
     .level = 70},
    {.chords = "Gm Bb C A",
     .drums = Drums::Groove,
     .bass = BassLine::Groove,
     .arp = Arp::Sparkle,
     .pad = 30,
     .lead = MainTwo,
     .fill = 56,
     .level = 70},
    // 14: sparks and fire, the pictures changing every eight rows.
    {.chords = "Dm:8 C:8 Bb:8 C:8 Dm:8 C:8 Bb:8 A:8",
     .drums = Drums::Drive,
     .bass = BassLine::Drive,
     .arp = Arp::Pluck,
     .pad = 28,
     .hits = "0 8 16 24 32 40 48 56",
     .level = 76},
    // 15-16: the snow landscape again, calm while its lights grow.
    {.chords = "Dm Bb F C",
     .drums = Drums::Soft,
     .bass = BassLine::Held,
     .arp = Arp::Twinkle,
     .pad = 24,
     .lead = CalmOne,
     .crashes = "0",
     .level = 62},
    {.chords = "Gm Dm Bb A",
     .drums = Drums::Soft,
     .bass = BassLine::Held,
     .arp = Arp::Twinkle,
     .pad = 24,
     .lead = CalmTwo,
     .fill = 56,
     .level = 64},
    // 17-18: the scroller lifts the song again, a beat every fourth row and
    // the chords as a fast arpeggio; the last landscape from 18:32.
    {.chords = "Dm Bb F C",
     .drums = Drums::Floor,
     .bass = BassLine::Drive,
     .arp = Arp::Chip,
     .pad = 28,
     .lead = GreetsOne,
     .crashes = "0",
     .level = 76},
    {.chords = "Gm Bb C A",
     .drums = Drums::Floor,
     .drumRows = {0, 32},
     .bass = BassLine::Drive,
     .bassRows = {0, 32},
     .arp = Arp::Chip,
     .arpRows = {0, 32},
     .pad = 32,
     .lead = GreetsTwo,
     .bells = "r:32 E5:16 C#5:8 E5:8",
     .crashes = "32",
     .level = 72},
    // 19: the last chord, fading with the picture.
    {.chords = "Dm",
     .bass = BassLine::Held,
     .pad = 40,
     .bells = "D5:4 A5:4 F5:4 D6:20 r:32",
     .crashes = "0",
     .level = 80},
};
constexpr int Orders = sizeof(Song) / sizeof(Song[0]);

// --- Drum grooves: kick, snare, hi-hat over 16 rows --------------------
struct Groove {
  const char* kick;
  const char* snare;
  const char* hat;
};
Groove GrooveOf(Drums d) {
  switch (d) {
    case Drums::Ticks: return {"................", "................", "x...o...x...o..."};
    case Drums::Soft: return {"x.......x.......", "................", "..o...o...o...o."};
    case Drums::Groove: return {"x.....x.x.......", "....x.......x...", "-.x.-.x.-.x.-.x-"};
    case Drums::HalfTime: return {"x.........x.....", "........x.......", "x...o...x...o..."};
    case Drums::Drive: return {"x...x...x...x...", "....x.......x..o", "-o-x-o-x-o-x-o-x"};
    case Drums::Floor: return {"x...x...x...x...", "....x.......x...", "..x...x...x...x."};
    case Drums::None: break;
  }
  return {"................", "................", "................"};
}

bool Within(const Span& s, int row) { return row >= s.from && row < s.to; }

std::vector<int> Rows(const char* text) {
  std::vector<int> rows;
  int value = 0;
  bool any = false;
  for (const char* p = text;; ++p) {
    if (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p - '0'), any = true;
    } else {
      if (any) rows.push_back(value);
      value = 0, any = false;
      if (*p == 0) break;
    }
  }
  return rows;
}

// A snare roll over eight rows, louder towards its end; its last two rows
// are retriggered twice a row (effect Q), doubling the pace into the hit.
void WriteFill(s3m::Pattern& p, int from) {
  for (int row = from; row < from + 8; ++row) {
    PutNote(p, row, SnareChannel, 48, Snare, 24 + (row - from) * 5);
    if (row >= from + 6) PutEffect(p, row, SnareChannel, s3m::kRetrigger, 0x03);
  }
}

void WriteDrums(s3m::Pattern& p, const Section& s) {
  Groove g = GrooveOf(s.drums);
  for (int row = 0; row < s3m::kRows; ++row) {
    if (!Within(s.drumRows, row)) continue;
    bool rolling = s.fill >= 0 && row >= s.fill && row < s.fill + 8;
    if (int v = RhythmVolume(g.kick, row, 64)) PutNote(p, row, KickChannel, 48, Kick, v);
    if (int v = RhythmVolume(g.snare, row, 52); v && !rolling) {
      PutNote(p, row, SnareChannel, 48, Snare, v);
    }
    if (int v = RhythmVolume(g.hat, row, 36)) PutNote(p, row, HatChannel, 48, HiHat, v);
  }
  if (s.fill >= 0) WriteFill(p, s.fill);
}

void WriteBass(s3m::Pattern& p, const Section& s, const std::vector<Chord>& chords) {
  // Per 16 rows: R root, O octave, F fifth, '.' hold, '^' stop.
  const char* line = "";
  switch (s.bass) {
    case BassLine::Held: line = "R..............."; break;
    case BassLine::Pulse: line = "R.^.R.^.R.^.R.^."; break;
    case BassLine::Groove: line = "R..R..O.R.F.R.O."; break;
    case BassLine::Drive: line = "R.R.R.O.R.R.R.O."; break;
    case BassLine::None: return;
  }
  for (int row = 0; row < s3m::kRows; ++row) {
    if (!Within(s.bassRows, row)) continue;
    const Chord& c = ChordAt(chords, row);
    char step = line[(row - c.from) % 16];
    bool chordStart = row == c.from || row == s.bassRows.from;
    if (step == '.' && s.bass == BassLine::Held && chordStart) step = 'R';
    Pitch root = RootAbove(c, 26);  // D-2 … C#-3
    switch (step) {
      case 'R': PutNote(p, row, BassChannel, root, Bass, 50); break;
      case 'O': PutNote(p, row, BassChannel, root + 12, Bass, 44); break;
      case 'F': PutNote(p, row, BassChannel, root + 7, Bass, 44); break;
      case '^': PutCut(p, row, BassChannel); break;
      default: break;
    }
  }
}

void WritePad(s3m::Pattern& p, const Section& s, const std::vector<Chord>& chords,
              std::vector<Pitch>& voicing, bool swell) {
  if (s.pad == 0) return;
  const int start = swell ? 4 : s.pad;
  for (const Chord& c : chords) {
    voicing = Voicing(c, voicing, 53, 70);  // F-4 … A#-5
    for (int k = 0; k < 3; ++k) PutNote(p, c.from, PadChannel + k, voicing[k], Pad, start);
  }
  if (!swell) return;
  // The opening swells from near silence by one step a row (a fine volume
  // slide up, effect D1F) until the strings reach their level.
  const int steps = (s.pad - start) * s.level / 100;
  for (int row = 1; row <= steps && row < s3m::kRows; ++row) {
    for (int k = 0; k < 3; ++k) PutEffect(p, row, PadChannel + k, s3m::kVolumeSlide, 0x1F);
  }
}

void WriteArp(s3m::Pattern& p, const Section& s, const std::vector<Chord>& chords) {
  static constexpr int UpDown[] = {0, 1, 2, 3, 2, 1};
  static constexpr int Sparkle[] = {0, 1, 2, 3, 4, 3, 2, 1};
  for (int row = 0; row < s3m::kRows; ++row) {
    if (!Within(s.arpRows, row)) continue;
    const Chord& c = ChordAt(chords, row);
    int step = row - c.from;
    switch (s.arp) {
      case Arp::Pluck:
        if (step % 2 == 0) {
          PutNote(p, row, ArpChannel, ChordTone(c, UpDown[(step / 2) % 6], 55), Pluck,
                  step % 4 == 0 ? 30 : 22);
        }
        break;
      case Arp::Sparkle:
        PutNote(p, row, ArpChannel, ChordTone(c, Sparkle[step % 8], 67), Bell,
                step % 4 == 0 ? 22 : 14);
        break;
      case Arp::Twinkle:
        if (step % 2 == 0) {
          PutNote(p, row, ArpChannel, ChordTone(c, Sparkle[(step / 2) % 8], 67), Bell,
                  step % 8 == 0 ? 18 : 11);
        }
        break;
      case Arp::Chip:
        // The chord's root held, its third and fifth flickering above it.
        if (step == 0) PutNote(p, row, ArpChannel, RootAbove(c, 62), Lead, 16);
        PutEffect(p, row, ArpChannel, s3m::kArpeggio,
                  static_cast<uint8_t>((c.intervals[1] << 4) | c.intervals[2]));
        break;
      case Arp::Clock:
        // Tick and tock on every beat: the clock before midnight.
        if (row % 4 == 0) PutNote(p, row, ArpChannel, row % 8 == 0 ? 81 : 76, Pluck, 40);
        break;
      case Arp::None: return;
    }
  }
  // The lead's wave loops: a chip arpeggio that stops early is cut.
  if (s.arp == Arp::Chip && s.arpRows.to < s3m::kRows) PutCut(p, s.arpRows.to, ArpChannel);
}

// A glide (tone portamento, effect G) covers a few semitones in about a row.
constexpr uint8_t GlideSpeed = 0x04;

void WriteMelody(s3m::Pattern& p, const char* text, int channel, uint8_t instrument, int volume,
                 bool vibrato) {
  std::vector<MelodyNote> notes = ParseMelody(text);
  // The lead's wave loops: a melody that ends early, or an order without
  // one, stops the note still sounding.
  int end = notes.empty() ? 0 : notes.back().row + notes.back().rows;
  if (instrument == Lead && end < s3m::kRows) PutCut(p, end, channel);
  for (const MelodyNote& n : notes) {
    if (n.pitch < 0) {
      PutCut(p, n.row, channel);
      continue;
    }
    PutNote(p, n.row, channel, n.pitch, instrument, volume);
    if (n.glide) PutEffect(p, n.row, channel, s3m::kTonePortamento, GlideSpeed);
    if (vibrato && n.rows >= 8) {
      for (int r = n.row + 4; r < n.row + n.rows && r < s3m::kRows; ++r) {
        PutEffect(p, r, channel, s3m::kVibrato, 0x42);
      }
    }
  }
}

// The lead heard again three rows later, softer, on the other side.
void WriteEcho(s3m::Pattern& p, const char* text) {
  std::vector<MelodyNote> notes = ParseMelody(text);
  int end = notes.empty() ? 0 : notes.back().row + notes.back().rows + 3;
  if (end < s3m::kRows) PutCut(p, end, EchoChannel);
  for (const MelodyNote& n : notes) {
    int row = n.row + 3;
    if (row >= s3m::kRows) break;
    if (n.pitch < 0) {
      PutCut(p, row, EchoChannel);
    } else {
      PutNote(p, row, EchoChannel, n.pitch, Lead, 14);
      if (n.glide) PutEffect(p, row, EchoChannel, s3m::kTonePortamento, GlideSpeed);
    }
  }
}

void WriteHits(s3m::Pattern& p, const Section& s, const std::vector<Chord>& chords) {
  for (int row : Rows(s.hits)) {
    const Chord& c = ChordAt(chords, row);
    PutNote(p, row, StabChannel, RootAbove(c, 43), Stab, 60);
    PutNote(p, row, KickChannel, 48, Kick, 64);
    PutNote(p, row, CrashChannel, 48, Crash, row % 8 == 0 || s.drums != Drums::Drive ? 56 : 0);
    if (s.bass == BassLine::None || !Within(s.bassRows, row)) {
      PutNote(p, row, BassChannel, RootAbove(c, 26), Bass, 56);
      PutCut(p, row + 2, BassChannel);
    }
  }
  for (int row : Rows(s.crashes)) PutNote(p, row, CrashChannel, 48, Crash, 50);
  if (s.riser >= 0) PutNote(p, s.riser, RiserChannel, 48, Riser, 44);
}

// Every volume written into the pattern, scaled to the order's loudness.
void ScaleVolumes(s3m::Pattern& p, int level) {
  for (auto& row : p.cells) {
    for (s3m::Cell& cell : row) {
      if (cell.volume != s3m::kNoVolume) {
        cell.volume = static_cast<uint8_t>(std::min(64, (cell.volume * level + 50) / 100));
      }
    }
  }
}

// The last order fades with the picture: from 19:0 the palette loses a
// 256th of its brightness every retrace (70.09 a second), black at row 30.
// The global volume falls in the same measure, row by row; from row 30 on
// the song is silent, every channel cut, until it loops.
constexpr int SilentFrom = 30;

void WriteEnd(s3m::Pattern& p) {
  constexpr double RetracesPerRow = 0.12 * 125875 / 1796;
  for (int row = 1; row < SilentFrom; ++row) {
    double level = 64 * (1 - row * RetracesPerRow / 256);
    PutEffect(p, row, CrashChannel, s3m::kSetGlobalVolume,
              static_cast<uint8_t>(std::max(0L, std::lround(level))));
  }
  PutEffect(p, SilentFrom, CrashChannel, s3m::kSetGlobalVolume, 0);
  for (int channel = 0; channel < ChannelCount; ++channel) {
    s3m::Cell& cell = s3m::At(p, SilentFrom, channel);
    cell.note = s3m::kNoteCut;
    cell.instrument = 0;
    cell.volume = s3m::kNoVolume;
  }
}

s3m::Pattern Arrange(int order, std::vector<Pitch>& voicing) {
  const Section& s = Song[order];
  std::vector<Chord> chords = ParseChords(s.chords);
  s3m::Pattern p;
  WriteDrums(p, s);
  WriteBass(p, s, chords);
  WritePad(p, s, chords, voicing, order == 0);
  WriteArp(p, s, chords);
  WriteMelody(p, s.lead, LeadChannel, Lead, 40, true);
  WriteEcho(p, s.lead);
  WriteMelody(p, s.bells, BellChannel, Bell, 34, false);
  WriteHits(p, s, chords);
  ScaleVolumes(p, s.level);
  if (order == 0) PutEffect(p, 0, CrashChannel, s3m::kSetGlobalVolume, 64);
  if (order == Orders - 1) WriteEnd(p);
  return p;
}

}  // namespace

std::vector<uint8_t> MakeTundraModule() {
  s3m::Song song;
  song.name = "Tundra";
  song.channels = ChannelCount;
  song.initialSpeed = 6;
  song.initialTempo = 125;
  song.globalVolume = 64;
  song.masterVolume = 30;
  song.panning.assign(std::begin(Panning), std::end(Panning));
  song.instruments = MakeInstruments();
  std::vector<Pitch> voicing;
  for (int order = 0; order < Orders; ++order) {
    song.patterns.push_back(Arrange(order, voicing));
    song.orders.push_back(static_cast<uint8_t>(order));
  }
  std::string problem = s3m::CheckSong(song);
  if (!problem.empty()) throw std::runtime_error("TUNDRA-1.S3M: " + problem);
  return s3m::WriteS3m(song);
}

}  // namespace content
