// For tests that run a part which triggers the burst sample, without the
// whole start-up: the sound on the headless capture device with 20 channels
// open, and a short burst as driver::BurstSample. driver::ResetShowState()
// closes it again.
#pragma once

#include <cstdint>

#include "driver/driver.h"
#include "sound/sound.h"
#include "sound/system.h"

inline void ReadyBurstSample() {
  sound::Initialise();
  sound::OpenChannels(20);
  static const uint8_t kBurst[64] = {};
  sound::SampleSpec burst;
  burst.data = kBurst;
  burst.length = sizeof kBurst;
  sound::DeviceAddSample(burst, &driver::BurstSample);
}
