#include "capture/video_out.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "capture/picture.h"
#include "capture/write_all.h"

extern char** environ;

namespace capture {
namespace {

// Runs a program with the given arguments in a process group of its own;
// with stdinFd >= 0 that becomes its standard input. Returns the pid or -1.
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
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// "" when the program ended with status 0, else how it ended.
std::string WaitFor(pid_t pid) {
  int status = 0;
  pid_t got = -1;
  while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (got != pid) return "lost track of it";
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(status));
  }
  return WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status)) : "stopped";
}

std::string Size(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// What the pipe carries and how it is encoded. The video to watch arrives
// scaled and in 4:2:0 (yuv_picture.h), marked BT.601 as it was converted.
// x264's settings were chosen by measurement (bench/video_quality.sh) for
// these pictures, whose dense snowfalls and glowing greetings are full of
// small moving dots: superfast keeps up with the show at 1440 x 1080 on a
// few cores (veryfast and up, or a finer subpixel search, take twice the
// wall time), and on top of it the macroblock tree (20 frames of lookahead)
// keeps the still backgrounds sharp at few bits; 3 reference frames chosen
// per partition, 8x8 and 4x4 partitions (the dots) and trellis quantisation
// cost little time for the bits they save; variance AQ mode 2 suits the flat
// dark skies; the chroma, averaged over 2 x 2 pixels of pictures whose
// pixels are 4.5 x 5.4 wide, is quantised 8 steps coarser than the luma.
// Quality 22.7 then holds the whole show at about 7.95 Mbit/s with a luma
// SSIM of 0.9806 against the archive. The archive arrives as the picture
// (pal8) and is kept as lossless RGB, shown 4:3.
constexpr const char* kWatchTuning =
    "mbtree=1:rc-lookahead=20:ref=3:mixed-refs=1:partitions=p8x8,p4x4,b8x8,i8x8,i4x4:"
    "trellis=1:aq-mode=2:chroma-qp-offset=8";

std::vector<std::string> EncodeArguments(VideoKind kind, int width, int height) {
  const std::vector<std::string> input = {"-f", "rawvideo", "-framerate", "125875/1796"};
  std::vector<std::string> args = {"-nostdin", "-y", "-loglevel", "error"};
  args.insert(args.end(), input.begin(), input.end());
  if (kind == VideoKind::kLossless) {
    for (const char* a : {"-pix_fmt", "pal8", "-s"}) args.emplace_back(a);
    args.push_back(Size(kPictureWidth, kPictureHeight));
    for (const char* a : {"-i", "pipe:0", "-c:v", "libx264rgb", "-qp", "0", "-preset", "ultrafast",
                          "-aspect", "4:3"}) {
      args.emplace_back(a);
    }
    return args;
  }
  for (const char* a : {"-pix_fmt", "yuv420p", "-s"}) args.emplace_back(a);
  args.push_back(Size(width, height));
  for (const char* a :
       {"-i", "pipe:0", "-c:v", "libx264", "-preset", "superfast", "-crf", "22.7", "-x264-params",
        kWatchTuning, "-colorspace", "smpte170m", "-color_primaries", "smpte170m", "-color_trc",
        "smpte170m", "-color_range", "tv"}) {
    args.emplace_back(a);
  }
  return args;
}

std::vector<std::string> MuxArguments(VideoKind kind) {
  if (kind == VideoKind::kLossless) return {"-c:v", "copy", "-c:a", "flac"};
  return {"-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart"};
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

bool VideoOut::Start(const std::string& ffmpegPath, const std::string& outputPath,
                     VideoKind videoKind, int width, int height) {
  kind = videoKind;
  ffmpeg = ffmpegPath;
  output = outputPath;
  pictureFile = outputPath + ".picture.mkv";
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
#ifdef F_SETPIPE_SZ
  // Room for a whole picture: fewer hand-overs between the capture and ffmpeg.
  ::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
#endif
  std::vector<std::string> args = {ffmpeg};
  for (std::string& a : EncodeArguments(kind, width, height)) args.push_back(std::move(a));
  args.push_back(pictureFile);
  child = Spawn(args, fds[0], fds[1]);
  close(fds[0]);
  if (child < 0) {
    close(fds[1]);
    return false;
  }
  pipe = fds[1];
  return true;
}

bool VideoOut::WriteFrame(const uint8_t* bytes, size_t size) {
  if (pipe < 0 || WriteAll(pipe, bytes, size) == size) return pipe >= 0;
  broken = true;
  return false;
}

bool VideoOut::Finish(const std::string& soundTrack, std::string& error) {
  if (child < 0) return true;
  if (pipe >= 0) close(pipe);
  pipe = -1;
  const std::string encoder = WaitFor(child);
  child = -1;
  if (broken) {
    error = "ffmpeg stopped taking the pictures of " + output +
            (encoder.empty() ? "" : " (" + encoder + ")");
  } else if (!encoder.empty()) {
    error = "ffmpeg could not encode the pictures of " + output + " (" + encoder + ")";
  } else {
    std::vector<std::string> args = {ffmpeg, "-nostdin",  "-y", "-loglevel", "error",
                                     "-i",   pictureFile, "-i", soundTrack};
    for (std::string& a : MuxArguments(kind)) args.push_back(std::move(a));
    args.push_back(output);
    const pid_t mux = Spawn(args, -1, -1);
    const std::string muxer = mux >= 0 ? WaitFor(mux) : "could not start";
    if (!muxer.empty()) {
      error = "ffmpeg could not put the pictures and the sound together into " + output + " (" +
              muxer + ")";
    }
  }
  RemoveLeftover(pictureFile.c_str());
  if (!error.empty()) RemoveLeftover(output.c_str());
  return error.empty();
}

}  // namespace capture
