/*
 * Checks the screen encoder by a round trip and the parsers that read a screen from text.
 * Generated screens are encoded, decoded by display::UncrunchScreen into marked text memory and
 * compared cell by cell, so encoder and decoder must agree on the format. Cells not flagged as
 * written must leave memory alone. Further tests pin the exact bytes of long runs, the refusal of
 * a gap that cannot be encoded, and the results and error messages of ReadPicture and
 * ReadAttributes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "display/text.h"
#include "fresh_show.h"
#include "platform/pc.h"
#include "screenenc/screen_encoder.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

// An 80 by 25 screen whose cells all start as not written, which Gaps and the refusal test rely
// on.
screenenc::Screen Blank() {
  screenenc::Screen screen;
  screen.cells.resize(2000);
  return screen;
}

// Flags the cells as written and does not check the range: first + count must stay within 2000.
void Fill(screenenc::Screen& s, int first, int count, uint8_t character, uint8_t attribute) {
  for (int i = first; i < first + count; ++i) s.cells[i] = {character, attribute, true};
}

screenenc::Screen RandomScreen() {
  // The fixed seed gives the same screen on each run, so a failure can be repeated.
  std::mt19937 random(1997);
  screenenc::Screen s = Blank();
  for (auto& cell : s.cells) {
    // Values below 0x20 come up too. Stored raw they would be read as codes, so the encoder has to
    // mark them as literals.
    cell = {static_cast<uint8_t>(random() % 4 == 0 ? ' ' : random() % 256),
            static_cast<uint8_t>(random() % 256), true};
  }
  return s;
}

screenenc::Screen LongRuns() {
  screenenc::Screen s = Blank();
  // One run code covers at most 256 cells, so 300, 600 and 841 need several, and 257 leaves a
  // single cell over.
  Fill(s, 0, 300, 'x', 0x1E);
  Fill(s, 300, 600, ' ', 0x00);
  Fill(s, 900, 257, 0x10, 0x9F);  // ► blinking, more than one run
  // The character 0x1B has the same value as the blink code.
  Fill(s, 1157, 2, 0x1B, 0x8F);
  Fill(s, 1159, 841, 0xB0, 0x70);
  return s;
}

screenenc::Screen Gaps() {
  screenenc::Screen s = Blank();
  // Row 0 empty, row 1 whole, row 2 partly, rows 3-4 empty, row 5 partly,
  // the rows after it empty.
  Fill(s, 80, 80, '=', 0x1B);
  Fill(s, 160, 23, 'p', 0x07);
  // A written black space is not an unwritten cell: it must replace the marker at cell 400, the
  // start of row 5.
  Fill(s, 400, 1, ' ', 0x00);
  return s;
}

class EncodeAndDecode : public FreshShow,
                        public ::testing::WithParamInterface<screenenc::Screen (*)()> {};

TEST_P(EncodeAndDecode, WritesExactlyTheWrittenCells) {
  // The parameter is a function pointer, hence the second pair of parentheses, which builds the
  // screen.
  const screenenc::Screen screen = GetParam()();
  std::vector<uint8_t> stream;
  std::string error;
  ASSERT_TRUE(screenenc::Encode(screen, stream, error)) << error;
  pc::M().textMemory.fill(kUntouched);
  display::UncrunchScreen(stream.data(), 0, static_cast<uint16_t>(stream.size()));
  for (int i = 0; i < 2000; ++i) {
    const screenenc::Cell& cell = screen.cells[i];
    ASSERT_EQ(pc::M().textMemory[i * 2], cell.written ? cell.character : kUntouched) << i;
    ASSERT_EQ(pc::M().textMemory[i * 2 + 1], cell.written ? cell.attribute : kUntouched) << i;
  }
  for (uint32_t i = 4000; i < pc::kTextMemorySize; ++i)
    ASSERT_EQ(pc::M().textMemory[i], kUntouched);
}

INSTANTIATE_TEST_SUITE_P(Screens, EncodeAndDecode,
                         ::testing::Values(&RandomScreen, &LongRuns, &Gaps));

TEST(ScreenEncoder, RunsTakeTheShortestCodes) {
  screenenc::Screen s = Blank();
  // Attribute 0 is the decoder's starting colour, so no colour code is expected. Both fills end at
  // row ends, yet no new line is expected either.
  Fill(s, 0, 80, ' ', 0x00);
  Fill(s, 80, 1920, 'z', 0x00);
  std::vector<uint8_t> stream;
  std::string error;
  ASSERT_TRUE(screenenc::Encode(s, stream, error));
  // 80 spaces: 19h 4Fh; 1920 z: seven runs of 256 and one of 128.
  const std::vector<uint8_t> expected = {0x19, 79,  0x1A, 255, 'z', 0x1A, 255, 'z', 0x1A,
                                         255,  'z', 0x1A, 255, 'z', 0x1A, 255, 'z', 0x1A,
                                         255,  'z', 0x1A, 255, 'z', 0x1A, 127, 'z'};
  EXPECT_EQ(stream, expected);
}

TEST(ScreenEncoder, RefusesAWrittenCellAfterAGap) {
  screenenc::Screen s = Blank();
  // Columns 0 to 4 of row 0 stay unwritten before column 5, and Encode refuses such a hole. Gaps
  // keeps each written row starting at column 0.
  Fill(s, 5, 1, 'a', 0x07);
  std::vector<uint8_t> stream;
  std::string error;
  EXPECT_FALSE(screenenc::Encode(s, stream, error));
  EXPECT_NE(error.find("row 0"), std::string::npos);
}

TEST(ScreenFiles, ReadsAPictureAndItsAttributes) {
  screenenc::Screen s;
  s.columns = 4;
  s.rows = 2;
  std::istringstream picture("\u2554\u2550\u2557\n\u25BAok\n");
  // A line gives rows, columns and a hex attribute, and text after that is ignored. Later lines
  // override earlier ones: row 1 columns 0 and 2 change from 1B to 70, and "-" makes column 3
  // unwritten.
  std::istringstream attributes("# a comment\n0-1 0-3 1B panels\n1 0,2 70\n1 3 -\n");
  std::string error;
  ASSERT_TRUE(screenenc::ReadPicture(picture, s, error)) << error;
  ASSERT_TRUE(screenenc::ReadAttributes(attributes, s, error)) << error;
  // Both picture rows have three characters in four columns, so the fourth is filled with a space.
  const screenenc::Cell expected[8] = {{0xC9, 0x1B, true}, {0xCD, 0x1B, true}, {0xBB, 0x1B, true},
                                       {' ', 0x1B, true},  {0x10, 0x70, true}, {'o', 0x1B, true},
                                       {'k', 0x70, true},  {' ', 0x00, false}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(s.cells[i].character, expected[i].character) << i;
    EXPECT_EQ(s.cells[i].written, expected[i].written) << i;
    if (expected[i].written) {
      EXPECT_EQ(s.cells[i].attribute, expected[i].attribute) << i;
    }
  }
}

TEST(ScreenFiles, RejectsWhatItCannotEncode) {
  const struct {
    const char* picture;
    const char* attributes;
    const char* complaint;
  } cases[] = {
      {"\u00E9\u263A\n\u20AC\n", "0-1 0-1 07\n", "not in code page 437"},  // € is not
      {"abc\nab\n", "0-1 0-1 07\n", "longer than"},
      {"ab\n", "0-1 0-1 07\n", "must have 2 rows"},
      {"ab\ncd\n", "0 0-1 07\n", "no attribute for row 1"},
      {"ab\ncd\n", "0-1 0-2 07\n", "cannot read"},
      {"ab\ncd\n", "0-1 0-1 1G\n", "bad attribute"},
      {"\xC3\n\n", "0-1 0-1 07\n", "not UTF-8"},
  };
  for (const auto& c : cases) {
    screenenc::Screen s;
    s.columns = 2;
    s.rows = 2;
    std::istringstream picture(c.picture);
    std::istringstream attributes(c.attributes);
    std::string error;
    // The && stops at the first refusal, so the error still holds the message of the parser that
    // failed.
    const bool ok = screenenc::ReadPicture(picture, s, error) &&
                    screenenc::ReadAttributes(attributes, s, error);
    EXPECT_FALSE(ok) << c.complaint;
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
  }
}

}  // namespace
