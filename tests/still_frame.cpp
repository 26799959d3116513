// Runs the program headless in the current folder with the given key script
// (retrace:code pairs in hex) and writes the screen it ends on as a PNG;
// at=R renders it as at retrace R (the text mode's blinking), size=WxH
// scales it as the window's screenshot does.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/driver.h"
#include "imageio/png_write.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "platform/render.h"
#include "platform/scale.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: still-frame OUT.png [RETRACE:HEXCODE ...]\n");
    return 2;
  }
  pc::ResetMachine();
  driver::ResetShowState();
  pc::HeadlessBackend backend;
  long long at = -1;
  int width = 0, height = 0;
  for (int i = 2; i < argc; ++i) {
    const std::string item = argv[i];
    if (item.starts_with("at=")) {
      at = std::stoll(item.substr(3));
      continue;
    }
    if (item.starts_with("size=")) {
      width = std::stoi(item.substr(5));
      height = std::stoi(item.substr(item.find('x') + 1));
      continue;
    }
    const size_t colon = item.find(':');
    backend.script.push_back(
        {std::stoull(item.substr(0, colon)),
         static_cast<uint16_t>(std::stoul(item.substr(colon + 1), nullptr, 16))});
  }
  pc::SetBackend(&backend);
  const int status = driver::RunProgram();
  pc::Frame frame = pc::CurrentFrame();
  if (at >= 0) frame.retrace = static_cast<uint64_t>(at);
  pc::Image image;
  pc::RenderFrame(frame, image);
  if (width > 0) {
    pc::Image scaled;
    pc::ScaleNearest(image, width, height, scaled);
    image = scaled;
  }
  if (!imageio::WritePngRgb(argv[1], image.pixels.data(), image.width, image.height)) return 3;
  std::printf("%d\n", status);
  return 0;
}
