/*
 * Turns the written cells of a text screen into a byte stream of colour changes, literals, runs
 * and new lines. Encode walks the rows and joins written cells that lie next to each other in text
 * memory into one span, so a run may cross a row's end. At each gap it flushes the span and emits
 * new lines to reach the next written row. One Writer serves all spans, because the attribute it
 * tracks must match the decoder's through the whole stream.
 */
#include "screenenc/screen_encoder.h"

#include <sstream>

#include "fontgen/cp437.h"

namespace screenenc {
namespace {

constexpr uint8_t kNewLine = 0x18;
constexpr uint8_t kSpaceRun = 0x19;
constexpr uint8_t kCharacterRun = 0x1A;
constexpr uint8_t kBlinkToggle = 0x1B;
constexpr uint8_t kLiteral = 0x1C;
constexpr uint8_t kBackground = 0x10;
constexpr int kLongestRun = 256;

struct Writer {
  std::vector<uint8_t>& out;
  uint8_t attribute = 0;  // the decoder's attribute at the stream's end

  // Emits codes just for the parts that change: from 0x00 to 0x9E it writes 0x0E, 0x11 and 0x1B.
  // Blink is a toggle, so an extra one would undo it.
  void SetAttribute(uint8_t wanted) {
    if ((wanted & 0x0F) != (attribute & 0x0F)) out.push_back(wanted & 0x0F);
    if ((wanted & 0x70) != (attribute & 0x70)) out.push_back(kBackground | ((wanted >> 4) & 7));
    if ((wanted & 0x80) != (attribute & 0x80)) out.push_back(kBlinkToggle);
    attribute = wanted;
  }

  void Single(uint8_t character) {
    if (character < 0x20) out.push_back(kLiteral);
    out.push_back(character);
  }

  // Count (1 to 256) cells of the same character, the shortest way.
  void Run(uint8_t character, int count) {
    // Characters below 0x20 need a prefix, so a run pays from 2 of them, against 3 spaces or 4
    // other characters.
    const int literalBytes = count * (character < 0x20 ? 2 : 1);
    const int runBytes = character == ' ' ? 2 : 3;
    if (literalBytes <= runBytes) {
      for (int i = 0; i < count; ++i) Single(character);
    } else if (character == ' ') {
      // Count minus one lets 256 fit in a byte, hence kLongestRun.
      out.insert(out.end(), {kSpaceRun, static_cast<uint8_t>(count - 1)});
    } else {
      out.insert(out.end(), {kCharacterRun, static_cast<uint8_t>(count - 1), character});
    }
  }
};

bool SameCell(const Cell& a, const Cell& b) {
  return a.character == b.character && a.attribute == b.attribute;
}

// The written cells from first to last (exclusive), which lie one after the
// other in text memory.
void EncodeSpan(const Screen& screen, size_t first, size_t last, Writer& writer) {
  size_t i = first;
  while (i < last) {
    const Cell& cell = screen.cells[i];
    size_t end = i + 1;
    while (end < last && end - i < kLongestRun && SameCell(screen.cells[end], cell)) ++end;
    writer.SetAttribute(cell.attribute);
    writer.Run(cell.character, static_cast<int>(end - i));
    i = end;
  }
}

int WrittenInRow(const Screen& screen, int row, std::string& error) {
  const Cell* cells = &screen.cells[row * screen.columns];
  int count = 0;
  while (count < screen.columns && cells[count].written) ++count;
  for (int column = count; column < screen.columns; ++column) {
    if (cells[column].written) {
      error = "row " + std::to_string(row) + " has a written cell after an unwritten one";
      return -1;
    }
  }
  return count;
}

}  // namespace

bool Encode(const Screen& screen, std::vector<uint8_t>& stream, std::string& error) {
  stream.clear();
  Writer writer{stream};
  int lineStartRow = 0;  // the decoder's line start
  size_t spanFirst = 0;  // the written cells gathered so far, one after the other
  size_t spanLast = 0;
  for (int row = 0; row < screen.rows; ++row) {
    const int written = WrittenInRow(screen, row, error);
    if (written < 0) return false;
    if (written == 0) continue;
    const size_t first = static_cast<size_t>(row) * screen.columns;
    if (first != spanLast) {
      // Unwritten cells lie between: new lines take the decoder to this row.
      EncodeSpan(screen, spanFirst, spanLast, writer);
      // New lines count from the last line start, not from the cursor: with row 0 full and row 1
      // partly written, reaching row 2 takes two.
      for (; lineStartRow < row; ++lineStartRow) stream.push_back(kNewLine);
      spanFirst = first;
    }
    spanLast = first + written;
  }
  EncodeSpan(screen, spanFirst, spanLast, writer);
  if (stream.size() > 0xFFFF) {
    error = "the stream is longer than 65535 bytes";
    return false;
  }
  return true;
}

}  // namespace screenenc
