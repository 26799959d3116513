#include "capture/recorder.h"

#include <cinttypes>
#include <filesystem>

#include "driver/frame_log.h"
#include "imageio/png_write.h"
#include "sound/sound.h"

namespace capture {
namespace {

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

}  // namespace

bool Recorder::Open(uint32_t sampleRate) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string* dir : {&options.pngDir, &options.rawDir}) {
    if (!dir->empty() && !fs::create_directories(*dir, ec) && ec) {
      error = "cannot make the folder " + *dir + ": " + ec.message();
      return false;
    }
  }
  if (!options.log.empty() && (log = std::fopen(options.log.c_str(), "w")) == nullptr) {
    error = "cannot write " + options.log;
    return false;
  }
  if ((!options.wav.empty() || !options.video.empty()) &&
      !wav.Open(SoundTrackPath(options), sampleRate)) {
    error = "cannot write " + SoundTrackPath(options);
    return false;
  }
  if (!options.video.empty()) {
    const std::string ffmpeg = FindFfmpeg();
    if (ffmpeg.empty()) {
      error = "--video needs ffmpeg (Debian package ffmpeg), which is not on PATH";
      return false;
    }
    if (!video.Start(ffmpeg, options.video, options.videoWidth, options.videoHeight)) {
      error = "cannot start " + ffmpeg;
      return false;
    }
    rgb.resize(static_cast<size_t>(options.videoWidth) * options.videoHeight * 3);
  }
  return true;
}

bool Recorder::Close() {
  bool ok = !failed;
  if (log != nullptr) ok = std::fclose(log) == 0 && ok;
  log = nullptr;
  // The set-up menu may have chosen another mixing rate than the one the
  // track was opened with.
  wav.rate = sound::CaptureSampleRate();
  if (!wav.Close()) Fail("cannot finish " + SoundTrackPath(options));
  if (!options.video.empty()) {
    std::string videoError;
    if (!video.Finish(SoundTrackPath(options), videoError)) Fail(videoError);
    if (options.wav.empty()) {
      std::error_code ignored;
      std::filesystem::remove(SoundTrackPath(options), ignored);
    }
  }
  return ok && !failed;
}

void Recorder::Fail(const std::string& what) {
  if (!failed) error = what;
  failed = true;
}

void Recorder::OnFrame(const pc::Frame& frame) {
  ++frames;
  if (log != nullptr) LogFrame(frame);
  if (!options.rawDir.empty() && frame.mode == pc::kModeGraphics) WriteRaw(frame);
  if (!options.pngDir.empty() && frame.retrace % options.pngEvery == 0) WritePng(frame);
  if (!options.video.empty()) WriteVideoFrame(frame);
}

void Recorder::LogFrame(const pc::Frame& frame) {
  std::fputs(driver::FrameLogLine(frame).text, log);
}

void Recorder::WriteRaw(const pc::Frame& frame) {
  FILE* f = std::fopen(Numbered(options.rawDir, frame.retrace, ".raw").c_str(), "wb");
  bool ok = f != nullptr &&
            std::fwrite(frame.videoMemory, 1, pc::kVideoMemorySize, f) == pc::kVideoMemorySize;
  ok = ok && std::fwrite(frame.dac, 1, 768, f) == 768;
  if (f != nullptr) ok = std::fclose(f) == 0 && ok;
  if (!ok) Fail("cannot write raw frames into " + options.rawDir);
}

void Recorder::WritePng(const pc::Frame& frame) {
  pc::RenderFrame(frame, image);
  const std::string path = Numbered(options.pngDir, frame.retrace, ".png");
  if (!imageio::WritePngRgb(path, image.pixels.data(), image.width, image.height)) {
    Fail("cannot write " + path);
  }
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
  if (!video.WriteFrame(rgb.data(), rgb.size())) Fail("ffmpeg stopped taking frames");
}

void Recorder::OnLibraryOpened() {
  if (log != nullptr) std::fputs(driver::LibraryLogLine().text, log);
}

void Recorder::OnRun(int run, bool start) {
  currentRun = run;
  if (log != nullptr) std::fputs(driver::RunLogLine(run, start).text, log);
}

void Recorder::OnAudio(const int16_t* samples, size_t count) {
  if (!wav.Write(samples, count)) Fail("cannot write the sound track");
}

}  // namespace capture
