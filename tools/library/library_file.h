// A data library as bytes: building one from named files, and reading one
// back the way the show does (directory and data area unscrambled).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace libtool {

struct PackedFile {
  std::string name;  // the entry name, as it is stored
  std::vector<uint8_t> bytes;
};

// Why a set of files cannot become a library the show reads; empty when it can.
std::string PackRefusal(std::span<const PackedFile> files, bool scrambled);
// The library file: header, directory, then each file's bytes in order.
// Call only when PackRefusal is empty.
std::vector<uint8_t> BuildLibrary(std::span<const PackedFile> files, bool scrambled);
// The base name of a path as an entry name ("dir/ny-snow3.bmp" -> "NY-SNOW3.BMP").
std::string EntryNameFor(std::string_view path);
// Why an entry name is not a DOS 8.3 name; empty when it is.
std::string NameRefusal(std::string_view name);
// Why a stored entry name cannot be taken as a file name in the current
// folder (empty, a path separator, "..", a drive letter, a control
// character); empty when it can.
std::string UnsafeFileName(std::string_view name);
// The name as it can be printed: control characters shown as '?'.
std::string ShownName(std::string_view name);

// Exclusive-or of the data area with the scrambling draws, as the show's
// reader applies it; applying it twice gives the bytes back.
void ApplyScrambling(std::span<uint8_t> file, int16_t entryCount);

struct DirectoryEntry {
  uint8_t nameLength = 0;
  std::string name;  // the stored characters (at most 13)
  uint32_t offset = 0;
  uint32_t size = 0;
};

struct Library {
  bool scrambled = false;
  int16_t entryCount = 0;
  uint64_t dataStart = 0;
  std::vector<DirectoryEntry> entries;
  std::vector<uint8_t> bytes;  // as the show holds it, the data area unscrambled
};

// Reads a library as the show does. False, with the reason, when the show
// would stop with a read error (no whole header or directory).
bool ReadLibrary(std::vector<uint8_t> file, Library& library, std::string& reason);
// The entry the show finds for a name (the first whose name matches
// regardless of case), or null.
const DirectoryEntry* FindEntry(const Library& library, std::string_view name);
// Everything the show would trip over, one line each; empty when none.
std::vector<std::string> LibraryProblems(const Library& library);
// Remarks that do not stop the show (a library above the default memory).
std::vector<std::string> LibraryWarnings(uint64_t fileSize);

}  // namespace libtool
