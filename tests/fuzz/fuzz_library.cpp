// Any file opened as DEMO.LIB and looked up: the reader must end cleanly
// (a handle, "Couldn't find ...", or a run-time error), never read or write
// out of bounds; the tool's reading and checks likewise.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/library_file.h"
#include "platform/pc.h"
#include "storage/library.h"

namespace {

// In memory when the machine has a memory file system: one file per input.
const std::string& LibraryPath() {
  static const std::string path = [] {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", error)
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    return (folder / ("permafrost-fuzz-" + std::to_string(getpid()) + ".LIB")).string();
  }();
  return path;
}

template <typename Call>
void UntilExit(Call call) {
  try {
    call();
  } catch (const pc::ProgramExit&) {
  }
}

// The names of the first few directory records, as stored, and one that is
// in no library.
std::vector<std::string> NamesIn(const uint8_t* data, size_t size) {
  std::vector<std::string> names = {"NY-SNOW3.BMP"};
  for (size_t at = 54; at + 22 <= size && names.size() < 6; at += 22) {
    names.emplace_back(reinterpret_cast<const char*>(data + at + 1), data[at] % 14);
  }
  return names;
}

void LookUp(storage::XmsHandle handle, const std::string& name, uint16_t skip, uint16_t count) {
  UntilExit([&] { storage::LibraryEntrySize(handle, name); });
  // Exactly as large as the copy, so that a byte more is caught.
  std::vector<uint8_t> buffer((size_t{count} + 1u) & ~size_t{1});
  UntilExit([&] { storage::LoadLibraryEntry(handle, name, buffer.data(), skip, count); });
  std::vector<uint8_t> small(count / 2u);
  UntilExit([&] { storage::LoadLibraryEntry(handle, name, small, skip, count); });
}

void Reader(const uint8_t* data, size_t size) {
  std::ofstream(LibraryPath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  storage::ResetStorageState();
  storage::XmsStoreSettings().capacityKb = 64;
  storage::XmsStartUp();
  pc::CapturedStdout().clear();
  storage::XmsHandle handle = 0;
  UntilExit([&] { handle = storage::OpenDataLibrary(LibraryPath()); });
  if (handle == 0) return;
  uint16_t skip = 0, count = 0;
  if (size >= 4) {
    std::memcpy(&skip, data + size - 4, 2);
    std::memcpy(&count, data + size - 2, 2);
  }
  for (const std::string& name : NamesIn(data, size)) LookUp(handle, name, skip, count % 9000u);
  storage::CloseDataLibrary(handle);
}

void Tool(const uint8_t* data, size_t size) {
  libtool::Library library;
  std::string reason;
  if (!libtool::ReadLibrary(std::vector<uint8_t>(data, data + size), library, reason)) return;
  libtool::LibraryProblems(library);
  for (const std::string& name : NamesIn(data, size)) libtool::FindEntry(library, name);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pc::SetCaptureStdout(true);
  LibraryPath();  // made before the clean-up is registered, so it outlives it
  std::atexit([] { std::filesystem::remove(LibraryPath()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader(data, size);
  Tool(data, size);
  return 0;
}
