// permafrost-lib: the data library tool.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

int main(int argc, char** argv) {
  // A closed pipe on standard output is a failed write (status 74), not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  libtool::ToolOutput output{std::cout, std::cerr};
  return libtool::RunLibraryTool(arguments, output);
}
