/*
 * Takes the show's events and turns them into files. Open comes first, then StartThread if the
 * pictures are to be written beside the show, then the On... calls, then Close. Log lines gather
 * in pending and travel with the next frame through Hand to Output, either directly or by way of
 * the queue, so that log and pictures keep one order. Stop only records the first reason; OnFrame
 * acts on it by ending the show with that status, and Close still completes the files.
 */
#include "capture/recorder.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <filesystem>
#include <memory>

#include "capture/four_three.h"
#include "capture/picture.h"
#include "capture/write_all.h"
#include "driver/driver.h"
#include "driver/exit_status.h"
#include "driver/frame_log.h"
#include "driver/music_time.h"
#include "imageio/png_write.h"
#include "platform/scale.h"
#include "sound/song_length.h"
#include "sound/sound.h"

namespace capture {

volatile std::sig_atomic_t StopSignal = 0;

namespace {

// Retrace 42 with ".png" gives "000042.png"; the zeros keep names in retrace order up to 999999.
std::string Numbered(const std::string& dir, uint64_t retrace, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%06" PRIu64 "%s", retrace, extension);
  return (std::filesystem::path(dir) / name).string();
}

// Videos are muxed from a sound file, so without a WAV path one is named after the video: "a.mp4"
// gives "a.mp4.sound.wav". With both videos, they share the one named after the video to watch.
std::string SoundTrackPath(const Options& o) {
  if (!o.wav.empty()) return o.wav;
  return (o.video.empty() ? o.lossless : o.video) + ".sound.wav";
}

// Callers that clear errno before their writes keep an older error out of the message; if the
// failing call set none, the text is that of EIO.
std::string Reason() { return std::strerror(errno != 0 ? errno : EIO); }

}  // namespace

bool Recorder::Open(uint32_t sampleRate) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string* dir : {&options.pngDir, &options.rawDir}) {
    // create_directories also returns false for a folder that already exists, so only false
    // together with an error code counts as a failure.
    if (!dir->empty() && !fs::create_directories(*dir, ec) && ec) {
      Stop(driver::kExitCannotCreate, "cannot make the folder " + *dir + ": " + ec.message());
      return false;
    }
  }
  if (!options.log.empty() && (log = std::fopen(options.log.c_str(), "w")) == nullptr) {
    Stop(driver::kExitCannotCreate, "cannot create " + options.log + ": " + Reason());
    return false;
  }
  if (WantsSound() && !wav.Open(SoundTrackPath(options), sampleRate)) {
    // A descriptor that is set after a failed Open means the file was created and its header could
    // not be written, which has another exit status.
    const bool created = wav.fd >= 0;
    Stop(created ? driver::kExitWriteFailed : driver::kExitCannotCreate,
         std::string(created ? "cannot write " : "cannot create ") + SoundTrackPath(options) +
             ": " + Reason());
    return false;
  }
  return OpenVideo(video, options.video, VideoKind::kWatch, "--video") &&
         OpenVideo(archive, options.lossless, VideoKind::kLossless, "--lossless");
}

bool Recorder::OpenVideo(VideoOut& out, const std::string& path, VideoKind kind,
                         const char* option) {
  if (path.empty()) return true;
  const std::string ffmpeg = FindFfmpeg();
  if (ffmpeg.empty()) {
    Stop(driver::kExitCannotCreate,
         std::string(option) + " needs ffmpeg (Debian package ffmpeg), which is not on PATH");
    return false;
  }
  if (!out.Start(ffmpeg, path, kind, options.videoWidth, options.videoHeight)) {
    Stop(driver::kExitCannotCreate, "cannot start " + ffmpeg + ": " + Reason());
    return false;
  }
  // The size is also a switch: a non-empty picture makes TakesPictures true and turns on
  // WriteVideoFrame, so Open must run before StartThread. In the same way a non-empty yuv means
  // there is a video to watch.
  picture.resize(kPictureBytes);
  if (kind == VideoKind::kWatch) {
    yuvScale = MakeYuvScale(options.videoWidth, options.videoHeight);
    yuv.resize(YuvBytes(yuvScale));
  }
  return true;
}

bool Recorder::WantsSound() const {
  return !options.wav.empty() || !options.video.empty() || !options.lossless.empty();
}

Recorder::~Recorder() { StopThread(); }

void Recorder::StartThread() {
  if (!TakesPictures()) return;  // the log alone: nothing worth a thread
  queue = std::make_unique<FrameQueue>(8);
  worker = std::thread([this] {
    while (FrameCopy* item = queue->Next()) {
      // An item without a frame still carries log lines, which Output writes.
      Output(item->hasFrame ? &item->frame : nullptr, item->lines);
      queue->Release();
    }
  });
}

