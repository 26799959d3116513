/*
 * Takes the tool from its argument list to its exit status. The tables of the command groups drive
 * the parser setup, the usage text and the lookup of the chosen command alike, so a row added to a
 * group appears in all three. Parsing fills one shared set of values, the chosen row's run
 * function reads it, and the status it returns is the tool's unless standard output fails.
 */
#include "commands.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>

#include "file_io.h"

namespace libtool {
namespace {

constexpr const char* kProgram = "permafrost-lib";

// Every group of commands the tool has. A new group adds its line here.
constexpr std::span<const Command> (*kCommandGroups[])() = {
    LibraryCommands,
    ImportCommands,
};

constexpr const char* kFooter =
    "Entry names are the files' base names in capitals, DOS 8.3 names.\n\n"
    "Exit status:\n"
    "  0   done\n"
    "  64  a bad command line (with the usage)\n"
    "  65  an input is not what it must be (a damaged library, a file an import cannot take)\n"
    "  73  an output cannot be created\n"
    "  74  an output failed while writing (full disk, closed pipe)";

const Command* FindCommand(std::string_view name) {
  for (auto group : kCommandGroups) {
    for (const Command& command : group()) {
      if (name == command.name) return &command;
    }
  }
  return nullptr;
}

// With a command, prints that row's usage line; with null, a line for each row. Rows are told
// apart by address, so a group must return the same table at each call.
void PrintUsage(std::ostream& out, const Command* command) {
  for (auto group : kCommandGroups) {
    for (const Command& row : group()) {
      if (command != nullptr && command != &row) continue;
      out << (command != nullptr ? "Usage: " : "  ") << kProgram << ' ' << row.name << ' '
          << row.usage << '\n';
    }
  }
  out << "Run " << kProgram << " --help for more.\n";
}

int UsageError(ToolOutput& output, std::string_view reason, const Command* command) {
  output.err << kProgram << ": " << reason << '\n';
  if (command == nullptr) output.err << "Usage: " << kProgram << " COMMAND ARGUMENTS...\n";
  PrintUsage(output.err, command);
  return kToolUsage;
}

struct Parser {
  CLI::App app{"Makes and checks the show's data library (DEMO.LIB).", kProgram};
  Values values;

  Parser() {
    app.set_version_flag("--version", std::string(kProgram) + ' ' + PERMAFROST_VERSION);
    app.require_subcommand(1);
    app.footer(kFooter);
    for (auto group : kCommandGroups) {
      for (const Command& command : group()) {
        CLI::App* sub = app.add_subcommand(command.name, command.summary);
        // Options can be bound to fields of values by reference, as DefineInOut does, so values
        // must stay in place for as long as app parses.
        command.define(*sub, values);
      }
    }
  }
  const Command* Chosen() const {
    const auto chosen = app.get_subcommands();
    return chosen.empty() ? nullptr : FindCommand(chosen.front()->get_name());
  }
};

// What went wrong in a command line that names no command.
std::string NoCommand(Arguments arguments) {
  if (arguments.empty()) return "no command given";
  const std::string& first = arguments.front();
  // A first argument of --fast gives "unknown option '--fast'", while fast gives "unknown command
  // 'fast'".
  return (first.rfind('-', 0) == 0 ? "unknown option '" : "unknown command '") + first + "'";
}

}  // namespace

int Refuse(ToolOutput& output, std::string_view reason, int status) {
  output.err << kProgram << ": " << reason << '\n';
  return status;
}

void Warn(ToolOutput& output, std::string_view remark) {
  output.err << kProgram << ": warning: " << remark << '\n';
}

int WriteOutput(ToolOutput& output, const std::string& path, std::span<const uint8_t> bytes) {
  std::string reason;
  const int status = WriteWholeFile(path, bytes, reason);
  return status == kToolOk ? kToolOk : Refuse(output, reason, status);
}

int RunLibraryTool(Arguments arguments, ToolOutput& output) {
  Parser parser;
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
  try {
    parser.app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    output.out << parser.app.help();
    return kToolOk;
  } catch (const CLI::CallForVersion& version) {
    output.out << version.what() << '\n';
    return kToolOk;
  } catch (const CLI::ParseError& error) {
    const Command* command = parser.Chosen();
    if (command == nullptr) return UsageError(output, NoCommand(arguments), nullptr);
    return UsageError(output, error.what(), command);
  }
  // require_subcommand(1) makes a parse without a command throw, so Chosen does not return null
  // here.
  const int status = parser.Chosen()->run(parser.values, output);
  output.out.flush();
  // A full disk may show only at the flush; the failure then replaces the command's own status.
  if (!output.out) {
    return Refuse(output, std::string("cannot write standard output: ") + std::strerror(errno),
                  kToolWriteFailed);
  }
  return status;
}

}  // namespace libtool
