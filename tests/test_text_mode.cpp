/*
 * Runs the text-mode routines against the emulated machine behind pc::M() and reads text memory,
 * the DAC, the cursor and the retrace counter back. The decoder is driven from a table: a case
 * gives a stream, a start offset and the cells it must produce, and memory is filled with a marker
 * first so that stray writes show. The other tests mostly call SetTextMode first, because the
 * fills and fades are judged against the page and palette it leaves behind. ScreenColumns is
 * shared global state that the mode set writes and the decoder's new-line step depends on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/text.h"
#include "fresh_show.h"
#include "platform/pc.h"

namespace {

// Must differ from the bytes the table cases expect, or a write that never happened would pass.
constexpr uint8_t kUntouched = 0xEE;

struct ExpectedCell {
  // A byte offset, not a cell number: the character lies here and its attribute one byte later, so
  // 160 is the start of the second 80-column row.
  uint32_t offset;
  uint8_t character;
  uint8_t attribute;
};

struct DecodeCase {
  const char* name;
  std::vector<uint8_t> stream;
  uint16_t destination;
  std::vector<ExpectedCell> cells;  // every byte not listed keeps kUntouched
  // Run cells are expected with attribute 0, so a run case must not set colours first.
  int runCells = 0;                 // or: this many cells (space or 'A') from destination
  uint8_t runCharacter = ' ';
};

// Run counts are stored minus one: 0x19 0x00 is one space, 0x19 0xFF is 256. Codes below 0x10 set
// the foreground, 0x10 to 0x17 the background, and 0x1B flips bit 7. In the blink case 0x1B gives
// 0x80, 0x0F gives 0x8F, 0x14 gives 0xCF, and 0x12 replaces just the background, giving 0xAF. A
// new line adds 160 to the start of the line, not to the current cell: from 100 to 260, then 420.
const DecodeCase kDecodeCases[] = {
    {"RunOfOneSpace", {0x19, 0x00}, 0, {{0, ' ', 0x00}}},
    {"RunOf256Spaces", {0x19, 0xFF}, 0, {}, 256, ' '},
    {"RunOfThreeLetters", {0x1A, 0x02, 0x41}, 0, {}, 3, 'A'},
    {"LiteralBelowSpace", {0x1C, 0x10}, 0, {{0, 0x10, 0x00}}},
    {"CharactersBeforeAnyColourAreBlackOnBlack", {'H', 'i'}, 0, {{0, 'H', 0}, {2, 'i', 0}}},
    {"ForegroundThenBackground", {0x0E, 0x11, 'x'}, 0, {{0, 'x', 0x1E}}},
    {"ForegroundReplacesOnlyForeground", {0x0E, 0x11, 0x07, 'x'}, 0, {{0, 'x', 0x17}}},
    {"BackgroundKeepsBlinkAndForeground", {0x1B, 0x0F, 0x14, 0x12, 'y'}, 0, {{0, 'y', 0xAF}}},
    {"BlinkToggles", {0x1B, 'a', 0x1B, 'b'}, 0, {{0, 'a', 0x80}, {2, 'b', 0x00}}},
    {"NewLineGoesToTheNextLineStart",
     {'a', 'b', 0x18, 'c'},
     0,
     {{0, 'a', 0}, {2, 'b', 0}, {160, 'c', 0}}},
    {"NewLinesCountFromTheLineStart",
     {'a', 0x18, 'b', 'c', 0x18, 'd'},
     100,
     {{100, 'a', 0}, {260, 'b', 0}, {262, 'c', 0}, {420, 'd', 0}}},
    {"CodesThatDoNothing", {0x1D, 0x1E, 0x1F, 'z'}, 0, {{0, 'z', 0}}},
    {"HighCharacters",
     {0x0B, 0x20, 0xB0, 0xFF},
     0,
     {{0, ' ', 0x0B}, {2, 0xB0, 0x0B}, {4, 0xFF, 0x0B}}},
    // Unclipped: past 32 KB the writes are lost, and the 16-bit offset wraps.
    {"WritesPastTextMemoryAreDropped", {'a', 'b'}, 32766, {{32766, 'a', 0}}},
    {"OffsetWrapsAt64K", {'a', 'b'}, 0xFFFE, {{0, 'b', 0}}},
};

class Uncrunch : public FreshShow, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(Uncrunch, WritesExactlyItsCells) {
  const DecodeCase& c = GetParam();
  pc::M().textMemory.fill(kUntouched);
  display::UncrunchScreen(c.stream.data(), c.destination, static_cast<uint16_t>(c.stream.size()));
  // Starting from the marker makes each unlisted byte a check that nothing was written there.
  std::vector<uint8_t> expected(pc::kTextMemorySize, kUntouched);
  for (int i = 0; i < c.runCells; ++i) {
    // This index does not wrap as the decoder's offset does, so a run case must end inside text
    // memory.
    expected[c.destination + 2 * i] = c.runCharacter;
    expected[c.destination + 2 * i + 1] = 0;
  }
  for (const ExpectedCell& cell : c.cells) {
    expected[cell.offset] = cell.character;
    expected[cell.offset + 1] = cell.attribute;
  }
  for (uint32_t i = 0; i < pc::kTextMemorySize; ++i) {
    ASSERT_EQ(pc::M().textMemory[i], expected[i]) << "offset " << i;
  }
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Codes, Uncrunch, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TextMode = FreshShow;

TEST_F(TextMode, UncrunchStopsAtTheLengthAndNeverInsideACode) {
  pc::M().textMemory.fill(kUntouched);
  const uint8_t stream[] = {'a', 'b', 0x1A, 0x05, 'c'};
  display::UncrunchScreen(stream, 0, 1);  // only 'a'
  EXPECT_EQ(pc::M().textMemory[0], 'a');
  EXPECT_EQ(pc::M().textMemory[2], kUntouched);
  // A run whose operands lie past the end is not decoded.
  display::UncrunchScreen(stream, 10, 4);
  EXPECT_EQ(pc::M().textMemory[10], 'a');
  EXPECT_EQ(pc::M().textMemory[12], 'b');
  // Length 4 ends after 0x1A 0x05. The 'c' is still in the buffer, so a decoder that read past its
  // length would put it here.
  EXPECT_EQ(pc::M().textMemory[14], kUntouched);
}

TEST_F(TextMode, UncrunchNewLineFollowsScreenColumns) {
  // Set directly, without a mode set: a new line must then advance 132 cells of two bytes, 264.
  display::ScreenColumns = 132;
  const uint8_t stream[] = {0x18, 'x'};
  display::UncrunchScreen(stream, 0, 2);
  EXPECT_EQ(pc::M().textMemory[264], 'x');
}

TEST_F(TextMode, FillAttributeChangesOnlyTheProgressCells) {
  display::SetTextMode(0);
  const auto before = pc::M().textMemory;
  display::FillAttribute(28, 10, 0, 6);
  for (uint32_t i = 0; i < pc::kTextMemorySize; ++i) {
    // Column 28 of row 10 is cell 828, whose attribute is byte 1657. Six cells end at 1667, and
    // the even bytes between are characters that must stay.
    const bool progress = i >= 1657 && i <= 1667 && i % 2 == 1;
    EXPECT_EQ(pc::M().textMemory[i], progress ? 0 : before[i]) << "offset " << i;
  }
}

TEST_F(TextMode, FillAttributeRunsOnIntoTheNextRowAndCountZeroWritesNothing) {
  display::SetTextMode(0);
  display::FillAttribute(78, 0, 0x4F, 0);
  EXPECT_EQ(pc::M().textMemory[157], 0x07);
  // Cells 78, 79 and 80 have their attributes at 157, 159 and 161, and the last of them is the
  // first cell of row 1.
  display::FillAttribute(78, 0, 0x4F, 3);
  EXPECT_EQ(pc::M().textMemory[157], 0x4F);
  EXPECT_EQ(pc::M().textMemory[159], 0x4F);
  EXPECT_EQ(pc::M().textMemory[161], 0x4F);
  EXPECT_EQ(pc::M().textMemory[163], 0x07);
  EXPECT_EQ(pc::M().textMemory[160], ' ');
}

struct VariantCase {
  uint8_t variant;
  uint16_t columns;
};

TEST_F(TextMode, SetTextModeClearsThePageAndSetsTheColumns) {
  // Of the variants tried, 6, 7 and 8 give 132 columns and the rest 80, 255 included.
  const VariantCase cases[] = {{0, 80},  {1, 80},  {2, 80}, {4, 80},  {5, 80},  {6, 132},
                               {7, 132}, {8, 132}, {9, 80}, {10, 80}, {255, 80}};
  for (const VariantCase& c : cases) {
    // Graphics mode, a dirty page and 40 columns match no expected result, so each check can pass
    // only through the call itself.
    pc::SetVideoMode(pc::kModeGraphics);
    pc::M().textMemory.fill(kUntouched);
    display::ScreenColumns = 40;
    display::SetTextMode(c.variant);
    EXPECT_EQ(pc::M().videoMode, pc::kModeText);
    EXPECT_EQ(display::ScreenColumns, c.columns) << int(c.variant);
    // The last cell of an 80 by 25 page: (24 x 80 + 79) x 2 = 3998.
    EXPECT_EQ(pc::M().textMemory[3998], ' ');
    EXPECT_EQ(pc::M().textMemory[3999], 0x07);
  }
}

TEST_F(TextMode, SetCursorPositionMovesTheHardwareCursor) {
  display::SetCursorPosition(23, 23);
  EXPECT_EQ(pc::M().cursorColumn, 23);
  EXPECT_EQ(pc::M().cursorRow, 23);
}

struct FadeCase {
  uint8_t step;
  uint64_t retraces;
};

TEST_F(TextMode, FadeTextPaletteTakesItsRetracesAndEndsBlack) {
  // Factor 63, 63 - Step, ..., 0: a retrace each.
  const FadeCase cases[] = {{1, 64}, {4, 17}, {63, 2}, {64, 2}, {255, 2}, {0, 64}};
  for (const FadeCase& c : cases) {
    // The previous case left the text colours black, so the palette has to be set again before it
    // is copied.
    display::SetTextMode(0);
    const auto before = pc::M().dac;
    const uint64_t start = pc::M().retrace;
    display::FadeTextPalette(c.step);
    EXPECT_EQ(pc::M().retrace - start, c.retraces) << int(c.step);
    for (int i = 0; i < 256; ++i) {
      const bool text =
          std::find(std::begin(display::TextColourIndex), std::end(display::TextColourIndex), i) !=
          std::end(display::TextColourIndex);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(pc::M().dac[i * 3 + k], text ? 0 : before[i * 3 + k]) << i;
      }
    }
  }
}

TEST_F(TextMode, FadeScalesTheTextPaletteEachRetrace) {
  // White (63) through (63 x Factor) shr 6: 62 after the first retrace.
  static std::vector<uint8_t> shown;
  // Static because a lambda without captures has to reach it, and cleared because statics outlive
  // a repeated run.
  shown.clear();
  pc::AddRetraceListener([](const pc::Frame& f, void*) { shown.push_back(f.dac[63 * 3]); },
                         nullptr);
  display::SetTextMode(0);
  display::FadeTextPalette(1);
  ASSERT_EQ(shown.size(), 64u);
  EXPECT_EQ(shown[0], 63);  // the retrace comes before the first write
  EXPECT_EQ(shown[1], 62);
  EXPECT_EQ(shown[2], 61);
  EXPECT_EQ(shown[63], 0);  // Factor 1: (63 x 1) shr 6
  // The write for factor 0 follows the last retrace, so the listener never sees it and the DAC is
  // read directly.
  EXPECT_EQ(pc::M().dac[63 * 3], 0);
}

TEST(TextTables, PaletteAndColourIndexAsTheModeSetsThem) {
  // A plain TEST has no fixture to prepare the machine, so it resets it here.
  pc::ResetMachine();
  display::SetTextMode(0);
  for (int i = 0; i < 16; ++i) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(pc::M().dac[display::TextColourIndex[i] * 3 + k], display::TextPalette[i][k]) << i;
    }
  }
}

}  // namespace
