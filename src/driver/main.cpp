// The show's entry: the window backend on the main thread runs the show on its own.
#include "driver/driver.h"
#include "platform/window.h"

int main() { return pc::RunInWindow(&driver::RunProgram); }
