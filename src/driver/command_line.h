// The command line every program of the project shares, on CLI11: --help
// (with the table of exit statuses), --version ("<program> <version>"), and a
// mistake told in one line, then the usage, with status 64.
#pragma once

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/exit_status.h"

namespace cli {

enum class Parsed { kRun, kHelp, kVersion, kMistake };

// The help's options as the name, its value's name, and the text wrapped
// beside them within 79 columns.
class Formatter : public CLI::Formatter {
 public:
  static constexpr size_t kColumn = 24;
  static constexpr size_t kWidth = 79;

  Formatter() { column_width(kColumn); }

  std::string make_option(const CLI::Option* opt, bool positional) const override {
    std::string left = "  " + make_option_name(opt, positional);
    if (!opt->get_type_name().empty()) left += " " + opt->get_type_name();
    std::string out = left;
    size_t used = left.size();
    if (used + 2 > kColumn) {
      out += "\n";
      used = 0;
    }
    bool first = true;
    for (const std::string& word : Words(opt->get_description())) {
      if (!first && used + 1 + word.size() > kWidth) {
        out += "\n";
        used = 0;
        first = true;
      }
      if (used < kColumn) {
        out += std::string(kColumn - used, ' ');
        used = kColumn;
      } else if (!first) {
        out += ' ';
        ++used;
      }
      out += word;
      used += word.size();
      first = false;
    }
    return out + "\n";
  }

 private:
  static std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  }
};

// A program's command line with the shared --help, --version and footer.
inline void SetUp(CLI::App& app) {
  app.set_version_flag("--version", app.get_name() + " " + PERMAFROST_VERSION,
                       "the program's name and version");
  app.set_help_flag("-h,--help", "this text");
  app.footer(driver::kExitStatusTable);
  app.formatter(std::make_shared<Formatter>());
}

// The usage line, the arguments and the options, without the description and
// the footer.
inline std::string Usage(const CLI::App& app) {
  const Formatter formatter;
  return formatter.make_usage(&app, app.get_name()) + formatter.make_positionals(&app) +
         formatter.make_groups(&app, CLI::AppFormatMode::Normal);
}

// Parses args (without the program's name); for help, version and a
// mistake, text holds what to print.
inline Parsed Parse(CLI::App& app, std::vector<std::string> args, std::string& text) {
  std::reverse(args.begin(), args.end());  // CLI11 takes them from the back
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    text = app.help();
    return Parsed::kHelp;
  } catch (const CLI::CallForVersion& version) {
    text = std::string(version.what()) + "\n";
    return Parsed::kVersion;
  } catch (const CLI::ParseError& error) {
    text = app.get_name() + ": " + error.what() + "\n" + Usage(app);
    return Parsed::kMistake;
  }
  return Parsed::kRun;
}

// Prints what the outcome asks for; the exit status, or -1 to go on.
inline int Answer(Parsed parsed, const std::string& text) {
  if (parsed == Parsed::kRun) return -1;
  std::fputs(text.c_str(), parsed == Parsed::kMistake ? stderr : stdout);
  return parsed == Parsed::kMistake ? driver::kExitUsage : driver::kExitOk;
}

// Both, for main's arguments.
inline int ParseMain(CLI::App& app, int argc, char** argv) {
  std::string text;
  const Parsed parsed = Parse(app, std::vector<std::string>(argv + 1, argv + argc), text);
  return Answer(parsed, text);
}

}  // namespace cli
