// The noise picture: the flash on the music's rows, the palette, the shake
// offsets, the stamped bitmap, the noise and the part's start and end.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "driver/random.h"
#include "fresh_show.h"
#include "parts/noise_picture_internal.h"
#include "parts/parts.h"

namespace {

using parts::noise_picture::NoisePictureState;

// The bitmap has one bit for each of the 320 * 200 pixels, 64000 bits in 8000 bytes, and starts
// empty. The pages it is stamped into have 65536 bytes, 1536 more than the screen shows.
struct NoisePicture : FreshShow {
  std::vector<uint8_t> bitmap = std::vector<uint8_t>(8000);

  void SetUp() override {
    FreshShow::SetUp();
    EnterGraphics();
  }
  // The leftmost pixel is the highest bit: pixel 9 sets 0x40 in byte 1.
  void SetBit(uint32_t k) { bitmap[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8)); }
  display::Page& Work() { return *display::WorkScreen; }
  long CountOf(uint8_t colour) {
    return std::count(Work().bytes.begin(), Work().bytes.end(), colour);
  }
};

// The flash levels of successive frames for the MusicTime each frame sees.
std::vector<int16_t> FlashLevels(const std::vector<uint32_t>& times) {
  // One state serves all frames, since a flash depends on the previous frame's time and level. The
  // level is read from the red of colour 0 between preparing the palette and running the flash
  // down, so it is the value that frame would show.
  NoisePictureState state;
  std::vector<int16_t> levels;
  for (uint32_t t : times) {
    parts::noise_picture::PrepareNoisePalette(state, t);
    levels.push_back(static_cast<int16_t>(state.palette[0]));
    parts::noise_picture::RunDownFlash(state);
  }
  return levels;
}

TEST(NoiseFlash, ARowSeenInSeveralFramesStartsOneFlashThatRunsDownToZero) {
  // 290 is 256 + 34 and row 34 flashes, but only the first frame that sees it starts a flash. The
  // level falls by 50 a frame and stops at 0 after 5 instead of going negative. Row 35 starts
  // nothing, and row 36 at time 292 starts the next flash.
  EXPECT_EQ(FlashLevels({290, 290, 290, 291, 291, 291, 291, 292}),
            (std::vector<int16_t>{255, 205, 155, 105, 55, 5, 0, 255}));
}

TEST(NoiseFlash, OnlyFlashRowsOfEachHalfPatternStartAFlash) {
  for (uint32_t row = 0; row < 64; ++row) {
    const bool flash = row == 0 || row == 2 || row == 4 || row == 16 || row == 18 || row == 32 ||
                       row == 34 || row == 36 || row == 48 || row == 50;
    // The first frame, at time 1, is on a row that does not flash, so the level is still 0 when
    // the tested row arrives as a new time. Rows 32 to 63 repeat the pattern of rows 0 to 31.
    EXPECT_EQ(FlashLevels({1, 256 + row})[1], flash ? 255 : 0) << "row " << row;
  }
}

TEST(NoiseFlash, TheFirstFrameAtTimeZeroIsNotNew) {
  // Row 0 is a flash row, but the state starts with a previous time of 0, so time 0 does not count
  // as a change.
  EXPECT_EQ(FlashLevels({0, 0}), (std::vector<int16_t>{0, 0}));
}

TEST(NoiseFlash, PaletteIsABlueRampWithTheFlashInRedAndGreen) {
  NoisePictureState state;
  // Time 258 is row 2, which flashes, so red and green are at their full 255. Blue climbs in steps
  // of 8 to 248, and the colours from 32 on stay black.
  parts::noise_picture::PrepareNoisePalette(state, 258);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(state.palette[3 * i], 255);
    EXPECT_EQ(state.palette[3 * i + 1], 255);
    EXPECT_EQ(state.palette[3 * i + 2], i * 8);
  }
  EXPECT_TRUE(std::all_of(state.palette.begin() + 96, state.palette.end(),
                          [](uint8_t c) { return c == 0; }));
}

TEST(NoiseShake, OffsetsSpanMinus3216To2895) {
  // The offset is (y - 10) * 320 + (x - 16). For 0, 0 that gives -3200 - 16 = -3216, held as 62320
  // in 16 bits; for 31, 19 it gives 2880 + 15 = 2895.
  EXPECT_EQ(parts::noise_picture::ShakeOffset(0, 0), static_cast<uint16_t>(-3216));
  EXPECT_EQ(parts::noise_picture::ShakeOffset(31, 19), 2895);
  EXPECT_EQ(parts::noise_picture::ShakeOffset(16, 10), 0);
}

