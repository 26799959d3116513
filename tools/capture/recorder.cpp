#include "capture/recorder.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <filesystem>

#include "capture/aspect.h"
#include "capture/write_all.h"
#include "driver/driver.h"
#include "driver/exit_status.h"
#include "driver/music_time.h"
#include "driver/random.h"
#include "imageio/png_write.h"
#include "platform/crc32.h"
#include "sound/song_length.h"
#include "sound/sound.h"

namespace capture {

volatile std::sig_atomic_t StopSignal = 0;

namespace {

uint32_t Crc(const uint8_t* bytes, size_t size) { return pc::Crc32(0, bytes, size); }

std::string Numbered(const std::string& dir, uint64_t retrace, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%06" PRIu64 "%s", retrace, extension);
  return (std::filesystem::path(dir) / name).string();
}

std::string SoundTrackPath(const Options& o) {
  return o.wav.empty() ? o.video + ".sound.wav" : o.wav;
}

// For each target position, the source position it shows (nearest sample).
void BuildMap(std::vector<int>& map, int target, int source) {
  map.resize(static_cast<size_t>(target));
  for (int i = 0; i < target; ++i) map[i] = static_cast<int>(int64_t{i} * source / target);
}

std::string Reason() { return std::strerror(errno != 0 ? errno : EIO); }

}  // namespace

bool Recorder::Open(uint32_t sampleRate) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string* dir : {&options.pngDir, &options.rawDir}) {
    if (!dir->empty() && !fs::create_directories(*dir, ec) && ec) {
      Stop(driver::kExitCannotCreate, "cannot make the folder " + *dir + ": " + ec.message());
      return false;
    }
  }
  if (!options.log.empty() && (log = std::fopen(options.log.c_str(), "w")) == nullptr) {
    Stop(driver::kExitCannotCreate, "cannot create " + options.log + ": " + Reason());
    return false;
  }
  if ((!options.wav.empty() || !options.video.empty()) &&
      !wav.Open(SoundTrackPath(options), sampleRate)) {
    const bool created = wav.fd >= 0;
    Stop(created ? driver::kExitWriteFailed : driver::kExitCannotCreate,
         std::string(created ? "cannot write " : "cannot create ") + SoundTrackPath(options) +
             ": " + Reason());
    return false;
  }
  if (!options.video.empty()) {
    const std::string ffmpeg = FindFfmpeg();
    if (ffmpeg.empty()) {
      Stop(driver::kExitCannotCreate,
           "--video needs ffmpeg (Debian package ffmpeg), which is not on PATH");
      return false;
    }
    if (!video.Start(ffmpeg, options.video, options.videoWidth, options.videoHeight)) {
      Stop(driver::kExitCannotCreate, "cannot start " + ffmpeg + ": " + Reason());
      return false;
    }
    rgb.resize(static_cast<size_t>(options.videoWidth) * options.videoHeight * 3);
  }
  return true;
}

bool Recorder::WantsSound() const { return !options.wav.empty() || !options.video.empty(); }

bool Recorder::Close(const pc::Frame& last) {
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
  if (!options.video.empty()) {
    std::string videoError;
    if (!video.Finish(SoundTrackPath(options), videoError)) {
      Stop(driver::kExitWriteFailed, videoError);
    }
    if (options.wav.empty()) RemoveLeftover(SoundTrackPath(options).c_str());
  }
  return stopStatus == 0;
}

void Recorder::Stop(int status, const std::string& why) {
  if (stopStatus != 0) return;
  stopStatus = status;
  error = why;
}

void Recorder::StopOnFailedWrite(const std::string& path) {
  Stop(driver::kExitWriteFailed, "cannot write " + path + ": " + Reason());
}

void Recorder::OnFrame(const pc::Frame& frame) {
  lastRetrace = frame.retrace;
  if (stopStatus == 0) {
    if (log != nullptr) LogFrame(frame);
    if (!options.rawDir.empty() && frame.mode == pc::kModeGraphics) WriteRaw(frame);
    if (!options.pngDir.empty() && frame.retrace % options.pngEvery == 0) {
      WritePng(frame, Numbered(options.pngDir, frame.retrace, ".png"));
    }
    if (options.screenshotAt && *options.screenshotAt == frame.retrace) {
      WritePng(frame, options.screenshot);
      screenshotTaken = true;
    }
    if (!options.video.empty()) WriteVideoFrame(frame);
    Watch(frame);
  }
  if (stopStatus != 0) pc::Terminate(stopStatus);
}

