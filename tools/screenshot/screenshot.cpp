// Writes a PNG of the loading screen as the show displays it at the start
// of its fade, shown 4:3 as a VGA monitor shows 720 x 400:
//
//   permafrost-screenshot <output.png> [--native]
//
// --native keeps the 720 x 400 pixels of the text mode.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/text.h"
#include "imageio/png_write.h"
#include "platform/pc.h"
#include "platform/render.h"

namespace {

constexpr int kShownHeight = 540;  // 720 x 540 is 4:3

// The text screen as the start-up leaves it: the loading screen, the cursor
// behind the prompt and the progress bar all black, rendered at the first
// retrace of the fade (the colours still at 63/64).
pc::Image LoadingScreenImage() {
  pc::ResetMachine();
  display::SetTextMode(0);
  display::UncrunchScreen(display::LoadingScreen, 0, display::LoadingScreenLength);
  display::SetCursorPosition(23, 23);
  for (uint16_t cells : {6, 12, 18, 24}) display::FillAttribute(28, 10, 0, cells);
  static pc::Image image;
  pc::AddRetraceListener(
      [](const pc::Frame& frame, void*) {
        if (image.pixels.empty()) pc::RenderFrame(frame, image);
      },
      nullptr);
  pc::SetBackend(nullptr);
  display::FadeTextPalette(64);  // two retraces: 63, then black
  return image;
}

// Each shown row averages the rows of the source that it covers.
std::vector<uint32_t> StretchRows(const pc::Image& image, int height) {
  std::vector<uint32_t> out(static_cast<size_t>(image.width) * height);
  for (int y = 0; y < height; ++y) {
    const double top = y * double(image.height) / height;
    const double bottom = (y + 1) * double(image.height) / height;
    for (int x = 0; x < image.width; ++x) {
      double sum[3] = {0, 0, 0};
      for (int row = int(top); row < bottom && row < image.height; ++row) {
        const double weight = std::min<double>(row + 1, bottom) - std::max<double>(row, top);
        const uint32_t p = image.pixels[row * image.width + x];
        for (int c = 0; c < 3; ++c) sum[c] += weight * ((p >> (16 - 8 * c)) & 0xFF);
      }
      const double span = bottom - top;
      uint32_t p = 0xFF000000u;
      for (int c = 0; c < 3; ++c) p |= uint32_t(sum[c] / span + 0.5) << (16 - 8 * c);
      out[static_cast<size_t>(y) * image.width + x] = p;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const bool native = argc == 3 && std::strcmp(argv[2], "--native") == 0;
  if (argc != 2 && !native) {
    std::fprintf(stderr, "usage: %s <output.png> [--native]\n", argv[0]);
    return 2;
  }
  const pc::Image image = LoadingScreenImage();
  const int height = native ? image.height : kShownHeight;
  const std::vector<uint32_t> pixels = native ? image.pixels : StretchRows(image, height);
  if (!imageio::WritePngRgb(argv[1], pixels.data(), image.width, height)) {
    std::fprintf(stderr, "screenshot: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