TEST_F(NoisePicture, NegativeBasePutsTheFirstRowsAtTheBottomAndInTheHiddenBytes) {
  // With base 62320 these bits land on both sides of each boundary: bit 1679 on the last visible
  // byte 63999, bit 1680 on the first hidden one, bit 3215 on 65535, and bit 3216 on 0 after the
  // 16-bit wrap.
  for (uint32_t k : {0u, 1679u, 1680u, 3215u, 3216u, 63999u}) SetBit(k);
  parts::noise_picture::StampBitmap(bitmap.data(), parts::noise_picture::ShakeOffset(0, 0));
  for (uint16_t offset : {62320, 63999, 64000, 65535, 0, 60783}) {
    EXPECT_EQ(Work()[offset], parts::noise_picture::kInkColour) << offset;
  }
  EXPECT_EQ(CountOf(parts::noise_picture::kInkColour), 6);
}

TEST_F(NoisePicture, PositiveBaseSendsTheLastRowsThroughTheHiddenBytesToTheTop) {
  // With base 2895, bit 61104 reaches 63999, bit 62640 reaches 65535 and bit 62641 wraps to 0. The
  // last bit ends at 63999 + 2895 - 65536 = 1358. The count of six excludes stray writes elsewhere
  // in the page.
  for (uint32_t k : {0u, 61104u, 61105u, 62640u, 62641u, 63999u}) SetBit(k);
  parts::noise_picture::StampBitmap(bitmap.data(), parts::noise_picture::ShakeOffset(31, 19));
  for (uint16_t offset : {2895, 63999, 64000, 65535, 0, 1358}) {
    EXPECT_EQ(Work()[offset], parts::noise_picture::kInkColour) << offset;
  }
  EXPECT_EQ(CountOf(parts::noise_picture::kInkColour), 6);
}

TEST_F(NoisePicture, ZeroBitsLeaveTheirBytesAlone) {
  Work().bytes.fill(16);
  bitmap[1] = 0x81;  // bits 8 and 15
  parts::noise_picture::StampBitmap(bitmap.data(), 100);
  EXPECT_EQ(Work()[108], parts::noise_picture::kInkColour);
  EXPECT_EQ(Work()[115], parts::noise_picture::kInkColour);
  EXPECT_EQ(CountOf(16), 65536 - 2);
}

TEST_F(NoisePicture, StampMatchesTheBitwiseWalkOnRandomBitmapsAtEveryKindOfBase) {
  std::mt19937 random(11);
  // Whole bytes before and after the wrap, and bytes split by it.
  for (uint16_t base :
       {0, 1, 7, 1536, 1537, 2895, 2896, 62320, 62321, 65528, 65529, 65534, 65535}) {
    // Combining two random values with AND sets about a quarter of the bits, so bytes with few or
    // no set bits are common. The page is filled with random values as well, which exposes a write
    // for a zero bit.
    for (auto& b : bitmap) b = static_cast<uint8_t>(random() & random());
    for (auto& b : Work().bytes) b = static_cast<uint8_t>(random());
    display::Page expected = Work();
    for (uint32_t k = 0; k < 64000; ++k) {
      if ((bitmap[k / 8] << (k % 8)) & 0x80) {
        // The cast wraps the target at 65536. Base 1536 still ends exactly at the page's last
        // byte, and 1537 is the first positive shift to wrap.
        expected[static_cast<uint16_t>(base + k)] = parts::noise_picture::kInkColour;
      }
    }
    parts::noise_picture::StampBitmap(bitmap.data(), base);
    ASSERT_TRUE(Work().bytes == expected.bytes) << base;
  }
}

// Replays the noise's draws and fills the page directly: six draws a pass in
// the order span x, y, length, column x, y, length.
struct NoiseModel {
  display::Page page{};
  int wrappedColumns = 0;

