// The sound system's result codes and its error report.
#pragma once

#include <cstdint>
#include <string_view>

namespace sound {

inline constexpr uint16_t kOk = 0;
inline constexpr uint16_t kOutOfMemory = 2;
inline constexpr uint16_t kInvalidInstrument = 16;
inline constexpr uint16_t kInvalidChannel = 18;
inline constexpr uint16_t kInvalidInstrumentHandle = 19;
inline constexpr uint16_t kChannelsNotOpen = 20;
inline constexpr uint16_t kHardwareFailure = 21;
inline constexpr uint16_t kFileNotFound = 23;
// Codes of this implementation.
inline constexpr uint16_t kInvalidModule = 40;
inline constexpr uint16_t kFileReadError = 41;
inline constexpr uint16_t kInvalidSampleType = 42;

std::string_view ErrorMessage(uint16_t code);

// Shuts the sound down, text mode 3, "MIDAS Error: " and the code's message,
// and the program ends.
[[noreturn]] void ErrorReport(uint16_t code);

// Every operation's result goes through here.
inline void Check(uint16_t code) {
  if (code != kOk) ErrorReport(code);
}

}  // namespace sound