// The reasons to stop before the show's end that the show itself cannot see.
void Recorder::Watch(const pc::Frame& frame) {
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

void Recorder::WriteLog(const char* line) {
  errno = 0;
  if (std::fputs(line, log) < 0) StopOnFailedWrite(options.log);
}

void Recorder::LogFrame(const pc::Frame& frame) {
  const bool graphics = frame.mode == pc::kModeGraphics;
  const uint32_t screen = graphics ? Crc(frame.videoMemory, pc::kVideoMemorySize)
                                   : Crc(frame.textMemory, pc::kTextPageSize);
  char line[128];
  std::snprintf(line, sizeof line, "frame %" PRIu64 " mode=%s music=%u screen=%08x dac=%08x\n",
                frame.retrace, graphics ? "13h" : "text", driver::GetMusicTime(), screen,
                Crc(frame.dac, 768));
  WriteLog(line);
}

void Recorder::WriteRaw(const pc::Frame& frame) {
  const std::string path = Numbered(options.rawDir, frame.retrace, ".raw");
  errno = 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    Stop(driver::kExitCannotCreate, "cannot create " + path + ": " + Reason());
    return;
  }
  bool ok = std::fwrite(frame.videoMemory, 1, pc::kVideoMemorySize, f) == pc::kVideoMemorySize;
  ok = ok && std::fwrite(frame.dac, 1, 768, f) == 768;
  ok = std::fclose(f) == 0 && ok;
  if (ok) return;
  StopOnFailedWrite(path);
  RemoveLeftover(path.c_str());
}

void Recorder::WritePng(const pc::Frame& frame, const std::string& path) {
  pc::RenderFrame(frame, image);
  const pc::Image* picture = &image;
  if (options.fourThree) {
    StretchToFourThree(image, shown);
    picture = &shown;
  }
  std::string why;
  const imageio::PngWrite result =
      imageio::WritePngRgb(path, picture->pixels.data(), picture->width, picture->height, why);
  if (result == imageio::PngWrite::kNotCreated) Stop(driver::kExitCannotCreate, why);
  if (result == imageio::PngWrite::kFailed) Stop(driver::kExitWriteFailed, why);
}

void Recorder::WriteVideoFrame(const pc::Frame& frame) {
  pc::RenderFrame(frame, image);
  if (image.width != mapWidth || image.height != mapHeight) {
    mapWidth = image.width;
    mapHeight = image.height;
    BuildMap(columnMap, options.videoWidth, mapWidth);
    BuildMap(rowMap, options.videoHeight, mapHeight);
  }
  uint8_t* out = rgb.data();
  for (int y = 0; y < options.videoHeight; ++y) {
    const uint32_t* row = &image.pixels[static_cast<size_t>(rowMap[y]) * mapWidth];
    for (int x = 0; x < options.videoWidth; ++x) {
      const uint32_t p = row[columnMap[x]];
      *out++ = static_cast<uint8_t>(p >> 16);
      *out++ = static_cast<uint8_t>(p >> 8);
      *out++ = static_cast<uint8_t>(p);
    }
  }
  errno = 0;
  if (!video.WriteFrame(rgb.data(), rgb.size())) {
    Stop(driver::kExitWriteFailed,
         "cannot write " + options.video + ": ffmpeg stopped taking frames (" + Reason() + ")");
  }
}

void Recorder::OnLibraryOpened() {
  if (log == nullptr) return;
  char line[64];
  std::snprintf(line, sizeof line, "library seed=%08x\n", driver::RandomSeed);
  WriteLog(line);
}

void Recorder::OnRun(int run, bool start) {
  currentRun = run;
  song.OnRun(run, start, sound::CaptureTrackFrames(pc::M().retrace));
  if (start && songSeconds == 0) songSeconds = sound::SongLengthSeconds(driver::SongModule);
  if (log == nullptr) return;
  char line[128];
  std::snprintf(line, sizeof line, "run %d %s retrace=%" PRIu64 " music=%u seed=%08x\n", run,
                start ? "start" : "end", pc::M().retrace, driver::GetMusicTime(),
                driver::RandomSeed);
  WriteLog(line);
}

void Recorder::OnAudio(const int16_t* samples, size_t count) {
  if (stopStatus != 0) return;
  errno = 0;
  if (!wav.Write(samples, count)) StopOnFailedWrite(SoundTrackPath(options));
}

}  // namespace capture
