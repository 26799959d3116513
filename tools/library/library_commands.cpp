// pack, list, extract and verify.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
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
  if (!ReadWholeFile(path, bytes, reason)) {
    Refuse(output, reason);
    return false;
  }
  // ReadLibrary takes the bytes over and hands them back unscrambled in library.bytes. Its reasons
  // name no file, so the path is put in front; the reason from ReadWholeFile is passed on as it
  // came.
  if (!ReadLibrary(std::move(bytes), library, reason)) {
    Refuse(output, path + ": " + reason);
    return false;
  }
  return true;
}

void DefinePack(CLI::App& command, Values& values) {
  command.add_flag("--plain", values.plain, "store the data area plain, not scrambled");
  command.add_option("OUT.LIB", values.library, "the library to write")->required();
  // Positionals fill in the order they are added, so the first argument is the output library and
  // the rest are inputs: "pack A.LIB X Y" writes A.LIB from X and Y.
  command.add_option("FILE", values.files, "the files, one entry each")->required();
}

// Reads each input into memory and checks the set as a whole before WriteOutput is reached, so a
// refused pack leaves the output path untouched.
int Pack(const Values& values, ToolOutput& output) {
  std::vector<PackedFile> files;
  std::string reason;
  for (const std::string& path : values.files) {
    PackedFile file{EntryNameFor(path), {}};
    if (!ReadWholeFile(path, file.bytes, reason)) return Refuse(output, reason);
    files.push_back(std::move(file));
  }
  // BuildLibrary relies on this check. Both calls must get the same scrambled flag, because a
  // scrambled directory has a lower entry limit than a plain one.
  reason = PackRefusal(files, !values.plain);
  if (!reason.empty()) return Refuse(output, reason);
  const std::vector<uint8_t> library = BuildLibrary(files, !values.plain);
  if (const int status = WriteOutput(output, values.library, library); status != kToolOk) {
    return status;
  }
  // Remarks come after the library is written and leave the status at kToolOk.
  for (const std::string& remark : LibraryWarnings(library.size())) Warn(output, remark);
  output.out << values.library << ": " << files.size() << " entries, " << library.size()
             << " bytes, " << (values.plain ? "plain" : "scrambled") << '\n';
  return kToolOk;
}

void DefineLibrary(CLI::App& command, Values& values) {
  command.add_option("LIB", values.library, "the library")->required();
}

int List(const Values& values, ToolOutput& output) {
  Library library;
  if (!LoadLibrary(values.library, library, output)) return kToolBadInput;
  for (const DirectoryEntry& entry : library.entries) {
    // The width of 12 is a minimum: a stored name of 13 characters is printed whole and moves its
    // row one column right. std::left stays in force on the stream, so std::right must be set
    // again for the numbers.
    output.out << std::left << std::setw(12) << ShownName(entry.name) << std::right << ' '
               << std::setw(10) << entry.offset << ' ' << std::setw(10) << entry.size << '\n';
  }
  return kToolOk;
}

void DefineExtract(CLI::App& command, Values& values) {
  // LIB has to be added before NAME and OUT, since the order of the calls is the order on the
  // command line.
  DefineLibrary(command, values);
  command.add_option("NAME", values.name, "the entry, in any letter case")->required();
  // OUT is not required; Extract takes an empty values.output to mean that none was given.
  command.add_option("OUT", values.output,
                     "where to write it (default: the entry's name here; - for standard output)");
}

// Where an entry goes without an output path: its stored name in the current
// folder, refused when that name could lead anywhere else.
bool DefaultTarget(const DirectoryEntry& entry, std::string& target, ToolOutput& output) {
  if (std::string reason = UnsafeFileName(entry.name); !reason.empty()) {
    Refuse(output, "entry " + reason + "; name a file to write it to");
    return false;
  }
  // Separators and colons were refused above, so filename() returns the stored name whole.
  target = std::filesystem::path(entry.name).filename().string();
  return true;
}

int Extract(const Values& values, ToolOutput& output) {
  Library library;
  if (!LoadLibrary(values.library, library, output)) return kToolBadInput;
  const DirectoryEntry* entry = FindEntry(library, values.name);
  if (entry == nullptr) {
    return Refuse(output, values.library + " has no entry " + ShownName(values.name));
  }
  // ReadLibrary does not check where entries point, so the range is tested before the span is
  // made. The sum needs 64 bits: offset 0xFFFFFFFF plus size 2 would wrap to 1 in 32 bits and
  // pass.
  if (uint64_t{entry->offset} + entry->size > library.bytes.size()) {
    return Refuse(output, values.library + ": " + ShownName(entry->name) +
                              " reaches past the end of the file");
  }
  // The span only views library.bytes, so library must stay alive and unchanged until the bytes
  // are written.
  const std::span<const uint8_t> bytes(library.bytes.data() + entry->offset, entry->size);
  std::string target = values.output;
  // The stored name is checked only when it becomes the target; a path given as OUT is used as it
  // stands.
  if (target.empty() && !DefaultTarget(*entry, target, output)) return kToolBadInput;
  if (target == "-") {
    output.out.write(reinterpret_cast<const char*>(bytes.data()),
                     static_cast<std::streamsize>(bytes.size()));
    return kToolOk;
  }
  return WriteOutput(output, target, bytes);
}

int Verify(const Values& values, ToolOutput& output) {
  const std::string& path = values.library;
  Library library;
  if (!LoadLibrary(path, library, output)) return kToolBadInput;
  const std::vector<std::string> problems = LibraryProblems(library);
  // The whole list is printed before failing, so one run shows each problem found. Remarks on
  // memory follow only when the list is empty.
  for (const std::string& problem : problems) output.err << path << ": " << problem << '\n';
  if (!problems.empty()) return kToolBadInput;
  for (const std::string& remark : LibraryWarnings(library.bytes.size())) Warn(output, remark);
  output.out << path << ": ok, " << library.entries.size() << " entries, " << library.bytes.size()
             << " bytes, " << (library.scrambled ? "scrambled" : "plain") << '\n';
  return kToolOk;
}

// Each row pairs the function that binds options to Values with the one that reads them back, so a
// field read by the second must be bound by the first. DefineLibrary serves both list and verify,
// which take nothing but LIB.
constexpr Command kLibraryCommands[] = {
    {"pack", "[--plain] OUT.LIB FILE...",
     "writes a library of the files, scrambled unless --plain; entry names are the base names",
     DefinePack, Pack},
    {"list", "LIB", "prints name, offset and size of each entry", DefineLibrary, List},
    {"extract", "LIB NAME [OUT]",
     "writes one entry unscrambled to OUT (default: its name; - for standard output)",
     DefineExtract, Extract},
    {"verify", "LIB", "checks the directory against the file and says what is wrong", DefineLibrary,
     Verify},
};

}  // namespace

// The array has static storage, so the returned span stays valid for the whole run.
std::span<const Command> LibraryCommands() { return kLibraryCommands; }

}  // namespace libtool
