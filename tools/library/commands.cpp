#include "commands.h"

#include <algorithm>
#include <cstdint>

namespace libtool {
namespace {

constexpr const char* kProgram = "permafrost-lib";

// Every group of commands the tool has. A new group adds its line here.
constexpr std::span<const Command> (*kCommandGroups[])() = {
    LibraryCommands,
    ImportCommands,
};

const Command* FindCommand(std::string_view name) {
  for (auto group : kCommandGroups) {
    for (const Command& command : group()) {
      if (name == command.name) return &command;
    }
  }
  return nullptr;
}

void PrintUsage(std::ostream& out) {
  out << "Usage: " << kProgram << " COMMAND ARGUMENTS...\n"
      << "Makes and checks the show's data library (DEMO.LIB).\n\nCommands:\n";
  for (auto group : kCommandGroups) {
    for (const Command& command : group()) {
      out << "  " << command.name << ' ' << command.arguments << "\n      " << command.summary
          << '\n';
    }
  }
  out << "\nEntry names are the files' base names in capitals, DOS 8.3 names.\n"
      << "Exit status: 0 done, 1 refused (the reason on one line), 2 wrong command line.\n";
}

// The first option the command does not take, or an empty string.
std::string UnknownOption(const Command& command, Arguments arguments) {
  const std::string_view known = command.options;
  for (const std::string& argument : arguments) {
    if (argument.size() < 2 || argument.rfind("--", 0) != 0) continue;
    bool found = false;
    for (size_t at = 0; !found && at <= known.size();) {
      const size_t end = std::min(known.find(' ', at), known.size());
      found = known.substr(at, end - at) == argument;
      at = end + 1;
    }
    if (!found) return argument;
  }
  return {};
}

int UsageError(ToolOutput& output, std::string_view reason) {
  output.err << kProgram << ": " << reason << " (see " << kProgram << " --help)\n";
  return kToolUsage;
}

}  // namespace

int Refuse(ToolOutput& output, std::string_view reason) {
  output.err << kProgram << ": " << reason << '\n';
  return kToolRefused;
}

void Warn(ToolOutput& output, std::string_view remark) {
  output.err << kProgram << ": warning: " << remark << '\n';
}

std::vector<std::string> Positional(Arguments arguments) {
  std::vector<std::string> positional;
  for (const std::string& argument : arguments) {
    if (argument.size() < 2 || argument.rfind("--", 0) != 0) positional.push_back(argument);
  }
  return positional;
}

bool HasOption(Arguments arguments, std::string_view option) {
  for (const std::string& argument : arguments) {
    if (argument == option) return true;
  }
  return false;
}

int RunLibraryTool(Arguments arguments, ToolOutput& output) {
  if (arguments.empty()) return UsageError(output, "no command given");
  const std::string& name = arguments.front();
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(output.out);
    return kToolOk;
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) return UsageError(output, "unknown command '" + name + "'");
  const Arguments rest = arguments.subspan(1);
  if (HasOption(rest, "--help")) {
    output.out << "Usage: " << kProgram << ' ' << command->name << ' ' << command->arguments << '\n'
               << command->summary << '\n';
    return kToolOk;
  }
  if (const std::string option = UnknownOption(*command, rest); !option.empty()) {
    return UsageError(output, std::string(command->name) + " has no option " + option);
  }
  const size_t count = Positional(rest).size();
  if (count < command->leastArguments || count > command->mostArguments) {
    return UsageError(
        output, std::string("usage: ") + kProgram + ' ' + command->name + ' ' + command->arguments);
  }
  return command->run(rest, output);
}

}  // namespace libtool
