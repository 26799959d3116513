/*
 * Draws a frame, enlarges it and writes it as a PNG under a name not yet taken. SaveScreenshot
 * runs the steps in order: render, scale, choose the folder, choose the name, write. The folder is
 * asked for anew at each shot by running a child process, and the caller waits until that process
 * ends.
 */
#include "platform/window_screenshot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "imageio/png_write.h"
#include "platform/render.h"
#include "platform/scale.h"

extern char** environ;

namespace pc {
namespace {

namespace fs = std::filesystem;

// The first line that `xdg-user-dir PICTURES` prints; empty when it cannot run.
std::string AskXdgUserDir() {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {program, which, nullptr};
  pid_t child = -1;
  const bool started = posix_spawnp(&child, program, &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading: while it is open, read would never
  // report the end of the output and the loop would hang.
  close(pipeEnds[1]);
  std::string out;
  char buffer[512];
  for (ssize_t n; started && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<size_t>(n));
  }
  close(pipeEnds[0]);
  int status = 0;
  // Waited for only after the pipe is drained, so a child with much to print cannot block on a
  // full pipe.
  if (started) waitpid(child, &status, 0);
  if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return out.substr(0, out.find('\n'));
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  // With an error code passed, a path that cannot be examined counts as no folder instead of
  // throwing.
  return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

std::string PicturesFolder() {
  if (std::string asked = AskXdgUserDir(); IsFolder(asked)) return asked;
  if (const char* set = std::getenv("XDG_PICTURES_DIR"); set != nullptr && IsFolder(set))
    return set;
  return ".";
}

std::string ScreenshotName(uint64_t retrace) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return "permafrost-" + std::string(stamp) + "-r" + std::to_string(retrace) + ".png";
}

bool SaveScreenshot(const Frame& frame) {
  Image image, scaled;
  RenderFrame(frame, image);
  ScaleNearest(image, kScreenshotWidth, kScreenshotHeight, scaled);
  const fs::path folder = PicturesFolder();
  const std::string name = ScreenshotName(frame.retrace);
  fs::path path = folder / name;
  std::error_code ec;
  for (int n = 2; fs::exists(path, ec); ++n) {
    // Each try starts again from the base name without its four-character ".png", so a third shot
    // ends in "-3.png", not "-2-3.png".
    path = folder / (name.substr(0, name.size() - 4) + "-" + std::to_string(n) + ".png");
  }
  std::string why;
  if (imageio::WritePngRgb(path.string(), scaled.pixels.data(), scaled.width, scaled.height, why) !=
      imageio::PngWrite::kWritten) {
    std::fprintf(stderr, "The screenshot was not saved: %s.\n", why.c_str());
    return false;
  }
  std::fprintf(stderr, "Screenshot: %s\n", path.c_str());
  return true;
}

}  // namespace pc
