// What a capture writes: the frame log, PNG and raw frames, a screenshot, the
// sound track and the video. Every write is checked; the first failure, a
// stop signal, a song that cannot reach the run's end time or the retrace
// ceiling stops the capture at the retrace it happens in, and Close leaves
// every output complete and valid, shorter.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "capture/song_watch.h"
#include "capture/video_out.h"
#include "capture/wav_writer.h"
#include "platform/pc.h"
#include "platform/render.h"

namespace capture {

// The number of the stop signal that arrived (SIGINT, SIGTERM, SIGHUP), or 0.
extern volatile std::sig_atomic_t StopSignal;

struct Recorder {
  const Options& options;
  FILE* log = nullptr;
  WavWriter wav;
  VideoOut video;
  SongWatch song;
  double songSeconds = 0;
  pc::Image image, shown;
  std::vector<uint8_t> rgb;  // one scaled video frame
  std::vector<int> columnMap, rowMap;
  int mapWidth = 0, mapHeight = 0;
  int currentRun = 0;
  uint64_t lastRetrace = 0;
  bool screenshotTaken = false;
  // The first reason to stop early, with the status the capture exits with.
  int stopStatus = 0;
  std::string error;

  explicit Recorder(const Options& o) : options(o) {}

  // Opens every output; false with the reason set when one cannot be opened.
  bool Open(uint32_t sampleRate);
  // After the show: the screenshot of its last screen, then every output
  // completed (the video muxed here); false with the reason set.
  bool Close(const pc::Frame& last);

  void OnFrame(const pc::Frame& frame);
  void OnLibraryOpened();
  void OnRun(int run, bool start);
  void OnAudio(const int16_t* frames, size_t count);
  // An output takes the sound track (else the sound system runs its clock
  // alone).
  bool WantsSound() const;

 private:
  void Stop(int status, const std::string& why);
  void StopOnFailedWrite(const std::string& path);
  void WriteLog(const char* line);
  void LogFrame(const pc::Frame& frame);
  void WriteRaw(const pc::Frame& frame);
  void WritePng(const pc::Frame& frame, const std::string& path);
  void WriteVideoFrame(const pc::Frame& frame);
  void Watch(const pc::Frame& frame);
};

}  // namespace capture