void Recorder::StopThread() {
  // Close and the destructor both come here; after the first join the thread is no longer joinable
  // and the second call does nothing.
  if (!worker.joinable()) return;
  queue->Close();
  worker.join();
}

bool Recorder::Close(const pc::Frame& last) {
  // Lines added since the last frame must be handed over before the queue closes. The thread is
  // joined next because the code below uses the image buffers, the log and the videos that it
  // writes to.
  if (pending.size > 0) Hand(nullptr);
  StopThread();
  // Output takes a screenshot only at a requested retrace. Without one, the last screen is written
  // here, unless the capture was stopped early.
  if (!options.screenshot.empty() && !screenshotTaken && stopStatus == 0) {
    if (!options.screenshotAt) {
      WritePng(last, options.screenshot);
    } else {
      Stop(driver::kExitCannotCreate,
           "no screenshot of retrace " + std::to_string(*options.screenshotAt) +
               ": the capture ended at retrace " + std::to_string(lastRetrace));
    }
  }
  errno = 0;
  if (log != nullptr && std::fclose(log) != 0) StopOnFailedWrite(options.log);
  log = nullptr;
  // The set-up menu may have chosen another mixing rate than the one the
  // track was opened with.
  wav.rate = sound::CaptureSampleRate();
  if (!wav.Close())
    Stop(driver::kExitWriteFailed, "cannot finish " + SoundTrackPath(options) + ": " + Reason());
  for (VideoOut* out : {&video, &archive}) {
    std::string videoError;
    if (!out->Finish(SoundTrackPath(options), videoError))
      Stop(driver::kExitWriteFailed, videoError);
  }
  // The sound file was only an input for muxing unless the user asked for it, so it goes once both
  // videos have finished with it.
  if (options.wav.empty() && WantsSound()) RemoveLeftover(SoundTrackPath(options).c_str());
  return stopStatus == 0;
}

void Recorder::Stop(int status, const std::string& why) {
  // Either thread may fail first. The lock and the test keep the first reason, so that later
  // failures which follow from it don't replace it.
  std::lock_guard lock(stopping);
  if (stopStatus != 0) return;
  error = why;
  stopStatus = status;
}

void Recorder::FailOutput(int status, const std::string& why) {
  outputFailed = true;
  Stop(status, why);
}

void Recorder::StopOnFailedWrite(const std::string& path) {
  FailOutput(driver::kExitWriteFailed, "cannot write " + path + ": " + Reason());
}

void Recorder::OnFrame(const pc::Frame& frame) {
  lastRetrace = frame.retrace;
  if (stopStatus == 0) {
    if (log != nullptr) AddLine(driver::FrameLogLine(frame));
    // With the log alone there is no queue, so this writes the pending lines at once on the show
    // thread.
    Hand(TakesPictures() ? &frame : nullptr);
    Watch(frame);
  }
  // Tested again because Watch, or the output thread in the meantime, may have set the status
  // since the test above.
  if (stopStatus != 0) pc::Terminate(stopStatus);
}

bool Recorder::TakesPictures() const {
  return !options.rawDir.empty() || !options.pngDir.empty() || options.screenshotAt ||
         !picture.empty();
}

void Recorder::Hand(const pc::Frame* frame) {
  if (queue == nullptr) {
    Output(frame, pending);
  } else {
    FrameCopy& slot = queue->Reserve();
    // Cleared first, so that an item with lines alone reaches Output with a null frame.
    slot.hasFrame = false;
    if (frame != nullptr) CopyFrame(*frame, slot);
    // The slot gets its own copy of the lines, which lets pending be emptied and refilled while
    // the output thread still writes them.
    slot.lines = pending;
    queue->Publish();
  }
  pending.size = 0;
}

void Recorder::Output(const pc::Frame* frame, const PendingLines& lines) {
  // This tests outputFailed and not stopStatus: after a signal or the song's end, frames already
  // in the queue are still written.
  if (outputFailed) return;
  if (lines.size > 0) WriteLog(lines.text.data(), lines.size);
  if (frame == nullptr) return;
  if (!options.rawDir.empty() && frame->mode == pc::kModeGraphics) WriteRaw(*frame);
  // With pngEvery 70, retraces 140 and 210 are written and 141 is not. pngEvery must not be 0.
  if (!options.pngDir.empty() && frame->retrace % options.pngEvery == 0) {
    WritePng(*frame, Numbered(options.pngDir, frame->retrace, ".png"));
  }
  if (options.screenshotAt && *options.screenshotAt == frame->retrace) {
    WritePng(*frame, options.screenshot);
    screenshotTaken = true;
  }
  if (!picture.empty()) WriteVideoFrame(*frame);
}

