#include "capture/video_out.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

extern char** environ;

namespace capture {
namespace {

// Runs a program with the given arguments; with stdinFd >= 0 that becomes its
// standard input. Returns the child's pid or -1.
pid_t Spawn(const std::vector<std::string>& args, int stdinFd, int closeFd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    posix_spawn_file_actions_addclose(&actions, stdinFd);
  }
  if (closeFd >= 0) posix_spawn_file_actions_addclose(&actions, closeFd);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

bool WaitOk(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string FindFfmpeg() {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/ffmpeg";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

bool VideoOut::Start(const std::string& ffmpegPath, const std::string& outputPath, int width,
                     int height) {
  ffmpeg = ffmpegPath;
  output = outputPath;
  pictureFile = outputPath + ".picture.mkv";
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  child = Spawn({ffmpeg,        "-nostdin", "-y",     "-loglevel", "error",   "-f",
                 "rawvideo",    "-pix_fmt", "rgb24",  "-s",        size,      "-framerate",
                 "125875/1796", "-i",       "pipe:0", "-c:v",      "libx264", "-preset",
                 "veryfast",    "-crf",     "16",     "-pix_fmt",  "yuv420p", pictureFile},
                fds[0], fds[1]);
  close(fds[0]);
  if (child < 0) {
    close(fds[1]);
    return false;
  }
  pipe = fdopen(fds[1], "wb");
  return pipe != nullptr;
}

bool VideoOut::WriteFrame(const uint8_t* rgb, size_t bytes) {
  return pipe != nullptr && std::fwrite(rgb, 1, bytes, pipe) == bytes;
}

bool VideoOut::Finish(const std::string& soundTrack, std::string& error) {
  if (child < 0) return true;
  const bool closed = pipe != nullptr && std::fclose(pipe) == 0;
  pipe = nullptr;
  const bool encoded = WaitOk(child) && closed;
  child = -1;
  if (!encoded) {
    error = "ffmpeg could not encode the pictures";
    return false;
  }
  const pid_t mux =
      Spawn({ffmpeg, "-nostdin", "-y", "-loglevel", "error", "-i", pictureFile, "-i", soundTrack,
             "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", output},
            -1, -1);
  const bool muxed = mux >= 0 && WaitOk(mux);
  std::error_code ignored;
  std::filesystem::remove(pictureFile, ignored);
  if (!muxed) error = "ffmpeg could not put the pictures and the sound together";
  return muxed;
}

}  // namespace capture
