// permafrost-lib: the data library tool.
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  libtool::ToolOutput output{std::cout, std::cerr};
  return libtool::RunLibraryTool(arguments, output);
}