// The reasons to stop before the show's end that the show itself cannot see.
void Recorder::Watch(const pc::Frame& frame) {
  // Read once into a constant, so the signal tested is the one that goes into the exit status.
  if (const int signal = StopSignal; signal != 0) {
    Stop(driver::kExitSignalBase + signal, "stopped at retrace " + std::to_string(frame.retrace) +
                                               ", run " + std::to_string(currentRun) +
                                               ", before the show's end");
  }
  const std::string songEnd =
      song.Check(driver::GetMusicTime(), sound::CaptureTrackFrames(frame.retrace),
                 sound::CaptureSampleRate(), songSeconds);
  if (!songEnd.empty()) Stop(driver::kExitMessage, songEnd);
  if (!options.untilGiven && frame.retrace >= kRetraceCeiling) {
    Stop(driver::kExitMessage, "the show had not ended by retrace " +
                                   std::to_string(kRetraceCeiling) + ", an hour of show");
  }
}

void Recorder::WriteLog(const char* text, size_t size) {
  errno = 0;
  if (std::fwrite(text, 1, size, log) != size) StopOnFailedWrite(options.log);
}

void Recorder::AddLine(const driver::LogLine& line) {
  const size_t size = std::strlen(line.text);
  // Lines that no longer fit are sent ahead without a frame, which keeps their order. A single
  // line must fit in the empty buffer.
  if (pending.size + size > pending.text.size()) Hand(nullptr);
  std::memcpy(pending.text.data() + pending.size, line.text, size);
  pending.size += size;
}

void Recorder::WriteRaw(const pc::Frame& frame) {
  const std::string path = Numbered(options.rawDir, frame.retrace, ".raw");
  errno = 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    FailOutput(driver::kExitCannotCreate, "cannot create " + path + ": " + Reason());
    return;
  }
  bool ok = std::fwrite(frame.videoMemory, 1, pc::kVideoMemorySize, f) == pc::kVideoMemorySize;
  ok = ok && std::fwrite(frame.dac, 1, 768, f) == 768;
  // fclose stands on the left so that it runs even after a failed write; it also reports errors
  // from flushing the buffered bytes.
  ok = std::fclose(f) == 0 && ok;
  if (ok) return;
  // The message is made before the file is removed, since stat and unlink may change errno.
  StopOnFailedWrite(path);
  RemoveLeftover(path.c_str());
}

void Recorder::WritePng(const pc::Frame& frame, const std::string& path) {
  pc::RenderFrame(frame, image);
  const pc::Image* picture = &image;
  // The 4:3 stretch takes precedence over a given video size.
  if (options.fourThree) {
    StretchToFourThree(image, shown);
    picture = &shown;
  } else if (options.videoSize) {
    pc::ScaleNearest(image, options.videoWidth, options.videoHeight, shown);
    picture = &shown;
  }
  std::string why;
  const imageio::PngWrite result =
      imageio::WritePngRgb(path, picture->pixels.data(), picture->width, picture->height, why);
  if (result == imageio::PngWrite::kNotCreated) FailOutput(driver::kExitCannotCreate, why);
  if (result == imageio::PngWrite::kFailed) FailOutput(driver::kExitWriteFailed, why);
}

void Recorder::WriteVideoFrame(const pc::Frame& frame) {
  ExpandFrame(frame, image, picture.data());
  if (!yuv.empty()) PictureToYuv(picture.data(), yuvScale, yuv.data());
  for (VideoOut* out : {&video, &archive}) {
    const std::vector<uint8_t>& bytes = out == &video ? yuv : picture;
    errno = 0;
    // WriteFrame also returns false for a video that was never started; its pipe is negative,
    // which tells it from a real failure.
    if (out->WriteFrame(bytes.data(), bytes.size()) || out->pipe < 0) continue;
    FailOutput(driver::kExitWriteFailed,
               "cannot write " + out->output + ": ffmpeg stopped taking frames (" + Reason() + ")");
    return;
  }
}

void Recorder::OnLibraryOpened() {
  // The module is loaded and not yet playing: measured before a thread of
  // its own may render it.
  songSeconds = sound::SongLengthSeconds(driver::SongModule);
  if (log != nullptr) AddLine(driver::LibraryLogLine());
}

void Recorder::OnRun(int run, bool start) {
  currentRun = run;
  song.OnRun(run, start, sound::CaptureTrackFrames(pc::M().retrace));
  if (log != nullptr) AddLine(driver::RunLogLine(run, start));
}

void Recorder::OnAudio(const int16_t* samples, size_t count) {
  // Sound after a stop is dropped, so the first failed write is also the last one tried.
  if (stopStatus != 0) return;
  errno = 0;
  // The show thread stops handing frames over; those handed are still written.
  if (!wav.Write(samples, count)) {
    Stop(driver::kExitWriteFailed, "cannot write " + SoundTrackPath(options) + ": " + Reason());
  }
}

}  // namespace capture
