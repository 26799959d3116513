// The window's icon: the program's own picture, compiled in.
#pragma once

struct SDL_Window;

namespace pc {

void SetWindowIcon(SDL_Window* window);

}  // namespace pc
