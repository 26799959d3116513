// The window backend: the show on its own thread, the window on the main one.
#pragma once

namespace pc {

// Runs the whole program in a window and returns its exit status.
int RunInWindow();

}  // namespace pc
