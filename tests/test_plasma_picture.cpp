// The plasma-filled picture: the byte sine, the palette, the tremble, the
// plasma over the ink and the part's first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "display/graphics.h"
#include "driver/random.h"
#include "fresh_show.h"
#include "parts/parts.h"
#include "parts/plasma_picture_internal.h"

using namespace parts::plasma_picture;

namespace {

std::vector<uint8_t> MixedBitmap() {
  // Only the first 8000 bytes, 200 rows of 40, get a pattern; the rest stays zero.
  std::vector<uint8_t> bitmap(65536);  // the driver's picture buffer
  // The i / 40 term adds the row number. Without it the first byte of row y would be 200 * y mod
  // 256 and the rows would repeat after 32; with it the factor is 201, which is odd, so no two of
  // the 200 rows are alike.
  for (int i = 0; i < 8000; ++i) bitmap[i] = static_cast<uint8_t>(i * 37 + i / 40);
  return bitmap;
}

// The plasma as the bitmap walk forms it: a row counter from 200 down to 1,
// and in each row a pixel counter of 8 per byte left plus the bits left;
// drawn over `screen` (a page) shifted by base.
std::vector<uint8_t> ReferencePlasma(const std::vector<uint8_t>& bitmap, const ByteSine& s,
                                     uint32_t t,
                                     std::vector<uint8_t> screen = std::vector<uint8_t>(65536),
                                     uint16_t base = 0) {
  const uint8_t* byte = bitmap.data();
  for (int rows = 200; rows >= 1; --rows) {
    for (int bytesLeft = 40; bytesLeft >= 1; --bytesLeft, ++byte) {
      for (int bitsLeft = 8; bitsLeft >= 1; --bitsLeft) {
        if (((*byte >> (bitsLeft - 1)) & 1) == 0) continue;
        // Runs from 8 * 40 + 8 = 328 at the left edge down to 8 * 1 + 1 = 9 at the right, so x =
        // 328 - pixels covers 0 to 319.
        const int pixels = 8 * bytesLeft + bitsLeft;
        // The subtraction is done in signed 64 bits because rows - t goes negative; the mask then
        // gives a valid index. With rows = 1 and t = 201, -200 & 255 = 56.
        const int u = (s[(rows - static_cast<int64_t>(t)) & 255] + pixels) & 255;
        const int v = (s[(2 * static_cast<int64_t>(t)) & 255] + 2 * rows + 64) & 255;
        const int y = 200 - rows;
        const int x = 328 - pixels;
        // The target wraps at 65536: base 0xFEBF (-321) puts pixel 0 at 65215. The sum of the
        // sines is cut to a byte before the division, so 200 + 100 gives 44 / 4 + 32 = 43, and the
        // colours stay within 32 to 95.
        screen[static_cast<uint16_t>(base + y * 320 + x)] =
            static_cast<uint8_t>(((s[u] + s[v]) & 255) / 4 + 32);
      }
    }
  }
  return screen;
}

}  // namespace

TEST(PlasmaTables, ByteSineStoresItsPeakAsZero) {
  ByteSine s;
  BuildByteSine(s);
  // Around the peak the value reaches 256, which a byte keeps as 0, right after the 255 of entry
  // 60. Entries 188 to 194 are the trough, a true 0.
  for (int i = 61; i <= 67; ++i) EXPECT_EQ(s[i], 0) << i;
  for (int i = 188; i <= 194; ++i) EXPECT_EQ(s[i], 0) << i;
  EXPECT_EQ(s[0], 128);
  EXPECT_EQ(s[255], 128);
  EXPECT_EQ(s[60], 255);
  EXPECT_EQ(s[32], 219);
}

TEST(PlasmaTables, PaletteBlocks) {
  uint8_t palette[768];
  BuildPlasmaPalette(palette);
  struct Entry {
    int index;
    uint8_t r, g, b;
  };
  // Samples from both ends of the ramps. Blue falls from 255 by 8 per entry, so entry 63 has 255 -
  // 31 * 8 = 7. The block at 128 keeps green at 5/8 and blue at 3/8 of red: entry 159 has 248, 155
  // and 93.
  const Entry entries[] = {{0, 0, 0, 0},        {31, 0, 0, 248}, {32, 0, 0, 255},  {63, 0, 0, 7},
                           {64, 0, 0, 0},       {95, 0, 0, 248}, {100, 32, 0, 32}, {130, 16, 10, 6},
                           {159, 248, 155, 93}, {160, 0, 0, 0},  {255, 0, 0, 0}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.index);
    EXPECT_EQ(palette[e.index * 3], e.r);
    EXPECT_EQ(palette[e.index * 3 + 1], e.g);
    EXPECT_EQ(palette[e.index * 3 + 2], e.b);
  }
}

TEST(PlasmaTremble, DrawsJxBeforeJyAndReachesAllNineOffsets) {
  driver::RandomSeed = 31337;
  // Two statements fix the order of the draws; within one expression C++ would leave it open which
  // call comes first.
  const int jx = driver::Random(3) - 1;
  const int jy = driver::Random(3) - 1;
  driver::RandomSeed = 31337;
  EXPECT_EQ(TrembleBase(), static_cast<uint16_t>(jy * 320 + jx));

  // The cast turns wrapped offsets such as 65215 back into -321. Comparing whole sets shows both
  // that each of the nine occurs and that no other does.
  std::set<int16_t> bases;
  for (int i = 0; i < 500; ++i) bases.insert(static_cast<int16_t>(TrembleBase()));
  EXPECT_EQ(bases, (std::set<int16_t>{-321, -320, -319, -1, 0, 1, 319, 320, 321}));
}

