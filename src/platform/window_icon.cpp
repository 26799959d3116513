#include "platform/window_icon.h"

#include <SDL.h>

#include <cstdint>

namespace pc {
namespace {

#include "icon/window_icon.inc"

}  // namespace

void SetWindowIcon(SDL_Window* window) {
  // SDL only reads the pixels while it sets the icon.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(kWindowIcon), kWindowIconSize, kWindowIconSize, 32, kWindowIconSize * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;  // a window without its icon is still the show
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace pc
