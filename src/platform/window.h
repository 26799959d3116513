// The window backend: the show on its own thread, the window on the main one.
#pragma once

namespace pc {

// The whole program on the current backend; returns the exit status.
using Program = int (*)();

// How the window opens.
struct WindowOptions {
  int width = 960, height = 720;
  bool fullscreen = false;
};

// Runs `program` in a window on a thread of its own and returns its exit status.
int RunInWindow(Program program, const WindowOptions& options = {});

}  // namespace pc
