// Video encoding through Debian's ffmpeg, started with an argument list (never
// a shell) in a process group of its own, so that Ctrl+C stops the capture
// and not the encoder: raw frames go down a pipe into a picture-only file,
// which is muxed with the finished sound track at the end. Two kinds: the
// video to watch (H.264 in MP4 from 4:2:0 frames of its size, AAC sound)
// and the frame-exact archive (lossless RGB H.264 in Matroska from the
// pictures of picture.h, at their size, shown 4:3, FLAC sound).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace capture {

// The full path of ffmpeg on PATH, or empty.
std::string FindFfmpeg();

enum class VideoKind : uint8_t { kWatch, kLossless };

struct VideoOut {
  VideoKind kind = VideoKind::kWatch;
  std::string ffmpeg, output, pictureFile;
  int pipe = -1;
  pid_t child = -1;
  bool broken = false;  // the encoder stopped taking frames: nothing to mux

  // width x height: the size of the video to watch.
  bool Start(const std::string& ffmpegPath, const std::string& outputPath, VideoKind videoKind,
             int width, int height);
  // False with errno set when the encoder did not take the frame.
  bool WriteFrame(const uint8_t* bytes, size_t size);
  // Ends the picture stream and muxes it with the sound track; on a failure
  // the error says why and neither the picture file nor the output is left.
  bool Finish(const std::string& soundTrack, std::string& error);
};

}  // namespace capture
