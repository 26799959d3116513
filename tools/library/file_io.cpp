/*
 * Reads and writes whole files through POSIX descriptors and turns a failure into a one-line
 * reason. Reading opens first and then examines the open descriptor, so the file checked is the
 * file read. Writing checks the target, fills a temporary file beside it and renames that over the
 * path as the last step, so the old contents stay in place until then. The errno of a failed step
 * has to be picked up before another call can change it.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace libtool {
namespace {

std::string Because(const std::string& what, const std::string& path, int error) {
  return what + ' ' + path + ": " + std::strerror(error);
}

// Reads until the end or an error; false with errno set on an error.
bool ReadAll(int descriptor, std::vector<uint8_t>& bytes) {
  uint8_t chunk[65536];
  for (;;) {
    const ssize_t n = read(descriptor, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    // Checked before the append, so the limit holds even if the file grows while it is read;
    // exactly 256 MiB still passes.
    if (bytes.size() + static_cast<size_t>(n) > kLargestInput) {
      errno = EFBIG;
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
}

bool WriteAll(int descriptor, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(descriptor, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // write may take fewer bytes than it was offered; the rest is offered again.
    bytes = bytes.subspan(static_cast<size_t>(n));
  }
  return true;
}

// A new file beside path, created exclusively (an existing file or link of
// that name is never opened): its descriptor, or -1 with errno set.
int CreateTemporary(const std::string& path, std::string& temporary) {
  const std::filesystem::path target(path);
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", random());
    // For out/DEMO.LIB this gives a name such as out/.DEMO.LIB.0012abcd.part. Staying in the same
    // folder lets the rename work without crossing file systems.
    temporary = (target.parent_path() / ("." + target.filename().string() + suffix)).string();
    const int descriptor =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Only a name already in use is worth another try, up to 100 in all; other errors are returned
    // at once.
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

struct FileKind {
  mode_t type;
  const char* name;
};
constexpr FileKind kFileKinds[] = {
    {S_IFDIR, "a folder"},       {S_IFLNK, "a symbolic link"}, {S_IFCHR, "a character device"},
    {S_IFBLK, "a block device"}, {S_IFIFO, "a FIFO"},          {S_IFSOCK, "a socket"},
};

// Why the path cannot be written; empty when it does not exist or is a
// regular file. `mode` receives a regular file's permissions.
std::string TargetRefusal(const std::string& path, mode_t& mode) {
  struct stat status {};
  // lstat looks at a link itself, not at what it points to, so a link is refused below. A failed
  // lstat counts as no file and leaves mode untouched.
  if (lstat(path.c_str(), &status) != 0) return {};
  if (S_ISREG(status.st_mode)) {
    mode = status.st_mode & 07777;
    return {};
  }
  const char* kind = "a special file";
  for (const FileKind& known : kFileKinds) {
    if ((status.st_mode & S_IFMT) == known.type) kind = known.name;
  }
  return "cannot write " + path + ": it is " + kind + ", not a regular file";
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason) {
  // O_NONBLOCK keeps the open from waiting for a writer on a FIFO; once the file is known to be
  // regular, F_SETFL with 0 clears the flag before reading.
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (descriptor < 0) {
    reason = Because("cannot read", path, errno);
    return false;
  }
  struct stat status {};
  bool read = false;
  if (fstat(descriptor, &status) != 0) {
    reason = Because("cannot read", path, errno);
  } else if (S_ISDIR(status.st_mode)) {
    reason = "cannot read " + path + ": it is a folder";
  } else if (!S_ISREG(status.st_mode)) {
    reason = "cannot read " + path + ": it is not a regular file";
  } else if (fcntl(descriptor, F_SETFL, 0) != 0 || !ReadAll(descriptor, bytes)) {
    reason = Because("cannot read", path, errno);
  } else {
    read = true;
  }
  close(descriptor);
  return read;
}

int WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string& reason) {
  mode_t mode = 0;
  reason = TargetRefusal(path, mode);
  if (!reason.empty()) return kToolCannotCreate;
  std::string temporary;
  const int descriptor = CreateTemporary(path, temporary);
  if (descriptor < 0) {
    reason = Because("cannot create", path, errno);
    return kToolCannotCreate;
  }
  if (mode != 0) fchmod(descriptor, mode);  // a replaced file keeps its permissions
  const bool written = WriteAll(descriptor, bytes);
  // close may change errno, so the error of the write is saved first.
  int error = errno;
  const bool closed = close(descriptor) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed) {
    reason = Because("cannot write", path, error);
    std::remove(temporary.c_str());
    return kToolWriteFailed;
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    reason = Because("cannot create", path, errno);
    std::remove(temporary.c_str());
    return kToolCannotCreate;
  }
  return kToolOk;
}

}  // namespace libtool
