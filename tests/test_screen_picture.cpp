// The picture on screen: when a new frame shows something new, and the
// enlargement and smooth fit that the window draws it with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "display/text.h"
#include "fresh_show.h"
#include "platform/render.h"
#include "platform/scale.h"

namespace {

struct ScreenPicture : FreshShow {
  pc::Machine before;
  pc::Image a, b;

  // True when both machines render to the same pixels, which is the measure SamePicture is held
  // against.
  bool Rendered(const pc::Machine& x, const pc::Machine& y) {
    pc::RenderFrame(pc::FrameOf(x), a);
    pc::RenderFrame(pc::FrameOf(y), b);
    return a.pixels == b.pixels;
  }
};

// SamePicture never misses a change the picture shows, and here, where every
// change shows, it sees each one.
TEST_F(ScreenPicture, SamePictureAgreesWithTheRenderedPictures) {
  display::SetTextMode(0);
  display::SetCursorPosition(10, 3);
  pc::TextPoke(0, 'A');
  pc::TextPoke(1, 0x9E);  // blinking
  struct Change {
    const char* what;
    void (*apply)(pc::Machine&);
    bool shows;
  };
  // Each change is applied alone to a copy of the machine. The text page is 80 * 25 cells of two
  // bytes, 4000 in all, so 3998 is the character of the last cell and 4000 the first byte outside.
  // The cursor flips after 8 retraces and blinking characters after 16, while 7 * 3 is the red
  // part of colour 7.
  const Change changes[] = {
      {"nothing", [](pc::Machine&) {}, false},
      {"a retrace within the blink phase", [](pc::Machine& m) { m.retrace += 1; }, false},
      {"the cursor's blink", [](pc::Machine& m) { m.retrace += 8; }, true},
      {"the characters' blink", [](pc::Machine& m) { m.retrace += 16; }, true},
      {"a character", [](pc::Machine& m) { m.textMemory[3998] = 'x'; }, true},
      {"text beyond the page", [](pc::Machine& m) { m.textMemory[4000] = 'x'; }, false},
      {"the cursor", [](pc::Machine& m) { m.cursorRow = 4; }, true},
      {"a colour", [](pc::Machine& m) { m.dac[7 * 3] = 1; }, true},
      {"the mode", [](pc::Machine& m) { m.videoMode = pc::kModeGraphics; }, true},
  };
  for (const Change& change : changes) {
    pc::Machine changed = pc::M();
    change.apply(changed);
    const bool same = pc::SamePicture(pc::FrameOf(pc::M()), pc::FrameOf(changed));
    EXPECT_EQ(same, !change.shows) << change.what;
    EXPECT_EQ(Rendered(pc::M(), changed), !change.shows) << change.what;
  }
}

TEST_F(ScreenPicture, InGraphicsModeOnlyTheMemoryAndTheColoursCount) {
  EnterGraphics();
  pc::Machine m = pc::M();
  // Eight retraces would flip the cursor on a text screen; here neither that nor a moved cursor
  // counts.
  m.retrace += 8;
  m.cursorColumn = 5;
  EXPECT_TRUE(pc::SamePicture(pc::FrameOf(pc::M()), pc::FrameOf(m)));
  // The last pixel of the 320 by 200 picture.
  m.videoMemory[63999] = 1;
  EXPECT_FALSE(pc::SamePicture(pc::FrameOf(pc::M()), pc::FrameOf(m)));
}

// A still text screen is new every eight retraces, when the cursor blinks.
TEST_F(ScreenPicture, AStillTextScreenChangesOnlyWithTheBlinking) {
  display::SetTextMode(0);
  pc::Machine shown = pc::M();
  int changes = 0;
  for (uint64_t retrace = 1; retrace <= 64; ++retrace) {
    pc::Machine next = pc::M();
    next.retrace = retrace;
    // Compares with the picture last shown, which moves on only after a change. With 64 retraces
    // the cursor flips at 8, 16 and so on up to 64, and the slower character blink falls on some
    // of those same retraces, so it adds no changes.
    if (!pc::SamePicture(pc::FrameOf(shown), pc::FrameOf(next))) {
      ++changes;
      shown = next;
    }
  }
  EXPECT_EQ(changes, 8);
}

TEST(FitFourThree, LetterBoxesThePictureInTheMiddle) {
  const struct {
    int w, h;
    // The larger side is cut to 4:3 and the rest split evenly: 1080 lines allow 1440 columns,
    // leaving (1920 - 1440) / 2 = 240 on the left. At 800 by 800 the width decides, giving 600
    // lines and 100 above.
    pc::Rect fit;
  } cases[] = {{960, 720, {0, 0, 960, 720}},
               {1920, 1080, {240, 0, 1440, 1080}},
               {800, 800, {0, 100, 800, 600}},
               {330, 240, {5, 0, 320, 240}}};
  for (const auto& c : cases) {
    const pc::Rect r = pc::FitFourThree(c.w, c.h);
    EXPECT_EQ(r.x, c.fit.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.fit.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.width, c.fit.width) << c.w << "x" << c.h;
    EXPECT_EQ(r.height, c.fit.height) << c.w << "x" << c.h;
  }
}

pc::Image Pattern(int width, int height) {
  pc::Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  uint32_t seed = 12345;
  for (uint32_t& p : image.pixels) {
    // A fixed start makes the noise repeat for a given size. Neighbouring pixels differ strongly,
    // so a wrong position or weight in the scaling shows up.
    seed = seed * 1103515245u + 12345u;
    p = 0xFF000000u | seed >> 8;
  }
  return image;
}

// The linear filter on the whole-number enlargement, written out: the
// enlarged image itself, sampled at pixel centres, edges clamped.
uint32_t Reference(const pc::Image& enlarged, int width, int height, int x, int y) {
  auto axis = [](int i, int n, int size, int& first, int& second, uint32_t& weight) {
    // Maps the centre of output pixel i into the enlarged image. For 640 pixels shown on 960, i =
    // 1 gives 1.5 * 640 / 960 - 0.5 = 0.5, an even blend of pixels 0 and 1 with weight 128; i = 0
    // gives -0.17 and is held at pixel 0.
    const double u = (i + 0.5) * size / n - 0.5;
    if (u <= 0) {
      first = second = 0;
      weight = 0;
      return;
    }
    first = static_cast<int>(std::floor(u));
    // At the far edge both neighbours become the last pixel, so nothing is read outside the image.
    second = std::min(first + 1, size - 1);
    // Weights run from 0 to 256 inclusive; 256 takes the second pixel entirely.
    weight = static_cast<uint32_t>(std::lround((u - first) * 256));
  };
  int x0, x1, y0, y1;
  uint32_t wx, wy;
  axis(x, width, enlarged.width, x0, x1, wx);
  axis(y, height, enlarged.height, y0, y1, wy);
  auto at = [&](int px, int py) {
    return enlarged.pixels[static_cast<size_t>(py) * enlarged.width + px];
  };
  auto mix = [](uint32_t p, uint32_t q, uint32_t w) {
    uint32_t out = 0xFF000000u;
    // Blends the three colour bytes separately so that none carries into the next. The top byte
    // stays 0xFF.
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t c = ((p >> shift & 255) * (256 - w) + (q >> shift & 255) * w) >> 8;
      out |= c << shift;
    }
    return out;
  };
  return mix(mix(at(x0, y0), at(x1, y0), wx), mix(at(x0, y1), at(x1, y1), wx), wy);
}

