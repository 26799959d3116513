// The show's entry: the command line, then the window backend on the main
// thread and the show on its own.
#include "driver/command_line.h"
#include "driver/driver.h"
#include "platform/window.h"

int main(int argc, char** argv) {
  CLI::App app(
      "The Permafrost Age! in a window, from the folder holding DEMO.LIB and TUNDRA-1.S3M.\n"
      "Closing the window, Ctrl+C or SIGTERM end the show after the current frame.",
      "permafrost");
  cli::SetUp(app);
  if (const int status = cli::ParseMain(app, argc, argv); status >= 0) return status;
  return pc::RunInWindow(&driver::RunProgram);
}