struct PlasmaTest : FreshShow {
  ByteSine s;
  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
    BuildByteSine(s);
  }
  const uint8_t* Screen() const { return display::WorkScreen->data(); }
};

TEST_F(PlasmaTest, PlasmaFollowsTheWalkCountersAlsoWhenTheRowIndexWraps) {
  const std::vector<uint8_t> bitmap = MixedBitmap();
  // t = 0 is the first frame, with one v per row; from t = 201 on 200 - y - t is negative.
  for (uint32_t t : {0u, 1u, 57u, 201u, 255u, 256u, 1000u, 70000u}) {
    SCOPED_TRACE(t);
    // Pixels under clear bits are not written, so the page must start at zero as the reference's
    // does.
    display::ClearWorkScreen();
    DrawPlasma(bitmap.data(), s, t, 0);
    const std::vector<uint8_t> expected = ReferencePlasma(bitmap, s, t);
    ASSERT_EQ(std::memcmp(Screen(), expected.data(), 64000), 0);
    ASSERT_TRUE(std::all_of(Screen() + 64000, Screen() + 65536, [](uint8_t b) { return b == 0; }));
  }
}

TEST_F(PlasmaTest, PlasmaOverRandomPagesAndBitmapsMatchesTheWalkAtEveryTremble) {
  std::mt19937 random(5);
  std::vector<uint8_t> bitmap(8000);
  for (int16_t base : {-321, -320, -319, -1, 0, 1, 319, 320, 321}) {
    SCOPED_TRACE(base);
    for (auto& b : bitmap) b = static_cast<uint8_t>(random());
    for (auto& b : display::WorkScreen->bytes) b = static_cast<uint8_t>(random());
    const uint32_t t = random() % 1000;
    // The reference copies the page before DrawPlasma changes it. The whole 64K is compared, so
    // random bytes that no ink covers must survive too.
    const std::vector<uint8_t> expected =
        ReferencePlasma(bitmap, s, t, {Screen(), Screen() + 65536}, static_cast<uint16_t>(base));
    DrawPlasma(bitmap.data(), s, t, static_cast<uint16_t>(base));
    ASSERT_EQ(std::memcmp(Screen(), expected.data(), 65536), 0);
  }
}

TEST_F(PlasmaTest, TrembleOf321HidesTheFirstOrLastInkPositions) {
  const std::vector<uint8_t> ink(8000, 0xFF);
  DrawPlasma(ink.data(), s, 9, 0);
  const std::vector<uint8_t> still(Screen(), Screen() + 64000);

  display::ClearWorkScreen();
  DrawPlasma(ink.data(), s, 9, static_cast<uint16_t>(-321));
  // Pixel n lands on n - 321, so the screen starts with the still picture's pixel 321. The first
  // 321 pixels wrap to the top of the 64K page, and the screen's last 321 positions stay 0, which
  // no plasma colour is.
  EXPECT_EQ(std::memcmp(Screen(), still.data() + 321, 64000 - 321), 0);
  EXPECT_TRUE(std::all_of(Screen() + 64000 - 321, Screen() + 65536 - 321,
                          [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(std::memcmp(Screen() + 65536 - 321, still.data(), 321), 0);

  display::ClearWorkScreen();
  DrawPlasma(ink.data(), s, 9, 321);
  EXPECT_TRUE(std::all_of(Screen(), Screen() + 321, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(std::memcmp(Screen() + 321, still.data(), 64000), 0);  // the last 321 beyond the screen
}

TEST_F(PlasmaTest, EmptyBitmapGivesABlackPart) {
  std::vector<uint8_t> empty(65536, 0);
  // The start's wait and ten frames of two make 1 + 20 = 21 retraces, so frame 10, the eleventh,
  // is the last.
  backend.script.push_back({21, pc::kKeyEsc});  // read in frame 10
  parts::PlasmaPicturePart(100000, empty.data());
  EXPECT_EQ(pc::M().retrace, 1u + 2 * 11);  // the start's wait and two per frame
  const auto& video = pc::M().videoMemory;
  EXPECT_TRUE(std::all_of(video.begin(), video.end(), [](uint8_t b) { return b == 0; }));
  // The palette is set even though nothing is drawn: blue 255 of entry 32 becomes 63 in the DAC's
  // six bits.
  EXPECT_EQ(pc::M().dac[32 * 3 + 2], 63);
}

TEST_F(PlasmaTest, PartShowsTheTrembledFirstFrameAndLeavesWorkScreenClear) {
  std::vector<uint8_t> bitmap = MixedBitmap();
  // With the key waiting before the start, the part ends after one frame: 1 + 2 = 3 retraces.
  pc::PushKey(pc::kKeyEsc);
  driver::RandomSeed = 8;
  parts::PlasmaPicturePart(100000, bitmap.data());
  EXPECT_EQ(pc::M().retrace, 3u);
  EXPECT_TRUE(std::all_of(display::WorkScreen->bytes.begin(), display::WorkScreen->bytes.end(),
                          [](uint8_t b) { return b == 0; }));

  // The same seed repeats the part's first tremble, and the work screen just checked to be clear
  // lets this plasma stand alone.
  driver::RandomSeed = 8;
  const uint16_t base = TrembleBase();
  DrawPlasma(bitmap.data(), s, 0, base);
  EXPECT_EQ(std::memcmp(pc::M().videoMemory.data(), Screen(), 64000), 0);
}
