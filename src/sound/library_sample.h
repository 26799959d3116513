// The burst sample: a data library entry added to the device as an
// instrument, and played round robin on sample channels 0-3.
#pragma once

#include <cstdint>
#include <string_view>

namespace sound {

// The channel that the next TriggerSample uses: 0 at start, then 1, 2, 3, 0...
extern uint16_t NextSampleChannel;
inline constexpr uint16_t kSampleChannels = 4;

// The data library's two calls, as LoadLibrarySample uses them.
struct SampleSource {
  uint32_t (*entrySize)(uint16_t library, std::string_view name);
  // Copies `count` bytes rounded up to even.
  void (*loadEntry)(uint16_t library, std::string_view name, uint8_t* destination, uint16_t count);
};

// Size above 65519 is code 16. The buffer holds the size rounded up to even,
// zero-filled, since the library copies whole words; the sample is Size long.
uint16_t LoadSampleFrom(const SampleSource& source, uint16_t library, std::string_view name,
                        uint8_t loop, uint16_t* instrument);

}  // namespace sound
