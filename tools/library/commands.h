// The commands of permafrost-lib, as a table: each command is a row with its
// name, its usage, a one-line summary, the options and arguments it takes on
// the command line, and the function that runs it. A group of commands lives
// in its own source file and hands out its rows; the tool's table
// (commands.cpp) lists the groups.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exit_status.h"

namespace CLI {
class App;
}

namespace libtool {

struct ToolOutput {
  std::ostream& out;
  std::ostream& err;
};

using Arguments = std::span<const std::string>;

// What the command line gave; each command fills the fields it takes.
struct Values {
  std::string library;             // LIB, OUT.LIB
  std::vector<std::string> files;  // pack's FILEs
  std::string name;                // extract's NAME
  std::string input, output;       // an import's IN and OUT, extract's OUT
  bool plain = false;              // pack --plain
  std::string colours, palette;    // picture --colours FIRST-LAST, --palette FROM.BMP
  int threshold = 128;             // bitmap --threshold N
};

struct Command {
  const char* name;
  const char* usage;  // its arguments, as the usage shows them
  const char* summary;
  void (*define)(CLI::App& command, Values& values);  // its options and arguments
  int (*run)(const Values& values, ToolOutput& output);
};

// pack, list, extract, verify.
std::span<const Command> LibraryCommands();
// picture, bitmap, sample: a person's own PNG and WAV files as entries.
std::span<const Command> ImportCommands();

// The whole tool: arguments without the program name; returns the exit status.
int RunLibraryTool(Arguments arguments, ToolOutput& output);

// Helpers for commands: the reason on one line and the status it ends with.
int Refuse(ToolOutput& output, std::string_view reason, int status = kToolBadInput);
void Warn(ToolOutput& output, std::string_view remark);
// Writes the bytes as WriteWholeFile does; the status, after refusing on failure.
int WriteOutput(ToolOutput& output, const std::string& path, std::span<const uint8_t> bytes);

}  // namespace libtool
