// pack, list, extract and verify.
#include <cstdint>
#include <cstdio>
#include <iomanip>

#include "commands.h"
#include "file_io.h"
#include "library_file.h"

namespace libtool {
namespace {

// Reads a library file as the show would; false after refusing.
bool LoadLibrary(const std::string& path, Library& library, ToolOutput& output) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!ReadWholeFile(path, bytes, reason) || !ReadLibrary(std::move(bytes), library, reason)) {
    Refuse(output, path + ": " + reason);
    return false;
  }
  return true;
}

int Pack(Arguments arguments, ToolOutput& output) {
  const std::vector<std::string> paths = Positional(arguments);
  const bool scrambled = !HasOption(arguments, "--plain");
  std::vector<PackedFile> files;
  std::string reason;
  for (size_t i = 1; i < paths.size(); ++i) {
    PackedFile file{EntryNameFor(paths[i]), {}};
    if (!ReadWholeFile(paths[i], file.bytes, reason)) return Refuse(output, reason);
    files.push_back(std::move(file));
  }
  reason = PackRefusal(files, scrambled);
  if (!reason.empty()) return Refuse(output, reason);
  const std::vector<uint8_t> library = BuildLibrary(files, scrambled);
  if (!WriteWholeFile(paths[0], library, reason)) return Refuse(output, reason);
  for (const std::string& remark : LibraryWarnings(library.size())) Warn(output, remark);
  output.out << paths[0] << ": " << files.size() << " entries, " << library.size() << " bytes, "
             << (scrambled ? "scrambled" : "plain") << '\n';
  return kToolOk;
}

int List(Arguments arguments, ToolOutput& output) {
  Library library;
  if (!LoadLibrary(Positional(arguments)[0], library, output)) return kToolRefused;
  for (const DirectoryEntry& entry : library.entries) {
    output.out << std::left << std::setw(12) << entry.name << std::right << ' ' << std::setw(10)
               << entry.offset << ' ' << std::setw(10) << entry.size << '\n';
  }
  return kToolOk;
}

int Extract(Arguments arguments, ToolOutput& output) {
  const std::vector<std::string> names = Positional(arguments);
  Library library;
  if (!LoadLibrary(names[0], library, output)) return kToolRefused;
  const DirectoryEntry* entry = FindEntry(library, names[1]);
  if (entry == nullptr) return Refuse(output, names[0] + " has no entry " + names[1]);
  if (uint64_t{entry->offset} + entry->size > library.bytes.size()) {
    return Refuse(output, names[0] + ": " + entry->name + " reaches past the end of the file");
  }
  const std::span<const uint8_t> bytes(library.bytes.data() + entry->offset, entry->size);
  const std::string target = names.size() > 2 ? names[2] : entry->name;
  if (target == "-") {
    output.out.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
    return kToolOk;
  }
  std::string reason;
  if (!WriteWholeFile(target, bytes, reason)) return Refuse(output, reason);
  return kToolOk;
}

int Verify(Arguments arguments, ToolOutput& output) {
  const std::string path = Positional(arguments)[0];
  Library library;
  if (!LoadLibrary(path, library, output)) return kToolRefused;
  const std::vector<std::string> problems = LibraryProblems(library);
  for (const std::string& problem : problems) output.err << path << ": " << problem << '\n';
  if (!problems.empty()) return kToolRefused;
  for (const std::string& remark : LibraryWarnings(library.bytes.size())) Warn(output, remark);
  output.out << path << ": ok, " << library.entries.size() << " entries, " << library.bytes.size()
             << " bytes, " << (library.scrambled ? "scrambled" : "plain") << '\n';
  return kToolOk;
}

constexpr Command kLibraryCommands[] = {
    {"pack", "[--plain] OUT.LIB FILE...",
     "writes a library of the files, scrambled unless --plain; entry names are the base names",
     Pack, 2, SIZE_MAX, "--plain"},
    {"list", "LIB", "prints name, offset and size of each entry", List, 1, 1, ""},
    {"extract", "LIB NAME [OUT]",
     "writes one entry unscrambled to OUT (default: its name; - for standard output)", Extract, 2,
     3, ""},
    {"verify", "LIB", "checks the directory against the file and says what is wrong", Verify, 1, 1,
     ""},
};

}  // namespace

std::span<const Command> LibraryCommands() { return kLibraryCommands; }

}  // namespace libtool
