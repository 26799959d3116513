// The window backend: the show on its own thread, the window on the main one.
#pragma once

namespace pc {

// The whole program on the current backend; returns the exit status.
using Program = int (*)();

// Runs `program` in a window on a thread of its own and returns its exit status.
int RunInWindow(Program program);

}  // namespace pc
