#include "platform/window_screen.h"

#include <SDL_opengl.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/window_icon.h"

namespace pc {
namespace {

// Only these draw the enlargement's fit for us at no cost to the processor.
bool DrawsOnTheProcessor(std::string_view glRenderer) {
  constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                         "Software Rasterizer"};
  for (std::string_view name : kSoftware) {
    if (glRenderer.find(name) != std::string_view::npos) return true;
  }
  return false;
}

// A machine with no graphics device node has only a software rasteriser:
// then not even the renderer's start (a tenth of a second there) is worth it.
bool NoGraphicsDevice() {
#ifdef __linux__
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists("/dev/nvidiactl", ec)) return false;
  for (const fs::directory_entry& entry : fs::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return false;
  }
  return true;
#else
  return false;
#endif
}

// The renderer SDL would use, unless it would draw on the processor: our own
// fit into the window's surface costs less than SDL's general scaler.
SDL_Renderer* CardRenderer(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool chosen = asked != nullptr && *asked != '\0';
  if (chosen ? std::string_view(asked) == "software" : NoGraphicsDevice()) return nullptr;
  SDL_Renderer* renderer =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) return nullptr;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  const std::string_view name = info.name;
  bool software = name == "software";
  if (!chosen && name.starts_with("opengl")) {
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* glRenderer = getString != nullptr ? getString(GL_RENDERER) : nullptr;
    software =
        glRenderer != nullptr && DrawsOnTheProcessor(reinterpret_cast<const char*>(glRenderer));
  }
  if (!software) return renderer;
  SDL_DestroyRenderer(renderer);
  return nullptr;
}

// The show reads keys, never text: Xlib's table for composing characters
// (thousands of lines, read when SDL opens its input method, a good part of
// the window's start) has nothing to do here.
void SkipComposeTable() {
#ifdef __linux__
  setenv("XCOMPOSEFILE", "/dev/null", 1);
#endif
}

bool NoDisplay() {
  // SDL falls back to drivers that show nothing; a window there would hold
  // the set-up menu where nobody can see it.
  const std::string driver = SDL_GetCurrentVideoDriver();
  return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

bool OpenWindow(Screen& s, const WindowOptions& options) {
  const Uint32 fullscreen = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  s.window = SDL_CreateWindow("The Permafrost Age!", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen);
  if (s.window == nullptr) return false;
  SDL_SetWindowMinimumSize(s.window, 320, 240);
  SetWindowIcon(s.window);
  s.renderer = CardRenderer(s.window);
  if (s.renderer != nullptr) return true;
  // The surface itself, not one that SDL would draw through a renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_GetWindowSurface(s.window) != nullptr;
}

void EnsureTexture(Screen& s, int width, int height) {
  if (s.texture != nullptr && s.textureWidth == width && s.textureHeight == height) return;
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
  SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeLinear);
  s.textureWidth = width;
  s.textureHeight = height;
}

// The processor enlarges; the card fits the enlargement to the window.
void PresentThroughRenderer(Screen& s) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(s.renderer, &width, &height);
  const Rect fit = FitFourThree(width, height);
  const int factor = WholeFactor(s.image.height, fit.height);
  EnsureTexture(s, s.image.width * factor, s.image.height * factor);
  void* pixels = nullptr;
  int pitch = 0;
  if (s.texture == nullptr || SDL_LockTexture(s.texture, nullptr, &pixels, &pitch) != 0) return;
  ScaleWhole(s.image, factor, static_cast<uint32_t*>(pixels), pitch / 4);
  SDL_UnlockTexture(s.texture);
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
  SDL_RenderCopy(s.renderer, s.texture, nullptr, &target);
  SDL_RenderPresent(s.renderer);
}

// The size SDL goes by, or, on X, the window's own where it is smaller:
// without a window manager a window made fullscreen keeps its size on the
// display while SDL takes the desktop's, and only the X server knows.
void AskShownSize(Screen& s) {
  SDL_GetWindowSizeInPixels(s.window, &s.shownWidth, &s.shownHeight);
#ifdef PERMAFROST_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(s.window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                   &border, &depth) == 0) {
    return;
  }
  s.shownWidth = std::min(s.shownWidth, static_cast<int>(width));
  s.shownHeight = std::min(s.shownHeight, static_cast<int>(height));
