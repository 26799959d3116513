// Waiting for a file that another process or thread writes, without a clock:
// the wait sleeps until the file's folder changes (inotify) or the writing
// process ends (a pidfd), and looks again. A wait that never ends is ended by
// the test's time limit.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

// Blocks until ready() holds, looking again at every change in the folder
// of path (the file need not exist yet). With a process id: false when that
// process ends before ready() holds; the process is not reaped.
inline bool WaitForFile(const std::filesystem::path& path, const std::function<bool()>& ready,
                        pid_t writer = -1) {
  const int watch = inotify_init1(IN_CLOEXEC);
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  inotify_add_watch(watch, folder.c_str(), IN_MODIFY | IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO);
  const int ended = writer > 0 ? static_cast<int>(syscall(SYS_pidfd_open, writer, 0)) : -1;
  bool held = ready();
  while (!held) {
    pollfd waits[2] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
    poll(waits, ended >= 0 ? 2 : 1, -1);
    if ((waits[0].revents & POLLIN) != 0) {
      char events[4096];
      (void)read(watch, events, sizeof events);
    }
    held = ready();
    if (ended >= 0 && (waits[1].revents & POLLIN) != 0) break;
  }
  if (ended >= 0) close(ended);
  close(watch);
  return held;
}
