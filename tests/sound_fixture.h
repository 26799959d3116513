// A fresh show in its own temporary folder, with modules written by the S3M
// writer and the sound started on the headless capture device.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/music_time.h"
#include "fresh_show.h"
#include "s3m/s3m_writer.h"
#include "sound/setup.h"
#include "sound/sound.h"
#include "sound/system.h"

// A song of `orders.size()` orders over `patterns` empty patterns, with one
// looping 8-bit instrument and a note on row 0 of every pattern.
inline s3m::Song TestSong(int channels, uint8_t speed, uint8_t tempo, size_t patterns,
                          std::vector<uint8_t> orders) {
  s3m::Song song;
  song.name = "test";
  song.channels = static_cast<uint8_t>(channels);
  song.initialSpeed = speed;
  song.initialTempo = tempo;
  song.orders = std::move(orders);
  s3m::Instrument tone;
  tone.name = "tone";
  for (int i = 0; i < 256; ++i) tone.data.push_back(static_cast<int8_t>(i < 128 ? 60 : -60));
  tone.loop = true;
  tone.loopEnd = 256;
  song.instruments.push_back(tone);
  song.patterns.resize(patterns);
  for (s3m::Pattern& pattern : song.patterns) s3m::At(pattern, 0, 0) = {s3m::Note(4, 0), 1, 48};
  return song;
}

// A square wave of `points` 8-bit points, half of each period at +level and
// half at -level, added as a sample the device copies; the device's result,
// the instrument's handle in `instrument`.
inline uint16_t AddSquareSample(size_t points, size_t period, int8_t level, uint16_t* instrument) {
  std::vector<uint8_t> square(points);
  for (size_t i = 0; i < points; ++i) {
    square[i] = static_cast<uint8_t>(i % period < period / 2 ? level : -level);
  }
  sound::DeviceSample sample;
  sample.data = square.data();
  sample.length = static_cast<uint16_t>(points);
  return sound::DeviceAddSample(sample, instrument);
}

template <typename F>
int ExitStatus(F run) {
  try {
    run();
  } catch (const pc::ProgramExit& exit) {
    return exit.status;
  }
  return -1;
}

struct SoundShow : FreshShow {
  std::filesystem::path previous;
  std::filesystem::path folder;

  void SetUp() override {
    FreshShow::SetUp();
    previous = std::filesystem::current_path();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("permafrost-sound-" + std::to_string(::getpid()) + "-" + test->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
    sound::SetCaptureSink(nullptr, nullptr);
    sound::SetClock(nullptr, nullptr);
    FreshShow::TearDown();
  }

  void Save(const s3m::Song& song, const std::string& name = "TUNDRA-1.S3M") {
    ASSERT_EQ(s3m::SaveS3m(song, name), "");
  }
  // Initialise, 20 channels, load and play, as the start-up does.
  sound::Module* StartMusic(uint32_t rate = 44100, const char* name = "TUNDRA-1.S3M") {
    sound::Setup.mixingRate = rate;
    sound::Initialise();
    sound::OpenChannels(20);
    sound::Module* module = sound::LoadModule(name);
    sound::PlayModule(module);
    return module;
  }
  uint32_t MusicTime() { return driver::GetMusicTime(); }
  void Retraces(int count) {
    for (int i = 0; i < count; ++i) backend.WaitRetrace();
  }
};
