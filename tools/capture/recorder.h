// What a capture writes: the frame log, PNG and raw frames, the sound track
// and the video.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "capture/video_out.h"
#include "capture/wav_writer.h"
#include "platform/pc.h"
#include "platform/render.h"

namespace capture {

struct Recorder {
  const Options& options;
  FILE* log = nullptr;
  WavWriter wav;
  VideoOut video;
  pc::Image image;
  std::vector<uint8_t> rgb;  // one scaled video frame
  std::vector<int> columnMap, rowMap;
  int mapWidth = 0, mapHeight = 0;
  int currentRun = 0;
  uint64_t frames = 0;
  bool failed = false;
  std::string error;

  explicit Recorder(const Options& o) : options(o) {}

  // Opens every output; false with error set when one cannot be opened.
  bool Open(uint32_t sampleRate);
  // Closes every output (the video is muxed here); false on an error.
  bool Close();

  void OnFrame(const pc::Frame& frame);
  void OnLibraryOpened();
  void OnRun(int run, bool start);
  void OnAudio(const int16_t* frames, size_t count);

 private:
  void LogFrame(const pc::Frame& frame);
  void WriteRaw(const pc::Frame& frame);
  void WritePng(const pc::Frame& frame);
  void WriteVideoFrame(const pc::Frame& frame);
  void Fail(const std::string& what);
};

}  // namespace capture