// The one-pass fit draws what the enlargement and a linear filter draw, at
// the window's sizes and at odd ones.
TEST(DrawFit, IsTheLinearFilterOnTheEnlargedPicture) {
  const struct {
    int imageWidth, imageHeight, width, height;
  } cases[] = {{320, 200, 960, 720},   {720, 400, 960, 720}, {320, 200, 1440, 1080},
               {720, 400, 1440, 1080}, {320, 200, 333, 250}, {320, 200, 320, 240}};
  for (const auto& c : cases) {
    const pc::Image in = Pattern(c.imageWidth, c.imageHeight);
    const int factor = pc::WholeFactor(c.imageHeight, c.height);
    pc::Image enlarged{in.width * factor, in.height * factor, {}};
    enlarged.pixels.resize(static_cast<size_t>(enlarged.width) * enlarged.height);
    // The reference needs the enlarged picture in memory, whereas DrawFit below gets the small one
    // and takes the factor from its plan.
    pc::ScaleWhole(in, factor, enlarged.pixels.data(), enlarged.width);
    pc::FitPlan plan;
    pc::PlanFit(plan, in.width, in.height, factor, c.width, c.height);
    std::vector<uint32_t> out(static_cast<size_t>(c.width) * c.height);
    pc::DrawFit(plan, in, out.data(), c.width);
    // Counting the mismatches gives one message per case; the largest has over 1.5 million pixels.
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // The one pass blends across first, then down: the same to one step.
        const uint32_t want = Reference(enlarged, c.width, c.height, x, y);
        const uint32_t got = out[static_cast<size_t>(y) * c.width + x];
        for (int shift = 0; shift < 24; shift += 8) {
          if (std::abs(int(want >> shift & 255) - int(got >> shift & 255)) > 1) ++wrong;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << c.imageWidth << "x" << c.imageHeight << " on " << c.width << "x"
                        << c.height << ", factor " << factor;
  }
}

TEST(ScaleNearest, ShowsEachOutputPixelFromTheInputPixelUnderIt) {
  const pc::Image in = Pattern(320, 200);
  pc::Image out;
  pc::ScaleNearest(in, 1440, 1080, out);
  ASSERT_EQ(out.pixels.size(), 1440u * 1080u);
  // 4.5 times across, 5.4 times down.
  EXPECT_EQ(out.pixels[0], in.pixels[0]);
  // 4 / 4.5 is still below 1 and 5 / 4.5 is above it, so the second input pixel starts at output
  // 5. Downwards, row 5 / 5.4 stays on input row 0 and row 6 moves to row 1.
  EXPECT_EQ(out.pixels[4], in.pixels[0]);
  EXPECT_EQ(out.pixels[5], in.pixels[1]);
  EXPECT_EQ(out.pixels[1079 * 1440 + 1439], in.pixels[199 * 320 + 319]);
  EXPECT_EQ(out.pixels[6 * 1440], in.pixels[320]);
  EXPECT_EQ(out.pixels[5 * 1440], in.pixels[0]);
}

}  // namespace
