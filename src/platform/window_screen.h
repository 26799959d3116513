// The window and how a picture gets onto it: through a graphics card's
// renderer, which fits the whole-number enlargement smoothly to the window,
// or, where the only renderer would draw on the processor, drawn by our own
// one-pass fit straight into the window's surface.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/pc.h"
#include "platform/render.h"
#include "platform/scale.h"
#include "platform/window.h"

namespace pc {

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;  // nullptr: the window's own surface
  SDL_Texture* texture = nullptr;    // the renderer's whole-number enlargement
  int textureWidth = 0, textureHeight = 0;
  Image image;                      // the frame's pixels
  FitPlan plan;                     // the surface's fit
  std::vector<uint32_t> converted;  // the fit, for a surface of another pixel format
  // The window's size on the display, for the surface; 0 until asked.
  int shownWidth = 0, shownHeight = 0;
};

// Opens the window as asked; false, with a line on standard output, when it cannot.
bool OpenScreen(Screen& screen, const WindowOptions& options);
void CloseScreen(Screen& screen);
// Everything the first picture needs, made ready without showing it: the
// first one then comes sooner.
void WarmUp(Screen& screen, const Frame& frame);
// Draws the frame and shows it.
void Present(Screen& screen, const Frame& frame);
// What draws: "surface", or the name of the renderer.
const char* DrawnBy(const Screen& screen);
// Where the picture lies, in the window's coordinates.
Rect PictureArea(const Screen& screen);
bool IsFullscreen(const Screen& screen);
void ToggleFullscreen(Screen& screen);
// The window's size has changed, or may have: it is asked again.
void WindowResized(Screen& screen);

}  // namespace pc
