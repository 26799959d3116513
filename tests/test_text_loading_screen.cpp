/*
 * Checks the packed loading screen against its source picture and a table of attributes, then the
 * start-up that shows it. The decoding test fills text memory with a marker first, so it also
 * proves which cells stay unwritten. The start-up test runs the real program with hooks and a
 * retrace listener that write into one shared log, and stops it before the first run. Text cells
 * are two bytes each, character then attribute, 80 to a row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "display/text.h"
#include "driver/driver.h"
#include "fresh_show.h"
#include "platform/pc.h"
#include "screenenc/screen_encoder.h"
#include "sound/sound.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;
// Real attributes are 0 to 255, so -1 cannot be mistaken for one.
constexpr int kNotWritten = -1;

// The loading screen's attributes, rule after rule, later rules winning.
struct AttributeRule {
  // Rows and columns are inclusive at both ends.
  int firstRow, lastRow, firstColumn, lastColumn, attribute;
};

// Order matters. Row 12, column 40 is set to 0x1B by the first rule, then to 0x7B, and ends as
// 0x0B. Row 24 is left to KeyBarAttribute.
constexpr AttributeRule kRules[] = {
    {0, 22, 0, 79, 0x1B},   {0, 0, 8, 8, 0x3B},     {0, 0, 9, 31, 0x30},
    {1, 1, 5, 12, 0x1E},    {1, 1, 18, 25, 0x1E},   {1, 1, 31, 38, 0x1E},
    {1, 1, 45, 52, 0x1E},   {1, 1, 58, 65, 0x1E},   {1, 1, 71, 78, 0x1E},
    {3, 3, 1, 12, 0x30},    {4, 4, 23, 56, 0x7B},   {12, 12, 23, 56, 0x7B},
    {12, 12, 40, 40, 0x0B}, {5, 11, 23, 25, 0x7B},  {5, 11, 26, 56, 0x70},
    {5, 11, 57, 58, 0x00},  {12, 12, 57, 58, 0x0B}, {13, 13, 25, 58, 0x0B},
    {5, 11, 59, 65, 0x10},  {23, 23, 0, 22, 0x07},  {23, 23, 23, 79, kNotWritten},
};

// Row 24: the key numbers, their labels and the gaps between.
int KeyBarAttribute(int column) {
  // The tenth key has a two-digit number, so it takes two cells, and its label runs to column 79.
  // This check must come first, or column 79 would count as a gap.
  if (column >= 72) return column <= 73 ? 0x07 : 0x30;
  if (column % 8 == 0) return 0x07;
  return column % 8 == 7 ? 0x00 : 0x30;
}

std::vector<int> ExpectedAttributes() {
  // The filler -2 marks a cell that no rule covers, which the decoding test reports as an error in
  // the table itself.
  std::vector<int> attributes(2000, -2);
  for (const AttributeRule& r : kRules) {
    for (int row = r.firstRow; row <= r.lastRow; ++row) {
      for (int column = r.firstColumn; column <= r.lastColumn; ++column) {
        attributes[row * 80 + column] = r.attribute;
      }
    }
  }
  for (int column = 0; column < 80; ++column)
    attributes[24 * 80 + column] = KeyBarAttribute(column);
  return attributes;
}

screenenc::Screen Picture() {
  std::ifstream in(std::string(PERMAFROST_SOURCE_DIR) + "/tools/screenenc/loading_screen.txt");
  screenenc::Screen screen;
  std::string error;
  // The check is not a fatal one because gtest allows those only in functions returning void; the
  // caller checks the cell count before indexing.
  EXPECT_TRUE(screenenc::ReadPicture(in, screen, error)) << error;
  return screen;
}

std::string RowText(int row, int column, int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text.push_back(static_cast<char>(pc::TextPeek((row * 80 + column + i) * 2)));
  return text;
}

using LoadingScreen = FreshShow;

TEST_F(LoadingScreen, DecodesToThePictureAndItsAttributesAndNothingElse) {
  pc::M().textMemory.fill(kUntouched);
  display::UncrunchScreen(display::LoadingScreen, 0, display::LoadingScreenLength);
  const screenenc::Screen picture = Picture();
  const std::vector<int> attributes = ExpectedAttributes();
  ASSERT_EQ(picture.cells.size(), 2000u);
  for (int cell = 0; cell < 2000; ++cell) {
    const uint8_t character = pc::TextPeek(cell * 2);
    const uint8_t attribute = pc::TextPeek(cell * 2 + 1);
    const std::string where =
        "row " + std::to_string(cell / 80) + " column " + std::to_string(cell % 80);
    ASSERT_NE(attributes[cell], -2) << where;
    // Both bytes must keep the marker here, so the decoder has to skip these cells and not write
    // blanks.
    if (attributes[cell] == kNotWritten) {
      EXPECT_EQ(character, kUntouched) << where;
      EXPECT_EQ(attribute, kUntouched) << where;
    } else {
      EXPECT_EQ(character, picture.cells[cell].character) << where;
      EXPECT_EQ(attribute, attributes[cell]) << where;
    }
  }
  for (uint32_t i = pc::kTextPageSize; i < pc::kTextMemorySize; ++i) {
    ASSERT_EQ(pc::M().textMemory[i], kUntouched) << "offset " << i;
  }
}

TEST_F(LoadingScreen, HoldsTheFileManagerInCodePage437) {
  // The mode is set first because the decode leaves part of row 23 unwritten; the space expected
  // at column 23 below comes from before the decode.
  display::SetTextMode(0);
  display::UncrunchScreen(display::LoadingScreen, 0, display::LoadingScreenLength);
  // The space also ends the last hex escape. Without it the C would be read as another hex digit.
  EXPECT_EQ(RowText(0, 0, 10), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD C");
  EXPECT_EQ(RowText(0, 9, 23), "C:\\The Permafrost Age! ");
  EXPECT_EQ(RowText(0, 38, 3), "\xCD\xBB\xC9");  // the two panels side by side
  EXPECT_EQ(
      RowText(5, 26, 28),
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD Unpack \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(RowText(7, 26, 28), "\xBA The Permafrost Age!.data \xBA");
  EXPECT_EQ(RowText(10, 27, 26), " " + std::string(24, '\xB0') + " ");
  EXPECT_EQ(RowText(20, 0, 14), "\xC7\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1");
  EXPECT_EQ(RowText(21, 54, 9), "\x10UP--DIR\x11");
  EXPECT_EQ(RowText(22, 79, 1), "\xBC");
  EXPECT_EQ(RowText(23, 0, 24), "C:\\The Permafrost Age!\\ ");
  EXPECT_EQ(RowText(24, 72, 8), "10Quit  ");
}

// The start-up shows the screen, marks the bar a quarter at a time and fades.
struct StartUpLog {
  std::vector<int> barAtLibraryOpen;
  std::vector<uint8_t> whiteAtRetrace;  // DAC register 63, red, while in text mode
  int textFrames = 0;
  uint8_t cursorColumn = 0, cursorRow = 0;
};
// The hook and listener lambdas capture nothing, so they reach the log as a global; the test
// resets it before use.
StartUpLog startUp;

int BlackBarCells() {
  int cells = 0;
  // The bar is the 24 cells from column 28 to 51. A cell counts as marked when its attribute is 0,
  // black on black, whatever its character.
  for (int column = 28; column <= 51; ++column)
    cells += pc::TextPeek((10 * 80 + column) * 2 + 1) == 0;
  return cells;
}

TEST_F(LoadingScreen, TheStartUpMarksTheBarAndFadesIn64Retraces) {
  startUp = StartUpLog{};
  driver::TimelineHooks hooks;
  hooks.libraryOpened = [](void*) { startUp.barAtLibraryOpen.push_back(BlackBarCells()); };
  // Ends the program as the first run is about to start; the status 77 shows that it stopped here
  // and not earlier.
  hooks.runStarting = [](int, void*) { pc::Terminate(77); };
  driver::SetTimelineHooks(hooks);
  pc::AddRetraceListener(
      [](const pc::Frame& frame, void*) {
        // Frames in other modes are skipped, so the count and the colours cover the text screen
        // only.
        if (frame.mode != pc::kModeText) return;
        ++startUp.textFrames;
        startUp.whiteAtRetrace.push_back(frame.dac[63 * 3]);
        startUp.cursorColumn = frame.cursorColumn;
        startUp.cursorRow = frame.cursorRow;
      },
      nullptr);
  const int status = driver::RunProgram();
  // The show was stopped before its first run: free what it holds for the runs.
  sound::FreeModule(driver::SongModule);
  // This comes after the module is freed because a failing ASSERT leaves the test at once.
  ASSERT_EQ(status, 77);
  // Comparing the whole list checks two things: the hook fired exactly once, and 6 of the 24 cells
  // were marked by then.
  ASSERT_EQ(startUp.barAtLibraryOpen, std::vector<int>{6});
  EXPECT_EQ(startUp.textFrames, 64);
  EXPECT_EQ(startUp.whiteAtRetrace.front(), 63);
  EXPECT_EQ(startUp.whiteAtRetrace.back(), 0);
  EXPECT_EQ(startUp.cursorColumn, 23);
  EXPECT_EQ(startUp.cursorRow, 23);
}

TEST_F(LoadingScreen, TheFinishedBarIsSolidBlackDuringTheFade) {
  display::SetTextMode(0);
  display::UncrunchScreen(display::LoadingScreen, 0, display::LoadingScreenLength);
  for (uint16_t cells : {6, 12, 18, 24}) {
    // Each call starts again at column 28 with a longer count, so the marked part grows from the
    // left.
    display::FillAttribute(28, 10, 0, cells);
    EXPECT_EQ(BlackBarCells(), cells);
  }
  // The cells on either side of the bar keep the panel's 0x70, so the full fill neither starts
  // early nor runs over.
  EXPECT_EQ(pc::TextPeek((10 * 80 + 27) * 2 + 1), 0x70);
  EXPECT_EQ(pc::TextPeek((10 * 80 + 52) * 2 + 1), 0x70);
}

}  // namespace