#endif
}

// Where the picture goes on the surface: fitted to what of it is shown.
Rect SurfaceFit(Screen& s, const SDL_Surface* surface) {
  if (s.shownWidth == 0) AskShownSize(s);
  return FitFourThree(std::min(surface->w, s.shownWidth), std::min(surface->h, s.shownHeight));
}

// The borders around the picture, black.
void FillBorders(SDL_Surface* surface, const Rect& fit) {
  const SDL_Rect borders[4] = {
      {0, 0, surface->w, fit.y},
      {0, fit.y + fit.height, surface->w, surface->h - fit.y - fit.height},
      {0, fit.y, fit.x, fit.height},
      {fit.x + fit.width, fit.y, surface->w - fit.x - fit.width, fit.height},
  };
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const SDL_Rect& r : borders) {
    if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, black);
  }
}

// Our own enlargement and fit, straight into the window's pixels (or, for a
// surface of another pixel format, converted on the way).
void PresentOnSurface(Screen& s) {
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (surface == nullptr) return;
  const Rect fit = SurfaceFit(s, surface);
  PlanFit(s.plan, s.image.width, s.image.height, WholeFactor(s.image.height, fit.height), fit.width,
          fit.height);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const Uint32 format = surface->format->format;
  auto* base = static_cast<uint8_t*>(surface->pixels);
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    DrawFit(s.plan, s.image, reinterpret_cast<uint32_t*>(base + fit.y * surface->pitch) + fit.x,
            surface->pitch / 4);
  } else {
    s.converted.resize(static_cast<size_t>(fit.width) * fit.height);
    DrawFit(s.plan, s.image, s.converted.data(), fit.width);
    SDL_ConvertPixels(
        fit.width, fit.height, SDL_PIXELFORMAT_ARGB8888, s.converted.data(), fit.width * 4, format,
        base + fit.y * surface->pitch + fit.x * surface->format->BytesPerPixel, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  FillBorders(surface, fit);
  SDL_UpdateWindowSurface(s.window);
}

}  // namespace

bool OpenScreen(Screen& s, const WindowOptions& options) {
  SkipComposeTable();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::printf("The Permafrost Age! needs a display, and none was found (%s).\n", SDL_GetError());
    return false;
  }
  if (NoDisplay()) {
    std::printf("The Permafrost Age! needs a display, and none was found (no X11 or Wayland).\n");
    SDL_Quit();
    return false;
  }
  if (!OpenWindow(s, options)) {
    std::printf("The Permafrost Age! could not open its window (%s).\n", SDL_GetError());
    CloseScreen(s);
    return false;
  }
  return true;
}

void CloseScreen(Screen& s) {
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s.texture = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  SDL_Quit();
}

void Present(Screen& s, const Frame& frame) {
  RenderFrame(frame, s.image);
  if (s.renderer != nullptr) {
    PresentThroughRenderer(s);
  } else {
    PresentOnSurface(s);
  }
}

void WarmUp(Screen& s, const Frame& frame) {
  RenderFrame(frame, s.image);
  if (s.renderer != nullptr) return;
  SDL_Surface* surface = SDL_GetWindowSurface(s.window);
  if (surface == nullptr) return;
  const Rect fit = SurfaceFit(s, surface);
  PlanFit(s.plan, s.image.width, s.image.height, WholeFactor(s.image.height, fit.height), fit.width,
          fit.height);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
}

const char* DrawnBy(const Screen& s) {
  if (s.renderer == nullptr) return "surface";
  static SDL_RendererInfo info{};
  SDL_GetRendererInfo(s.renderer, &info);
  return info.name;
}

Rect PictureArea(const Screen& s) {
  if (s.shownWidth != 0) return FitFourThree(s.shownWidth, s.shownHeight);
  int width = 0, height = 0;
  SDL_GetWindowSize(s.window, &width, &height);
  return FitFourThree(width, height);
}

bool IsFullscreen(const Screen& s) {
  return (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void ToggleFullscreen(Screen& s) {
  SDL_SetWindowFullscreen(s.window, IsFullscreen(s) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  WindowResized(s);
}

void WindowResized(Screen& s) {
  s.shownWidth = 0;
  s.shownHeight = 0;
}

}  // namespace pc
