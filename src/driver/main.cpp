// The show's entry: the window backend on the main thread, the show on its own.
#include "platform/window.h"

int main() { return pc::RunInWindow(); }
