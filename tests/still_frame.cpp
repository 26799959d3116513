// Runs the program headless in the current folder with the given key script
// (retrace:code pairs in hex) and writes the screen it ends on as a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/driver.h"
#include "imageio/png_write.h"
#include "platform/headless.h"
#include "platform/pc.h"
#include "platform/render.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: still-frame OUT.png [RETRACE:HEXCODE ...]\n");
    return 2;
  }
  pc::ResetMachine();
  driver::ResetShowState();
  pc::HeadlessBackend backend;
  for (int i = 2; i < argc; ++i) {
    const std::string item = argv[i];
    const size_t colon = item.find(':');
    backend.script.push_back(
        {std::stoull(item.substr(0, colon)),
         static_cast<uint16_t>(std::stoul(item.substr(colon + 1), nullptr, 16))});
  }
  pc::SetBackend(&backend);
  const int status = driver::RunProgram();
  pc::Image image;
  pc::RenderFrame(pc::CurrentFrame(), image);
  if (!imageio::WritePngRgb(argv[1], image.pixels.data(), image.width, image.height)) return 3;
  std::printf("%d\n", status);
  return 0;
}
