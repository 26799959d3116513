// For tests of other areas that need the sound system without the sound
// tests' fixture.
#pragma once

#include <cstdint>
#include <string>

#include "driver/driver.h"
#include "s3m/s3m_writer.h"
#include "sound/sound.h"
#include "sound/system.h"

// A part that triggers the burst sample, run without the whole start-up:
// the sound on the headless capture device with 20 channels open, and a
// short silent burst as driver::BurstSample. driver::ResetShowState()
// closes it again.
inline void ReadyBurstSample() {
  sound::Initialise();
  sound::OpenChannels(20);
  static const uint8_t kBurst[64] = {};
  sound::DeviceSample burst;
  burst.data = kBurst;
  burst.length = sizeof kBurst;
  sound::DeviceAddSample(burst, &driver::BurstSample);
}

// A whole show in little time: a module of 20 orders with rows of one
// 20 ms tick (MusicTime 1279 after 25.6 s, about 1800 retraces), for
// RunProgram in a folder of the test's own. With the set-up menu's
// defaults scripted (Enter at retraces 1 and 2) the show runs to its end.
inline std::string WriteQuickModule(const std::string& path = "TUNDRA-1.S3M") {
  s3m::Song song;
  song.name = "quick";
  song.channels = 4;
  song.initialSpeed = 1;
  song.orders.assign(20, 0);
  s3m::Instrument tone;
  for (int i = 0; i < 64; ++i) tone.data.push_back(static_cast<int8_t>(i < 32 ? 40 : -40));
  tone.loop = true;
  tone.loopEnd = 64;
  song.instruments.push_back(tone);
  song.patterns.resize(1);
  s3m::At(song.patterns[0], 0, 0) = {s3m::Note(4, 0), 1, 32, 0, 0};
  return s3m::SaveS3m(song, path);
}
