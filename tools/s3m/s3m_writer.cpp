/*
 * Turns a Song into the bytes of a Scream Tracker 3 module and can save them to a file. WriteS3m
 * fills one Writer from front to back: header, orders, pointer tables, panning, instrument
 * headers, patterns, then sample data. Places not known yet are written as zeros and patched once
 * the block they point to is reached. CheckSong has to pass first, because the writing steps cast
 * and index without checks. An empty result means failure, which SaveS3m turns into a message.
 */
#include "s3m/s3m_writer.h"

#include <cstdio>
#include <string_view>

namespace s3m {
namespace {

constexpr uint16_t kTrackerVersion = 0x1320;  // Scream Tracker 3.20
// Must agree with WriteS3m, which converts the signed samples to unsigned as it writes them.
constexpr uint16_t kUnsignedSamples = 2;
// Tells the player to read the channel pan bytes, so WritePanning's block must follow the pointer
// tables.
constexpr uint8_t kLoadPanning = 252;
constexpr uint8_t kUnusedChannel = 255;

struct Writer {
  std::vector<uint8_t> bytes;

  void Byte(uint8_t value) { bytes.push_back(value); }
  // Low byte first, whatever the host's order: 0x1320 goes out as 20 13.
  void Word(uint16_t value) {
    Byte(static_cast<uint8_t>(value & 0xFF));
    Byte(static_cast<uint8_t>(value >> 8));
  }
  void Dword(uint32_t value) {
    Word(static_cast<uint16_t>(value & 0xFFFF));
    Word(static_cast<uint16_t>(value >> 16));
  }
  // Fills exactly width bytes, cutting longer text and padding shorter text with zeros. Names
  // limited to 27 characters in a field of 28 therefore keep a closing zero.
  void Text(std::string_view text, size_t width) {
    for (size_t i = 0; i < width; ++i) Byte(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
  }
  void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
  bool overflow = false;  // a parapointer beyond 16 bits

  // Pads to the next 16-byte paragraph and returns its number.
  uint32_t Paragraph() {
    while (bytes.size() % 16 != 0) Byte(0);
    // Parapointers count in units of 16 bytes: 33 bytes are padded to 48 and give 3. A size
    // already on a boundary gets no padding.
    return static_cast<uint32_t>(bytes.size() / 16);
  }
  uint16_t Parapointer() {
    const uint32_t paragraph = Paragraph();
    // Only remembered here; WriteS3m looks at the flag once at the end and drops the whole result.
    // The limit puts pointed-to blocks at byte 1048560 (0xFFFF * 16) or below.
    if (paragraph > 0xFFFF) overflow = true;
    return static_cast<uint16_t>(paragraph);
  }
  // Overwrites two bytes that must already exist, such as those reserved with Zeros.
  void PutWord(size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
  }
};

// A volume of 0 is a real setting, so absence is told by kNoVolume and not by zero.
bool Empty(const Cell& cell) {
  return cell.note == kNoNote && cell.instrument == 0 && cell.volume == kNoVolume &&
         cell.effect == 0 && cell.info == 0;
}

// The first byte holds the channel in its low five bits and flags for what follows: channel 3 with
// a note and a volume gives 3 | 0x20 | 0x40 = 0x63, then note, instrument and volume. Do not pass
// an empty cell: on channel 0 it would give a 0 byte, which ends the row.
void PackCell(const Cell& cell, int channel, std::vector<uint8_t>& out) {
  const bool noteOrInstrument = cell.note != kNoNote || cell.instrument != 0;
  const bool volume = cell.volume != kNoVolume;
  const bool effect = cell.effect != 0 || cell.info != 0;
  out.push_back(static_cast<uint8_t>(channel | (noteOrInstrument ? 0x20 : 0) | (volume ? 0x40 : 0) |
                                     (effect ? 0x80 : 0)));
  // Note and instrument share one flag, so both bytes are written even when only one is set;
  // kNoNote or 0 fills the other.
  if (noteOrInstrument) {
    out.push_back(cell.note);
    out.push_back(cell.instrument);
  }
  if (volume) out.push_back(cell.volume);
  if (effect) {
    out.push_back(cell.effect);
    out.push_back(cell.info);
  }
}

// Channel setting: the first 16 channels alternate between the left (0-7)
// and the right (8-15) sample channels; further channels reuse them.
uint8_t ChannelSetting(int channel) {
  const int slot = channel % 16;
  // Channels 0, 1, 2 and 3 give 0, 8, 1 and 9; channel 16 starts again at 0.
  return static_cast<uint8_t>((slot % 2 == 0 ? 0 : 8) + slot / 2);
}

uint8_t DefaultPan(int channel) { return ChannelSetting(channel) < 8 ? 3 : 12; }

std::string CheckInstrument(const Instrument& instrument, size_t number) {
  const std::string which = "instrument " + std::to_string(number) + ": ";
  if (instrument.volume > 64) return which + "volume above 64";
  // loopEnd is exclusive and may equal the sample's length. Loop points are ignored when loop is
  // off, as the header then gets zeros for them.
  if (instrument.loop &&
      (instrument.loopEnd > instrument.data.size() || instrument.loopStart >= instrument.loopEnd)) {
    return which + "loop outside the sample";
  }
  if (instrument.name.size() > 27) return which + "name longer than 27 characters";
  if (instrument.fileName.size() > 12) return which + "file name longer than 12 characters";
  return "";
}

std::string CheckPattern(const Pattern& pattern, size_t number, const Song& song) {
  for (int row = 0; row < kRows; ++row) {
    // Goes through all channels, not just the enabled ones, so that a note outside song.channels
    // is reported; PackPattern would leave it out without a word.
    for (int channel = 0; channel < kMaxChannels; ++channel) {
      const Cell& cell = At(pattern, row, channel);
      if (Empty(cell)) continue;
      const std::string where = "pattern " + std::to_string(number) + " row " +
                                std::to_string(row) + " channel " + std::to_string(channel) + ": ";
      if (channel >= song.channels) return where + "channel not enabled";
      // Cells number instruments from 1, with 0 for none, so a number equal to the count is still
      // valid.
      if (cell.instrument > song.instruments.size()) return where + "no such instrument";
      if (cell.volume != kNoVolume && cell.volume > 64) return where + "volume above 64";
      // The high four bits are the octave (0-7) and the low four the semitone (0-11): 0x4B passes,
      // 0x4C does not. Values from kNoteCut up are not pitches and skip the test.
      if (cell.note < kNoteCut && ((cell.note & 15) > 11 || (cell.note >> 4) > 7)) {
        return where + "no such note";
      }
    }
  }
  return "";
}

// The fields sit at fixed positions, so their order and widths must not change. They add up to 96
// bytes, and the order list starts right after.
void WriteHeader(Writer& w, const Song& song, size_t orderCount) {
  w.Text(song.name, 28);
  w.Byte(0x1A);
  w.Byte(16);  // type: Scream Tracker 3 module
  w.Zeros(2);
  w.Word(static_cast<uint16_t>(orderCount));
  w.Word(static_cast<uint16_t>(song.instruments.size()));
  w.Word(static_cast<uint16_t>(song.patterns.size()));
  w.Word(0);  // flags
  w.Word(kTrackerVersion);
  w.Word(kUnsignedSamples);
  w.Text("SCRM", 4);
  w.Byte(song.globalVolume);
  w.Byte(song.initialSpeed);
  w.Byte(song.initialTempo);
  // The low seven bits are the volume and the top bit means stereo: 48 in stereo is 0x30 | 0x80 =
  // 0xB0.
  w.Byte(static_cast<uint8_t>((song.masterVolume & 0x7F) | (song.stereo ? 0x80 : 0)));
  w.Byte(0);  // ultra click removal
  w.Byte(kLoadPanning);
  w.Zeros(8);
  w.Word(0);  // no special data
  for (int channel = 0; channel < kMaxChannels; ++channel) {
    w.Byte(channel < song.channels ? ChannelSetting(channel) : kUnusedChannel);
  }
}

void WritePanning(Writer& w, const Song& song) {
  for (int channel = 0; channel < kMaxChannels; ++channel) {
    uint8_t pan = DefaultPan(channel);
    // song.panning may be shorter than the channel list; channels beyond it keep the default, so
    // channel 1 without a setting is written as 0x20 | 12 = 0x2C.
    if (static_cast<size_t>(channel) < song.panning.size()) pan = song.panning[channel] & 15;
    w.Byte(static_cast<uint8_t>(0x20 | pan));  // bit 5: the pan position is given
  }
}

// Writes 80 bytes. The three zeros land at offsets 13 to 15, which WriteS3m patches by those
// numbers, so nothing before them may change size.
void WriteInstrumentHeader(Writer& w, const Instrument& instrument) {
  w.Byte(1);  // type: sample
  w.Text(instrument.fileName, 12);
  w.Zeros(3);  // the sample data's paragraph, filled in later
  w.Dword(static_cast<uint32_t>(instrument.data.size()));
  w.Dword(instrument.loop ? instrument.loopStart : 0);
  w.Dword(instrument.loop ? instrument.loopEnd : 0);
  w.Byte(instrument.volume);
  w.Byte(0);
  w.Byte(0);  // not packed
  w.Byte(instrument.loop ? 1 : 0);
  w.Dword(instrument.c2Speed);
  w.Zeros(12);
  w.Text(instrument.name, 28);
  w.Text("SCRS", 4);
}

}  // namespace

std::vector<uint8_t> PackPattern(const Pattern& pattern, int channels) {
  // Room for the packed length, filled in at the end; that length counts these two bytes too.
  std::vector<uint8_t> out{0, 0};
  for (int row = 0; row < kRows; ++row) {
    for (int channel = 0; channel < channels && channel < kMaxChannels; ++channel) {
      const Cell& cell = At(pattern, row, channel);
      if (!Empty(cell)) PackCell(cell, channel, out);
    }
    // Each row ends with a 0 byte, even one without cells.
    out.push_back(0);
  }
  out[0] = static_cast<uint8_t>(out.size() & 0xFF);
  out[1] = static_cast<uint8_t>(out.size() >> 8);
  return out;
}

std::string CheckSong(const Song& song) {
  if (song.channels < 1 || song.channels > kMaxChannels) return "channels must be 1-32";
  // One place is held back because WriteS3m pads an odd list: 255 orders become 256.
  if (song.orders.empty() || song.orders.size() > kMaxOrders - 1) return "orders must be 1-255";
  if (song.instruments.size() > kMaxInstruments) return "more than 99 instruments";
  if (song.patterns.size() > kMaxPatterns) return "more than 100 patterns";
  if (song.name.size() > 27) return "song name longer than 27 characters";
  if (song.globalVolume > 64) return "global volume above 64";
  if (song.initialSpeed == 0 || song.initialTempo < 32) return "speed 0 or tempo below 32";
  for (uint8_t order : song.orders) {
    // Values from kOrderSkip up are markers and need no matching pattern.
    if (order < kOrderSkip && order >= song.patterns.size()) return "order names no pattern";
  }
  for (size_t i = 0; i < song.instruments.size(); ++i) {
    if (std::string problem = CheckInstrument(song.instruments[i], i + 1); !problem.empty()) {
      return problem;
    }
  }
  for (size_t i = 0; i < song.patterns.size(); ++i) {
    if (std::string problem = CheckPattern(song.patterns[i], i, song); !problem.empty()) {
      return problem;
    }
  }
  return "";
}

std::vector<uint8_t> WriteS3m(const Song& song) {
  if (!CheckSong(song).empty()) return {};
  // A list of 5 orders is written as 6, with kOrderEnd in the last place.
  const size_t orderCount = song.orders.size() + (song.orders.size() % 2);  // kept even
  Writer w;
  WriteHeader(w, song, orderCount);
  for (size_t i = 0; i < orderCount; ++i) {
    w.Byte(i < song.orders.size() ? song.orders[i] : kOrderEnd);
  }
  const size_t instrumentPointers = w.bytes.size();
  w.Zeros(song.instruments.size() * 2);
  const size_t patternPointers = w.bytes.size();
  w.Zeros(song.patterns.size() * 2);
  WritePanning(w, song);

  std::vector<size_t> instrumentHeaders;
  for (size_t i = 0; i < song.instruments.size(); ++i) {
    w.PutWord(instrumentPointers + i * 2, w.Parapointer());
    // Taken after Parapointer has padded the buffer, so it is the header's true start.
    instrumentHeaders.push_back(w.bytes.size());
    WriteInstrumentHeader(w, song.instruments[i]);
  }
  for (size_t i = 0; i < song.patterns.size(); ++i) {
    w.PutWord(patternPointers + i * 2, w.Parapointer());
    const std::vector<uint8_t> packed = PackPattern(song.patterns[i], song.channels);
    w.bytes.insert(w.bytes.end(), packed.begin(), packed.end());
  }
  for (size_t i = 0; i < song.instruments.size(); ++i) {
    // Sample data has a 24-bit paragraph field, so Paragraph is used without the 16-bit check.
    // Coming last, the samples do not push headers or patterns past the reach of their 16-bit
    // parapointers.
    const uint32_t paragraph = w.Paragraph();
    // The top byte comes first, then the low word with its low byte first: paragraph 0x12345 is
    // stored as 01 45 23.
    w.bytes[instrumentHeaders[i] + 13] = static_cast<uint8_t>(paragraph >> 16);
    w.PutWord(instrumentHeaders[i] + 14, static_cast<uint16_t>(paragraph & 0xFFFF));
    for (int8_t point : song.instruments[i].data) {
      // Flipping the top bit turns signed into unsigned samples: -128 becomes 0, 0 becomes 128 and
      // 127 becomes 255.
      w.Byte(static_cast<uint8_t>(static_cast<uint8_t>(point) ^ 0x80));
    }
  }
  w.Paragraph();
  if (w.overflow || w.bytes.size() / 16 > 0xFFFFFF) return {};
  return w.bytes;
}

std::string SaveS3m(const Song& song, const std::string& path) {
  // Checked here as well as in WriteS3m, so that an empty result below can only mean a module that
  // is too large.
  if (std::string problem = CheckSong(song); !problem.empty()) return problem;
  const std::vector<uint8_t> bytes = WriteS3m(song);
  if (bytes.empty()) return "the module is too large for the format";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "cannot create " + path;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closed even after a short write. Buffered bytes may reach the disk only now, so a failed close
  // counts as a failed write.
  const bool closed = std::fclose(file) == 0;
  return written && closed ? "" : "cannot write " + path;
}

}  // namespace s3m
