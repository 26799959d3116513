/*
 * Finds and opens data files whose names may differ in letter case from those on disk.
 * SetDataFolder sets the one folder that later lookups share; OpenDosFile resolves a name through
 * FindDosFile and returns a descriptor with the file's size, or the reason for failing. An open
 * descriptor is the caller's to release with CloseDosFile.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

namespace pc {
namespace {

namespace fs = std::filesystem;

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string dataFolder;

std::string FindIn(const fs::path& base, const std::string& name) {
  std::error_code error;
  const fs::path wanted = base / name;
  // An exact match wins and saves reading the folder.
  if (fs::exists(wanted, error)) return wanted.string();
  const fs::path folder = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
  const std::string file = wanted.filename().string();
  // Only the last component is compared without case; folders inside the name are taken as
  // written.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (SameNameIgnoringCase(it->path().filename().string(), file)) return it->path().string();
  }
  // Without a match the wanted path goes back, so a later open reports the error.
  return wanted.string();
}

}  // namespace

void SetDataFolder(const std::string& folder) { dataFolder = folder; }
const std::string& DataFolder() { return dataFolder; }

std::string FindDosFile(const std::string& name) { return FindIn(dataFolder, name); }

bool DosFileExists(const std::string& folder, const std::string& name) {
  std::error_code error;
  return fs::exists(FindIn(folder, name), error);
}

DosFile OpenDosFile(const std::string& name) {
  DosFile file;
  const std::string path = FindDosFile(name);
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer.
  file.descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file.descriptor < 0) {
    file.error = errno;
    return file;
  }
  struct stat status {};
  if (fstat(file.descriptor, &status) != 0) {
    // Saved before CloseDosFile, whose close may change errno.
    file.error = errno;
  } else if (!S_ISREG(status.st_mode)) {
    file.notRegular = true;
  } else {
    file.size = static_cast<uint64_t>(status.st_size);
    // A regular file reads the same either way; plain blocking reads from here on.
    fcntl(file.descriptor, F_SETFL, fcntl(file.descriptor, F_GETFL) & ~O_NONBLOCK);
    return file;
  }
  CloseDosFile(file);
  return file;
}

void CloseDosFile(DosFile& file) {
  if (file.descriptor >= 0) close(file.descriptor);
  // Makes a second call do nothing.
  file.descriptor = -1;
}

}  // namespace pc
