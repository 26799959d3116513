#include "storage/library.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "driver/random.h"
#include "platform/dos_files.h"
#include "platform/pc.h"

namespace storage {

LibraryHeader LookupHeader{};
LibraryEntry LookupEntry{};

namespace {

// The DOS error numbers of the run-time's I/O error report.
struct DosError {
  int number;
  const char* text;
};
constexpr DosError kFileNotFound{2, "File not found"};
constexpr DosError kPathNotFound{3, "Path not found"};
constexpr DosError kTooManyOpenFiles{4, "Too many open files"};
constexpr DosError kAccessDenied{5, "File access denied"};
constexpr DosError kDiskReadError{100, "Disk read error"};

struct ErrnoMapping {
  int error;
  DosError dos;
};
constexpr ErrnoMapping kErrnoToDos[] = {
    {ENOENT, kFileNotFound}, {ENOTDIR, kPathNotFound},    {ENAMETOOLONG, kPathNotFound},
    {ELOOP, kPathNotFound},  {EMFILE, kTooManyOpenFiles}, {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied}, {EPERM, kAccessDenied},      {EISDIR, kAccessDenied},
};

DosError FromErrno(int error) {
  for (const ErrnoMapping& mapping : kErrnoToDos) {
    if (mapping.error == error) return mapping.dos;
  }
  return kDiskReadError;
}

// The folder the file is looked up in (the data folder), made absolute.
std::string FolderOf(std::string_view fileName) {
  std::error_code failed;
  const std::filesystem::path path =
      std::filesystem::absolute(pc::FindDosFile(std::string(fileName)), failed);
  return failed ? std::string(".") : path.lexically_normal().parent_path().string();
}

// "File not found: DEMO.LIB (looked for in /home/user/show)"
[[noreturn]] void IoError(DosError error, std::string_view fileName, std::string_view folders) {
  const std::string base = std::filesystem::path(fileName).filename().string();
  const char* where = error.number == kFileNotFound.number ? " (looked for in " : " (in ";
  pc::RunTimeError(error.number,
                   std::string(error.text) + ": " + base + where + std::string(folders) + ")");
}

[[noreturn]] void IoError(DosError error, std::string_view fileName) {
  IoError(error, fileName, FolderOf(fileName));
}

// The open library file; closed when it goes out of scope.
struct LibraryFile {
  pc::DosFile opened;
  std::string_view name;
  ~LibraryFile() { pc::CloseDosFile(opened); }
};

// Only a regular file is read: a folder, FIFO or device is refused.
void OpenFile(LibraryFile& file) {
  file.opened = pc::OpenDosFile(std::string(file.name));
  if (file.opened.notRegular) IoError(kAccessDenied, file.name);
  if (file.opened.descriptor < 0) IoError(FromErrno(file.opened.error), file.name);
}

// Reads up to count bytes; fewer only at the end of the file.
size_t ReadUpTo(const LibraryFile& file, uint8_t* bytes, size_t count) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = read(file.opened.descriptor, bytes + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) IoError(FromErrno(errno), file.name);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

// A record read whole, or the disk read error.
template <typename Record>
void ReadRecord(const LibraryFile& file, Record& record) {
  if (ReadUpTo(file, reinterpret_cast<uint8_t*>(&record), sizeof record) != sizeof record) {
    IoError(kDiskReadError, file.name);
  }
}

void SeekToStart(const LibraryFile& file) {
  if (lseek(file.opened.descriptor, 0, SEEK_SET) != 0) IoError(FromErrno(errno), file.name);
}

// Reads header and directory as the format's check of the file: a directory
// that runs past the end of the file, or an entry that does, is a read error.
// Returns DataStart.
uint32_t ReadDirectory(const LibraryFile& file, LibraryHeader& header) {
  ReadRecord(file, header);
  LibraryEntry entry{};
  for (int32_t i = 1; i <= header.entryCount; ++i) {
    ReadRecord(file, entry);
    if (uint64_t{entry.offset} + entry.size > file.opened.size) IoError(kDiskReadError, file.name);
  }
  return static_cast<uint32_t>(LibraryDataStart(header.entryCount));
}

// Copies the whole file into the block in 4096-byte chunks, unscrambling the
// data area with one Random draw per byte in file order.
void CopyToBlock(const LibraryFile& file, uint64_t size, bool scrambled, uint32_t dataStart,
                 XmsHandle block) {
  std::vector<uint8_t> transfer(kLibraryChunkSize, 0);
  uint32_t total = 0;
  while (total < size) {
    const size_t got = ReadUpTo(file, transfer.data(), transfer.size());
    if (got == 0) break;  // the file shrank since it was measured
    if (scrambled) {
      for (size_t i = total == 0 ? dataStart : 0; i < got; ++i) {
        transfer[i] ^= static_cast<uint8_t>(driver::Random(ScrambleRange));
      }
    }
    const auto even = static_cast<uint16_t>((got + 1u) & ~size_t{1});
    // The show ignores the move's result: a failed move leaves the block as it was.
    (void)MoveToXms(even, transfer, block, total);
    total += static_cast<uint32_t>(got);
  }
}

std::span<uint8_t> BytesOf(auto& record) {
  return {reinterpret_cast<uint8_t*>(&record), sizeof record};
}

bool NameMatches(const LibraryEntry& entry, std::string_view upperName) {
  const uint8_t length = entry.name[0];
  if (length > kLibraryNameCapacity || length != upperName.size()) return false;
  const std::string_view stored(reinterpret_cast<const char*>(entry.name + 1), length);
  return UpperCaseString(stored) == upperName;
}

// Leaves the entry in LookupEntry, or ends the program when there is none.
void FindEntry(XmsHandle handle, std::string_view name) {
  // The show ignores the moves' results here: a failed move leaves the copy as it was.
  (void)MoveFromXms(kLibraryHeaderSize, BytesOf(LookupHeader), handle, 0);
  const std::string upperName = UpperCaseString(name);
  const int16_t count = LookupHeader.entryCount;
  for (int32_t i = 1; i <= count; ++i) {
    const uint32_t offset = kLibraryHeaderSize + kLibraryEntrySize * static_cast<uint32_t>(i - 1);
    (void)MoveFromXms(kLibraryEntrySize, BytesOf(LookupEntry), handle, offset);
    if (NameMatches(LookupEntry, upperName)) return;
  }
  pc::FatalStop("Couldn't find " + upperName + " in the library!", 1);
}

}  // namespace

XmsHandle OpenDataLibrary(std::string_view fileName) {
  LibraryFile file{{}, fileName};
  OpenFile(file);
  const uint64_t size = file.opened.size;
  const uint64_t kb = size / 1024;
  if (XmsFreeKb() <= kb + 1) return 0;
  XmsHandle block = 0;
  if (!XmsAllocate(static_cast<uint16_t>(kb + 1), block)) return 0;
  LibraryHeader header{};
  const uint32_t dataStart = ReadDirectory(file, header);
  SeekToStart(file);
  driver::RandomSeed = ScrambleSeed;
  CopyToBlock(file, size, header.scrambled != 0, dataStart, block);
  return block;
}

void LoadLibraryEntry(XmsHandle handle, std::string_view name, std::span<uint8_t> destination,
                      uint16_t skip, uint16_t count) {
  FindEntry(handle, name);
  // Rounded up to even in 16 bits: a Count of 65535 wraps to 0.
  const auto even = static_cast<uint16_t>((count + 1u) & 0xFFFEu);
  const auto offset = static_cast<uint32_t>(LookupEntry.offset + skip);
  // The show ignores the result: a copy that fails leaves the destination as it was.
  (void)MoveFromXms(even, destination, handle, offset);
}

void LoadLibraryEntry(XmsHandle handle, std::string_view name, uint8_t* destination, uint16_t skip,
                      uint16_t count) {
  const size_t even = (size_t{count} + 1u) & ~size_t{1};
  const std::span<uint8_t> buffer =
      destination == nullptr ? std::span<uint8_t>() : std::span<uint8_t>(destination, even);
  LoadLibraryEntry(handle, name, buffer, skip, count);
}

uint32_t LibraryEntrySize(XmsHandle handle, std::string_view name) {
  FindEntry(handle, name);
  return LookupEntry.size;
}

void CloseDataLibrary(XmsHandle handle) { XmsFree(handle); }

void LibraryNotFound(std::string_view fileName, std::string_view folders) {
  IoError(kFileNotFound, fileName, folders);
}

std::string UpperCaseString(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

void ResetStorageState() {
  LookupHeader = LibraryHeader{};
  LookupEntry = LibraryEntry{};
  ResetXmsState();
}

}  // namespace storage
