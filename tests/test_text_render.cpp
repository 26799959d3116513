/*
 * Renders the emulated text screen into an image and checks single pixels. The fixture sets text
 * mode, tests place cells or decode a screen into text memory, and Render draws the current state
 * as if at a chosen retrace, which picks the blink phase without running any time. Expected
 * colours go through the same DAC conversion as the renderer's palette values, so the tests depend
 * on DAC values and not on how they are widened to eight bits.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "display/text.h"
#include "fresh_show.h"
#include "platform/pc.h"
#include "platform/render.h"
#include "platform/vga_text.h"

namespace {

// Packs DAC components from 0 to 63 into an opaque pixel with red in bits 16 to 23 and blue
// lowest.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return 0xFF000000u | uint32_t{pc::DacTo8Bit(r)} << 16 | uint32_t{pc::DacTo8Bit(g)} << 8 |
         pc::DacTo8Bit(b);
}

const uint32_t kBlack = Rgb(0, 0, 0);
const uint32_t kLightGrey = Rgb(42, 42, 42);
const uint32_t kBrown = Rgb(42, 21, 0);
const uint32_t kYellow = Rgb(63, 63, 21);

struct TextRender : FreshShow {
  pc::Image image;

  void SetUp() override {
    FreshShow::SetUp();
    display::SetTextMode(0);
  }
  void Render(uint64_t retrace) {
    pc::Frame frame = pc::CurrentFrame();
    // Only the copied frame gets the new retrace number, so the machine's own counter stays as it
    // was.
    frame.retrace = retrace;
    pc::RenderFrame(frame, image);
  }
  // Cells are 9 by 16 pixels in a 720-pixel row, and x = 8 is the ninth column, which glyph data
  // of eight pixels does not cover.
  uint32_t Pixel(int column, int row, int x, int y) const {
    return image.pixels[(row * 16 + y) * 720 + column * 9 + x];
  }
  void Put(int column, int row, uint8_t character, uint8_t attribute) {
    pc::TextPoke((row * 80 + column) * 2, character);
    pc::TextPoke((row * 80 + column) * 2 + 1, attribute);
  }
};

TEST_F(TextRender, TheLoadingScreenJoinsItsBoxLinesAcrossTheNinthColumn) {
  display::UncrunchScreen(display::LoadingScreen, 0, display::LoadingScreenLength);
  Render(8);  // the cursor hidden
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 400);
  int joined = 0;
  for (int cell = 0; cell < 2000; ++cell) {
    const int column = cell % 80;
    const int row = cell / 80;
    const uint8_t character = pc::TextPeek(cell * 2);
    // For these characters the ninth column repeats the eighth, and for others it shows the
    // background.
    const bool lineGraphics = character >= 0xC0 && character <= 0xDF;
    const uint8_t attribute = pc::TextPeek(cell * 2 + 1);
    // Bits 4 to 6 select the background. Bit 7 is blink and is masked off, and the palette maps
    // the colour to its DAC register.
    const uint8_t* dac = pc::M().dac.data() + pc::kAttributePalette[(attribute >> 4) & 7] * 3;
    const uint32_t background = Rgb(dac[0], dac[1], dac[2]);
    for (int y = 0; y < 16; ++y) {
      const uint32_t ninth = Pixel(column, row, 8, y);
      ASSERT_EQ(ninth, lineGraphics ? Pixel(column, row, 7, y) : background)
          << "row " << row << " column " << column << " line " << y;
    }
    joined += lineGraphics;
  }
  // Without this the loop would also pass on a screen that holds no line characters.
  EXPECT_GT(joined, 200);  // the frames of the panels and the dialog
  // The top of the left panel: ═ runs unbroken from column 1 to 7.
  const uint32_t cyan = Rgb(21, 63, 63);
  for (int x = 9; x < 9 * 8; ++x) {
    EXPECT_EQ(image.pixels[5 * 720 + x], cyan) << x;
    EXPECT_EQ(image.pixels[7 * 720 + x], cyan) << x;
  }
}

TEST_F(TextRender, CellsShowTheirGlyphInForegroundAndBackgroundThroughTheDac) {
  Put(0, 0, 0xDB, 0x6E);  // █, yellow on brown
  Put(1, 0, ' ', 0x6E);
  Render(0);
  EXPECT_EQ(Pixel(0, 0, 0, 0), kYellow);
  EXPECT_EQ(Pixel(0, 0, 8, 15), kYellow);  // █ is a line character
  EXPECT_EQ(Pixel(1, 0, 4, 8), kBrown);
  // Colour 6 is DAC register 20, not 6.
  pc::DacSetWriteIndex(20);
  // Three writes fill one register, in the order red, green, blue.
  for (uint8_t v : {1, 2, 3}) pc::DacWrite(v);
  Render(0);
  EXPECT_EQ(Pixel(1, 0, 4, 8), Rgb(1, 2, 3));
}

TEST_F(TextRender, TheCursorBlinksEightRetracesOnEightOff) {
  display::SetCursorPosition(23, 23);
  const struct {
    uint64_t retrace;
    bool shown;
  } phases[] = {{0, true}, {7, true}, {8, false}, {15, false}, {16, true}, {1000, false}};
  // The cursor shows while retrace / 8 is even: 1000 / 8 = 125 is odd, so it is hidden.
  for (const auto& phase : phases) {
    Render(phase.retrace);
    for (int y = 0; y < 16; ++y) {
      const bool line = y == 13 || y == 14;
      const uint32_t expected = phase.shown && line ? kLightGrey : kBlack;
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(Pixel(23, 23, x, y), expected) << phase.retrace << " " << x << "," << y;
      }
      EXPECT_EQ(Pixel(23, 23, 8, y), kBlack);  // a space is no line character
    }
  }
  EXPECT_EQ(Pixel(22, 23, 0, 13), kBlack);
}

TEST_F(TextRender, BlinkingCharactersShowSixteenRetracesAndHideSixteen) {
  // 0x9E is blink (0x80), background 1 and foreground 14. Bit 7 must not brighten the blue.
  Put(5, 5, 0xDB, 0x9E);  // █ blinking, yellow on blue
  Put(6, 5, 0xDB, 0x1E);  // the same without blink
  const struct {
    uint64_t retrace;
    bool shown;
  } phases[] = {{0, true}, {15, true}, {16, false}, {31, false}, {32, true}};
  const uint32_t blue = Rgb(0, 0, 42);
  for (const auto& phase : phases) {
    Render(phase.retrace);
    // In the hidden half the cell shows its background, not black.
    EXPECT_EQ(Pixel(5, 5, 3, 3), phase.shown ? kYellow : blue) << phase.retrace;
    EXPECT_EQ(Pixel(6, 5, 3, 3), kYellow);
  }
}

TEST_F(TextRender, TheFadeDarkensTheRenderedScreen) {
  Put(0, 0, 0xDB, 0x0F);
  static uint32_t white[64];
  static int frames = 0;
  frames = 0;
  pc::AddRetraceListener(
      [](const pc::Frame& frame, void*) {
        static pc::Image image;
        pc::RenderFrame(frame, image);
        // The bound keeps surplus retraces from writing past the array, while the count still
        // exposes them.
        if (frames < 64) white[frames] = image.pixels[0];
        ++frames;
      },
      nullptr);
  display::FadeTextPalette(1);
  ASSERT_EQ(frames, 64);
  EXPECT_EQ(white[0], Rgb(63, 63, 63));
  EXPECT_EQ(white[1], Rgb(62, 62, 62));
  EXPECT_EQ(white[63], kBlack);
}

}  // namespace