  void Run(uint32_t seed) {
    page.bytes.fill(0);
    driver::RandomSeed = seed;
    for (int pass = 0; pass < parts::noise_picture::kNoisePasses; ++pass) {
      // The draws must stay in this order, because each one advances the shared seed. Adding 1 to
      // the length draw gives 1 to 32 bytes.
      const uint32_t sx = driver::Random(320), sy = driver::Random(200);
      const uint32_t sl = driver::Random(32) + 1u;
      for (uint32_t i = 0; i < sl; ++i) page[static_cast<uint16_t>(sy * 320 + sx + i)] = 16;
      const uint32_t cx = driver::Random(320), cy = driver::Random(200);
      const uint32_t cl = driver::Random(32) + 1u;
      // Counts columns whose last byte lies past the page. A column of 32 from row 199, x 319
      // would end at 230 * 320 + 319 = 73919, which wraps to 8383.
      if (cy * 320 + cx + (cl - 1) * 320 > 65535) ++wrappedColumns;
      for (uint32_t i = 0; i < cl; ++i) page[static_cast<uint16_t>((cy + i) * 320 + cx)] = 16;
    }
  }
};

TEST_F(NoisePicture, NoiseDrawsSixValuesAPassAndWrapsColumnsToTheTop) {
  NoiseModel model;
  model.Run(12345);
  const uint32_t after = driver::RandomSeed;
  // Makes sure this seed really produces a wrapping column; otherwise the comparison below would
  // not cover that case.
  ASSERT_GT(model.wrappedColumns, 0);
  driver::RandomSeed = 12345;
  parts::noise_picture::DrawNoise();
  EXPECT_EQ(driver::RandomSeed, after);
  EXPECT_TRUE(Work().bytes == model.page.bytes);
}

TEST_F(NoisePicture, EndTimeReachedOnEntryLeavesABlackScreenAndDrawsNoFrame) {
  // Both pages start non-zero, so a black screen has to be written and cannot be left over from
  // set-up. The unchanged seed shows that neither noise nor shake was drawn.
  pc::M().videoMemory.fill(9);
  display::ShadowScreen->bytes.fill(9);
  driver::RandomSeed = 77;
  parts::NoisePicturePart(0, bitmap.data());
  EXPECT_TRUE(std::all_of(pc::M().videoMemory.begin(), pc::M().videoMemory.end(),
                          [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(
      std::all_of(pc::M().dac.begin(), pc::M().dac.end(), [](uint8_t c) { return c == 0; }));
  EXPECT_EQ(pc::M().retrace, 1u);
  EXPECT_EQ(driver::RandomSeed, 77u);
}

TEST_F(NoisePicture, EscEndsThePartAfterItsFrameIsShownAndFaded) {
  bitmap.assign(8000, 0xFF);
  // The key is waiting before the part starts, yet one whole frame is still drawn. The end time is
  // far out of reach, so Esc is what ends the loop, and the key is taken from the queue.
  pc::PushKey(pc::kKeyEsc);
  driver::RandomSeed = 5;
  parts::NoisePicturePart(0x7FFFFFFF, bitmap.data());
  // One start retrace, two in the frame; 801 passes of six draws and the shake.
  EXPECT_EQ(pc::M().retrace, 3u);
  EXPECT_FALSE(pc::KeyAvailable());
  uint32_t seed = 5;
  // Repeats the driver's generator step, with unsigned arithmetic wrapping at 32 bits. The two
  // extra steps are the shake's x and y.
  for (int i = 0; i < parts::noise_picture::kNoisePasses * 6 + 2; ++i)
    seed = seed * 134775813u + 1u;
  EXPECT_EQ(driver::RandomSeed, seed);
  const auto& video = pc::M().videoMemory;
  // The set bits cover 64000 consecutive bytes of the 65536 in the page, so at most 1536 visible
  // pixels miss the ink wherever the shake puts them. That leaves at least 62464.
  EXPECT_GT(std::count(video.begin(), video.end(), parts::noise_picture::kInkColour), 60000);
  for (uint32_t i = 0; i < display::ScreenBytes; ++i) {
    // The screen keeps the frame as shown while the work page is already faded for the next one:
    // each value is 8 lower and stops at 0.
    ASSERT_EQ(Work()[static_cast<uint16_t>(i)], std::max(0, video[i] - 8)) << i;
  }
  // A blue ramp without flash: MusicTime 0 equals the starting previous time.
  for (int i = 0; i < 32; ++i) {
    // The palette's blue of i * 8 arrives in the DAC as 2 * i, a quarter of it, because VGA colour
    // registers hold six bits.
    EXPECT_EQ(pc::M().dac[3 * i], 0);
    EXPECT_EQ(pc::M().dac[3 * i + 2], 2 * i);
  }
}

}  // namespace
