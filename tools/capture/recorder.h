// What a capture writes: the frame log, PNG and raw frames, a screenshot, the
// sound track and the video. Every write is checked; the first failure, a
// stop signal, a song that cannot reach the run's end time or the retrace
// ceiling stops the capture at the retrace it happens in, and Close leaves
// every output complete and valid, shorter.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "capture/capture_options.h"
#include "capture/frame_queue.h"
#include "capture/song_watch.h"
#include "capture/video_out.h"
#include "capture/wav_writer.h"
#include "capture/yuv_picture.h"
#include "platform/pc.h"
#include "platform/render.h"

namespace capture {

// The number of the stop signal that arrived (SIGINT, SIGTERM, SIGHUP), or 0.
extern volatile std::sig_atomic_t StopSignal;

struct Recorder {
  const Options& options;
  FILE* log = nullptr;
  WavWriter wav;
  VideoOut video, archive;  // --video, --lossless
  SongWatch song;
  double songSeconds = 0;
  pc::Image image, shown;
  std::vector<uint8_t> picture;  // one frame for the videos (picture.h)
  YuvScale yuvScale;             // the video to watch: its size and pixel maps
  std::vector<uint8_t> yuv;      // one frame of it
  int currentRun = 0;
  uint64_t lastRetrace = 0;
  bool screenshotTaken = false;
  PendingLines pending;  // log lines waiting for the next frame
  // With the output thread: the frames handed over to it.
  std::unique_ptr<FrameQueue> queue;
  std::thread worker;
  // The first reason to stop early, with the status the capture exits with
  // (set from either thread; the reason is read once the thread is done).
  std::atomic<int> stopStatus{0};
  std::mutex stopping;
  std::string error;
  std::atomic<bool> outputFailed{false};  // nothing more is written

  explicit Recorder(const Options& o) : options(o) {}
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // From here on the pictures' outputs (and the log, in order with them) are
  // written on a thread of their own, from copies of the frames, to the
  // same bytes. The log alone stays on the show thread: its checksums cost
  // less than a copy of the frame handed over.
  void StartThread();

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
  bool OpenVideo(VideoOut& out, const std::string& path, VideoKind kind, const char* option);
  void StopThread();
  // The frame (nullptr: the pending lines alone) to the outputs, now or
  // through the queue; then the outputs' work.
  void Hand(const pc::Frame* frame);
  void Output(const pc::Frame* frame, const PendingLines& lines);
  // Some output needs the frames' pictures (raw, PNG, video), not only the log.
  bool TakesPictures() const;
  void AddLine(const driver::LogLine& line);
  void Stop(int status, const std::string& why);
  // An output failed: it and the others take nothing more.
  void FailOutput(int status, const std::string& why);
  void StopOnFailedWrite(const std::string& path);
  void WriteLog(const char* text, size_t size);
  void WriteRaw(const pc::Frame& frame);
  void WritePng(const pc::Frame& frame, const std::string& path);
  void WriteVideoFrame(const pc::Frame& frame);
  void Watch(const pc::Frame& frame);
};

}  // namespace capture
