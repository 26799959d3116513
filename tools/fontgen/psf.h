// Reading a PC screen font (PSF version 1, gzip-compressed as the console
// fonts are shipped) together with its Unicode table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontgen {

struct PsfFont {
  int height = 0;                            // rows per glyph, 8 pixels wide
  std::vector<std::vector<uint8_t>> glyphs;  // one byte per row, bit 7 leftmost
  // The Unicode values each glyph stands for, in the font's order; the first
  // is the character the glyph was drawn for, the others are stand-ins.
  std::vector<std::vector<char32_t>> unicode;
  std::map<char32_t, int> glyphOf;  // the first glyph that lists a value
};

// Reads the font; on failure returns false and says why in error.
bool ReadPsfFont(const std::string& path, PsfFont& font, std::string& error);

}  // namespace fontgen
