// Video encoding through Debian's ffmpeg, started with an argument list (never
// a shell): raw RGB frames go down a pipe into a picture-only file, which is
// muxed with the finished sound track at the end.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace capture {

// The full path of ffmpeg on PATH, or empty.
std::string FindFfmpeg();

struct VideoOut {
  std::string ffmpeg, output, pictureFile;
  FILE* pipe = nullptr;
  pid_t child = -1;

  bool Start(const std::string& ffmpegPath, const std::string& outputPath, int width, int height);
  bool WriteFrame(const uint8_t* rgb, size_t bytes);
  // Ends the picture stream and muxes it with the sound track.
  bool Finish(const std::string& soundTrack, std::string& error);
};

}  // namespace capture
