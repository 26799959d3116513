// A write that goes on after short writes and interruptions, and the removal
// of what a failed write leaves.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace capture {

// Writes as much as the file takes; returns the bytes written, with errno set
// when that is fewer than asked.
inline size_t WriteAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  return done;
}

// Removes a file that a failed or unfinished write leaves, when it is a plain
// file: never a device such as /dev/full or /dev/null.
inline void RemoveLeftover(const char* path) {
  struct stat st = {};
  if (::stat(path, &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path);
}

}  // namespace capture
