// The sound system's operations with their result codes (0 = success). The
// driver's calls in sound.h pass every code to the error report.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/sound.h"

namespace sound {

struct SystemState {
  bool initialised = false;
  uint16_t openChannels = 0;  // 0: not open
  std::vector<Module*> modules;
  Module* playing = nullptr;
};

extern SystemState System;

// With the set-up values: the device runs, the renderer is ready.
uint16_t SystemInitialise();
// The device closed, the samples released.
uint16_t SystemClose();
// Everything released, modules too: the fatal stop's hook and the reset.
void ShutDownSound();

uint16_t DeviceOpenChannels(uint16_t count);

struct DeviceSample {
  const uint8_t* data = nullptr;
  uint16_t type = 1;  // 1: 8-bit signed, one byte per point
  uint16_t length = 0;
  uint16_t loopStart = 0;
  uint16_t loopEnd = 0;
  uint16_t volume = 64;
  bool loop = false;
  bool copy = true;  // the device keeps its own copy of the data
};

uint16_t DeviceAddSample(const DeviceSample& sample, uint16_t* instrument);
uint16_t DeviceSetInstrument(uint16_t channel, uint16_t instrument);
uint16_t DeviceSetVolume(uint16_t channel, uint16_t volume);
uint16_t DeviceSetPanning(uint16_t channel, int16_t panning);
uint16_t DevicePlaySound(uint16_t channel, uint32_t rate);
uint16_t DeviceStopSound(uint16_t channel);

uint16_t PlayerLoadModule(const char* fileName, Module** module);
// On channels openChannels - n ... openChannels - 1 for a module of n channels.
uint16_t PlayerPlayModule(Module* module);
uint16_t PlayerStopModule(Module* module);
uint16_t PlayerFreeModule(Module* module);
// The order position and the row last heard.
uint16_t PlayerGetInformation(PlayPosition* position);

}  // namespace sound
