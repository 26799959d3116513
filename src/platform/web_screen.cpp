// The page's rendering loop calls web_present() at each display refresh:
// when a retrace has passed since the last call, the newest frame comes back
// as RGBA bytes for the canvas.
#include "platform/web_screen.h"

#include <emscripten.h>

#include <vector>

#include "platform/render.h"

namespace pc {
namespace {

struct PageScreen {
  Machine copy;
  const Machine* shown = nullptr;  // the copy, or the running machine
  uint64_t kept = 0;               // retraces kept (the live copy)
  uint64_t presented = ~uint64_t{0};
  Image image;
  std::vector<uint8_t> rgba;
  uint32_t picture[3] = {};  // width, height, address of the RGBA bytes
};
PageScreen screen;

uint64_t Generation() { return screen.shown == &screen.copy ? screen.kept : M().retrace; }

}  // namespace

void KeepPageFrame() {
  screen.copy = M();
  screen.shown = &screen.copy;
  ++screen.kept;
}

void ShowMachineInPage() { screen.shown = &M(); }

}  // namespace pc

// The newest picture as {width, height, address of width x height RGBA
// bytes}; 0 when nothing changed since the last call.
extern "C" EMSCRIPTEN_KEEPALIVE const uint32_t* web_present() {
  using namespace pc;
  if (screen.shown == nullptr || Generation() == screen.presented) return nullptr;
  screen.presented = Generation();
  RenderFrame(FrameOf(*screen.shown), screen.image);
  const size_t count = screen.image.pixels.size();
  screen.rgba.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = screen.image.pixels[i];
    screen.rgba[i * 4] = static_cast<uint8_t>(p >> 16);
    screen.rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
    screen.rgba[i * 4 + 2] = static_cast<uint8_t>(p);
    screen.rgba[i * 4 + 3] = 255;
  }
  screen.picture[0] = static_cast<uint32_t>(screen.image.width);
  screen.picture[1] = static_cast<uint32_t>(screen.image.height);
  screen.picture[2] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(screen.rgba.data()));
  return screen.picture;
}

// The text page of the machine now (80 x 25 cells of character and
// attribute), for a look at what the text screen says.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* web_text_page() { return pc::M().textMemory.data(); }
