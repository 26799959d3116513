// Our encoder of text screens into the run-length stream that the show's
// UncrunchScreen decodes, and the readers of a screen's picture (UTF-8
// text in code page 437's characters) and its attribute table.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace screenenc {

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 0;
  bool written = false;  // an unwritten cell keeps what text memory holds
};

// A page of rows x columns cells, row by row.
struct Screen {
  int columns = 80;
  int rows = 25;
  std::vector<Cell> cells;
};

// The stream that writes every written cell of the screen from offset 0 of
// text memory (with the decoder's columns equal to the screen's) and no
// other byte. The written cells of each row must run from its first column
// on; returns false with the reason otherwise.
bool Encode(const Screen& screen, std::vector<uint8_t>& stream, std::string& error);

// Reads the picture: one line a row, shorter lines padded with spaces.
// Sets the characters of all cells; attributes stay as they are.
bool ReadPicture(std::istream& in, Screen& screen, std::string& error);

// Reads the attribute table (see loading_screen_attributes.txt for its form)
// and applies it; every cell must be covered.
bool ReadAttributes(std::istream& in, Screen& screen, std::string& error);

}  // namespace screenenc
