// Reading a screen's picture and attribute table.
#include <cstdio>
#include <sstream>

#include "fontgen/cp437.h"
#include "screenenc/screen_encoder.h"

namespace screenenc {
namespace {

// Decodes one UTF-8 character at text[i], advancing i; false when malformed.
bool NextCharacter(const std::string& text, size_t& i, char32_t& out) {
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  // Number of continuation bytes that follow the lead byte; -1 marks a stray continuation byte
  // (0x80 to 0xBF) in lead position.
  const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + extra >= text.size()) return false;
  // The mask drops the lead's length bits. For E2 96 88 it keeps 2, and the loop then makes 0x96
  // and 0x2588.
  out = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    out = (out << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return true;
}

bool ReadRow(const std::string& line, int row, Screen& screen, std::string& error) {
  const std::string where = "picture row " + std::to_string(row);
  int column = 0;
  // NextCharacter advances i by bytes while column counts characters, so the width limit holds for
  // multi-byte text too.
  for (size_t i = 0; i < line.size(); ++column) {
    char32_t unicode = 0;
    if (!NextCharacter(line, i, unicode)) {
      error = where + ": not UTF-8";
      return false;
    }
    const int code = cp437::CodeOf(unicode);
    if (code < 0) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(unicode));
      error = where + ": " + name + " is not in code page 437";
      return false;
    }
    // Must come before the store, which would otherwise land in the next row or past the last
    // cell.
    if (column >= screen.columns) {
      error = where + ": longer than " + std::to_string(screen.columns) + " columns";
      return false;
    }
    screen.cells[row * screen.columns + column].character = static_cast<uint8_t>(code);
  }
  for (; column < screen.columns; ++column)
    screen.cells[row * screen.columns + column].character = ' ';
  return true;
}

// "a", "a-b" and lists of them with commas, each number below limit.
bool ReadList(const std::string& text, int limit, std::vector<int>& out) {
  std::stringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    int first = 0;
    int last = 0;
    char dash = 0;
    std::istringstream parts(item);
    if (!(parts >> first)) return false;
    last = first;
    // A failed read of dash means a single number; otherwise a '-' and a second number must
    // follow.
    if (parts >> dash && (dash != '-' || !(parts >> last))) return false;
    if (first < 0 || last < first || last >= limit) return false;
    for (int n = first; n <= last; ++n) out.push_back(n);
  }
  return !out.empty();
}

bool ReadAttributeLine(const std::string& line, Screen& screen, std::vector<bool>& covered,
                       std::string& error) {
  std::istringstream fields(line);
  std::string rowText, columnText, attributeText;
  if (!(fields >> rowText)) return true;  // a blank line
  std::vector<int> rows, columns;
  fields >> columnText >> attributeText;
  // A missing column field leaves columnText empty, which ReadList rejects.
  if (!ReadList(rowText, screen.rows, rows) || !ReadList(columnText, screen.columns, columns) ||
      attributeText.empty()) {
    error = "attribute table: cannot read \"" + line + "\"";
    return false;
  }
  // "-" marks the cells as unwritten, with attribute 0; they still count as covered.
  const bool written = attributeText != "-";
  unsigned attribute = 0;
  // At most two hex digits, so the value fits a byte and std::stoul cannot throw.
  const bool hex = attributeText.size() <= 2 &&
                   attributeText.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
  if (written && hex) attribute = static_cast<unsigned>(std::stoul(attributeText, nullptr, 16));
  if (written && !hex) {
    error = "attribute table: bad attribute in \"" + line + "\"";
    return false;
  }
  // Applies the attribute to every pairing of a listed row and column. A later line overrides an
  // earlier one for the same cell.
  for (int row : rows) {
    for (int column : columns) {
      Cell& cell = screen.cells[row * screen.columns + column];
      cell.attribute = static_cast<uint8_t>(attribute);
      cell.written = written;
      covered[row * screen.columns + column] = true;
    }
  }
  return true;
}

}  // namespace

bool ReadPicture(std::istream& in, Screen& screen, std::string& error) {
  screen.cells.resize(static_cast<size_t>(screen.rows) * screen.columns);
  std::string line;
  int row = 0;
  // The row test comes first, so no line is consumed once the screen is full and the check below
  // can detect a surplus one. A newline ending the last row does not count as another line.
  for (; row < screen.rows && std::getline(in, line); ++row) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!ReadRow(line, row, screen, error)) return false;
  }
  if (row < screen.rows || std::getline(in, line)) {
    error = "the picture must have " + std::to_string(screen.rows) + " rows";
    return false;
  }
  return true;
}

bool ReadAttributes(std::istream& in, Screen& screen, std::string& error) {
  // Sized here as well as in ReadPicture, so either reader can run first and the second keeps the
  // cells already filled.
  screen.cells.resize(static_cast<size_t>(screen.rows) * screen.columns);
  // Kept apart from Cell::written, which cannot tell a "-" cell from one the table never mentions.
  std::vector<bool> covered(screen.cells.size(), false);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '#') continue;
    if (!ReadAttributeLine(line, screen, covered, error)) return false;
  }
  for (size_t i = 0; i < covered.size(); ++i) {
    if (!covered[i]) {
      // Turns the index back into a position: with 80 columns, 165 is row 2, column 5.
      error = "attribute table: no attribute for row " + std::to_string(i / screen.columns) +
              ", column " + std::to_string(i % screen.columns);
      return false;
    }
  }
  return true;
}

}  // namespace screenenc
