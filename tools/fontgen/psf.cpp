/*
 * Loads the whole font file into memory, then cuts it up by position: a four-byte header, the
 * glyph bitmaps, and the Unicode table that fills the lookup in both directions. The bitmaps are
 * stored first because the table reader takes its glyph count from them. A failure at any stage
 * ends the load with a message, and the font may by then be partly filled.
 */
#include "fontgen/psf.h"

#include <zlib.h>

namespace fontgen {
namespace {

constexpr uint8_t kMagic0 = 0x36;
constexpr uint8_t kMagic1 = 0x04;
constexpr uint8_t kMode512 = 0x01;
constexpr uint8_t kModeHasTable = 0x02;
constexpr uint16_t kSequenceStart = 0xFFFE;
constexpr uint16_t kGlyphEnd = 0xFFFF;

bool ReadGzip(const std::string& path, std::vector<uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  uint8_t chunk[4096];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  // gzread gives 0 at the end and a negative number on an error, so the last value tells the two
  // apart.
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

// The table lists, per glyph, 16-bit values up to FFFFh; FFFEh starts the
// combining sequences, which a text font of single characters does not use.
bool ReadUnicodeTable(const std::vector<uint8_t>& bytes, size_t position, PsfFont& font) {
  const size_t count = font.glyphs.size();
  font.unicode.assign(count, {});
  for (size_t glyph = 0; glyph < count; ++glyph) {
    bool inSequence = false;
    for (;;) {
      if (position + 2 > bytes.size()) return false;
      const uint16_t value = static_cast<uint16_t>(bytes[position] | bytes[position + 1] << 8);
      position += 2;
      if (value == kGlyphEnd) break;
      if (value == kSequenceStart) inSequence = true;
      // Once a sequence has begun, the rest of this glyph's list is still read but not kept, so
      // that the next glyph starts right after the FFFFh.
      if (inSequence) continue;
      font.unicode[glyph].push_back(value);
      font.glyphOf.emplace(value, static_cast<int>(glyph));
    }
  }
  return true;
}

}  // namespace

bool ReadPsfFont(const std::string& path, PsfFont& font, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadGzip(path, bytes)) {
    error = "cannot read " + path;
    return false;
  }
  if (bytes.size() < 4 || bytes[0] != kMagic0 || bytes[1] != kMagic1) {
    error = path + " is not a version 1 PC screen font";
    return false;
  }
  const uint8_t mode = bytes[2];
  font.height = bytes[3];
  const size_t count = (mode & kMode512) ? 512 : 256;
  // 256 glyphs of 16 rows take 4096 bytes, so such a file needs at least 4100, and its table
  // starts at offset 4100.
  if (font.height == 0 || bytes.size() < 4 + count * font.height) {
    error = path + " is cut short";
    return false;
  }
  font.glyphs.assign(count, {});
  for (size_t glyph = 0; glyph < count; ++glyph) {
    const auto* first = bytes.data() + 4 + glyph * font.height;
    font.glyphs[glyph].assign(first, first + font.height);
  }
  if (!(mode & kModeHasTable) || !ReadUnicodeTable(bytes, 4 + count * font.height, font)) {
    error = path + " has no complete Unicode table";
    return false;
  }
  return true;
}

}  // namespace fontgen
