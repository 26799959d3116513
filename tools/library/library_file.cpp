/*
 * Turns a set of named files into one library image, and such an image back into a decoded
 * directory and unscrambled bytes. The image is a header, one fixed-size record per entry, then
 * the contents end to end. BuildLibrary narrows counts, lengths and offsets without checks, so
 * PackRefusal has to pass first. ReadLibrary refuses only a file too short for its header or
 * directory; what the entries say is judged later by LibraryProblems. Both directions use
 * ApplyScrambling, which borrows the global random seed and puts it back.
 */
#include "library_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "driver/random.h"
#include "storage/library.h"
#include "storage/library_format.h"
#include "storage/xms.h"

namespace libtool {

using storage::LibraryEntry;
using storage::LibraryHeader;

namespace {

constexpr char kHeaderText[] = "The Permafrost Age! data library\x1A";
// sizeof counts the closing zero, so this asks for one byte more than BuildLibrary copies.
static_assert(sizeof kHeaderText <= sizeof LibraryHeader::text);

// The free extended memory of the show's default store.
constexpr uint64_t kDefaultFreeKb = storage::XmsSettings{}.capacityKb;

std::string Kb(uint64_t kb) { return std::to_string(kb) + " KB"; }

// Gives the exact size BuildLibrary allocates. It is summed in 64 bits so that SizeRefusal sees
// the true total and not a wrapped one.
uint64_t LibrarySize(std::span<const PackedFile> files) {
  uint64_t size = storage::kLibraryHeaderSize + uint64_t{storage::kLibraryEntrySize} * files.size();
  for (const PackedFile& file : files) size += file.bytes.size();
  return size;
}

std::string CountRefusal(size_t count, bool scrambled) {
  // 0x7FFF is 32767, the largest count the header's int16_t entryCount can hold.
  if (count > 0x7FFF) return std::to_string(count) + " files are more than 32767 entries";
  if (scrambled && count > storage::kMaxScrambledEntries) {
    return std::to_string(count) + " entries do not fit a scrambled directory (at most " +
           std::to_string(storage::kMaxScrambledEntries) + "; --plain has no such limit)";
  }
  return {};
}

// Serves both a library still to be built and one already read, where LibraryProblems passes the
// size of the file.
std::string SizeRefusal(uint64_t size) {
  if (size <= storage::kLargestLibrarySize) return {};
  return "the library would be " + std::to_string(size) + " bytes and need " +
         Kb(storage::LibraryNeededFreeKb(size)) +
         " of free extended memory; the show can ask for " +
         Kb(storage::LibraryNeededFreeKb(storage::kLargestLibrarySize)) + " at most";
}

// The record's memory is copied as it lies, so the struct layout and the host's byte order are the
// file format. Nothing checks the range: at plus the record size must lie within the file.
void WriteRecord(std::vector<uint8_t>& file, size_t at, const auto& record) {
  std::memcpy(file.data() + at, &record, sizeof record);
}

// Copying with memcpy lets a record start at any byte, aligned or not. The caller must have
// checked that the whole record is inside the file.
template <typename Record>
Record ReadRecord(const std::vector<uint8_t>& file, uint64_t at) {
  Record record{};
  std::memcpy(&record, file.data() + at, sizeof record);
  return record;
}

// The first name byte is the length, and the characters follow. A length above the capacity is
// kept in nameLength while the name is cut: a stored 20 gives nameLength 20 and 13 characters,
// which lets EntryProblem report it and keeps FindEntry from matching it.
DirectoryEntry Decode(const LibraryEntry& stored) {
  DirectoryEntry entry;
  entry.nameLength = stored.name[0];
  const size_t shown = std::min<size_t>(entry.nameLength, storage::kLibraryNameCapacity);
  entry.name.assign(reinterpret_cast<const char*>(stored.name + 1), shown);
  entry.offset = stored.offset;
  entry.size = stored.size;
  return entry;
}

// Returns the first problem only, so the order of the tests decides which one is reported for an
// entry with several.
std::string EntryProblem(const Library& library, const DirectoryEntry& entry) {
  if (entry.nameLength > storage::kLibraryNameCapacity) {
    return "its name length " + std::to_string(entry.nameLength) + " is above 13: never found";
  }
  if (std::string reason = UnsafeFileName(entry.name); !reason.empty()) {
    return reason + ": extract writes it only to a path it is given";
  }
  if (uint64_t{entry.offset} + entry.size > library.bytes.size()) {
    return "offset " + std::to_string(entry.offset) + " and size " + std::to_string(entry.size) +
           " reach past the end of the file (" + std::to_string(library.bytes.size()) + " bytes)";
  }
  // An entry without bytes reads nothing, so its offset may point below the data area.
  if (entry.size != 0 && entry.offset < library.dataStart) {
    return "it starts at " + std::to_string(entry.offset) +
           ", inside the header or the directory (data starts at " +
           std::to_string(library.dataStart) + ")";
  }
  return {};
}

// Where char is signed, bytes from 0x80 up are negative and would count as below 0x20 without the
// cast.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// What keeps a stored name from being a file name in the current folder.
struct NameRule {
  bool (*breaks)(std::string_view name);
  const char* what;
};
// The rules are tried in order and the first one broken gives the message: "../A" is reported for
// its separator, not for its dots. Each text continues the sentence that UnsafeFileName begins.
constexpr NameRule kUnsafeNames[] = {
    {[](std::string_view n) { return n.empty(); }, "is empty"},
    {[](std::string_view n) { return n.find_first_of("/\\") != n.npos; }, "holds a path separator"},
    {[](std::string_view n) { return n.find("..") != n.npos; }, "holds \"..\""},
    {[](std::string_view n) { return n.find(':') != n.npos; }, "holds a drive letter"},
    {[](std::string_view n) { return std::any_of(n.begin(), n.end(), IsControl); },
     "holds a control character"},
};

}  // namespace

// Dropping the folder can make two inputs collide, as with "a/x.bmp" and "b/X.BMP"; PackRefusal
// catches that.
std::string EntryNameFor(std::string_view path) {
  return storage::UpperCaseString(std::filesystem::path(path).filename().string());
}

std::string NameRefusal(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  // Without the test for npos, dot + 1 would wrap to 0 and a name with no dot would become its own
  // extension.
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  // The split is at the first dot, so a second one lands in the extension: "A.B.C" gives "A" and
  // "B.C", short enough but refused for its dot. "README" passes, while "README." fails for its
  // empty extension.
  const bool shape = !base.empty() && base.size() <= 8 && extension.size() <= 3 &&
                     extension.find('.') == std::string_view::npos &&
                     (dot == std::string_view::npos || !extension.empty());
  bool printable = true;
  for (char c : name) printable = printable && c > ' ' && c < 127;
  if (shape && printable) return {};
  return "\"" + std::string(name) + "\" is not a DOS file name (8.3, at most 12 characters)";
}

std::string ShownName(std::string_view name) {
  std::string shown;
  for (char c : name) shown += IsControl(c) ? '?' : c;
  return shown;
}

std::string UnsafeFileName(std::string_view name) {
  for (const NameRule& rule : kUnsafeNames) {
    if (rule.breaks(name)) {
      return "the name \"" + ShownName(name) + "\" " + rule.what + ", not a plain file name";
    }
  }
  return {};
}

std::string PackRefusal(std::span<const PackedFile> files, bool scrambled) {
  std::set<std::string> names;
  for (const PackedFile& file : files) {
    // A name that passes has at most 12 characters, which is what lets BuildLibrary copy it into
    // the fixed name field unchecked.
    if (std::string reason = NameRefusal(file.name); !reason.empty()) return reason;
    // Compared in upper case because FindEntry ignores case and stops at the first match.
    if (!names.insert(storage::UpperCaseString(file.name)).second) {
      return "two files are named " + file.name + "; the show would only ever find the first";
    }
  }
  if (std::string reason = CountRefusal(files.size(), scrambled); !reason.empty()) return reason;
  return SizeRefusal(LibrarySize(files));
}

void ApplyScrambling(std::span<uint8_t> file, int16_t entryCount) {
  // Random draws from this global seed, so it is put back afterwards and other users of the
  // generator go on undisturbed.
  const uint32_t saved = driver::RandomSeed;
  driver::RandomSeed = storage::ScrambleSeed;
  // Each byte takes one draw, so the start position matters as much as the seed: a different
  // entryCount could shift the draws against the bytes, and a second pass would no longer undo the
  // first. When the start is at or past the end, nothing changes.
  for (uint64_t i = storage::LibraryScrambleStart(entryCount); i < file.size(); ++i) {
    file[i] ^= static_cast<uint8_t>(driver::Random(storage::ScrambleRange));
  }
  driver::RandomSeed = saved;
}

std::vector<uint8_t> BuildLibrary(std::span<const PackedFile> files, bool scrambled) {
  std::vector<uint8_t> library(LibrarySize(files), 0);
  LibraryHeader header{};
  // The closing zero is left out; header{} has already cleared the rest of the field.
  std::memcpy(header.text, kHeaderText, sizeof kHeaderText - 1);
  header.scrambled = scrambled ? 1 : 0;
  header.entryCount = static_cast<int16_t>(files.size());
  WriteRecord(library, 0, header);
  // Contents lie end to end from here: after a first file of 100 bytes, the second entry's offset
  // is the data start plus 100. The 32-bit offset relies on the size limit in PackRefusal.
  auto offset = static_cast<uint32_t>(storage::LibraryDataStart(header.entryCount));
  for (size_t i = 0; i < files.size(); ++i) {
    LibraryEntry entry{};
    entry.name[0] = static_cast<uint8_t>(files[i].name.size());
    std::memcpy(entry.name + 1, files[i].name.data(), files[i].name.size());
    entry.offset = offset;
    entry.size = static_cast<uint32_t>(files[i].bytes.size());
    WriteRecord(library, storage::kLibraryHeaderSize + storage::kLibraryEntrySize * i, entry);
    std::copy(files[i].bytes.begin(), files[i].bytes.end(), library.begin() + offset);
    offset += entry.size;
  }
  // Must come last, as it works on the bytes copied in above.
  if (scrambled) ApplyScrambling(library, header.entryCount);
  return library;
}

// On failure library is only partly set: after a directory error its flag, count and data start
// are new, while entries and bytes are still the old ones.
bool ReadLibrary(std::vector<uint8_t> file, Library& library, std::string& reason) {
  if (file.size() < storage::kLibraryHeaderSize) {
    reason = "the file is " + std::to_string(file.size()) + " bytes, shorter than the header";
    return false;
  }
  const auto header = ReadRecord<LibraryHeader>(file, 0);
  library.scrambled = header.scrambled != 0;
  library.entryCount = header.entryCount;
  library.dataStart = storage::LibraryDataStart(header.entryCount);
  // Tested before the loop below, whose record reads have no range check of their own.
  if (library.dataStart > file.size()) {
    reason = "the directory of " + std::to_string(header.entryCount) +
             " entries runs past the end of the file";
    return false;
  }
  // Done before the entries are decoded, so directory records lying in the scrambled range are
  // read as the show would see them, even where that garbles them.
  if (library.scrambled) ApplyScrambling(file, header.entryCount);
  library.entries.clear();
  // A negative count runs no rounds and leaves the directory empty; LibraryProblems reports it.
  for (int32_t i = 0; i < header.entryCount; ++i) {
    const uint64_t at = storage::kLibraryHeaderSize + uint64_t{storage::kLibraryEntrySize} * i;
    library.entries.push_back(Decode(ReadRecord<LibraryEntry>(file, at)));
  }
  library.bytes = std::move(file);
  return true;
}

// The result points into library.entries and is valid only while that vector is unchanged.
const DirectoryEntry* FindEntry(const Library& library, std::string_view name) {
  const std::string wanted = storage::UpperCaseString(name);
  for (const DirectoryEntry& entry : library.entries) {
    if (entry.nameLength == wanted.size() && storage::UpperCaseString(entry.name) == wanted) {
      return &entry;
    }
  }
  return nullptr;
}

std::vector<std::string> LibraryProblems(const Library& library) {
  std::vector<std::string> problems;
  if (library.entryCount < 0) {
    problems.push_back("the entry count " + std::to_string(library.entryCount) +
                       " is negative: the show finds no entry");
  }
  if (library.scrambled && library.dataStart > storage::kLibraryChunkSize) {
    problems.push_back(
        "the directory of a scrambled library runs past byte 4096: the show reads "
        "the entries after the first " +
        std::to_string(storage::kMaxScrambledEntries) + " as scrambled data");
  }
  if (std::string reason = SizeRefusal(library.bytes.size()); !reason.empty()) {
    problems.push_back(reason);
  }
  std::set<std::string> names;
  for (size_t i = 0; i < library.entries.size(); ++i) {
    const DirectoryEntry& entry = library.entries[i];
    const std::string label =
        "entry " + std::to_string(i + 1) + " (" + ShownName(entry.name) + "): ";
    if (std::string reason = EntryProblem(library, entry); !reason.empty()) {
      problems.push_back(label + reason);
    } else if (!names.insert(storage::UpperCaseString(entry.name)).second) {
      problems.push_back(label + "an earlier entry has the same name: never found");
    }
  }
  return problems;
}

std::vector<std::string> LibraryWarnings(uint64_t fileSize) {
  const uint64_t needed = storage::LibraryNeededFreeKb(fileSize);
  // A file above the largest size gets no remark, since SizeRefusal already makes it an error.
  // Needing exactly the default amount is fine too.
  if (needed <= kDefaultFreeKb || fileSize > storage::kLargestLibrarySize) return {};
  return {"the library needs " + Kb(needed) + " of free extended memory, more than the " +
          Kb(kDefaultFreeKb) + " of the default machine"};
}

}  // namespace libtool
