// The commands of permafrost-lib, as a table: each command is a row with its
// name, its arguments, a one-line summary and the function that runs it.
// A group of commands lives in its own source file and hands out its rows;
// the tool's table (commands.cpp) lists the groups.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace libtool {

// Exit statuses of the tool.
inline constexpr int kToolOk = 0;
inline constexpr int kToolRefused = 1;  // the work cannot be done (a one-line reason says why)
inline constexpr int kToolUsage = 2;    // the command line is wrong

struct ToolOutput {
  std::ostream& out;
  std::ostream& err;
};

using Arguments = std::span<const std::string>;

struct Command {
  const char* name;
  const char* arguments;  // as the usage shows them
  const char* summary;
  int (*run)(Arguments arguments, ToolOutput& output);
  size_t leastArguments;  // the positional ones; options do not count
  size_t mostArguments;   // SIZE_MAX: no limit
  const char* options;    // the options it takes, separated by spaces ("--plain")
};

// pack, list, extract, verify.
std::span<const Command> LibraryCommands();
// picture, bitmap, sample: a person's own PNG and WAV files as entries.
std::span<const Command> ImportCommands();

// The whole tool: arguments without the program name; returns the exit status.
int RunLibraryTool(Arguments arguments, ToolOutput& output);

// Helpers for commands.
int Refuse(ToolOutput& output, std::string_view reason);
void Warn(ToolOutput& output, std::string_view remark);
// The arguments that are not options, and whether an option was given.
std::vector<std::string> Positional(Arguments arguments);
bool HasOption(Arguments arguments, std::string_view option);

}  // namespace libtool
